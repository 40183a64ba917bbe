// The shared file routines: pure path and text routines as tables, the disk routines on the
// workspace drives (C: and A: in a temporary folder).
#include "FileOps.h"
#include "Files.h"
#include "Find.h"
#include "Sound.h"
#include "Workspace.h"

#include <chrono>
#include <climits>
#include <gtest/gtest.h>

// A backslash is added only when dir does not already end in one, and an empty dir gives the name
// alone.
TEST(FileOps, JoinAndParentPaths) {
    const struct {
        const char *dir, *name, *joined;
    } joins[] = {
        {"C:\\", "A", "C:\\A"},
        {"C:\\X", "A", "C:\\X\\A"},
        {"", "A", "A"},
        {"C:\\X\\", "A.TXT", "C:\\X\\A.TXT"},
    };
    for (const auto& c : joins)
        EXPECT_EQ(JoinPath(c.dir, c.name), c.joined) << c.dir << " + " << c.name;

    // A trailing backslash is dropped before the parent is taken, and a root is its own parent.
    // The drive-relative "C:FILE.TXT" gives "C:", a bare name gives the empty string, and a UNC
    // prefix stays "\\\\".
    const struct {
        const char *path, *parent;
    } parents[] = {
        {"C:\\A\\B", "C:\\A"}, {"C:\\A", "C:\\"}, {"C:\\A\\B\\", "C:\\A\\B"}, {"C:\\", "C:\\"},
        {"C:FILE.TXT", "C:"},  {"NAME.TXT", ""},  {"\\\\X", "\\\\"},          {"C:\\A\\B.TXT", "C:\\A"},
    };
    for (const auto& c : parents)
        EXPECT_EQ(ParentPath(c.path), c.parent) << c.path;
}

// Tokens count from 1, separated by commas or spaces, with a run of separators counting once.
// Quotes group text and are removed where they stand, a semicolon does not separate, and an empty
// quoted pair yields no token. A missing token returns the default.
TEST(FileOps, TokensBarsNumbersAndWildcards) {
    const std::string value = "58,152 \"80 90\"";
    const struct {
        std::string text;
        int n;
        std::string def, token;
    } tokens[] = {
        {value, 1, "x", "58"},
        {value, 2, "x", "152"},
        {value, 3, "x", "80 90"},
        {value, 4, "x", "x"},
        {"58", 2, "152", "152"},
        {"", 1, "d", "d"},
        {"  ,, a ,b", 2, "", "b"},
        {"a\"b,c\"d e", 1, "", "ab,cd"},
        {"*.txt;*.doc, *.zip", 1, "", "*.txt;*.doc"},
        {"\"\" b", 1, "d", "b"},
    };
    for (const auto& c : tokens)
        EXPECT_EQ(NthToken(c.text, c.n, c.def), c.token) << c.text << " #" << c.n;

    // Splits at the first bar only. Without a bar, the first part is empty and the whole text is
    // the second.
    EXPECT_EQ(SplitAtBar("C:\\DOC|3"), std::make_pair(std::string("C:\\DOC"), std::string("3")));
    EXPECT_EQ(SplitAtBar("a|b|c"), std::make_pair(std::string("a"), std::string("b|c")));
    EXPECT_EQ(SplitAtBar("no bar"), std::make_pair(std::string(), std::string("no bar")));

    // Commas are put every three digits and the sign is kept. INT64_MIN, whose magnitude has no
    // positive int64_t, is still printed in full.
    const struct {
        int64_t value;
        const char* text;
    } groups[] = {{0, "0"},
                  {999, "999"},
                  {1000, "1,000"},
                  {1234567, "1,234,567"},
                  {100000, "100,000"},
                  {-123, "-123"},
                  {-1234, "-1,234"},
                  {INT64_MIN, "-9,223,372,036,854,775,808"}};
    for (const auto& c : groups)
        EXPECT_EQ(GroupDigits(c.value), c.text) << c.value;

    // Spaces anywhere are ignored and a leading sign is allowed. Any other character, a lone sign,
    // empty text, or a value beyond int gives 0, while INT_MAX itself is accepted.
    const struct {
        const char* text;
        int value;
    } ints[] = {{"123", 123}, {" 1 2 3 ", 123}, {"-5", -5}, {"+7", 7},          {"", 0},
                {"12a", 0},   {"abc", 0},       {"-", 0},   {"99999999999", 0}, {"2147483647", INT_MAX}};
    for (const auto& c : ints)
        EXPECT_EQ(StrToIntLoose(c.text), c.value) << "\"" << c.text << "\"";

    EXPECT_TRUE(HasWildcards("*.TXT"));
    EXPECT_TRUE(HasWildcards("A?.DOC"));
    EXPECT_FALSE(HasWildcards("C:\\PLAIN.TXT"));
    EXPECT_EQ(Min(-3, 2), -3);
    EXPECT_EQ(Max(-3, 2), 2);
}

