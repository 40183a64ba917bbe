// Reading the moving-text formats.
#include "MovingText.h"

#include <cstdlib>

namespace {

// A number as the formats write it; `fallback` when the text is not one.
long Number(const std::string& text, long fallback) {
    // Leading spaces and tabs are skipped. The number is read in base 10, and any text after its
    // digits is ignored: " 42abc" gives 42, while "abc" or "" gives `fallback`.
    const char* begin = text.c_str();
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    const long v = std::strtol(begin, &end, 10);
    return end == begin ? fallback : v;
}

std::optional<TMovingTextStyle> Style(const std::string& text) {
    // Fewer than four characters gives no style, which leaves the style unchanged. Otherwise only
    // the first four characters count, each one true only when it is '1': "1001" gives bold and
    // strike-out.
    if (text.size() < 4) return std::nullopt;
    return TMovingTextStyle{text[0] == '1', text[1] == '1', text[2] == '1', text[3] == '1'};
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // CR, LF and CRLF each end a line. "a\r\nb\n" gives {"a", "b"}, and "a\n\nb" keeps the
        // empty middle line: {"a", "", "b"}.
        if (c == '\r' || c == '\n') {
            lines.push_back(cur);
            cur.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            cur += c;
        }
    }
    // A final line with no line break is kept only when it is not empty.
    if (!cur.empty()) lines.push_back(cur);
    return lines;
}

} // namespace

TMovingText ParseScm(const std::string& text) {
    static const char* const tags[] = {"/fc|", "/fh|", "/fn|", "/fs|", "/ft|",
                                       "/bc|", "/sp|", "/sm|", "/eo|"};
    // The value of a tag: from its end to the nearest following tag (or the end of the text).
    auto field = [&](const char* tag) -> std::optional<std::string> {
        // Only the first occurrence of a tag is read.
        const size_t at = text.find(tag);
        if (at == std::string::npos) return std::nullopt;
        const size_t from = at + 4;
        size_t to = text.size();
        // The value ends at the earliest occurrence of any tag after it. In "/fc|255/fh|-13",
        // "/fc|" gives "255".
        for (const char* other : tags)
            if (size_t next = text.find(other, from); next != std::string::npos && next < to) to = next;
        return text.substr(from, to - from);
    };
    TMovingText t;
    if (auto v = field("/fc|")) t.FontColor = Number(*v, t.FontColor);
    if (auto v = field("/fh|")) t.FontHeight = Number(*v, t.FontHeight);
    // An empty font name keeps the default name.
    if (auto v = field("/fn|"); v && !v->empty()) t.FontName = *v;
    if (auto v = field("/fs|")) t.FontSize = Number(*v, 0);
    if (auto v = field("/ft|")) t.Style = Style(*v);
    if (auto v = field("/bc|")) t.BackColor = Number(*v, t.BackColor);
    if (auto v = field("/sp|")) t.Speed = Number(*v, t.Speed);
    // With no "/sm|" tag, the single line becomes the invalid-format message.
    const auto message = field("/sm|");
    t.Lines = {message ? *message : kInvalidMovingText};
    return t;
}

TMovingText ParseCms(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    // Lines are counted from 1. A line past the end of the text reads as empty, so each field
    // keeps its default.
    auto line = [&](size_t n) { return n <= lines.size() ? lines[n - 1] : std::string(); };
    TMovingText t;
    t.Rising = true;
    t.FontColor = Number(line(2), t.FontColor);
    t.FontHeight = Number(line(3), t.FontHeight);
    if (!line(4).empty()) t.FontName = line(4);
    t.FontSize = Number(line(5), 0);
    t.Style = Style(line(6));
    t.BackColor = Number(line(7), t.BackColor);
    t.Speed = Number(line(8), t.Speed);
    for (size_t n = 9; n <= lines.size(); ++n) {
        const std::string& s = lines[n - 1];
        // Each text line gets two leading spaces unless it already starts with a space, and one
        // trailing space unless it already ends with one. "Hi" becomes "  Hi ", and an empty line
        // becomes three spaces.
        const bool lead = s.empty() || s.front() != ' ', trail = s.empty() || s.back() != ' ';
        t.Lines.push_back((lead ? "  " : "") + s + (trail ? " " : ""));
    }
    return t;
}
