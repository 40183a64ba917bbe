// The text viewer's file model: pages, line starts, display rows and search.
#include "ViewerCore.h"

#include "WinPath.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr uint64_t kPageSize = 64 * 1024;
constexpr size_t kPageCount = 24;
constexpr uint64_t kChunkSize = 1024 * 1024;
constexpr size_t kMaxExtents = 4096;

bool IsAscii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Length of the UTF-8 sequence at `i` (0 when the bytes there are not one).
size_t Utf8Length(const std::string& s, size_t i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return 0;
    cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

// The upper-cased line with, for each of its bytes, the byte of `line` it came from (one past the
// end included), so that a match found in it maps back to file positions.
std::string UpperMapped(const std::string& line, std::vector<size_t>& from) {
    from.clear();
    std::string out;
    if (IsAscii(line)) {
        out = line;
        for (char& c : out)
            c = AsciiUpper(c);
        return out;
    }
    for (size_t i = 0; i < line.size();) {
        char32_t cp = 0;
        size_t len = Utf8Length(line, i, cp);
        if (len == 0) len = 1;
        std::string up = Plat::UpperCase(line.substr(i, len));
        from.insert(from.end(), up.size(), i);
        out += up;
        i += len;
    }
    from.push_back(line.size());
    return out;
}

} // namespace

// ---------------------------------------------------------------- errors

std::string ViewerErrorText(Plat::WinError code) {
    switch (code) {
    case Plat::kErrFileNotFound:
        return "Viewer: file not found";
    case Plat::kErrPathNotFound:
        return "Viewer: path not found or invalid file name";
    case Plat::kErrTooManyOpenFiles:
        return "Viewer: too many open files";
    case Plat::kErrAccessDenied:
        return "Viewer: file access denied";
    default:
        return "Viewer triggered I/O error " + std::to_string(code);
    }
}

EViewerError::EViewerError(Plat::WinError code)
    : std::runtime_error(ViewerErrorText(code)), ErrorCode(code) {}

// ---------------------------------------------------------------- file and pages

void TViewerFile::Open(const std::string& path) {
    Close();
    Plat::TFile f;
    if (Plat::WinError err = f.Open(path, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting))
        throw EViewerError(err);
    uint64_t size = 0;
    if (Plat::WinError err = f.Size(size)) throw EViewerError(err);
    // The stored stretches; past kMaxExtents of them the rest counts as data.
    std::vector<TExtent> extents;
    for (uint64_t at = 0; at < size;) {
        uint64_t s = 0, e = 0;
        if (f.NextData(at, s, e) != Plat::kErrSuccess || extents.size() == kMaxExtents) {
            extents.push_back({at, size});
            break;
        }
        if (s >= size) break;
        extents.push_back({s, e});
        at = e;
    }
    file_ = std::move(f);
    size_ = size;
    extents_ = std::move(extents);
    chunks_.assign(static_cast<size_t>((size + kChunkSize - 1) / kChunkSize), TChunk{});
    pages_.assign(kPageCount, TPage{});
}

void TViewerFile::Close() {
    file_.Close();
    size_ = 0;
    pages_.clear();
    chunks_.clear();
    extents_.clear();
}

const TViewerFile::TPage& TViewerFile::Page(uint64_t index) {
    TPage* victim = &pages_.front();
    for (TPage& p : pages_) {
        if (p.index == index) {
            p.used = ++clock_;
            return p;
        }
        if (p.used < victim->used) victim = &p;
    }
    const uint64_t start = index * kPageSize;
    const size_t want = static_cast<size_t>(std::min(kPageSize, size_ - start));
    victim->data.resize(want);
    size_t got = 0;
    if (file_.Seek(static_cast<int64_t>(start), Plat::soFromBeginning) != Plat::kErrSuccess ||
        file_.Read(victim->data.data(), want, got) != Plat::kErrSuccess)
        got = 0;
    // A file cut short by someone else reads as zeros where it used to be.
    std::fill(victim->data.begin() + static_cast<std::ptrdiff_t>(got), victim->data.end(), '\0');
    victim->index = index;
    victim->length = want;
    victim->used = ++clock_;
    return *victim;
}

