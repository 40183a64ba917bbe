// The two moving-text formats the picture control shows, read into one description.
//
// ".SCM" (one moving line): tagged fields, each value running from the end of its tag to the start of
// the next tag: "/fc|" font colour, "/fh|" font height, "/fn|" font name, "/fs|" font size, "/ft|"
// font style (four characters '1' or '0': bold, italic, underline, strike-out), "/bc|" background
// colour, "/sp|" speed divisor, "/sm|" the message, ended by "/eo|".
// ".CMS" (rising lines): line 2 font colour, 3 font height, 4 font name, 5 font size, 6 font style,
// 7 background colour, 8 speed divisor, lines 9 onward the text (line 1 is not used).
// Colours are 0x00BBGGRR numbers; a font height below 0 is the character height in pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TMovingTextStyle {
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    bool operator==(const TMovingTextStyle&) const = default;
};

struct TMovingText {
    bool Rising = false; // .CMS: lines rise; .SCM: one line moves to the left
    long FontColor = 255;
    long FontHeight = -13;
    std::string FontName = "SYSTEM";
    long FontSize = 0;                     // 0: the height decides
    std::optional<TMovingTextStyle> Style; // none: the style stays as it was
    long BackColor = 128;
    long Speed = 1;
    std::vector<std::string> Lines;
};

inline constexpr const char* kInvalidMovingText = " Invallid message format ! ";

TMovingText ParseScm(const std::string& text);
TMovingText ParseCms(const std::string& text);
