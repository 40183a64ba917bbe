// The hive text form: escapes, key paths, hand-edited and damaged files.
#include "RegistryHive.h"

#include "Workspace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Plat;

namespace {

// Every byte value 0..255 once, in ascending order.
std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

// Reads a fixture from HIVE_FIXTURES in binary. An empty result is flagged as a test failure,
// since no fixture used here is empty.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(HIVE_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    EXPECT_FALSE(out.str().empty()) << "missing fixture " << name;
    return out.str();
}

// Walks the tree one name at a time from the root. A path that SplitKeyPath rejects, or any
// missing step, gives nullptr; the empty path gives the root itself.
const TRegNode* At(const TRegNode& root, const std::string& path) {
    std::vector<std::string> names;
    if (SplitKeyPath(path, names)) return nullptr;
    const TRegNode* node = &root;
    for (const std::string& n : names)
        if (!(node = node->Subkey(n))) return nullptr;
    return node;
}

// "<missing>" marks both an absent key and an absent value, so tests compare against it instead of
// failing on a null pointer.
std::string ValueAt(const TRegNode& root, const std::string& path, const std::string& name) {
    const TRegNode* key = At(root, path);
    const TRegValue* v = key ? key->Value(name) : nullptr;
    return v ? v->data : "<missing>";
}

} // namespace

// Any bytes survive as value data and as value names, and the file stays valid UTF-8 text whose
// only line breaks are the ones between lines.
TEST(HiveFormat, AnyBytesRoundTripThroughTheText) {
    const std::string samples[] = {
        "",
        "plain",
        "c:\\",
        "say \"hi\"",
        "a\nb\r\n\tc",
        std::string("\0\x01\xff", 3),
        AllBytes(),
        "\xc3\x84rger \xe2\x82\xac",      // valid UTF-8 stays as it is
        "\xc3\x28 \xc0\xaf \xed\xa0\x80", // broken, overlong, surrogate
        "\xc2\x80\xf4\x90\x80\x80",       // U+0080, and a value past U+10FFFF
    };
    TRegNode root;
    TRegNode& key = root.MakeSubkey("Software").MakeSubkey("Bytes");
    int n = 0;
    for (const std::string& s : samples) {
        // The escaped text must be valid UTF-8 and free of CR, LF and NUL, so one value always
        // fits on one line of the file.
        std::string escaped = EscapeQuoted(s);
        EXPECT_TRUE(IsValidUtf8(escaped));
        EXPECT_EQ(escaped.find_first_of(std::string("\n\r\0", 3)), std::string::npos);
        std::string back;
        ASSERT_TRUE(UnescapeQuoted(escaped, back));
        EXPECT_EQ(back, s);
        key.SetValue("v" + std::to_string(n++), s);
        // Each non-empty sample is also stored as a value name; the empty one is skipped because
        // an empty name means the default value, already used by v0.
        if (!s.empty()) key.SetValue("name:" + s, "x");
    }
    // Valid UTF-8 passes through unchanged, while control bytes and stray high bytes become
    // lower-case \xNN escapes.
    EXPECT_EQ(EscapeQuoted("\xc3\x84"), "\xc3\x84");
    EXPECT_EQ(EscapeQuoted(std::string("\x01\x7f\xff", 3)), "\\x01\\x7f\\xff");

    // Formatting, parsing and formatting again must give identical text, with no bad lines. That
    // makes the text form a fixed point of the round trip.
    std::string text = FormatHive(root, hkCurrentUser);
    EXPECT_TRUE(IsValidUtf8(text));
    TRegNode again;
    THiveReport report;
    ParseHive(text, hkCurrentUser, again, report);
    EXPECT_EQ(report.badLines, 0);
    EXPECT_EQ(FormatHive(again, hkCurrentUser), text);
    n = 0;
    for (const std::string& s : samples) {
        EXPECT_EQ(ValueAt(again, "Software\\Bytes", "v" + std::to_string(n++)), s);
        if (!s.empty()) {
            EXPECT_EQ(ValueAt(again, "Software\\Bytes", "name:" + s), "x");
        }
    }
}