size_t TViewerFile::Read(uint64_t pos, void* out, size_t n) {
    if (!IsOpen() || pos >= size_) return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - pos));
    auto* dst = static_cast<char*>(out);
    for (size_t done = 0; done < n;) {
        const TPage& p = Page((pos + done) / kPageSize);
        const size_t off = static_cast<size_t>((pos + done) % kPageSize);
        const size_t take = std::min(n - done, p.length - off);
        std::memcpy(dst + done, p.data.data() + off, take);
        done += take;
    }
    return n;
}

size_t TViewerFile::ReadPass(uint64_t pos, void* out, size_t n) {
    if (!IsOpen() || pos >= size_) return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - pos));
    auto* dst = static_cast<char*>(out);
    size_t done = 0;
    if (file_.Seek(static_cast<int64_t>(pos), Plat::soFromBeginning) == Plat::kErrSuccess)
        for (size_t got = 0;
             done < n && file_.Read(dst + done, n - done, got) == Plat::kErrSuccess && got > 0;)
            done += got;
    std::memset(dst + done, 0, n - done); // as with the pages: a file cut short reads as zeros
    return n;
}

// ---------------------------------------------------------------- line breaks

std::vector<TViewerFile::TExtent> TViewerFile::DataIn(uint64_t from, uint64_t to) const {
    std::vector<TExtent> out;
    auto it = std::upper_bound(extents_.begin(), extents_.end(), from,
                               [](uint64_t v, const TExtent& e) { return v < e.end; });
    for (; it != extents_.end() && it->start < to; ++it)
        out.push_back({std::max(from, it->start), std::min(to, it->end)});
    return out;
}

bool TViewerFile::BreakAt(uint64_t pos, char c) {
    if (c == '\r') return true;
    char before = 0;
    return c == '\n' && !(pos > 0 && Read(pos - 1, &before, 1) == 1 && before == '\r');
}

uint64_t TViewerFile::ScanBreak(uint64_t from, uint64_t to, bool backward) {
    const auto isEnd = [](char c) { return c == '\r' || c == '\n'; };
    std::vector<TExtent> data = DataIn(from, to);
    if (backward) std::reverse(data.begin(), data.end());
    for (const TExtent& e : data) {
        if (!backward) {
            for (uint64_t at = e.start; at < e.end;) {
                const TPage& p = Page(at / kPageSize);
                const size_t off = static_cast<size_t>(at % kPageSize);
                const size_t n = static_cast<size_t>(std::min<uint64_t>(e.end - at, p.length - off));
                const char* base = p.data.data() + off;
                for (const char* hit = base; (hit = std::find_if(hit, base + n, isEnd)) != base + n; ++hit)
                    if (const uint64_t pos = at + uint64_t(hit - base); BreakAt(pos, *hit)) return pos;
                at += n;
            }
        } else {
            for (uint64_t end = e.end; end > e.start;) {
                const uint64_t index = (end - 1) / kPageSize;
                const TPage& p = Page(index);
                const uint64_t pageStart = index * kPageSize;
                const uint64_t lo = std::max(e.start, pageStart);
                const char* base = p.data.data() + (lo - pageStart);
                for (size_t i = size_t(end - lo); i-- > 0;)
                    if (isEnd(base[i]) && BreakAt(lo + i, base[i])) return lo + i;
                end = lo;
            }
        }
    }
    return kNoLine;
}

const TViewerFile::TChunk& TViewerFile::Chunk(uint64_t index) {
    TChunk& c = chunks_[static_cast<size_t>(index)];
    if (!c.known) {
        const uint64_t start = index * kChunkSize, end = std::min(size_, start + kChunkSize);
        c.first = ScanBreak(start, end, false);
        c.last = c.first == kNoLine ? kNoLine : ScanBreak(c.first, end, true);
        c.known = true;
    }
    return c;
}

uint64_t TViewerFile::FindBreak(uint64_t from, uint64_t to) {
    to = std::min(to, size_);
    if (from >= to) return kNoLine;
    for (uint64_t ci = from / kChunkSize; ci * kChunkSize < to; ++ci) {
        const TChunk& c = Chunk(ci);
        if (c.first == kNoLine || c.last < from) continue;
        const uint64_t cand = c.first >= from ? c.first : ScanBreak(from, c.last + 1, false);
        return cand < to ? cand : kNoLine;
    }
    return kNoLine;
}

