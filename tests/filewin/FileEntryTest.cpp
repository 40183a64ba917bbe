// The packed entry: number rule, field layout, sort keys, list order, icon classes, text case and
// the tree-view path encoding, as tables of cases.
#include "FileEntry.h"
#include "FileListModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace FileEntry;

// FormatNumber zero-pads to the width, and a minus sign uses one of the columns: -5 at width 3
// gives "-05". A value too wide is clamped to all nines in the columns left, so 123456789012345 at
// width 11 gives eleven nines and -1000 at width 3 gives "-99".
TEST(FileEntry, NumberRuleTable) {
    struct {
        int64_t value;
        int width;
        const char* text;
    } cases[] = {
        {0, 6, "000000"},
        {1234, 6, "001234"},
        {-5, 3, "-05"},
        {99999999999LL, 11, "99999999999"},
        {5LL * 1024 * 1024 * 1024, 11, "05368709120"}, // 5 GiB: beyond a 32-bit size
        {123456789012345LL, 11, "99999999999"},        // too wide: clamped, still the largest
        {-1000, 3, "-99"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.width), c.text) << c.value;
        // Rows whose text is a clamped result cannot be parsed back to their input. The exact
        // 99999999999 row shares that text, so it is skipped too.
        if (std::string(c.text) != "99999999999" && std::string(c.text) != "-99") {
            EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
        }
    }
}

// AddEntry takes kind, path, icon, attributes, time, size, expanded flag and level. The path holds
// a "|", the size exceeds 32 bits and the level has two digits, so each field must be found after
// the last separator, not by a fixed position from the front.
TEST(FileEntry, FieldsAreReadFromTheLastSeparator) {
    // A host name may hold "|"; the fields behind the last one are still found.
    TFileListModel m;
    m.BeginBulk();
    m.AddEntry('F', "C:\\A|B\\x.txt", 19, 33, 0x2A2B1234, 7LL * 1000 * 1000 * 1000, false, 12);
    m.EndBulk();
    ASSERT_EQ(m.Count(), 1);
    EXPECT_EQ(m.EntryPath(0), "C:\\A|B\\x.txt");
    EXPECT_EQ(m.EntryName(0), "x.txt");
    EXPECT_EQ(m.EntryIcon(0), 19);
    EXPECT_EQ(m.EntryAttr(0), 33u);
    EXPECT_EQ(m.EntryTime(0), 0x2A2B1234);
    EXPECT_EQ(m.EntrySize(0), 7000000000LL);
    EXPECT_EQ(m.EntryLevel(0), 12); // deeper than one digit
    EXPECT_FALSE(m.EntryExpanded(0));
}

