// TEditText: the text of the editor's edit area, without pixels. A list of paragraphs (the lines of
// the file, without their line breaks) with the running totals the status bar shows, every change
// going through one operation (Replace) that keeps the undo and redo history.
//
// Text is 8-bit (UTF-8 here); positions are byte offsets into a paragraph, always on the start of a
// character. Limits: a paragraph holds at most 32767 bytes; the number of paragraphs and the text
// size at most the largest 32-bit signed value. An operation that would pass a limit changes
// nothing and raises EEditorLimit with the edit area's text for it.
//
// Undo history: the changes of at most 8192 bytes of text (removed plus inserted, and 16 bytes for
// each record). The oldest records make room for new ones; a change larger than the whole buffer
// cannot be undone and clears the history. Characters typed one after another on one paragraph
// make one record, so one Undo takes back a typed word or run.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxParagraphLength = 32767;
inline constexpr int64_t kMaxParagraphs = 2147483647;
inline constexpr int64_t kMaxTextSize = 2147483647;
inline constexpr size_t kUndoBufferSize = 8192;

// A limit of the edit area was reached; the message is the edit area's text for it.
class EEditorLimit : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
inline constexpr const char* kTooManyParagraphs =
    "Current operation will exceed the maximum number of allowed paragraphs";
inline constexpr const char* kTextTooLarge = "Current operation will exceed the maximum editor text size";
inline constexpr const char* kParagraphTooLong = "Current operation will exceed the maximum paragraph size";
inline constexpr const char* kOutOfMemory = "insufficient memory for requested operation";

// The word delimiters of whole-word matching and of the word count.
bool IsWordDelimiter(unsigned char c);
// The words of one line: 1 for the line, plus 1 for every delimiter at position k (from 1) that
// stands first or follows a non-delimiter, among positions 1 .. length-1 (the last is not looked at).
int64_t LineWordCount(std::string_view line);

// UTF-8 character steps inside a paragraph (invalid bytes count as one character each).
int NextCharEnd(std::string_view s, int at);   // the end of the character starting at `at`
int PrevCharStart(std::string_view s, int at); // the start of the character before `at`
// The number of characters in s[from, to).
int CharCount(std::string_view s, int from, int to);
// `s` cut to at most `max` bytes, never inside a character.
int CutLength(std::string_view s, int max);

struct TTextPos {
    int Para = 0;
    int Byte = 0;
    bool operator==(const TTextPos& o) const { return Para == o.Para && Byte == o.Byte; }
    bool operator!=(const TTextPos& o) const { return !(*this == o); }
    bool operator<(const TTextPos& o) const { return Para < o.Para || (Para == o.Para && Byte < o.Byte); }
    bool operator>(const TTextPos& o) const { return o < *this; }
    bool operator<=(const TTextPos& o) const { return !(o < *this); }
    bool operator>=(const TTextPos& o) const { return !(*this < o); }
};

class TEditText {
public:
    TEditText();

    int ParaCount() const { return static_cast<int>(paras_.size()); }
    const std::string& Para(int i) const { return paras_[static_cast<size_t>(i)]; }
    int64_t TextBytes() const { return bytes_; } // the characters, without line breaks
    int64_t WordCount() const { return words_; }
    // The size of the file Write would make: each line and its CR LF, the last only when not empty.
    int64_t FileSize() const;
    // The longest paragraph seen since the text was set (for the horizontal extent).
    int LongestPara() const { return longest_; }
    TTextPos End() const;
    // `p` moved onto the text: inside it and on the start of a character.
    TTextPos Clamp(TTextPos p) const;

    bool Modified = false;

    // Takes a whole new text (at least one paragraph is kept); forgets the history; not modified.
    void SetParagraphs(std::vector<std::string> paras);
    // The text between two positions, paragraphs joined by "\n".
    std::string TextBetween(TTextPos a, TTextPos b) const;

    // Replaces [from, to) with `text` ("\n" separates paragraphs); returns the end of the inserted
    // text. `typing` lets the change join the previous record of the history. Throws EEditorLimit.
    TTextPos Replace(TTextPos from, TTextPos to, std::string_view text, bool typing = false);
    // Gives whole paragraphs new contents (none may hold "\n") as one change that one Undo takes
    // back, when it fits the history. Throws EEditorLimit (nothing changed).
    void ReplaceParagraphs(const std::vector<std::pair<int, std::string>>& changes);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Undo and Redo return where the caret goes: the end of the text the step put back.
    TTextPos Undo();
    TTextPos Redo();
    void ClearHistory();

private:
    struct TStep {
        TTextPos From;
        std::string Removed, Inserted;
    };
    struct TRecord {
        std::vector<TStep> Steps;
        bool Typing = false;
        size_t Cost() const;
    };
    TTextPos Apply(TTextPos from, TTextPos to, std::string_view text);
    void Record(TRecord record, bool canJoin);
    TTextPos Play(std::deque<TRecord>& from, std::deque<TRecord>& to, bool forward);
    void Trim();
    void Count(const std::string& para, int sign);

    std::vector<std::string> paras_;
    int64_t bytes_ = 0, words_ = 0;
    int longest_ = 0;
    std::deque<TRecord> undo_, redo_;
    size_t historyCost_ = 0;
};