class FileOpsDisk : public WorkspaceTest {};

TEST_F(FileOpsDisk, ExistenceTests) {
    ws.MakeFile("C:\\WINDOWS\\WIN.INI", "[x]");
    ws.MakeFile("C:\\WINDOWS\\.hidden");
    ws.MakeDir("C:\\EMPTY");
    // A last part with wildcards tests only its folder, so EMPTY\*.* counts even with no match.
    // Lower case, a trailing backslash and a drive without a backslash all count as directories; a
    // file, a missing folder and empty text do not.
    const struct {
        const char* path;
        bool dir;
    } dirs[] = {
        {"C:\\", true},
        {"C:", true},
        {"c:\\windows", true},
        {"C:\\WINDOWS\\", true},
        {"C:\\WINDOWS\\*.INI", true},
        {"C:\\EMPTY\\*.*", true},
        {"C:\\WINDOWS\\WIN.INI", false},
        {"C:\\MISSING", false},
        {"C:\\MISSING\\*.INI", false},
        {"", false},
        {"A:\\", true},
    };
    for (const auto& c : dirs)
        EXPECT_EQ(DirExists(c.path), c.dir) << c.path;

    EXPECT_TRUE(DriveExists('c'));
    EXPECT_TRUE(DriveExists('A'));
    // A letter outside the table has the no-root-directory type, which counts as present.
    EXPECT_TRUE(DriveExists('Q'));
    // A character that is not a letter is never a drive.
    EXPECT_FALSE(DriveExists('1'));
    EXPECT_FALSE(DriveExists('\0'));

    // With a wildcard, a real match is needed. The name is matched regardless of case, so .HIDDEN
    // finds the hidden .hidden.
    EXPECT_TRUE(PathExists("C:\\WINDOWS\\*.INI"));
    EXPECT_TRUE(PathExists("C:\\WINDOWS\\.HIDDEN"));
    EXPECT_FALSE(PathExists("C:\\WINDOWS\\*.DOC"));
    EXPECT_FALSE(PathExists("C:\\MISSING\\*.*"));
}

// error is both input and output: nonzero on entry makes the call do nothing.
TEST_F(FileOpsDisk, ForceDirsCreatesParentsFirstAndStopsAtTheFirstFailure) {
    Plat::WinError error = 0;
    ForceDirs("C:\\NEW\\SUB\\", error);
    EXPECT_EQ(error, 0u);
    EXPECT_TRUE(DirExists("C:\\NEW\\SUB"));

    ForceDirs("C:\\NEW\\SUB", error); // existing: nothing to do, no failure
    EXPECT_EQ(error, 0u);

    error = 5; // an error on entry stops everything
    ForceDirs("C:\\OTHER\\X", error);
    EXPECT_EQ(error, 5u);
    EXPECT_FALSE(ws.Exists("C:\\OTHER"));

    error = 0;
    ForceDirs("Q:\\NOWHERE\\X", error); // a missing drive
    EXPECT_EQ(error, Plat::kErrPathNotFound);

    ws.MakeFile("C:\\FILE.TXT", "x");
    error = 0;
    ForceDirs("C:\\FILE.TXT\\SUB\\DEEPER", error); // a file in the way
    EXPECT_NE(error, 0u);
    // Nothing is created below a path that is a file.
    EXPECT_FALSE(DirExists("C:\\FILE.TXT\\SUB"));
}

// Every name is checked before anything is made. A name may be 255 characters but not 256.
TEST_F(FileOpsDisk, ForceDirsRefusesWhatWindowsWouldRefuseAndMakesNothing) {
    ws.MakeDir("C:\\DATA");
    const struct {
        std::string path;
        Plat::WinError error;
    } cases[] = {
        {"C:\\DATA\\a:b", Plat::kErrInvalidName},              // "a:b" typed into Make Directory
        {"C:\\DATA\\C:NEWREL", Plat::kErrInvalidName},         // "C:NEWREL" joined to the window's folder
        {"\\\\?\\C:\\QC", Plat::kErrInvalidName},              // a device name
        {"C:\\DATA\\NEW\\B:", Plat::kErrInvalidName},          // a name ending in ":"
        {"C:\\DATA\\NEW\\a:b\\DEEPER", Plat::kErrInvalidName}, // the bad name in the middle
        {"C:\\DATA\\NEW\\a*b", Plat::kErrInvalidName},
        {"C:\\DATA\\NEW\\" + std::string(256, 'x'), Plat::kErrFilenameTooLong},
    };
    for (const auto& c : cases) {
        Plat::WinError error = 0;
        ForceDirs(c.path, error);
        EXPECT_EQ(error, c.error) << c.path;
    }
    EXPECT_FALSE(ws.Exists("C:\\DATA\\NEW")) << "nothing is made before the bad name is seen";
    EXPECT_FALSE(ws.Exists("C:\\QC"));
    Plat::WinError error = 0;
    ForceDirs("C:\\DATA\\NEW\\" + std::string(255, 'x'), error); // as long as a name may be
    EXPECT_EQ(error, 0u);
}

