// The editor's text model: paragraphs, their totals, the one change operation and its history.
#include "EditText.h"

#include <algorithm>
#include <array>

namespace {

// Bytes charged to every history step on top of its removed and inserted text.
constexpr size_t kRecordOverhead = 16;

const std::array<bool, 256>& DelimiterTable() {
    // The table is built once, on the first call. It marks only ASCII bytes, so every byte from
    // 0x80 up is a word character.
    static const std::array<bool, 256> table = [] {
        std::array<bool, 256> t{};
        for (unsigned char c : std::string_view("\t'\r\n ,./?;:`\"<>[]{}-=\\+|()%@&^$#!~*"))
            t[c] = true;
        return t;
    }();
    return table;
}

// Where a text that starts at `from` ends.
TTextPos EndOf(TTextPos from, std::string_view text) {
    // Without a break the position moves right by the text's size. Otherwise it moves down one
    // paragraph per break and lands after the last break. Example: {2, 5} with "ab\ncd" gives {3,
    // 2}.
    const size_t lastBreak = text.rfind('\n');
    if (lastBreak == std::string_view::npos) return {from.Para, from.Byte + static_cast<int>(text.size())};
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    return {from.Para + static_cast<int>(breaks), static_cast<int>(text.size() - lastBreak - 1)};
}

std::vector<std::string_view> SplitParagraphs(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t at = 0;
    // n breaks give n + 1 pieces. An empty text gives one empty piece, and a trailing "\n" gives
    // an empty last piece.
    for (size_t nl; (nl = text.find('\n', at)) != std::string_view::npos; at = nl + 1)
        pieces.push_back(text.substr(at, nl - at));
    pieces.push_back(text.substr(at));
    return pieces;
}

bool IsContinuation(unsigned char c) {
    // Matches the bit form 10xxxxxx.
    return (c & 0xC0) == 0x80;
}

} // namespace

bool IsWordDelimiter(unsigned char c) {
    return DelimiterTable()[c];
}

int64_t LineWordCount(std::string_view line) {
    int64_t words = 1;
    const auto& delimiter = DelimiterTable();
    // Example: "a  b" counts the blank at 1 (it follows 'a') but not the one at 2, giving 2 words.
    for (size_t k = 0; k + 1 < line.size(); ++k)
        if (delimiter[static_cast<unsigned char>(line[k])] &&
            (k == 0 || !delimiter[static_cast<unsigned char>(line[k - 1])]))
            ++words;
    return words;
}

int NextCharEnd(std::string_view s, int at) {
    const int n = static_cast<int>(s.size());
    if (at >= n) return n;
    int end = at + 1;
    // Only a byte from 0xC0 up takes continuation bytes, at most 3 of them. Any other byte, a
    // stray continuation included, is one character.
    if (static_cast<unsigned char>(s[static_cast<size_t>(at)]) >= 0xC0)
        while (end < n && end < at + 4 &&
               IsContinuation(static_cast<unsigned char>(s[static_cast<size_t>(end)])))
            ++end;
    return end;
}

int PrevCharStart(std::string_view s, int at) {
    if (at <= 0) return 0;
    int start = at - 1;
    // Walks back over at most 3 continuation bytes to a possible lead byte.
    while (start > 0 && at - start < 4 &&
           IsContinuation(static_cast<unsigned char>(s[static_cast<size_t>(start)])))
        --start;
    // A lone continuation byte counts as a character of its own.
    return NextCharEnd(s, start) == at ? start : at - 1;
}

int CharCount(std::string_view s, int from, int to) {
    int count = 0;
    for (int i = from; i < to; i = NextCharEnd(s, i))
        ++count;
    return count;
}

