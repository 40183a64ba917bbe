/*
 * Tests the Windows path helpers as pure string functions. They cover splitting a path into parent
 * and last name, joining, collapsing dot segments and reading drive letters. They also cover
 * finding characters a name may not hold, Unicode-aware case mapping and comparison,
 * FindFirstFile-style wildcards, and the error codes for names and paths that could not be
 * created. Each test walks a table of inputs with expected results and prints the input that
 * fails.
 */
#include "WinPath.h"

#include <gtest/gtest.h>

using namespace Plat;

// Slashes become backslashes. A trailing backslash gives an empty last name, with the folder
// before it as parent. The root is its own parent, and a bare name has an empty parent.
TEST(WinPath, ParentFileNameAndJoin) {
    struct Case {
        const char* path;
        const char* parent;
        const char* name;
    } cases[] = {
        {"C:\\A\\B", "C:\\A", "B"},       {"C:\\A", "C:\\", "A"},      {"C:\\", "C:\\", ""},
        {"c:/a/b.txt", "c:\\a", "b.txt"}, {"C:\\A\\B\\", "C:\\A", ""}, {"NAME", "", "NAME"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinParent(c.path), c.parent) << c.path;
        EXPECT_EQ(WinFileName(c.path), c.name) << c.path;
    }
    EXPECT_EQ(WinJoin("C:\\", "A"), "C:\\A");
    EXPECT_EQ(WinJoin("C:\\X", "A"), "C:\\X\\A");
    EXPECT_EQ(WinJoin("", "A"), "A");
    // Joining converts slashes and keeps one separator at the seam; an empty base yields the name
    // alone.
    EXPECT_EQ(WinJoin("C:/X/", "/A"), "C:\\X\\A");
}

// A ".." at the root is dropped rather than refused, so C:\..\..\ETC\PASSWD stays on drive C.
TEST(WinPath, CanonicalNeverClimbsAboveTheRoot) {
    EXPECT_EQ(WinCanonical("C:\\A\\..\\B"), "C:\\B");
    EXPECT_EQ(WinCanonical("C:\\..\\..\\ETC\\PASSWD"), "C:\\ETC\\PASSWD");
    EXPECT_EQ(WinCanonical("C:\\A\\.\\B\\."), "C:\\A\\B");
    EXPECT_EQ(WinCanonical("C:\\A\\.."), "C:\\");
}

TEST(WinPath, DriveLetters) {
    EXPECT_EQ(DriveLetterOf("c:\\x"), 'C');
    EXPECT_EQ(DriveLetterOf("Z:"), 'Z');
    // Only a letter before the colon counts as a drive, giving 0 otherwise; "C:x" is
    // drive-relative, so it is not absolute.
    EXPECT_EQ(DriveLetterOf("1:\\"), 0);
    EXPECT_EQ(DriveLetterOf("\\x"), 0);
    EXPECT_TRUE(IsAbsoluteWinPath("C:/x"));
    EXPECT_FALSE(IsAbsoluteWinPath("C:x"));
}

TEST(WinPath, IllegalNameCharacters) {
    for (const char* bad : {"a<b", "a>b", "a:b", "a\"b", "a|b", "a?b", "a*b", "a\tb", "a/b", "a\\b"})
        EXPECT_TRUE(HasIllegalNameChars(bad)) << bad;
    for (const char* good : {"Read Me.txt", "a+b=c", "Ünïcödé", "x.y.z", "[1]"})
        EXPECT_FALSE(HasIllegalNameChars(good)) << good;
}

TEST(WinPath, CaseIsUnicodeAware) {
    EXPECT_EQ(UpperCase("readme.txt"), "README.TXT");
    EXPECT_EQ(UpperCase("ä ö é"), "Ä Ö É");
    EXPECT_EQ(LowerCase("ÄÖÉ"), "äöé");
    // SameName folds case with Unicode mappings, so Ö and ö compare equal, while a different
    // length never matches.
    EXPECT_TRUE(SameName("Größe.TXT", "GRÖßE.txt"));
    EXPECT_FALSE(SameName("a.txt", "a.tx"));
    EXPECT_EQ(UpperCase(std::string("a\xff"
                                    "b")),
              std::string("A\xff"
                          "B")); // invalid bytes pass through
}

// "*.*" also matches a name with no dot, and "*." matches only names without an extension. "?"
// takes one whole character even when it is multi-byte, like ä. An empty pattern matches nothing.
TEST(WinPath, WildcardsFollowFindFirstFileRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*", "x", true},
        {"*.TXT", "readme.txt", true},
        {"*.TXT", "readme.txt.bak", false},
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"READ?E.*", "readme.txt", true},
        {"READ?E.*", "readme", true},
        {"?", "ä", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"*.T?T", "x.txt", true},
        {"*.T?T", "x.tt", false},
        {"", "x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

// 0 means accepted. Reserved device names are refused in any case and with any extension, while
// COM0, CONSOLE and con2 pass. A name of 255 characters passes, and 256 gets a code of its own.
TEST(WinPath, NewNamesAndPathsWindowsWouldRefuse) {
    const struct {
        std::string name;
        Plat::WinError error;
    } names[] = {
        {"notes.txt", 0},
        {"", 123},
        {".", 123},
        {"..", 123},
        {"a:b", 123},
        {"a\\b", 123},
        {"a?", 123},
        {"tab\there", 123},
        {"CON", 123},
        {"nul.txt", 123},
        {"Com1", 123},
        {"LPT9.log", 123},
        {"COM0", 0},
        {"CONSOLE", 0},
        {"con2", 0},
        {std::string(255, 'x'), 0},
        {std::string(256, 'x'), 206},
    };
    for (const auto& c : names)
        EXPECT_EQ(Plat::NewNameError(c.name), c.error) << c.name;
    const struct {
        std::string path;
        Plat::WinError error;
    } paths[] = {
        {"C:\\A\\B", 0},        {"C:NEWREL", 0},
        {"A\\..\\B", 0},        {"", 3},
        {"C:\\A\\b:", 123},     {"C:\\A:B\\C", 123},
        {"\\\\?\\C:\\QC", 123}, {"\\\\SERVER\\X", 123},
        {"a:b:c", 123},         {"C:\\A\\" + std::string(256, 'y'), 206},
    };
    for (const auto& c : paths)
        EXPECT_EQ(Plat::NewPathError(c.path), c.error) << c.path;
}