TEST_F(FileOpsDisk, SetFileDateKeepsReadOnlyAndReportsFailures) {
    // Packs a DOS date in the high half (years since 1980 << 9, month << 5, day) and a DOS time in
    // the low half (hour << 11, minute << 5, seconds halved).
    const uint32_t when = (uint32_t((2001 - 1980) << 9 | 7 << 5 | 14) << 16) | (13 << 11 | 45 << 5 | 10);
    ws.MakeFile("C:\\PLAIN.TXT", "p");
    ws.MakeFile("C:\\LOCKED.TXT", "r");
    EXPECT_EQ(SetFileDate("C:\\PLAIN.TXT", when), 0u);
    uint32_t got = 0;
    ASSERT_EQ(Plat::GetFileDosTime("C:\\PLAIN.TXT", got), 0u);
    EXPECT_EQ(got, when);

    ASSERT_EQ(Plat::SetFileAttributes("C:\\LOCKED.TXT", Plat::faReadOnly), 0u);
    // Setting the date of a read-only file succeeds, and the read-only attribute is put back
    // afterwards.
    EXPECT_EQ(SetFileDate("C:\\LOCKED.TXT", when), 0u);
    uint32_t attr = 0;
    ASSERT_EQ(Plat::GetFileAttributes("C:\\LOCKED.TXT", attr), 0u);
    EXPECT_TRUE(attr & Plat::faReadOnly) << "read-only is put back";
    ASSERT_EQ(Plat::GetFileDosTime("C:\\LOCKED.TXT", got), 0u);
    EXPECT_EQ(got, when);

    // Held exclusively by another handle: the open fails, and read-only still comes back.
    {
        Plat::TFile holder;
        ASSERT_EQ(holder.Open("C:\\LOCKED.TXT", Plat::faccRead, Plat::fshNone, Plat::fcOpenExisting), 0u);
        EXPECT_EQ(SetFileDate("C:\\LOCKED.TXT", when + 2), Plat::kErrSharingViolation);
    }
    ASSERT_EQ(Plat::GetFileAttributes("C:\\LOCKED.TXT", attr), 0u);
    EXPECT_TRUE(attr & Plat::faReadOnly);

    // A missing file and a missing folder give different errors.
    EXPECT_EQ(SetFileDate("C:\\MISSING.TXT", when), Plat::kErrFileNotFound);
    EXPECT_EQ(SetFileDate("C:\\NODIR\\X.TXT", when), Plat::kErrPathNotFound);
}

// Names are eight-digit numbers plus the extension, and the lowest number not yet taken is used.
TEST_F(FileOpsDisk, NumberedFilesTakeTheFirstFreeNumber) {
    ws.MakeDir("C:\\TMP");
    std::string name;
    ASSERT_TRUE(CreateNumberedFile("C:\\TMP", "TXT", name));
    EXPECT_EQ(name, "C:\\TMP\\00000001.TXT");
    EXPECT_EQ(ws.ReadFile(name), "");
    ws.MakeFile("C:\\TMP\\00000003.TXT", "keep");
    // The trailing backslash is accepted and fills the gap at 2. Since 3 exists, the next call
    // takes 4 and leaves 3's content alone.
    ASSERT_TRUE(CreateNumberedFile("C:\\TMP\\", "TXT", name));
    EXPECT_EQ(name, "C:\\TMP\\00000002.TXT");
    ASSERT_TRUE(CreateNumberedFile("C:\\TMP", "TXT", name));
    EXPECT_EQ(name, "C:\\TMP\\00000004.TXT");
    EXPECT_EQ(ws.ReadFile("C:\\TMP\\00000003.TXT"), "keep");

    std::string untouched = "before";
    // When the call fails, the name argument is left as it was.
    EXPECT_FALSE(CreateNumberedFile("C:\\MISSING", "TXT", untouched));
    EXPECT_EQ(untouched, "before");
}

TEST_F(FileOpsDisk, WindowsDirDelayAndBeep) {
    const std::string dir = WindowsDir();
    EXPECT_EQ(dir, "C:\\home\\Windows");
    EXPECT_TRUE(DirExists(dir));

    const auto start = std::chrono::steady_clock::now();
    // Delay waits at least the given number of milliseconds.
    Delay(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    const int before = ExclamationCount();
    // Each Beep adds one to ExclamationCount.
    Beep();
    EXPECT_EQ(ExclamationCount(), before + 1);
}