// For sbType the key is the extension with its dot, padded with '0' or cut to 11 characters; with
// no extension it is all zeros. Sizes and times become 11 zero-padded decimal digits, so a plain
// text comparison puts 9 before 10.
TEST(FileEntry, SortKeysTable) {
    struct {
        TTreeFileListSortTypes by;
        const char* name;
        int64_t size, time;
        const char* key;
    } cases[] = {
        {sbName, "a.txt", 5, 9, "00000000000"},      {sbType, "a.txt", 5, 9, ".txt0000000"},
        {sbType, "readme", 5, 9, "00000000000"},     {sbType, "x.verylongextension", 0, 0, ".verylongex"},
        {sbSize, "a", 9, 0, "00000000009"},          {sbSize, "a", 10, 0, "00000000010"},
        {sbDate, "a", 0, 0x2A2B1234, "00707465780"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SortKey(c.by, c.name, c.size, c.time), c.key) << c.name;
}

// The first byte, the kind letter, decides the order before anything else. Within one kind, the
// 11-character key comes before the path.
TEST(FileEntry, ListOrderKeepsKindThenKeyThenPathAndSubtreesTogether) {
    std::vector<std::string> v = {
        MakeEntry('F', "00000000010", "C:\\D\\b", 9, 0, 0, 10, false, 0),
        MakeEntry('F', "00000000009", "C:\\D\\z", 9, 0, 0, 9, false, 0),
        MakeEntry('E', "00000000000", "C:\\D\\Sub", 8, 16, 0, 0, false, 0),
        MakeEntry('D', "00000000000", "..", 7, 0, 0, 0, false, 0),
        MakeEntry('B', "00000000000", "C:", 2, 0, 0, 0, false, 0),
        MakeEntry('A', "00000000000", "NEW", 9, 0, 0, 0, false, 0),
        MakeEntry('C', "00000000000", "\\", 6, 0, 0, 0, false, 0),
    };
    std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return EntryLess(a, b); });
    std::string kinds;
    for (auto& e : v)
        kinds += e[0];
    EXPECT_EQ(kinds, "ABCDEFF");
    EXPECT_NE(v[5].find("C:\\D\\z"), std::string::npos) << "9 bytes sorts before 10 bytes";

    // Tree paths: a directory, then its subtree, then the next sibling ("DIR2" after all of "DIR").
    std::vector<std::string> t = {TreeEncodeDir("C:\\DIR2\\"),
                                  TreeEncodeFile("C:\\DIR\\a.txt", "00000000000"),
                                  TreeEncodeDir("C:\\DIR\\SUB\\"), TreeEncodeDir("C:\\DIR\\"),
                                  TreeEncodeFile("C:\\DIR\\SUB\\z", "00000000000")};
    // A "|" is appended so each tree text ends like a packed entry. The expected order shows that
    // a directory's whole subtree, with subfolders ("E") before files ("F"), comes before a
    // sibling whose name only extends it.
    std::sort(t.begin(), t.end(), [](auto& a, auto& b) { return EntryLess(a + "|", b + "|"); });
    std::vector<std::string> want = {"C:\\EDIR\\", "C:\\EDIR\\ESUB\\", "C:\\EDIR\\ESUB\\F00000000000z",
                                     "C:\\EDIR\\F00000000000a.txt", "C:\\EDIR2\\"};
    EXPECT_EQ(t, want);
    // Case is ignored: "a" compares below "B", though in plain bytes 'B' comes first.
    EXPECT_TRUE(EntryLess("Ea", "EB")) << "case-insensitive";
}

// The precomputed order of many entries is EntryLess's, ties and all: random texts over an alphabet
// where case, "|", "\\" and bytes above 127 matter, many of them prefixes or case twins of others.
TEST(FileEntry, EntryOrderIsEntryLess) {
    // A fixed seed makes the random inputs the same on every run.
    std::mt19937 rng(5);
    const std::string alphabet = "aAbB|\\z0\x7f\xe9\xc9";
    std::vector<std::string> v;
    for (int i = 0; i < 3000; ++i) {
        // About a third of the texts start as copies of earlier ones, which yields duplicates,
        // prefixes and, after the flip below, case twins.
        std::string e = i > 0 && rng() % 3 == 0 ? v[rng() % v.size()] : std::string();
        // XOR 0x20 swaps the case of an ASCII letter and turns any other byte into a different
        // byte.
        if (!e.empty() && rng() % 2) e[rng() % e.size()] ^= 0x20; // a case twin, or another byte
        for (unsigned n = rng() % 5; n > 0; --n)
            e += alphabet[rng() % alphabet.size()];
        v.push_back(e);
    }
    std::vector<size_t> want(v.size());
    for (size_t i = 0; i < want.size(); ++i)
        want[i] = i;
    // A stable sort of indices keeps equal texts in input order, so EntryOrder has to match the
    // tie order as well as EntryLess's order.
    std::stable_sort(want.begin(), want.end(), [&](size_t a, size_t b) { return EntryLess(v[a], v[b]); });
    EXPECT_EQ(EntryOrder(v), want);
}

// The icon class depends on the extension regardless of case (PROG.CPP, b.LZH). No extension, a
// bare trailing dot and unlisted extensions such as html all give 9.
TEST(FileEntry, IconClassTable) {
    TFileListModel m;
    struct {
        const char* name;
        int icon;
    } cases[] = {{"readme", 9},   {"page.html", 9}, {"prog.c", 26}, {"PROG.CPP", 26}, {"a.zip", 12},
                 {"b.LZH", 12},   {"x.exe", 10},    {"p.jpg", 18},  {"t.txt", 19},    {"h.hlp", 22},
                 {"n.st", 18},    {"v.avi", 25},    {"o.$$$", 17},  {"w.wav", 21},    {"s.sys", 23},
                 {"f.fon", 24},   {"d.db", 16},     {"e.eps", 11},  {"c.cht", 13},    {"x.xls", 14},
                 {"pub.pub", 15}, {"noext.", 9}};
    for (const auto& c : cases)
        EXPECT_EQ(m.IconClassOf(c.name), c.icon) << c.name;
}