TEST(HiveFormat, BadEscapesAreRejected) {
    std::string out;
    // The rejected inputs are an unknown escape letter, a hex escape with one digit, non-hex
    // digits, a trailing backslash, a bare quote and an upper-case X.
    for (const char* bad : {"\\q", "\\x4", "\\xZZ", "ends\\", "a\"b", "\\X41"})
        EXPECT_FALSE(UnescapeQuoted(bad, out)) << bad;
    ASSERT_TRUE(UnescapeQuoted("\\x41\\x6a\\\\\\\"", out));
    EXPECT_EQ(out, "Aj\\\"");
}

// An empty path is the root itself, and one trailing backslash is allowed. An empty component, a
// leading backslash or a control character is refused. Brackets, spaces and dots are ordinary
// characters, and a component may be 255 bytes but not 256.
TEST(HiveFormat, KeyPathRules) {
    struct {
        std::string path;
        WinError err;
        size_t depth;
    } cases[] = {
        {"", kErrSuccess, 0},
        {"Software", kErrSuccess, 1},
        {"Software\\Galdermoor\\", kErrSuccess, 2},
        {"A\\\\B", kErrBadKey, 0},
        {"\\A", kErrBadKey, 0},
        {"A\\B\x01", kErrBadKey, 0},
        {"A]B [C] .txt", kErrSuccess, 1},
        {std::string(255, 'k'), kErrSuccess, 1},
        {std::string(256, 'k'), kErrBadKey, 0},
    };
    std::vector<std::string> names;
    for (const auto& c : cases) {
        EXPECT_EQ(SplitKeyPath(c.path, names), c.err) << c.path;
        if (!c.err) {
            EXPECT_EQ(names.size(), c.depth) << c.path;
        }
    }
    // Builds a path of exactly kMaxKeyDepth components; one more component must be refused.
    std::string deep = "k";
    for (size_t i = 1; i < kMaxKeyDepth; ++i)
        deep += "\\k";
    EXPECT_EQ(SplitKeyPath(deep, names), kErrSuccess);
    EXPECT_EQ(SplitKeyPath(deep + "\\k", names), kErrBadKey);
}

// What an administrator's editor leaves: a byte-order mark, CRLF, comments, spaces, the short hive
// name in any case, a section given twice, no line break at the end.
TEST(HiveFormat, ReadsAHandEditedHive) {
    TRegNode root;
    THiveReport report;
    ParseHive(Fixture("hive_hand_edited.reg"), hkCurrentUser, root, report);
    EXPECT_EQ(report.badLines, 0);
    // The lookups use cases different from the file, so key and value names are matched without
    // case.
    const std::string tb = "software\\GALDERMOOR\\thistlebrook";
    EXPECT_EQ(ValueAt(root, tb, "allowrun"), "0");
    EXPECT_EQ(ValueAt(root, tb, "FontName"), "Courier");
    EXPECT_EQ(ValueAt(root, tb, ""), "default text");
    EXPECT_EQ(ValueAt(root, tb, "Quote"), "say \"hi\"\ttab");
    EXPECT_EQ(ValueAt(root, tb + "\\Cabinet", "CabinetDir1"), "c:\\");
    const TRegNode* key = At(root, tb);
    ASSERT_NE(key, nullptr);
    // The key has four values in file order, with the default value third. That is consistent with
    // a section given twice merging into one key.
    ASSERT_EQ(key->values.size(), 4u);
    EXPECT_EQ(key->values[0].name, "AllowRun");
    EXPECT_EQ(key->values[2].name, "");
    // The stored name keeps the spelling from the file, not the spelling used to look it up.
    EXPECT_EQ(At(root, "Software")->name, "Software");
}