uint64_t TViewerFile::FindBreakBackward(uint64_t from, uint64_t to) {
    to = std::min(to, size_);
    if (from >= to) return kNoLine;
    for (uint64_t ci = (to - 1) / kChunkSize + 1; ci-- > from / kChunkSize;) {
        const TChunk& c = Chunk(ci);
        if (c.first == kNoLine || c.first >= to) continue;
        const uint64_t cand = c.last < to ? c.last : ScanBreak(c.first, to, true);
        return cand >= from ? cand : kNoLine;
    }
    return kNoLine;
}

// ---------------------------------------------------------------- lines

uint64_t TViewerFile::AfterBreak(uint64_t at) {
    char two[2] = {};
    const size_t got = Read(at, two, 2);
    return at + 1 + (got == 2 && two[0] == '\r' && two[1] == '\n' ? 1 : 0);
}

uint64_t TViewerFile::LineStartOf(uint64_t pos) {
    pos = std::min(pos, size_);
    for (uint64_t limit = pos; limit > 0;) {
        const uint64_t brk = FindBreakBackward(0, limit);
        if (brk == kNoLine) return 0;
        const uint64_t start = AfterBreak(brk);
        if (start <= pos) return start;
        limit = brk; // pos is the line feed of this CR LF: its line is the one before
    }
    return 0;
}

uint64_t TViewerFile::NextLineStart(uint64_t start) {
    const uint64_t brk = FindBreak(start, size_);
    if (brk == kNoLine) return kNoLine;
    const uint64_t next = AfterBreak(brk);
    return next < size_ ? next : kNoLine;
}

uint64_t TViewerFile::PrevLineStart(uint64_t start) {
    return start == 0 ? kNoLine : LineStartOf(start - 1);
}

uint64_t TViewerFile::LastLineStart() {
    return size_ == 0 ? 0 : LineStartOf(size_ - 1);
}

std::string TViewerFile::LineBytes(uint64_t start) {
    std::string line(kViewerMaxLine, '\0');
    line.resize(Read(start, line.data(), line.size()));
    if (size_t end = line.find_first_of("\r\n"); end != std::string::npos) line.resize(end);
    std::replace(line.begin(), line.end(), '\0', ' ');
    return line;
}

// ---------------------------------------------------------------- display rows

TDisplayLine MakeDisplayLine(const std::string& bytes, const TViewerTextOptions& options) {
    TDisplayLine out;
    out.Column.reserve(bytes.size() + 1);
    const int tab = std::max(1, options.TabSize);
    for (size_t i = 0; i < bytes.size();) {
        const int col = static_cast<int>(out.Text.size());
        char32_t cp = 0;
        size_t len = Utf8Length(bytes, i, cp);
        if (len == 0) {
            len = 1;
            cp = static_cast<unsigned char>(bytes[i]);
        }
        out.Column.insert(out.Column.end(), len, col);
        if (cp == '\t' && options.ExpandTabs) {
            out.Text.append(static_cast<size_t>(tab - col % tab), U' ');
        } else if (cp == 0) {
            out.Text.push_back(U' ');
        } else if (options.FilterChars && (cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xA0))) {
            out.Text.push_back(U'.');
        } else {
            out.Text.push_back(cp);
        }
        i += len;
    }
    out.Column.push_back(static_cast<int>(out.Text.size()));
    return out;
}

std::string HexRow(uint64_t offset, const unsigned char* bytes, size_t n, const TViewerTextOptions& options) {
    static const char digits[] = "0123456789ABCDEF";
    std::string row;
    std::string off;
    for (uint64_t v = offset; v != 0 || off.size() < 8; v >>= 4)
        off.insert(off.begin(), digits[v & 15]);
    row = off + "  ";
    n = std::min<size_t>(n, kHexRowBytes);
    for (size_t i = 0; i < kHexRowBytes; ++i) {
        if (i < n) {
            row += digits[bytes[i] >> 4];
            row += digits[bytes[i] & 15];
            row += ' ';
        } else {
            row += "   ";
        }
    }
    row += ' ';
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        const bool dot =
            b == 0 || (b == '\t' && options.ExpandTabs) || (options.FilterChars && (b < 32 || b > 127));
        row += dot ? '.' : static_cast<char>(b);
    }
    return row;
}

