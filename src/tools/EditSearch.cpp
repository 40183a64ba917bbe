// Find and replace over the editor's text.
#include "EditSearch.h"

#include "WinPath.h"

#include <map>

namespace {

// Upper-cases a line character by character, keeping every character's length, so that positions in
// the folded line are positions in the line (the rare character whose upper case is longer or
// shorter is kept as it is).
class TFolder {
public:
    // ASCII letters are shifted by 32 in place. Other characters go through Plat::UpperCase and
    // are copied in only when their upper case has the same byte length. The returned reference is
    // `out_`, which the next call overwrites.
    const std::string& Fold(std::string_view s) {
        out_.assign(s);
        for (size_t i = 0; i < out_.size();) {
            const auto c = static_cast<unsigned char>(out_[i]);
            if (c < 0x80) {
                if (c >= 'a' && c <= 'z') out_[i] = static_cast<char>(c - 32);
                ++i;
                continue;
            }
            const size_t end = static_cast<size_t>(NextCharEnd(s, static_cast<int>(i)));
            const std::string& upper = Upper(s.substr(i, end - i));
            if (upper.size() == end - i) out_.replace(i, upper.size(), upper);
            i = end;
        }
        return out_;
    }

private:
    const std::string& Upper(std::string_view ch) {
        auto it = cache_.find(ch);
        // Results are cached by the character's bytes. std::less<> lets `find` take the
        // string_view without building a string.
        if (it == cache_.end()) it = cache_.emplace(std::string(ch), Plat::UpperCase(ch)).first;
        return it->second;
    }
    std::string out_;
    std::map<std::string, std::string, std::less<>> cache_;
};

class TMatcher {
public:
    TMatcher(std::string_view what, const TSearchOptions& options)
        : matchCase_(options.MatchCase), whole_(options.WholeWords) {
        // The pattern is cut and folded once, here. Each searched line is folded again through
        // Prepared.
        what = what.substr(0, kMaxSearchText);
        pattern_ = matchCase_ ? std::string(what) : folder_.Fold(what);
    }
    int Length() const { return static_cast<int>(pattern_.size()); }

    // The first match starting at or after `from`, or -1.
    int Forward(const std::string& line, int from) {
        // Without match case, `l` is the folder's buffer and is valid only until the next Prepared
        // call.
        const std::string& l = Prepared(line);
        // When the whole-word test fails, the search goes on one byte later.
        for (size_t at = static_cast<size_t>(from); (at = l.find(pattern_, at)) != std::string::npos; ++at)
            if (Whole(l, at)) return static_cast<int>(at);
        return -1;
    }
    // The last match starting before `before`, or -1.
    int Backward(const std::string& line, int before) {
        // A pattern longer than the line cannot match. This test also keeps `l.size() -
        // pattern_.size()` from wrapping below zero.
        if (before <= 0 || pattern_.size() > line.size()) return -1;
        const std::string& l = Prepared(line);
        size_t at = std::min(static_cast<size_t>(before - 1), l.size() - pattern_.size());
        for (;; --at) {
            at = l.rfind(pattern_, at);
            if (at == std::string::npos) return -1;
            if (Whole(l, at)) return static_cast<int>(at);
            // At byte 0 the search stops, since `--at` would wrap around.
            if (at == 0) return -1;
        }
    }
    // Every match of [lo, hi), none overlapping another.
    std::vector<int> All(const std::string& line, int lo, int hi) {
        std::vector<int> found;
        const std::string& l = Prepared(line);
        for (size_t at = static_cast<size_t>(lo); (at = l.find(pattern_, at)) != std::string::npos;) {
            // find returns rising positions, so the first match that runs past `hi` ends the scan.
            if (at + pattern_.size() > static_cast<size_t>(hi)) break;
            if (!Whole(l, at)) {
                ++at;
                continue;
            }
            found.push_back(static_cast<int>(at));
            // The scan jumps past the match, so matches never overlap: "aaaa" with "aa" gives 0
            // and 2.
            at += pattern_.size();
        }
        return found;
    }

private:
    const std::string& Prepared(const std::string& line) { return matchCase_ ? line : folder_.Fold(line); }
    bool Whole(const std::string& l, size_t at) const {
        if (!whole_) return true;
        // Only one byte on each side is tested. Delimiters are all ASCII, so a neighbouring byte
        // of a multi-byte character always counts as part of a word.
        const size_t end = at + pattern_.size();
        return (at == 0 || IsWordDelimiter(static_cast<unsigned char>(l[at - 1]))) &&
               (end >= l.size() || IsWordDelimiter(static_cast<unsigned char>(l[end])));
    }