int CutLength(std::string_view s, int max) {
    if (static_cast<int>(s.size()) <= max) return static_cast<int>(s.size());
    // Backs off over continuation bytes, to `max - 3` at the least. Example: max 5, with bytes 5
    // and 4 continuations and byte 3 a lead, gives 3. If no lead byte is found, `max` is used as
    // is.
    int cut = max;
    while (cut > 0 && cut > max - 3 &&
           IsContinuation(static_cast<unsigned char>(s[static_cast<size_t>(cut)])))
        --cut;
    return IsContinuation(static_cast<unsigned char>(s[static_cast<size_t>(cut)])) ? max : cut;
}

// ---------------------------------------------------------------- the text

TEditText::TEditText() {
    // One empty paragraph keeps `paras_.back()` and End valid.
    SetParagraphs({});
}

int64_t TEditText::FileSize() const {
    // Each paragraph adds 2 bytes for CR LF, except an empty last one. Example: {"ab", ""} gives 2
    // + 4 - 2 = 4.
    return bytes_ + 2 * static_cast<int64_t>(paras_.size()) - (paras_.back().empty() ? 2 : 0);
}

TTextPos TEditText::End() const {
    return {ParaCount() - 1, static_cast<int>(paras_.back().size())};
}

TTextPos TEditText::Clamp(TTextPos p) const {
    p.Para = std::clamp(p.Para, 0, ParaCount() - 1);
    const std::string& s = Para(p.Para);
    p.Byte = std::clamp(p.Byte, 0, static_cast<int>(s.size()));
    // Inside a character: back to its start.
    int lead = p.Byte;
    // Walks back over at most 3 continuation bytes. The position moves only if the character
    // starting there really covers it, so a stray continuation byte stays a position of its own.
    while (lead > 0 && p.Byte - lead < 3 && lead < static_cast<int>(s.size()) &&
           IsContinuation(static_cast<unsigned char>(s[static_cast<size_t>(lead)])))
        --lead;
    if (lead < p.Byte && NextCharEnd(s, lead) > p.Byte) p.Byte = lead;
    return p;
}

void TEditText::Count(const std::string& para, int sign) {
    // `sign` is +1 or -1, so the totals follow each changed paragraph without a full recount.
    bytes_ += sign * static_cast<int64_t>(para.size());
    words_ += sign * LineWordCount(para);
}

void TEditText::SetParagraphs(std::vector<std::string> paras) {
    if (paras.empty()) paras.emplace_back();
    paras_ = std::move(paras);
    bytes_ = words_ = 0;
    longest_ = 0;
    for (const std::string& p : paras_) {
        Count(p, 1);
        longest_ = std::max(longest_, static_cast<int>(p.size()));
    }
    // Records from the earlier text would not fit the new one.
    ClearHistory();
    Modified = false;
}

std::string TEditText::TextBetween(TTextPos a, TTextPos b) const {
    // The two positions may come in either order.
    if (b < a) std::swap(a, b);
    if (a.Para == b.Para)
        return Para(a.Para).substr(static_cast<size_t>(a.Byte), static_cast<size_t>(b.Byte - a.Byte));
    std::string text = Para(a.Para).substr(static_cast<size_t>(a.Byte));
    for (int p = a.Para + 1; p < b.Para; ++p)
        (text += '\n') += Para(p);
    (text += '\n') += std::string_view(Para(b.Para)).substr(0, static_cast<size_t>(b.Byte));
    return text;
}

