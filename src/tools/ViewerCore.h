// The text viewer's file model, without pixels: a file read through a few cached pages, line starts
// found on demand, the text and hex rows the viewer draws, and the viewer's search.
//
// Lines: a line ends at a line break: a carriage return (a line feed directly after it belongs to it)
// or a line feed of its own, so DOS, old Mac and Unix text files all read line by line. Only the
// first 1023 bytes of a line are shown and searched, a NUL byte reads as a blank. A file ending with
// a line break has no empty line after it.
//
// Very large files: nothing is read whole. Line starts are found by scanning for line breaks, and
// each 1 MB chunk remembers its first and last line break once scanned, so stepping, paging
// and jumping to the end touch only the chunks they cross once. Holes of sparse files are known to
// hold zeros and are never read.
#pragma once

#include "Files.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The viewer could not open its file; the message is the viewer's own text for `ErrorCode`.
class EViewerError : public std::runtime_error {
public:
    explicit EViewerError(Plat::WinError code);
    Plat::WinError ErrorCode;
};

// "Viewer: file not found" (2), ... and "Viewer triggered I/O error %d" for the others.
std::string ViewerErrorText(Plat::WinError code);

inline constexpr size_t kViewerMaxLine = 1023;  // bytes of a line shown and searched
inline constexpr size_t kViewerMaxSearch = 255; // bytes of a search text used
inline constexpr uint64_t kNoLine = UINT64_MAX; // "no such line" / "not found"

class TViewerFile {
public:
    // Opens for reading, denying other writers; throws EViewerError. An open file is closed first.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_.IsOpen(); }
    uint64_t Size() const { return size_; }

    // Copies up to `n` bytes from `pos`; returns how many (fewer only at the end of the file).
    size_t Read(uint64_t pos, void* out, size_t n);
    // The same straight from the file, passing the pages by: for a single pass through a file.
    size_t ReadPass(uint64_t pos, void* out, size_t n);

    // ---- lines (positions are byte offsets of line starts) ----
    // The start of the line that holds `pos` (the line feed of a CR LF belongs to its line).
    uint64_t LineStartOf(uint64_t pos);
    // The next line's start, or kNoLine after the last line.
    uint64_t NextLineStart(uint64_t start);
    // The previous line's start, or kNoLine before the first.
    uint64_t PrevLineStart(uint64_t start);
    // The start of the last line (0 for an empty file).
    uint64_t LastLineStart();
    // The shown bytes of the line at `start`: at most 1023, up to its line break, NUL as blank.
    std::string LineBytes(uint64_t start);

    // The position of the first line break in [from, to) and of the last one in [from, to) (the
    // carriage return of a CR LF); kNoLine when there is none.
    uint64_t FindBreak(uint64_t from, uint64_t to);
    uint64_t FindBreakBackward(uint64_t from, uint64_t to);

private:
    struct TPage {
        uint64_t index = UINT64_MAX;
        uint64_t used = 0;
        size_t length = 0;
        std::vector<char> data;
    };
    struct TChunk {
        bool known = false;
        uint64_t first = kNoLine, last = kNoLine;
    };
    struct TExtent {
        uint64_t start, end;
    };
    const TPage& Page(uint64_t index);
    const TChunk& Chunk(uint64_t index);
    // Scans [from, to) page by page, forwards or backwards, skipping holes.
    uint64_t ScanBreak(uint64_t from, uint64_t to, bool backward);
    // Whether the byte `c` at `pos` begins a line break (a line feed after a carriage return does not).
    bool BreakAt(uint64_t pos, char c);
    // The data stretches that overlap [from, to), clipped to it.
    std::vector<TExtent> DataIn(uint64_t from, uint64_t to) const;
    uint64_t AfterBreak(uint64_t at);

    Plat::TFile file_;
    uint64_t size_ = 0;
    uint64_t clock_ = 0;
    std::vector<TPage> pages_;
    std::vector<TChunk> chunks_;
    std::vector<TExtent> extents_;
};

struct TViewerTextOptions {
    bool ExpandTabs = true;
    int TabSize = 8;
    bool FilterChars = true;
};

// One line as drawn: its characters and, for each byte of the line (and one past its end), the
// column where it is drawn, so that a selection in bytes maps to columns.
struct TDisplayLine {
    std::u32string Text;
    std::vector<int> Column;
};
// Bytes are read as UTF-8 where they form it, else one character each (Latin-1). Tabs expand to the
// next multiple of TabSize when ExpandTabs is on; with FilterChars on, other control characters show
// as ".".
TDisplayLine MakeDisplayLine(const std::string& bytes, const TViewerTextOptions& options);

inline constexpr uint64_t kHexRowBytes = 16;
// One hex row of 75 columns: the offset (8 upper-case hex digits, more only beyond 4 GB), two
// blanks, each byte as two hex digits and a blank, a blank, then the bytes as characters (NUL, tab
// while tabs expand and, with FilterChars, bytes below 32 or above 127 as "."). A short last row
// keeps the character column in place.
std::string HexRow(uint64_t offset, const unsigned char* bytes, size_t n, const TViewerTextOptions& options);

struct TViewerSearchOptions {
    bool FromStart = false;
    bool Backward = false;
    bool MatchCase = false;
    bool WholeWord = false; // accepted, not acted upon: any occurrence matches
};

// Finds `text` in the file from `from` (ignored with FromStart): forwards, the first match that
// starts at or after `from`; backwards, the last match that starts before it. Text mode looks
// line by line at the shown part of each line (no match spans lines), upper-casing both sides
// unless MatchCase; hex mode looks at the raw bytes (ASCII letters folded unless MatchCase).
// On success `matchStart`/`matchLength` give the match in file bytes.
bool ViewerSearch(TViewerFile& file, const std::string& text, const TViewerSearchOptions& options,
                  bool hexMode, uint64_t from, uint64_t& matchStart, uint64_t& matchLength);
