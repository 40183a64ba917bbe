// Temporary names and short (8.3) names.
#include "ShortName.h"
#include "Temp.h"

#include "Profile.h"
#include "WinPath.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Plat;

// The test points TMPDIR at a workspace folder and expects GetTempPath to give it back as a
// Windows path with a trailing backslash. When TMPDIR names a host folder that maps to no drive,
// the result falls back to C:\home\Windows\Temp, and both that folder and its sibling Help must
// exist afterwards. The old TMPDIR is saved first and restored at the end, so later tests see the
// same environment; an empty saved value is restored as unset.
TEST_F(WorkspaceTest, TempPathFallsBackToTheWindowsFolder) {
    std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    ws.MakeDir("C:\\Scratch");
    setenv("TMPDIR", ws.Host("C:\\Scratch").c_str(), 1);
    EXPECT_EQ(GetTempPath(), "C:\\Scratch\\");
    setenv("TMPDIR", "/definitely/not/a/drive", 1);
    EXPECT_EQ(GetTempPath(), "C:\\home\\Windows\\Temp\\");
    EXPECT_TRUE(ws.Exists("C:\\home\\Windows\\Temp"));
    EXPECT_TRUE(ws.Exists("C:\\home\\Windows\\Help"));
    if (saved.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", saved.c_str(), 1);
}

TEST_F(WorkspaceTest, TempFileNamesAreFormedAndUnique) {
    ws.MakeDir("C:\\Tmp");
    std::string name;
    // With a nonzero number the name is the folder, the first three characters of the prefix, the
    // number in upper-case hexadecimal and .TMP: "abcdef" with 0x1A2B gives abc1A2B.TMP.
    ASSERT_EQ(GetTempFileName("C:\\Tmp", "abcdef", 0x1A2B, name), kErrSuccess);
    EXPECT_EQ(name, "C:\\Tmp\\abc1A2B.TMP");
    EXPECT_FALSE(ws.Exists(name)); // a given number creates nothing
    // An empty prefix puts nothing before the hexadecimal digits, and 0x12345 keeps only 0x2345.
    ASSERT_EQ(GetTempFileName("C:\\Tmp", "", 0x12345, name), kErrSuccess);
    EXPECT_EQ(name, "C:\\Tmp\\2345.TMP"); // the low 16 bits

    // Many callers at once, threads and a second process, never share a name.
    std::mutex m;
    // A multiset keeps duplicates, so a name handed out twice shows up as a shortfall once it is
    // collapsed into the set below.
    std::multiset<std::string> names;
    auto take = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::string n;
            ASSERT_EQ(GetTempFileName("C:\\Tmp", "tb", 0, n), kErrSuccess);
            std::lock_guard lock(m);
            names.insert(n);
        }
    };
    // The forked child draws 200 names in its own process and exits with status 1 on the first
    // failure, so the parent learns from the exit status whether every call there succeeded; _exit
    // skips the parent's exit handlers in the child.
    pid_t child = fork();
    if (child == 0) {
        for (int i = 0; i < 200; ++i) {
            std::string n;
            if (GetTempFileName("C:\\Tmp", "tb", 0, n)) _exit(1);
        }
        _exit(0);
    }
    // Two threads draw 200 names each while the child runs, so threads and a process all race for
    // the same folder.
    std::thread a(take, 200), b(take, 200);
    a.join();
    b.join();
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::set<std::string> unique(names.begin(), names.end());
    // Only the threads' 400 names are collected; the child's names are counted on disk below.
    EXPECT_EQ(unique.size(), 400u);
    for (const std::string& n : unique) {
        ASSERT_TRUE(ws.Exists(n)) << n;
        std::string file = WinFileName(n);
        // A generated name is "tb", at most four hexadecimal digits and ".TMP", so at most 2 + 4 +
        // 4 = 10 characters.
        EXPECT_TRUE(file.starts_with("tb") && file.ends_with(".TMP") && file.size() <= 10) << file;
    }
    // The host folder then holds 400 files from the threads plus 200 from the child, which shows
    // that number 0 creates each file it names.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(ws.Host("C:\\Tmp")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 600); // the child's 200 too, each its own file

    // The failing calls cover a missing folder, a path that is a file (the first generated name),
    // a prefix holding a wildcard, and a folder made read-only on the host with mode 0555.
    EXPECT_EQ(GetTempFileName("C:\\None", "tb", 0, name), kErrPathNotFound);
    EXPECT_EQ(GetTempFileName(*unique.begin(), "tb", 0, name), kErrDirectory); // a file, no folder
    EXPECT_EQ(GetTempFileName("C:\\Tmp", "a*", 0, name), kErrInvalidName);
    chmod(ws.Host("C:\\Tmp").c_str(), 0555);
    EXPECT_EQ(GetTempFileName("C:\\Tmp", "tb", 0, name), kErrAccessDenied);
}

