// The viewer's file model: lines of every line-end style, hex rows, display rows, search rules,
// open errors, and line starts across chunk boundaries and holes of large files.
#include "ViewerCore.h"

#include "HostPath.h"
#include "WinPath.h"
#include "Workspace.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

// Every test shares one TViewerFile; Open replaces the content of C:\V.TXT and opens it again,
// even when the file is still open from an earlier case in the same loop.
class ViewerCoreTest : public WorkspaceTest {
protected:
    TViewerFile& Open(const std::string& bytes) {
        ws.MakeFile("C:\\V.TXT", bytes);
        file.Open("C:\\V.TXT");
        return file;
    }
    std::vector<std::string> LinesForward() {
        std::vector<std::string> out;
        // Without this check an empty file would give one empty line, because the walk below
        // always records offset 0 before asking for the next start.
        if (file.Size() == 0) return out;
        for (uint64_t at = 0; at != kNoLine; at = file.NextLineStart(at))
            out.push_back(file.LineBytes(at));
        return out;
    }
    std::vector<std::string> LinesBackward() {
        std::vector<std::string> out;
        if (file.Size() == 0) return out;
        // Walks from the last line start back to 0 and inserts at the front, so the list comes out
        // in file order and can be compared directly with LinesForward.
        for (uint64_t at = file.LastLineStart(); at != kNoLine; at = file.PrevLineStart(at))
            out.insert(out.begin(), file.LineBytes(at));
        return out;
    }
    TViewerFile file;
};

TEST_F(ViewerCoreTest, LinesEndAtCarriageReturnsAndLineFeeds) {
    // The 1200 'a' bytes go past the 1023 shown bytes. The 177 bytes beyond the cut do not become
    // a line of their own; the next line starts after the LF.
    const std::string longLine = std::string(1200, 'a') + "\n" + std::string(600, 'b');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"CR", "one\rtwo\rthree", {"one", "two", "three"}},
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"LF (Unix)", "one\ntwo\nthree\n", {"one", "two", "three"}},
        {"LF CR is two breaks", "a\n\rb", {"a", "", "b"}},
        {"mixed", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"empty lines", "\r\r\nx", {"", "", "x"}},
        {"NUL as blank", std::string("a\0b\0", 4), {"a b "}},
        {"long line cut at 1023", longLine, {std::string(1023, 'a'), std::string(600, 'b')}},
        {"empty file", "", {}},
    };
    // Forward and backward walks must give the same lines, so a backward step has to treat a CR LF
    // pair as one break and an LF CR pair as two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.bytes);
        EXPECT_EQ(LinesForward(), c.lines);
        EXPECT_EQ(LinesBackward(), c.lines);
    }
}

// The CR at 2 and the LF at 3 both belong to the line "ab", whose start is 0. Any position past
// the end, such as 99, maps to the start of the last line.
TEST_F(ViewerCoreTest, LineStartOfAPositionInsideCrLf) {
    Open("ab\r\ncd");
    EXPECT_EQ(file.LineStartOf(2), 0u); // the CR
    EXPECT_EQ(file.LineStartOf(3), 0u); // the LF belongs to the line it ends
    EXPECT_EQ(file.LineStartOf(4), 4u);
    EXPECT_EQ(file.LineStartOf(99), 4u);
}