TTextPos TEditText::Apply(TTextPos from, TTextPos to, std::string_view text) {
    const std::vector<std::string_view> pieces = SplitParagraphs(text);
    const std::string& first = Para(from.Para);
    const std::string& last = Para(to.Para);
    // Bytes of the last paragraph after `to`. They end up at the end of the new last paragraph.
    const size_t suffix = last.size() - static_cast<size_t>(to.Byte);
    // Every limit is checked before anything changes.
    for (size_t i = 0; i < pieces.size(); ++i) {
        size_t len = pieces[i].size();
        if (i == 0) len += static_cast<size_t>(from.Byte);
        if (i + 1 == pieces.size()) len += suffix;
        // The first piece gets the prefix before `from`, and the last gets the suffix. A single
        // piece gets both.
        if (len > static_cast<size_t>(kMaxParagraphLength)) throw EEditorLimit(kParagraphTooLong);
    }
    // Example: replacing across paragraphs 2 to 4 with two pieces gives count - 3 + 2.
    const int64_t paraCount = ParaCount() - (to.Para - from.Para) + static_cast<int64_t>(pieces.size()) - 1;
    if (paraCount > kMaxParagraphs) throw EEditorLimit(kTooManyParagraphs);
    int64_t removed = 0;
    for (int p = from.Para; p <= to.Para; ++p)
        removed += static_cast<int64_t>(Para(p).size());
    removed -= from.Byte + static_cast<int64_t>(suffix);
    // Line breaks are not counted in `bytes_`, so the "\n" separators are left out.
    const int64_t inserted = static_cast<int64_t>(text.size() - (pieces.size() - 1));
    if (bytes_ - removed + inserted > kMaxTextSize) throw EEditorLimit(kTextTooLarge);

    std::vector<std::string> fresh(pieces.size());
    // `first` and `last` refer into `paras_` and are read here, before `paras_` changes.
    fresh.front() = first.substr(0, static_cast<size_t>(from.Byte));
    for (size_t i = 0; i < pieces.size(); ++i)
        fresh[i] += pieces[i];
    fresh.back() += std::string_view(last).substr(static_cast<size_t>(to.Byte));

    // Totals are adjusted before the vector changes. `longest_` only ever grows.
    for (int p = from.Para; p <= to.Para; ++p)
        Count(Para(p), -1);
    for (const std::string& p : fresh) {
        Count(p, 1);
        longest_ = std::max(longest_, static_cast<int>(p.size()));
    }
    const auto at = paras_.begin() + from.Para;
    const size_t old = static_cast<size_t>(to.Para - from.Para + 1), common = std::min(old, fresh.size());
    // The shared number of paragraphs is overwritten in place. Then either the surplus old ones
    // are erased or the rest of the new ones are inserted.
    std::move(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(common), at);
    if (old > fresh.size())
        paras_.erase(at + static_cast<std::ptrdiff_t>(common), at + static_cast<std::ptrdiff_t>(old));
    else
        paras_.insert(at + static_cast<std::ptrdiff_t>(common),
                      std::make_move_iterator(fresh.begin() + static_cast<std::ptrdiff_t>(common)),
                      std::make_move_iterator(fresh.end()));
    Modified = true;
    return EndOf(from, text);
}

TTextPos TEditText::Replace(TTextPos from, TTextPos to, std::string_view text, bool typing) {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    // The removed text is kept only when the record can fit the history at all.
    int64_t removedSize = -from.Byte;
    for (int p = from.Para; p <= to.Para && removedSize <= static_cast<int64_t>(kUndoBufferSize); ++p)
        removedSize += static_cast<int64_t>(Para(p).size()) + (p < to.Para ? 1 : 0);
    removedSize -= static_cast<int64_t>(Para(to.Para).size()) - to.Byte;
    const bool fits = removedSize + static_cast<int64_t>(text.size() + kRecordOverhead) <=
                      static_cast<int64_t>(kUndoBufferSize);
    TRecord record;
    // The removed text is read before Apply changes it. A step holds the start, the removed text
    // and the inserted text.
    if (fits) record.Steps.push_back({from, TextBetween(from, to), std::string(text)});
    record.Typing = typing;
    // If Apply throws, the history is untouched, since recording comes after.
    const TTextPos end = Apply(from, to, text);
    if (fits)
        Record(std::move(record), typing);
    else
        ClearHistory();
    return end;
}