// tcAuto capitalizes the first letter after the start, a space or a backslash and lowers the rest,
// so the extension comes out lower-case. The forced cases also change non-ASCII letters such as Ä.
TEST(FileEntry, TextCaseTable) {
    struct {
        TTreeTextCase tc;
        const char* in;
        const char* out;
    } cases[] = {{tcAuto, "MY FILE.TXT", "My File.txt"}, {tcAuto, "readme.txt", "Readme.txt"},
                 {tcAuto, "a\\b c", "A\\B C"},           {tcLowerCase, "ÄBC.TXT", "äbc.txt"},
                 {tcUpperCase, "äbc.txt", "ÄBC.TXT"},    {tcNone, "MiXeD", "MiXeD"}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyTextCase(c.tc, c.in), c.out) << c.in;
}

// Encoding puts "E" before every folder after the drive, and "F" plus the 11-character key before
// the file. Decoding drops just that one leading letter per part and the final backslash, so "EE"
// decodes to "E". A text with no backslash, such as the disk label, stays as it is and has kind
// 'B'.
TEST(FileEntry, TreeEncodingTable) {
    EXPECT_EQ(TreeEncodeDir("C:\\DIR\\SUB\\"), "C:\\EDIR\\ESUB\\");
    EXPECT_EQ(TreeEncodeFile("C:\\DIR\\a.txt", "00000000000"), "C:\\EDIR\\F00000000000a.txt");
    EXPECT_EQ(TreeEncodeFile("C:\\a.txt", "00000000042"), "C:\\F00000000042a.txt");
    struct {
        const char* stored;
        const char* decoded;
        char kind;
    } cases[] = {{"C:\\EDIR\\ESUB\\", "C:\\DIR\\SUB", 'E'},
                 {"C:\\EDIR\\F00000000000a.txt", "C:\\DIR\\a.txt", 'F'},
                 {"C:\\F00000000042a.txt", "C:\\a.txt", 'F'},
                 {"C:\\EE\\", "C:\\E", 'E'},
                 {"c: [DISK]", "c: [DISK]", 'B'}};
    for (const auto& c : cases) {
        EXPECT_EQ(TreeDecode(c.stored), c.decoded) << c.stored;
        EXPECT_EQ(TreeKindOf(c.stored), c.kind) << c.stored;
    }
}

// ZipPercent(stored, original) is the percent saved: 25 of 100 saves 75, a stored size larger than
// the original gives a negative value clamped at -99, and 0 of 0 gives 0. AttrLetters maps 0x01,
// 0x02, 0x04 and 0x20 to R, H, S and A; 0x10 adds no letter.
TEST(FileEntry, ZipPercentAndTextsTable) {
    EXPECT_EQ(ZipPercent(25, 100), 75);
    EXPECT_EQ(ZipPercent(0, 0), 0);
    EXPECT_EQ(ZipPercent(110, 100), -10); // stored larger than the original
    EXPECT_EQ(ZipPercent(5000, 10), -99); // kept inside its three columns
    EXPECT_EQ(GroupThousands(1234567), "1,234,567");
    EXPECT_EQ(GroupThousands(999), "999");
    EXPECT_EQ(GroupThousands(99999999999LL), "99,999,999,999");
    EXPECT_EQ(AttrLetters(0x01 | 0x02 | 0x04 | 0x20), "RHSA");
    EXPECT_EQ(AttrLetters(0x20 | 0x10), "A");
}

// Masks are split at spaces and commas, and empty pieces are dropped. Quotes keep spaces and
// commas inside one mask, and a blank input yields no masks.
TEST(FileEntry, MaskSplittingTable) {
    struct {
        const char* in;
        std::vector<std::string> out;
    } cases[] = {{"*.txt *.t*", {"*.txt", "*.t*"}},
                 {"\"my docs*\" *.bak", {"my docs*", "*.bak"}},
                 {"*.a,*.b ,, *.c", {"*.a", "*.b", "*.c"}},
                 {"\"a, b\"", {"a, b"}},
                 {"   ", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(SplitMasks(c.in), c.out) << c.in;
}