// Random files of a few MB with rare line ends (some CR LF pairs split across the 1 MB chunks)
// against the obvious reading of the rules.
TEST_F(ViewerCoreTest, LineStartsAcrossChunksMatchAPlainScan) {
    // The fixed seed makes every run produce the same files and probes.
    std::mt19937 rng(7);
    for (int round = 0; round < 3; ++round) {
        // The size is just over 2 MB and grows by 5000 bytes each round, so the end of the file
        // falls at a different place relative to the chunk edges in each round.
        std::string bytes(2 * 1024 * 1024 + 77 + round * 5000, 'x');
        for (int i = 0; i < 40; ++i)
            bytes[rng() % bytes.size()] = i % 3 ? '\r' : '\n';
        // This forces a CR on the last byte of the first 1 MB chunk and an LF on the first byte of
        // the next, so one pair always spans the boundary.
        bytes[1024 * 1024 - 1] = '\r';
        bytes[1024 * 1024] = '\n';
        Open(bytes);
        // Offset 0 is always a line start, because every file here is larger than zero bytes.
        std::vector<uint64_t> starts{0};
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\r' || (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))) {
                // The next line starts one byte after the break, or two after a CR followed by LF.
                // For example, a CR at 1048575 and an LF at 1048576 give a start of 1048577.
                size_t s = i + 1 + (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n');
                // A break on the very last byte adds no start, just as "one\ntwo\nthree\n" gives
                // three lines and not four.
                if (s < bytes.size()) starts.push_back(s);
            }
        std::vector<uint64_t> forward, backward;
        for (uint64_t at = 0; at != kNoLine; at = file.NextLineStart(at))
            forward.push_back(at);
        for (uint64_t at = file.LastLineStart(); at != kNoLine; at = file.PrevLineStart(at))
            backward.insert(backward.begin(), at);
        EXPECT_EQ(forward, starts);
        EXPECT_EQ(backward, starts);
        for (int probe = 0; probe < 200; ++probe) {
            const uint64_t pos = rng() % bytes.size();
            // upper_bound finds the first start beyond pos, and the start just before it is the
            // line that holds pos. Because starts[0] is 0, it - 1 is always valid.
            auto it = std::upper_bound(starts.begin(), starts.end(), pos);
            ASSERT_EQ(file.LineStartOf(pos), *(it - 1)) << "at " << pos;
        }
    }
}