// ---------------------------------------------------------------- search

namespace {

// Searches line by line, each line's shown bytes upper-cased as a whole (any script).
class TLineSearch {
public:
    TLineSearch(TViewerFile& file, const std::string& needle, const TViewerSearchOptions& o)
        : file_(file), needle_(o.MatchCase ? needle : Plat::UpperCase(needle)), o_(o) {}

    // Searches the line at `start`; `limit` bounds the match start (forwards: at least; backwards:
    // below).
    bool InLine(uint64_t start, uint64_t limit, uint64_t& matchStart, uint64_t& matchLength) {
        const std::string bytes = file_.LineBytes(start);
        const std::string hay = o_.MatchCase ? bytes : UpperMapped(bytes, map_);
        auto toByte = [&](size_t i) { return map_.empty() || o_.MatchCase ? i : map_[i]; };
        size_t hit = std::string::npos;
        if (!o_.Backward) {
            const uint64_t first = limit > start ? limit - start : 0;
            for (size_t i = hay.find(needle_); i != std::string::npos; i = hay.find(needle_, i + 1))
                if (toByte(i) >= first) {
                    hit = i;
                    break;
                }
        } else {
            for (size_t i = hay.find(needle_); i != std::string::npos; i = hay.find(needle_, i + 1))
                if (start + toByte(i) < limit) hit = i;
        }
        if (hit == std::string::npos) return false;
        matchStart = start + toByte(hit);
        matchLength = toByte(hit + needle_.size()) - toByte(hit);
        return true;
    }

    // Forwards through the lines from the one holding `at` up to those starting before `end`, for a
    // match starting at `from` or later.
    bool Forward(uint64_t at, uint64_t from, uint64_t end, uint64_t& matchStart, uint64_t& matchLength) {
        for (uint64_t line = file_.LineStartOf(at); line != kNoLine && line < end;
             line = file_.NextLineStart(line))
            if (InLine(line, from, matchStart, matchLength)) return true;
        return false;
    }

