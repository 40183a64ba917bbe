#include "WinPath.h"

#include <gtest/gtest.h>

using namespace Plat;

TEST(WinPath, ParentFileNameAndJoin) {
    struct Case {
        const char* path;
        const char* parent;
        const char* name;
    } cases[] = {
        {"C:\\A\\B", "C:\\A", "B"},     {"C:\\A", "C:\\", "A"},           {"C:\\", "C:\\", ""},
        {"c:/a/b.txt", "c:\\a", "b.txt"}, {"C:\\A\\B\\", "C:\\A", ""}, {"NAME", "", "NAME"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WinParent(c.path), c.parent) << c.path;
        EXPECT_EQ(WinFileName(c.path), c.name) << c.path;
    }
    EXPECT_EQ(WinJoin("C:\\", "A"), "C:\\A");
    EXPECT_EQ(WinJoin("C:\\X", "A"), "C:\\X\\A");
    EXPECT_EQ(WinJoin("", "A"), "A");
    EXPECT_EQ(WinJoin("C:/X/", "/A"), "C:\\X\\A");
}

TEST(WinPath, CanonicalNeverClimbsAboveTheRoot) {
    EXPECT_EQ(WinCanonical("C:\\A\\..\\B"), "C:\\B");
    EXPECT_EQ(WinCanonical("C:\\..\\..\\ETC\\PASSWD"), "C:\\ETC\\PASSWD");
    EXPECT_EQ(WinCanonical("C:\\A\\.\\B\\."), "C:\\A\\B");
    EXPECT_EQ(WinCanonical("C:\\A\\.."), "C:\\");
}

TEST(WinPath, DriveLetters) {
    EXPECT_EQ(DriveLetterOf("c:\\x"), 'C');
    EXPECT_EQ(DriveLetterOf("Z:"), 'Z');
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
    EXPECT_TRUE(SameName("Größe.TXT", "GRÖßE.txt"));
    EXPECT_FALSE(SameName("a.txt", "a.tx"));
    EXPECT_EQ(UpperCase(std::string("a\xff" "b")), std::string("A\xff" "B")); // invalid bytes pass through
}

TEST(WinPath, WildcardsFollowFindFirstFileRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},     {"*.*", "a.b.c", true},     {"*", "x", true},
        {"*.TXT", "readme.txt", true}, {"*.TXT", "readme.txt.bak", false}, {"*.", "README", true},
        {"*.", "README.TXT", false}, {"READ?E.*", "readme.txt", true}, {"READ?E.*", "readme", true},
        {"?", "ä", true},            {"a*b*c", "aXXbYYc", true},  {"a*b*c", "aXXbYY", false},
        {"*.T?T", "x.txt", true},    {"*.T?T", "x.tt", false},    {"", "x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}