// A sparse file: the holes read as NUL (blanks) and are never scanned.
TEST_F(ViewerCoreTest, SparseFileLinesAndEnd) {
    // MakeFile returns the host path of the new, empty file, which is then written through the
    // host directly.
    const std::string host = ws.MakeFile("C:\\SPARSE.BIN");
    int fd = ::open(host.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // Writes "X\r\nY" at 40 MiB, leaving a hole of 41943040 bytes before it.
    ASSERT_EQ(pwrite(fd, "X\r\nY", 4, 40 << 20), 4);
    // Extends the file to 64 MiB, which leaves a second hole after the Y.
    ASSERT_EQ(ftruncate(fd, 64 << 20), 0);
    ::close(fd);
    file.Open("C:\\SPARSE.BIN");
    EXPECT_EQ(file.Size(), 64u << 20);
    // The first line runs from 0 to the CR at 40 MiB + 1, but only 1023 of its NUL bytes are
    // shown, each as a blank.
    EXPECT_EQ(file.LineBytes(0), std::string(1023, ' '));
    // X sits at 40 MiB, CR at +1 and LF at +2, so Y starts the second line at +3.
    const uint64_t second = (40u << 20) + 3;
    EXPECT_EQ(file.NextLineStart(0), second);
    EXPECT_EQ(file.LastLineStart(), second);
    // The line holding Y runs to the end of the file with no break, so it is also the last line.
    EXPECT_EQ(file.NextLineStart(second), kNoLine);
    // Y is followed by NULs up to the end, and the line is cut at 1023 bytes: Y plus 1022 blanks.
    EXPECT_EQ(file.LineBytes(second), "Y" + std::string(1022, ' '));
}

TEST_F(ViewerCoreTest, HexRowsAreByteExact) {
    // The file has 27 bytes: tab, NUL, 0x01, '~', DEL, 0x80 and 0xFF among the first 9, then 18
    // digits and letters. That makes one full row of 16 and a short row of 11.
    const std::string bytes = std::string("Hi\t\0\x01~\x7f\x80\xff", 9) + "0123456789ABCDEFGH";
    Open(bytes);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    TViewerTextOptions filtered;
    // The row holds the offset as 8 hex digits, two spaces, each byte as two upper-case hex digits
    // separated by spaces, two spaces, then the text column. With the default options, tab, NUL,
    // 0x01, 0x80 and 0xFF show as dots, while '~' and DEL stay as they are.
    EXPECT_EQ(HexRow(0, b, 16, filtered),
              "00000000  48 69 09 00 01 7E 7F 80 FF 30 31 32 33 34 35 36  Hi...~\x7f..0123456");
    // The five missing cells of the short row are padded with spaces, 3 per cell, so the text
    // column starts at the same place as in a full row.
    EXPECT_EQ(HexRow(16, b + 16, 11, filtered),
              "00000010  37 38 39 41 42 43 44 45 46 47 48                 789ABCDEFGH");
    // 75 = 8 offset digits + 2 spaces + 47 for 16 cells + 2 spaces + 16 text bytes. The text
    // column therefore starts at 59, which the substr below relies on.
    EXPECT_EQ(HexRow(0, b, 16, filtered).size(), 75u);
    // With the third option false, control bytes pass through into the text column; only NUL still
    // shows as a dot (see the substr at 59).
    TViewerTextOptions raw{false, 8, false};
    // An offset that needs 9 hex digits is printed in full, not cut to 8.
    EXPECT_EQ(HexRow(0x1234ABCD0, b, 3, raw).substr(0, 11), "1234ABCD0  ");
    EXPECT_EQ(HexRow(0, b, 16, raw).substr(59, 6), std::string("Hi\t.\x01~"));
}

// Column has one entry per byte plus one for the end of the line. In "a\tb", the tab sits at
// column 1 and the b is pushed to 8 by the 8-wide tab stop.
TEST_F(ViewerCoreTest, DisplayLinesExpandTabsAndFilter) {
    struct Case {
        std::string bytes;
        TViewerTextOptions options;
        std::u32string text;
        std::vector<int> columns;
    } cases[] = {
        {"a\tb", {}, U"a       b", {0, 1, 8, 9}},
        {"a\tb", {true, 4, true}, U"a   b", {0, 1, 4, 5}},
        {"a\tb", {false, 8, true}, U"a.b", {0, 1, 2, 3}},
        {"a\x01\n", {}, U"a..", {0, 1, 2, 3}},
        {"a\x01", {true, 8, false}, U"a\x01", {0, 1, 2}},
        {"\xc3\xa9t\xe9", {}, U"\u00e9t\u00e9", {0, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        TDisplayLine line = MakeDisplayLine(c.bytes, c.options);
        EXPECT_EQ(line.Text, c.text) << c.bytes;
        EXPECT_EQ(line.Column, c.columns) << c.bytes;
    }
}

TEST_F(ViewerCoreTest, TextSearchRules) {
    // NEEDLE occupies bytes 1020 to 1025, but only bytes 0 to 1022 are shown, so just "NEE" is
    // visible and the search fails.
    const std::string longLine = std::string(1020, 'x') + "NEEDLE";
    struct Case {
        const char* name;
        std::string bytes, text;
        TViewerSearchOptions options;
        bool found;
        uint64_t at;
    } cases[] = {
        {"case folded", "say Hello", "hello", {true}, true, 4},
        {"match case misses", "say Hello", "hello", {true, false, true}, false, 0},
        {"match case hits", "say hello", "hello", {true, false, true}, true, 4},
        {"second line", "abc\r\nxyz", "YZ", {true}, true, 6},
        {"not across CR LF", "ab\r\ncd", "b\r\nc", {true}, false, 0},
        {"not across LF", "ab\ncd", "b\nc", {true}, false, 0},
        {"after LF lines", "ab\ncd\nNEEDLE", "needle", {true}, true, 6},
        {"beyond 1023 not seen", longLine, "NEEDLE", {true}, false, 0},
        {"NULs match blanks", std::string(8, '\0'), "   ", {true}, true, 0},
        {"empty text", "abc", "", {true}, false, 0},
        {"empty file", "", "a", {true}, false, 0},
        {"whole word has no effect", "wholesale", "hole", {true, false, false, true}, true, 1},
        {"backward finds the last", "ab ab\rab", "AB", {true, true}, true, 6},
        {"non-ASCII folded", "caf\xc3\xa9 x", "CAF\xc3\x89", {true}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.bytes);
        uint64_t at = 0, len = 0;
        // The fourth argument false selects the text search: one line's shown bytes at a time, as
        // opposed to the raw-byte hex search.
        EXPECT_EQ(ViewerSearch(file, c.text, c.options, false, 0, at, len), c.found);
        if (c.found) {
            EXPECT_EQ(at, c.at);
            // The reported match must lie wholly inside the file.
            EXPECT_EQ(file.Size() >= at + len, true);
        }
    }
}

// Matches start at 0, 3 and 6. A forward search takes the first match at or after the position, so
// from 7 only a lone "b" is left. Going backward, the match at the position itself is skipped:
// from 6 it gives 3, and from 0 it gives nothing.
TEST_F(ViewerCoreTest, SearchGoesOnFromAPosition) {
    Open("ab ab\rab");
    uint64_t at = 0, len = 0;
    ASSERT_TRUE(ViewerSearch(file, "ab", {}, false, 1, at, len));
    EXPECT_EQ(at, 3u);
    ASSERT_TRUE(ViewerSearch(file, "ab", {}, false, 4, at, len));
    EXPECT_EQ(at, 6u);
    EXPECT_FALSE(ViewerSearch(file, "ab", {}, false, 7, at, len));
    ASSERT_TRUE(ViewerSearch(file, "ab", {false, true}, false, 6, at, len));
    EXPECT_EQ(at, 3u);
    EXPECT_FALSE(ViewerSearch(file, "ab", {false, true}, false, 0, at, len));
    // The search text is cut to 255 bytes.
    Open(std::string(255, 'q') + "!");
    // The trailing '?' is the 256th byte and is dropped, so the 255 q's match and the reported
    // length is 255.
    EXPECT_TRUE(ViewerSearch(file, std::string(255, 'q') + "?", {true}, false, 0, at, len));
    EXPECT_EQ(len, 255u);
}

TEST_F(ViewerCoreTest, HexSearchLooksAtRawBytes) {
    std::string bytes(300 * 1024, '\0');
    // "Ab\r\nC" starts 2 bytes before offset 262144 and holds a CR LF. A text search could not
    // match across that break, but the hex search matches across both the break and the block
    // edge.
    bytes.replace(256 * 1024 - 2, 5, "Ab\r\nC"); // across a read block and a line end
    bytes.replace(1000, 2, "ab");
    Open(bytes);
    uint64_t at = 0, len = 0;
    ASSERT_TRUE(ViewerSearch(file, "ab\r\nc", {true}, true, 0, at, len));
    EXPECT_EQ(at, 256u * 1024 - 2);
    EXPECT_EQ(len, 5u);
    // The file holds "Ab" and "C", so the lower-case text misses when case must match.
    EXPECT_FALSE(ViewerSearch(file, "ab\r\nc", {true, false, true}, true, 0, at, len));
    // Searching backward from the end finds the later "Ab", folded to match "AB". Searching again
    // from that same offset skips the match there and goes on to the "ab" at 1000.
    ASSERT_TRUE(ViewerSearch(file, "AB", {false, true}, true, bytes.size(), at, len));
    EXPECT_EQ(at, 256u * 1024 - 2);
    ASSERT_TRUE(ViewerSearch(file, "AB", {false, true}, true, at, at, len));
    EXPECT_EQ(at, 1000u);
}

TEST_F(ViewerCoreTest, OpenErrorsUseTheViewerTexts) {
    // Returns the message of the EViewerError thrown by Open, or "opened" if Open succeeds. A
    // failed Open must also leave the file closed.
    auto failure = [&](const std::string& path) -> std::string {
        try {
            file.Open(path);
        } catch (const EViewerError& e) {
            EXPECT_FALSE(file.IsOpen());
            return e.what();
        }
        return "opened";
    };
    EXPECT_EQ(failure("C:\\MISSING.TXT"), "Viewer: file not found");
    EXPECT_EQ(failure("C:\\NO\\SUCH\\DIR.TXT"), "Viewer: path not found or invalid file name");
    ws.MakeFile("C:\\BUSY.TXT", "x");
    Plat::TFile writer;
    // Another handle holding read-write access makes the viewer's Open fail with code 32, which is
    // the same code Plat::TFile::Open returns below.
    ASSERT_EQ(writer.Open("C:\\BUSY.TXT", Plat::faccReadWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 0u);
    EXPECT_EQ(failure("C:\\BUSY.TXT"), "Viewer triggered I/O error 32");
    writer.Close();
    EXPECT_EQ(failure("C:\\BUSY.TXT"), "opened");
    // While the viewer has it open, nobody may write it; closing lets go.
    Plat::TFile other;
    // While the viewer holds the file, an open for writing gets 32; once the viewer closes it, the
    // same open returns 0.
    EXPECT_EQ(other.Open("C:\\BUSY.TXT", Plat::faccWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 32u);
    file.Close();
    EXPECT_EQ(other.Open("C:\\BUSY.TXT", Plat::faccWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 0u);
    EXPECT_EQ(ViewerErrorText(4), "Viewer: too many open files");
    EXPECT_EQ(ViewerErrorText(5), "Viewer: file access denied");
}

} // namespace

namespace {

// Whether the character at `i` can begin a match of `want` (skips the costly look at most bytes).
bool MayBegin(const std::string& shown, size_t i, const std::string& want, bool matchCase) {
    const auto b = static_cast<unsigned char>(shown[i]);
    // Both sides are already upper-cased unless case must match: want by the caller, the byte
    // here. So one comparison of first bytes rules out most positions.
    if (b < 0x80) return (matchCase ? shown[i] : static_cast<char>(std::toupper(b))) == want[0];
    // Bytes 0x80 to 0xBF continue a UTF-8 sequence and cannot start a character, so no match
    // begins on them.
    if (b < 0xC0) return false;
    // The lead byte gives the sequence length: 0xC0 to 0xDF give 2, 0xE0 to 0xEF give 3, and 0xF0
    // and above give 4. substr clamps the length at the end of the line.
    const size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    const std::string first = shown.substr(i, len);
    // A letter beyond ASCII may upper-case to a character with a different first byte, even to an
    // ASCII one, so its upper case is taken before comparing.
    return (matchCase ? first : Plat::UpperCase(first))[0] == want[0];
}

// The first match the text rules give, found the plain way: each line's shown bytes (up to its line
// break, at most 1023, NUL as blank), and a match wherever the upper case of the bytes from a
// position on equals the text's.
bool PlainSearch(const std::string& bytes, const std::string& text, bool matchCase, uint64_t from,
                 uint64_t& at, uint64_t& len) {
    // The text is upper-cased once, instead of once for every candidate span.
    const std::string want = matchCase ? text : Plat::UpperCase(text);
    for (size_t start = 0; start < bytes.size();) {
        // A line ends at its first CR or LF, or at the end of the file.
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        std::string shown = bytes.substr(start, std::min(end - start, kViewerMaxLine));
        std::replace(shown.begin(), shown.end(), '\0', ' ');
        for (size_t i = 0; i < shown.size(); ++i) {
            // from counts in file offsets, so positions are compared as start + i and not as i
            // alone.
            if (start + i < from || !MayBegin(shown, i, want, matchCase)) continue;
            // Upper-casing can change byte lengths, so a match may span more file bytes than want
            // has. For example, if a two-byte letter upper-cases to one ASCII byte, a 2-byte text
            // can match 3 file bytes. Spans are tried from shortest to longest, and the first that
            // fits wins.
            for (size_t j = i + 1; j <= std::min(shown.size(), i + 2 * want.size()); ++j) {
                const std::string part = shown.substr(i, j - i);
                if ((matchCase ? part : Plat::UpperCase(part)) != want) continue;
                at = start + i;
                len = j - i;
                return true;
            }
        }
        // A CR LF pair is skipped as one break and any other break byte alone, so LF CR gives an
        // empty line in between, as in the viewer.
        start = end +
                (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n'
                     ? 2
                     : 1);
    }
    return false;
}

} // namespace

// Random files of every line-end style, NULs, long lines, letters beyond ASCII (some upper-casing to
// ASCII) and stray bytes, searched from random positions: the same matches as the plain rules, in
// small files and across the blocks of larger ones.
TEST_F(ViewerCoreTest, SearchMatchesThePlainRules) {
    std::mt19937 rng(11);
    // 'x' appears three times to weight it. The lone 0xC5 is a lead byte with no continuation, and
    // 0xFF can never start valid UTF-8.
    const std::vector<std::string> pieces = {
        "x",        "x",        "x",        "y ",   "\r",  "\n", "\r\n", std::string(1, '\0'),
        "\xc3\xa9", "\xc5\xbf", "\xc4\xb1", "\xff", "\xc5"};
    const std::vector<std::string> texts = {"needle", "Ne s", "nis", " S", "\xc3\xa9y", "SI"};
    // These planted forms match the search texts under folding. "Ne\0s" matches "Ne s" because NUL
    // is shown as a blank.
    const std::vector<std::string> planted = {
        "needle",     "NEEDLE",    "nEeDle",     "ne s",
        "ne\xc5\xbf", "\xc5\xbfI", "n\xc4\xb1s", std::string("Ne\0s", 4),
        "s\xc4\xb1"};
    // A hit ending right at the shown part's end or one past it, after each kind of line start.
    for (const std::string& lead :
         std::vector<std::string>{"", "ab\r", "ab\n", "ab\r\n", std::string("\0\n", 2)})
        for (size_t pad : {1016, 1017, 1018}) {
            // The line after lead starts at lead.size(). With pad 1017, needle ends exactly at the
            // 1023rd shown byte; with 1018, it ends one byte past the cut.
            const std::string bytes = lead + std::string(pad, 'x') + "needle\r\nx";
            Open(bytes);
            uint64_t at = 0, len = 0, wantAt = 0, wantLen = 0;
            const bool want = PlainSearch(bytes, "needle", false, 0, wantAt, wantLen);
            EXPECT_EQ(want, pad <= 1017) << pad;
            // The file holds "needle" in lower case and the text is upper case, so this also
            // checks folding at the edge.
            EXPECT_EQ(ViewerSearch(file, "NEEDLE", {}, false, 0, at, len), want) << lead.size() << " " << pad;
            EXPECT_EQ(at, wantAt);
        }
    for (int round = 0; round < 60; ++round) {
        // Rounds 0, 15, 30 and 45 build a 600,000-byte file; the others build 200 to 4199 bytes.
        const bool big = round % 15 == 0;
        std::string bytes;
        const size_t size = big ? 600'000 : 200 + rng() % 4000;
        while (bytes.size() < size) {
            if (rng() % 200 == 0)
                bytes += std::string(900 + rng() % 300, 'x'); // lines near 1023
            else if (rng() % 60 == 0)
                bytes += planted[rng() % planted.size()];
            else
                bytes += pieces[rng() % pieces.size()];
        }
        // The first hit starts 3 bytes before offset 262144, so it spans that offset.
        if (big) // hits at the edges of the search's blocks, one within a long line
            for (uint64_t edge : {256 * 1024 - 3, 512 * 1024 - 700})
                bytes.replace(edge, 6, "needle");
        Open(bytes);
        for (int probe = 0; probe < 8; ++probe) {
            const std::string& text = texts[rng() % texts.size()];
            TViewerSearchOptions o;
            // Every third probe matches case; the others fold.
            o.MatchCase = probe % 3 == 2;
            // The first two probes search from 0, and the rest from a random offset.
            const uint64_t from = probe < 2 ? 0 : rng() % bytes.size();
            uint64_t at = 0, len = 0, wantAt = 0, wantLen = 0;
            const bool want = PlainSearch(bytes, text, o.MatchCase, from, wantAt, wantLen);
            SCOPED_TRACE("round " + std::to_string(round) + " text " + text + " from " +
                         std::to_string(from));
            // ASSERT ends the round at the first disagreement, so one bug does not flood the
            // output.
            ASSERT_EQ(ViewerSearch(file, text, o, false, from, at, len), want);
            if (want) {
                EXPECT_EQ(at, wantAt);
                EXPECT_EQ(len, wantLen);
            }
        }
    }
}