    bool Backward(uint64_t from, uint64_t& matchStart, uint64_t& matchLength) {
        if (from == 0) return false;
        for (uint64_t line = file_.LineStartOf(from - 1); line != kNoLine; line = file_.PrevLineStart(line))
            if (InLine(line, from, matchStart, matchLength)) return true;
        return false;
    }

private:
    TViewerFile& file_;
    const std::string needle_;
    const TViewerSearchOptions& o_;
    std::vector<size_t> map_;
};

// ---- the forward search for a plain ASCII text
//
// Most searches look for a short ASCII text forwards through large files. Upper-casing line by line
// costs far more than reading, so such a search folds whole blocks through a table (NUL as blank,
// ASCII letters upper-cased unless case matters) and scans them at once. A hit counts when it lies
// within the shown part of its line: a line break no more than 1023 bytes before the hit's end, or
// the file's start. An ASCII text matches in a line with other characters exactly where it matches
// their ASCII bytes, unless one of them upper-cases to an ASCII letter (the dotless i, the long s):
// blocks holding such a character are searched line by line.

constexpr uint64_t kFastBlock = 256 * 1024;

// Whether the fast search gives the same matches as the line by line one for this text.
bool FastSearchable(const std::string& needle, const TViewerSearchOptions& o) {
    return !o.Backward && IsAscii(needle) &&
           needle.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// NUL as blank and, unless case matters, ASCII letters upper-cased; written so that the compiler
// folds many bytes at a time.
void Fold(char* data, size_t n, bool matchCase) {
    constexpr size_t kRun = 64;
    auto one = [matchCase](unsigned char c) {
        if (!matchCase)
            c = static_cast<unsigned char>(c - (static_cast<unsigned char>(c - 'a') < 26 ? 32 : 0));
        return static_cast<char>(c | (c == 0 ? 0x20 : 0));
    };
    auto* p = reinterpret_cast<unsigned char*>(data);
    size_t i = 0;
    for (; i + kRun <= n; i += kRun)
        for (size_t k = 0; k < kRun; ++k)
            p[i + k] = static_cast<unsigned char>(one(p[i + k]));
    for (; i < n; ++i)
        p[i] = static_cast<unsigned char>(one(p[i]));
}

// A character beyond ASCII whose upper case holds ASCII bytes (or nothing): its UTF-8 form and upper
// case.
struct TAsciiUppering {
    std::string form, upper;
};

const std::vector<TAsciiUppering>& AsciiUpperings() {
    static const std::vector<TAsciiUppering> all = [] {
        std::vector<TAsciiUppering> out;
        for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF) continue;
            std::string form;
            if (cp < 0x800) {
                form = {char(0xC0 | cp >> 6), char(0x80 | (cp & 0x3F))};
            } else if (cp < 0x10000) {
                form = {char(0xE0 | cp >> 12), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
            } else {
                form = {char(0xF0 | cp >> 18), char(0x80 | ((cp >> 12) & 0x3F)),
                        char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
            }
            std::string up = Plat::UpperCase(form);
            if (up.empty() || std::any_of(up.begin(), up.end(), [](char c) { return (c & 0x80) == 0; }))
                out.push_back({std::move(form), std::move(up)});
        }
        return out;
    }();
    return all;
}

// The forms of those characters that could take part in a match of the (upper-cased ASCII) text.
std::vector<std::string> UpperingsFor(const std::string& upperText) {
    std::vector<std::string> out;
    for (const TAsciiUppering& u : AsciiUpperings())
        if (u.upper.empty() || u.upper.find_first_of(upperText) != std::string::npos) out.push_back(u.form);
    return out;
}

// The positions in `data` of those forms, rising.
std::vector<size_t> FindForms(const std::string& data, const std::vector<std::string>& forms) {
    std::vector<size_t> out;
    for (const std::string& form : forms)
        for (const char *at = data.data(), *end = at + data.size();
             (at = static_cast<const char*>(std::memchr(at, form[0], size_t(end - at)))) != nullptr; ++at)
            if (size_t(end - at) >= form.size() && std::memcmp(at, form.data(), form.size()) == 0)
                out.push_back(size_t(at - data.data()));
    std::sort(out.begin(), out.end());
    return out;
}

// Tells whether a hit lies within the shown part of its line. Hits must be asked about in rising
// order; each byte before them is looked at once at most.
class TShownCheck {
public:
    TShownCheck(const std::string& hay, uint64_t hayStart) : hay_(hay), hayStart_(hayStart) {}

    bool Shown(uint64_t at, size_t length) {
        const uint64_t end = at + length;
        if (end <= kViewerMaxLine) return true;
        const uint64_t lo = end - kViewerMaxLine - 1; // the earliest line break that keeps it shown
        uint64_t pos = std::max({scanned_, lo, hayStart_});
        for (; pos < at; ++pos) {
            const char c = hay_[static_cast<size_t>(pos - hayStart_)];
            if (c == '\r' || c == '\n') lastBreak_ = pos;
        }
        scanned_ = std::max(scanned_, at);
        return lastBreak_ != kNoLine && lastBreak_ >= lo && lastBreak_ < at;
    }

private:
    const std::string& hay_;
    const uint64_t hayStart_;
    uint64_t scanned_ = 0;
    uint64_t lastBreak_ = kNoLine;
};

bool FastForward(TViewerFile& file, const std::string& text, const TViewerSearchOptions& o, uint64_t from,
                 uint64_t& matchStart, uint64_t& matchLength) {
    std::string needle = text;
    Fold(needle.data(), needle.size(), o.MatchCase);
    const size_t n = needle.size();
    TLineSearch slow(file, text, o);
    const std::vector<std::string> upperings =
        o.MatchCase ? std::vector<std::string>() : UpperingsFor(needle);
    thread_local std::string hay; // kept: a fresh block for each file costs more than reading it
    for (uint64_t at = from; at < file.Size(); at += kFastBlock) {
        // The block with the bytes before it that can share a line with its hits, and the bytes after
        // it that a hit starting in it can reach.
        const uint64_t start = at > kViewerMaxLine ? at - kViewerMaxLine : 0;
        const uint64_t end = std::min(file.Size(), at + kFastBlock);
        hay.resize(static_cast<size_t>(std::min(file.Size(), end + n - 1) - start));
        hay.resize(file.ReadPass(start, hay.data(), hay.size()));
        // The lines holding such a character are searched the plain way; their first match before the
        // block's end bounds the fast scan.
        uint64_t best = kNoLine, bestLength = 0;
        for (uint64_t line = kNoLine; size_t i : FindForms(hay, upperings)) {
            if (file.LineStartOf(start + i) == line) continue;
            line = file.LineStartOf(start + i);
            if (slow.InLine(line, from, best, bestLength)) break;
        }
        if (best != kNoLine && best >= end) best = kNoLine;
        Fold(hay.data(), hay.size(), o.MatchCase);
        TShownCheck check(hay, start);
        const char* base = hay.data();
        for (const char* p = base + (at - start);; ++p) {
            p = static_cast<const char*>(memmem(p, size_t(base + hay.size() - p), needle.data(), n));
            if (!p) break;
            const uint64_t pos = start + uint64_t(p - base);
            if (pos >= std::min(end, best)) break;
            if (check.Shown(pos, n)) {
                matchStart = pos;
                matchLength = n;
                return true;
            }
        }
        if (best != kNoLine) {
            matchStart = best;
            matchLength = bestLength;
            return true;
        }
    }
    return false;
}

bool ByteSearch(TViewerFile& file, const std::string& needle, const TViewerSearchOptions& o, uint64_t from,
                uint64_t& matchStart) {
    auto same = [&](char a, char b) { return o.MatchCase ? a == b : AsciiUpper(a) == AsciiUpper(b); };
    constexpr uint64_t kBlock = 256 * 1024;
    const uint64_t size = file.Size(), n = needle.size();
    std::string block;
    auto scan = [&](uint64_t at) -> uint64_t { // matches starting in [at, at + kBlock)
        block.resize(static_cast<size_t>(std::min<uint64_t>(kBlock + n - 1, size - at)));
        block.resize(file.Read(at, block.data(), block.size()));
        uint64_t last = kNoLine;
        for (auto it = block.begin();;) {
            it = std::search(it, block.end(), needle.begin(), needle.end(), same);
            if (it == block.end() || static_cast<uint64_t>(it - block.begin()) >= kBlock) break;
            const uint64_t pos = at + static_cast<uint64_t>(it - block.begin());
            if (!o.Backward) return pos; // blocks start at or after `from`
            if (pos < from) last = pos;
            ++it;
        }
        return last;
    };
    if (!o.Backward) {
        for (uint64_t at = from; at + n <= size; at += kBlock)
            if (uint64_t pos = scan(at); pos != kNoLine) return matchStart = pos, true;
    } else {
        for (uint64_t end = std::min(from, size); end > 0;) {
            const uint64_t at = end > kBlock ? end - kBlock : 0;
            if (uint64_t pos = scan(at); pos != kNoLine) return matchStart = pos, true;
            end = at;
        }
    }
    return false;
}

} // namespace

bool ViewerSearch(TViewerFile& file, const std::string& text, const TViewerSearchOptions& options,
                  bool hexMode, uint64_t from, uint64_t& matchStart, uint64_t& matchLength) {
    const std::string needle = text.substr(0, kViewerMaxSearch);
    if (!file.IsOpen() || file.Size() == 0 || needle.empty()) return false;
    if (options.FromStart) from = options.Backward ? file.Size() : 0;
    if (hexMode) {
        if (!ByteSearch(file, needle, options, from, matchStart)) return false;
        matchLength = needle.size();
        return true;
    }
    if (FastSearchable(needle, options))
        return FastForward(file, needle, options, from, matchStart, matchLength);
    TLineSearch search(file, needle, options);
    return options.Backward ? search.Backward(from, matchStart, matchLength)
                            : search.Forward(from, from, kNoLine, matchStart, matchLength);
}