// Each case gives a long name, the short names already taken in its folder and the short form
// expected.
TEST(ShortNameRule, FormsOfSingleNames) {
    struct {
        const char* name;
        std::set<std::string> taken;
        const char* expect;
    } cases[] = {
        {"Program Files", {}, "PROGRA~1"},
        {"Program Data", {"PROGRA~1"}, "PROGRA~2"},
        {"Program Data",
         {"PROGRA~1", "PROGRA~2", "PROGRA~3", "PROGRA~4", "PROGRA~5", "PROGRA~6", "PROGRA~7", "PROGRA~8",
          "PROGRA~9"},
         "PROGR~10"},
        {"README.TXT", {}, "README.TXT"},
        {"ReadMe.txt", {}, "ReadMe.txt"}, // an 8.3 name keeps its spelling
        {"readme.txt", {"README.TXT"}, "README~1.TXT"},
        {"my.file.name.text", {}, "MYFILE~1.TEX"},
        {"a b.c d", {}, "AB~1.CD"},
        {".bashrc", {}, "BASHRC~1"},
        {"x+y=z[1].doc", {}, "X_Y_Z_~1.DOC"},
        {"Résumé.txt", {}, "R_SUM_~1.TXT"},
        {"LongExtension.html", {}, "LONGEX~1.HTM"},
        {"NAME.TOOLONG", {}, "NAME~1.TOO"},
    };
    // The table shows the rules. The base is upper-cased, with spaces and every dot but the last
    // removed, and each disallowed character, multi-byte ones too, becomes one underscore. The
    // base is cut to six characters plus ~N and to five once N reaches 10. The extension is cut to
    // three. A name already in 8.3 form is returned as it stands.
    for (const auto& c : cases)
        EXPECT_EQ(ShortNameOf(c.name, c.taken), c.expect) << c.name;

    // Accepted are up to eight upper-case base characters and up to three extension characters, $
    // ~ { } included, plus . and ..; rejected are the empty name, lower case, too long a part, a
    // second dot, spaces, a leading or trailing dot and +.
    for (const char* yes : {"A", "README.TXT", "12345678.123", "$X~1.{}", ".", ".."})
        EXPECT_TRUE(IsShortName(yes)) << yes;
    for (const char* no : {"", "readme.txt", "123456789", "A.1234", "A.B.C", "A B", ".X", "X.", "A+B"})
        EXPECT_FALSE(IsShortName(no)) << no;
}

TEST_F(WorkspaceTest, ShortPathsOfExistingFiles) {
    ws.MakeFile("C:\\Program Files\\Thistle Brook\\Long Name.html");
    ws.MakeDir("C:\\Program Data");
    ws.MakeDir("C:\\PROGRA~1"); // a real 8.3 name holds its own form first
    ws.MakeFile("C:\\Docs\\ReadMe.txt");
    std::string s;
    // The lookup ignores case. The expected forms show PROGRA~1 held by the real folder of that
    // name, ~2 by Program Data and ~3 by Program Files.
    ASSERT_EQ(GetShortPathName("c:\\program files\\thistle brook\\long name.HTML", s), kErrSuccess);
    EXPECT_EQ(s, "C:\\PROGRA~3\\THISTL~1\\LONGNA~1.HTM");
    ASSERT_EQ(GetShortPathName("C:\\Program Data", s), kErrSuccess);
    EXPECT_EQ(s, "C:\\PROGRA~2");
    ASSERT_EQ(GetShortPathName("C:\\PROGRA~1", s), kErrSuccess);
    EXPECT_EQ(s, "C:\\PROGRA~1");
    // An existing 8.3 name comes back with its stored spelling, not the spelling asked for.
    ASSERT_EQ(GetShortPathName("C:\\docs\\README.TXT", s), kErrSuccess);
    EXPECT_EQ(s, "C:\\Docs\\ReadMe.txt");
    ASSERT_EQ(GetShortPathName("C:\\", s), kErrSuccess);
    EXPECT_EQ(s, "C:\\");
    // A missing last element gives file-not-found; a missing folder or an unmapped drive gives
    // path-not-found.
    EXPECT_EQ(GetShortPathName("C:\\Docs\\none.txt", s), kErrFileNotFound);
    EXPECT_EQ(GetShortPathName("C:\\None\\x.txt", s), kErrPathNotFound);
    EXPECT_EQ(GetShortPathName("Q:\\x", s), kErrPathNotFound);
}