TEST(HiveFormat, DamagedLinesAreSkippedAndTheRestKept) {
    struct {
        const char* fixture;
        int badLines, firstBadLine;
        // Entries are written as "KEY|NAME", with T standing for the full Thistlebrook path.
        std::vector<std::pair<std::string, std::string>> kept; // "KEY|NAME" -> data
        std::vector<std::string> lost;                         // "KEY|NAME"
    } cases[] = {
        {"hive_truncated_mid_value.reg", 1, 5, {{"T|AllowCopy", "1"}, {"T|AllowRun", "0"}}, {"T|FontName"}},
        {"hive_zero_block.reg", 1, 4, {{"T|AllowCopy", "1"}, {"T|AllowRun", "0"}}, {}},
        {"hive_garbage_lines.reg",
         5,
         2,
         {{"T|AllowCopy", "1"}, {"T|AllowRun", "0"}, {"T\\Cabinet|CabinetDir1", "c:\\data"}},
         {"T|Orphan", "T|Bad", "T|Lost"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        TRegNode root;
        THiveReport report;
        ParseHive(Fixture(c.fixture), hkCurrentUser, root, report);
        EXPECT_EQ(report.badLines, c.badLines);
        EXPECT_EQ(report.firstBadLine, c.firstBadLine);
        auto split = [](const std::string& s) {
            size_t bar = s.find('|');
            std::string key = s.substr(0, bar);
            // Only the leading T is replaced, so "T\\Cabinet" becomes the Thistlebrook path
            // followed by \Cabinet.
            key.replace(0, 1, "Software\\Galdermoor\\Thistlebrook");
            return std::make_pair(key, s.substr(bar + 1));
        };
        for (const auto& [where, data] : c.kept) {
            auto [key, name] = split(where);
            EXPECT_EQ(ValueAt(root, key, name), data) << where;
        }
        for (const std::string& where : c.lost) {
            auto [key, name] = split(where);
            EXPECT_EQ(ValueAt(root, key, name), "<missing>") << where;
        }
        // None of these damaged inputs may produce a Software\Elsewhere key.
        EXPECT_EQ(At(root, "Software\\Elsewhere"), nullptr);
    }
}

// Any bytes at all: the parser never fails, and what it keeps writes out as a clean hive.
TEST(HiveFormat, ArbitraryBytesParseToACleanHive) {
    std::string noise;
    // A linear congruential generator with a fixed seed makes the noise the same on every run.
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        const char pick[] = "[]\"@=\\\nxHKCU\r ;\0\x80\xff";
        // The upper bits are used because the low bits of this generator repeat with short
        // periods. sizeof pick - 1 drops only the literal's closing NUL, so the NUL inside the
        // picks is kept.
        noise += pick[(x >> 16) % (sizeof pick - 1)];
    }
    TRegNode root;
    THiveReport report;
    ParseHive(noise, hkCurrentUser, root, report);
    // Noise this dense must produce bad lines, yet parsing still returns a tree.
    EXPECT_GT(report.badLines, 0);
    TRegNode again;
    // The kept part, written out and parsed again, has no bad lines and formats to the same text.
    ParseHive(FormatHive(root, hkCurrentUser), hkCurrentUser, again, report);
    EXPECT_EQ(report.badLines, 0);
    EXPECT_EQ(FormatHive(again, hkCurrentUser), FormatHive(root, hkCurrentUser));
}

TEST(HiveTree, ValuesKeepTheirOrderAcrossRemoval) {
    TRegNode key;
    for (const char* n : {"A", "b", "C", "d"})
        key.SetValue(n, n);
    // Removal matches without case. Once "b" is gone, a second removal reports false.
    EXPECT_TRUE(key.RemoveValue("B"));
    EXPECT_FALSE(key.RemoveValue("b"));
    // Setting an existing name in another case updates it in place and keeps the first spelling,
    // so the entry stays "C".
    key.SetValue("c", "changed"); // the same value, whatever the case
    key.SetValue("B", "again");   // a new value goes last
    std::string order;
    for (const TRegValue& v : key.values)
        order += v.name + "=" + v.data + ";";
    EXPECT_EQ(order, "A=A;C=changed;d=d;B=again;");
    ASSERT_NE(key.Value("D"), nullptr);
    EXPECT_EQ(key.Value("D")->data, "d");
    EXPECT_EQ(key.Value("b")->data, "again");
}