    bool matchCase_, whole_;
    TFolder folder_;
    std::string pattern_;
};

void Select(TEditSelection& sel, int para, int start, int length, bool backward) {
    const TTextPos a{para, start}, b{para, start + length};
    // Backward searches leave the caret at the match's start.
    sel.Anchor = backward ? b : a;
    sel.Caret = backward ? a : b;
}

bool IsOccurrence(const TEditText& text, TMatcher& m, const TEditSelection& sel) {
    // The selection counts only when it lies in one paragraph, has the pattern's length, and a
    // match, whole-word test included, starts exactly at its start.
    if (sel.Empty() || sel.Start().Para != sel.Finish().Para) return false;
    if (sel.Finish().Byte - sel.Start().Byte != m.Length()) return false;
    return m.Forward(text.Para(sel.Start().Para), sel.Start().Byte) == sel.Start().Byte;
}

int ReplaceAll(TEditText& text, TMatcher& m, std::string_view with, const TSearchOptions& options,
               TEditSelection& sel) {
    TTextPos lo{0, 0}, hi = text.End();
    // Without FromStart, a forward run covers the caret to the end, and a backward run covers the
    // start to the caret.
    if (!options.FromStart) (options.Backward ? hi : lo) = sel.Caret;
    std::vector<std::pair<int, std::string>> changes;
    int count = 0;
    TTextPos last{};
    for (int p = lo.Para; p <= hi.Para; ++p) {
        const std::string& line = text.Para(p);
        const int from = p == lo.Para ? lo.Byte : 0;
        const int to = p == hi.Para ? hi.Byte : static_cast<int>(line.size());
        // On the last paragraph, matches must end by `hi.Byte`, so nothing crosses the caret.
        const std::vector<int> found = m.All(line, from, to);
        if (found.empty()) continue;
        std::string fresh;
        fresh.reserve(line.size() + found.size() * with.size());
        size_t copied = 0;
        for (int at : found) {
            fresh.append(line, copied, static_cast<size_t>(at) - copied);
            fresh += with;
            copied = static_cast<size_t>(at + m.Length());
        }
        // This is the end of the last replacement, taken before the line's tail is appended.
        last = {p, static_cast<int>(fresh.size())};
        fresh.append(line, copied);
        changes.emplace_back(p, std::move(fresh));
        count += static_cast<int>(found.size());
    }
    // Nothing was found, so the text and its history are left as they are.
    if (count == 0) return -1;
    // One call makes one history record. If it throws EEditorLimit, `sel` is still unchanged.
    text.ReplaceParagraphs(changes);
    sel.Caret = sel.Anchor = last;
    return count;
}

} // namespace

bool SearchText(const TEditText& text, std::string_view what, const TSearchOptions& options,
                TEditSelection& sel) {
    if (what.empty()) return false;
    TMatcher m(what, options);
    if (!options.Backward) {
        // The caret is clamped first, since it may lie past the current text.
        const TTextPos start = options.FromStart ? TTextPos{} : text.Clamp(sel.Caret);
        for (int p = start.Para; p < text.ParaCount(); ++p) {
            const int at = m.Forward(text.Para(p), p == start.Para ? start.Byte : 0);
            // The comma operator runs Select and then returns true.
            if (at >= 0) return Select(sel, p, at, m.Length(), false), true;
        }
        return false;
    }
    const TTextPos start = options.FromStart ? text.End() : text.Clamp(sel.Caret);
    for (int p = start.Para; p >= 0; --p) {
        const std::string& line = text.Para(p);
        // On earlier paragraphs, `before` lies past the line's end, so any start in the line is
        // allowed.
        const int at = m.Backward(line, p == start.Para ? start.Byte : static_cast<int>(line.size()) + 1);
        if (at >= 0) return Select(sel, p, at, m.Length(), true), true;
    }
    return false;
}

int ReplaceText(TEditText& text, std::string_view what, std::string_view with, const TSearchOptions& options,
                TEditSelection& sel) {
    // Both texts are cut here as well, so the replacement inserted is at most kMaxSearchText
    // bytes.
    what = what.substr(0, kMaxSearchText);
    with = with.substr(0, kMaxSearchText);
    if (what.empty()) return -1;
    TMatcher m(what, options);
    if (options.ReplaceAll) return ReplaceAll(text, m, with, options, sel);
    if (IsOccurrence(text, m, sel)) {
        const TTextPos start = sel.Start();
        const TTextPos end = text.Replace(start, sel.Finish(), with);
        // The next search starts at the replacement's end, or at its start going backward. The
        // inserted text is therefore not searched again.
        TEditSelection next{options.Backward ? start : end, options.Backward ? start : end};
        TSearchOptions onward = options;
        onward.FromStart = false;
        // With no further occurrence, the caret sits after the replacement. The result is still 1.
        sel = SearchText(text, what, onward, next) ? next : TEditSelection{end, end};
        return 1;
    }
    return SearchText(text, what, options, sel) ? 0 : -1;
}
