// Find and replace over the editor's text.
//
// Matching: without match case both sides are upper-cased (Unicode-aware, character by character);
// with whole words a match counts only when the character before it and the one after it, where
// the paragraph has them, are word delimiters; a match never spans two paragraphs. The search and
// the replacement text are used up to 255 bytes.
//
// Where a search starts: from the caret, or with FromStart from the start of the text (the end when
// searching backward). Forward, a match may start at the caret; backward, it must start before it.
//
// Replace (the edit area's replace operation) returns the number of replacements, or -1 when the
// text does not occur:
//   replace one: when the selection is an occurrence, it is replaced and the next occurrence after
//     it is selected (1); otherwise the next occurrence is only selected (0);
//   replace all: every occurrence from the caret on (backward: up to the caret; FromStart: in the
//     whole text) is replaced in one change that one Undo takes back when it fits the history; the
//     caret goes to the end of the last replacement.
#pragma once

#include "EditText.h"

#include <string>
#include <string_view>

inline constexpr size_t kMaxSearchText = 255;

struct TSearchOptions {
    bool Backward = false;
    bool MatchCase = false;
    bool WholeWords = false;
    bool FromStart = false;
    bool ReplaceAll = false;
};

// The caret and the other end of the selection (equal: nothing selected).
struct TEditSelection {
    TTextPos Caret, Anchor;
    bool Empty() const { return Caret == Anchor; }
    TTextPos Start() const { return std::min(Caret, Anchor); }
    TTextPos Finish() const { return std::max(Caret, Anchor); }
};

// Finds the next occurrence; on success `sel` selects it (caret at its end, or at its start when
// searching backward).
bool SearchText(const TEditText& text, std::string_view what, const TSearchOptions& options,
                TEditSelection& sel);

int ReplaceText(TEditText& text, std::string_view what, std::string_view with, const TSearchOptions& options,
                TEditSelection& sel);