void TEditText::ReplaceParagraphs(const std::vector<std::pair<int, std::string>>& changes) {
    size_t cost = 0;
    for (const auto& [p, text] : changes) {
        if (text.size() > static_cast<size_t>(kMaxParagraphLength)) throw EEditorLimit(kParagraphTooLong);
        // Once the cost is past the buffer, nothing more is added and `fits` stays false.
        if (cost <= kUndoBufferSize) cost += Para(p).size() + text.size() + kRecordOverhead;
    }
    int64_t bytes = bytes_;
    // All limits are checked before any paragraph changes.
    for (const auto& [p, text] : changes)
        bytes += static_cast<int64_t>(text.size()) - static_cast<int64_t>(Para(p).size());
    if (bytes > kMaxTextSize) throw EEditorLimit(kTextTooLarge);
    TRecord record;
    const bool fits = cost <= kUndoBufferSize;
    for (const auto& [p, text] : changes) {
        std::string& para = paras_[static_cast<size_t>(p)];
        // Each step removes the whole old paragraph from its start. Neither text holds "\n", so
        // EndOf keeps the step in paragraph `p`.
        if (fits) record.Steps.push_back({{p, 0}, para, text});
        Count(para, -1);
        para = text;
        Count(para, 1);
        longest_ = std::max(longest_, static_cast<int>(para.size()));
    }
    Modified = true;
    if (fits)
        Record(std::move(record), false);
    else
        ClearHistory();
}

// ---------------------------------------------------------------- history

size_t TEditText::TRecord::Cost() const {
    size_t cost = 0;
    for (const TStep& s : Steps)
        cost += s.Removed.size() + s.Inserted.size() + kRecordOverhead;
    return cost;
}

void TEditText::Record(TRecord record, bool canJoin) {
    // A new change drops the redo records and their cost.
    for (const TRecord& r : redo_)
        historyCost_ -= r.Cost();
    redo_.clear();
    if (canJoin && !undo_.empty() && undo_.back().Typing && undo_.back().Steps.size() == 1) {
        TStep& last = undo_.back().Steps.front();
        const TStep& step = record.Steps.front();
        const auto noBreak = [](const std::string& s) { return s.find('\n') == std::string::npos; };
        // Example: typing "a" at {0, 3} and then "b" at {0, 4} joins into one step at {0, 3} that
        // inserts "ab".
        if (step.From.Para == last.From.Para &&
            step.From.Byte == last.From.Byte + static_cast<int>(last.Inserted.size()) &&
            noBreak(step.Removed) && noBreak(step.Inserted) && noBreak(last.Removed) &&
            noBreak(last.Inserted)) {
            last.Removed += step.Removed;
            last.Inserted += step.Inserted;
            // A joined step adds no second overhead.
            historyCost_ += step.Removed.size() + step.Inserted.size();
            Trim();
            return;
        }
    }
    historyCost_ += record.Cost();
    undo_.push_back(std::move(record));
    Trim();
}

void TEditText::Trim() {
    // The oldest records go first.
    while (historyCost_ > kUndoBufferSize && !undo_.empty()) {
        historyCost_ -= undo_.front().Cost();
        undo_.pop_front();
    }
    // Reached only when the records alone cannot bring the cost down; then everything is dropped.
    if (historyCost_ > kUndoBufferSize) ClearHistory();
}

void TEditText::ClearHistory() {
    undo_.clear();
    redo_.clear();
    historyCost_ = 0;
}

TTextPos TEditText::Play(std::deque<TRecord>& from, std::deque<TRecord>& to, bool forward) {
    TRecord record = std::move(from.back());
    from.pop_back();
    TTextPos caret{};
    if (forward) {
        for (const TStep& s : record.Steps)
            caret = Apply(s.From, EndOf(s.From, s.Removed), s.Inserted);
    } else {
        for (auto s = record.Steps.rbegin(); s != record.Steps.rend(); ++s)
            caret = Apply(s->From, EndOf(s->From, s->Inserted), s->Removed);
    }
    record.Typing = false; // a step taken back and forth is not typed on
    to.push_back(std::move(record));
    return caret;
}

TTextPos TEditText::Undo() {
    // With nothing to undo, the start of the text is returned.
    if (undo_.empty()) return Clamp({});
    return Play(undo_, redo_, false);
}

TTextPos TEditText::Redo() {
    if (redo_.empty()) return Clamp({});
    return Play(redo_, undo_, true);
}
