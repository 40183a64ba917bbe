// Directory search, attributes and DOS times.
#include "Find.h"

#include "Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using namespace Plat;

namespace {

// All names a search yields, sorted; the error of First when it fails ("#<n>").
std::vector<std::string> Names(const std::string& pattern) {
    // A failing First gives just its error as "#n"; an error from Next other than no-more-files is
    // appended, and the names are sorted bytewise.
    TFindHandle h;
    TFindData d;
    std::vector<std::string> out;
    WinError e = h.First(pattern, d);
    if (e) return {"#" + std::to_string(e)};
    do
        out.push_back(d.name);
    while ((e = h.Next(d)) == kErrSuccess);
    if (e != kErrNoMoreFiles) out.push_back("#" + std::to_string(e));
    std::sort(out.begin(), out.end());
    return out;
}

// Returns the first record matching the pattern; a failed First is reported, and the default
// record is returned.
TFindData Record(const std::string& pattern) {
    TFindHandle h;
    TFindData d;
    EXPECT_EQ(h.First(pattern, d), kErrSuccess) << pattern;
    return d;
}

// Sets both the access and the modification time to t.
void SetMtime(const std::string& host, time_t t) {
    struct timespec ts[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), ts, 0), 0);
}

class FindTest : public WorkspaceTest {
protected:
    // Gives Mixed names with and without extensions, a dot name, a name with two dots and a
    // subfolder.
    void SetUp() override {
        for (const char* f : {"C:\\Mixed\\ReadMe.txt", "C:\\Mixed\\NOTES.TXT", "C:\\Mixed\\noext",
                              "C:\\Mixed\\.hidden", "C:\\Mixed\\a.b.c", "C:\\Mixed\\Sub\\inner.txt"})
            ws.MakeFile(f, "x");
    }
};

} // namespace

// Expected lists are sorted bytewise, so uppercase comes before lowercase; #2 is file not found,
// #3 path not found and #123 an invalid name.
TEST_F(FindTest, PatternsFollowWindowsMatching) {
    using V = std::vector<std::string>;
    struct {
        const char* pattern;
        V expected;
    } cases[] = {
        {"C:\\Mixed\\*", {".", "..", ".hidden", "NOTES.TXT", "ReadMe.txt", "Sub", "a.b.c", "noext"}},
        {"C:\\Mixed\\*.*", {".", "..", ".hidden", "NOTES.TXT", "ReadMe.txt", "Sub", "a.b.c", "noext"}},
        {"c:\\MIXED\\*.TXT", {"NOTES.TXT", "ReadMe.txt"}},
        {"C:\\Mixed\\?????.txt", {"NOTES.TXT"}},
        {"C:\\Mixed\\*.", {".", "..", "Sub", "noext"}},
        {"C:\\Mixed\\noext.*", {"noext"}},
        {"C:\\Mixed\\*.c", {"a.b.c"}},
        {"c:/mixed/readme.TXT", {"ReadMe.txt"}}, // one name: the host's spelling
        {"C:\\Mixed\\sub", {"Sub"}},
        {"C:\\*", {"Mixed", "home"}}, // a drive root has no "." and ".."
        {"C:\\Mixed\\*.zip", {"#2"}},
        {"C:\\Mixed\\none.txt", {"#2"}},
        {"C:\\Missing\\*.txt", {"#3"}},
        {"C:\\Mixed\\noext\\*", {"#3"}},
        {"Q:\\*", {"#3"}},
        {"", {"#3"}},
        {"C:\\Mixed\\a|b*", {"#123"}},
        {"C:\\Mi*ed\\*.txt", {"#123"}},
        {"C:\\Mixed\\", {"#2"}},
        {"C:\\", {"#2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(c.pattern), c.expected) << c.pattern;
}

// Host names holding a backslash, colon, star or tab cannot be written as Windows paths, so the
// search skips them.
TEST_F(FindTest, SkipsHostNamesNoWindowsPathCanName) {
    ws.MakeFile("C:\\Odd\\plain.txt");
    std::string dir = ws.Host("C:\\Odd");
    for (const char* bad : {"back\\slash", "co:lon", "star*", "tab\tname"}) {
        int fd = open((dir + "/" + bad).c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
    }
    EXPECT_EQ(Names("C:\\Odd\\*"), (std::vector<std::string>{".", "..", "plain.txt"}));
}

TEST_F(FindTest, RecordsCarryAttributesTimeAndSize) {
    std::string big = ws.MakeFile("C:\\Rec\\big.bin");
    // The file is made sparse, so no disk space is used, and its size is past the 32-bit limit,
    // which has to come back exact.
    ASSERT_EQ(truncate(big.c_str(), 5'000'000'000LL), 0); // sparse: sizes past 4 GiB stay exact
    std::string ro = ws.MakeFile("C:\\Rec\\ro.txt", "abc");
    chmod(ro.c_str(), 0444);
    ws.MakeDir("C:\\Rec\\Folder");
    ASSERT_EQ(SetFileAttributes("C:\\Rec\\Folder", faHidden | faSysFile), kErrSuccess);
    time_t t = 1'600'000'001; // an odd second: DOS times keep even seconds
    SetMtime(ro, t);

    TFindData d = Record("C:\\Rec\\BIG.BIN");
    EXPECT_EQ(d.size, 5'000'000'000ULL);
    EXPECT_EQ(d.attr, uint32_t(faArchive));

    d = Record("C:\\Rec\\ro.txt");
    EXPECT_EQ(d.attr, uint32_t(faReadOnly | faArchive));
    EXPECT_EQ(d.size, 3u);
    EXPECT_EQ(d.time, DosTimeFromUnix(t));
    // DOS time keeps even seconds only, so 1,600,000,001 comes back as 1,600,000,000.
    EXPECT_EQ(UnixFromDosTime(d.time), t - 1);

    d = Record("C:\\Rec\\folder");
    // A folder carries no archive mark; the hidden and system marks set on it come back.
    EXPECT_EQ(d.attr, uint32_t(faDirectory | faHidden | faSysFile));
    EXPECT_EQ(d.size, 0u);

    d = Record("C:\\Mixed\\.hidden");
    // A name starting with a dot shows as hidden.
    EXPECT_EQ(d.attr, uint32_t(faHidden | faArchive));
}

// Listing folders only passes over files unread, yet yields exactly the folders a full listing does,
// in the same order and with the same records: links to folders count, links to files and dangling
// links do not.
TEST_F(FindTest, FolderListingMatchesTheFoldersOfAFullListing) {
    ws.MakeDir("C:\\Mixed\\Hid");
    ASSERT_EQ(SetFileAttributes("C:\\Mixed\\Hid", faHidden), kErrSuccess);
    const std::string dir = ws.Host("C:\\Mixed");
    // The three links point at a folder, at a file and at nothing, so that links of each kind are
    // covered.
    ASSERT_EQ(symlink("Sub", (dir + "/tosub").c_str()), 0);
    ASSERT_EQ(symlink("noext", (dir + "/tofile").c_str()), 0);
    ASSERT_EQ(symlink("gone", (dir + "/dangling").c_str()), 0);
    // Each record is name/attr/time, so the two listings are compared on whole records and in
    // order.
    auto records = [](const std::string& pattern, bool foldersOnly) {
        TFindHandle h;
        TFindData d;
        std::vector<std::string> out;
        WinError e = foldersOnly ? h.FirstFolder(pattern, d) : h.First(pattern, d);
        if (e) return std::vector<std::string>{"#" + std::to_string(e)};
        do
            if (!foldersOnly || (d.attr & faDirectory))
                out.push_back(d.name + "/" + std::to_string(d.attr) + "/" + std::to_string(d.time));
        while (h.Next(d) == kErrSuccess);
        return out;
    };
    for (const char* pattern : {"C:\\Mixed\\*.*", "C:\\Mixed\\*", "C:\\Mixed\\t*", "C:\\Mixed\\Sub"}) {
        std::vector<std::string> all = records(pattern, false);
        // Drops every record whose attr field, the number after the first slash, lacks the folder
        // bit; the names here contain no slash.
        std::erase_if(
            all, [](const std::string& r) { return !(std::stoul(r.substr(r.find('/') + 1)) & faDirectory); });
        EXPECT_EQ(records(pattern, true), all) << pattern;
    }
    EXPECT_EQ(records("C:\\Mixed\\*", true).size(), 5u); // ".", "..", Hid, Sub, tosub
    // A pattern that names only a file finds no folder and gives file not found.
    EXPECT_EQ(records("C:\\Mixed\\noext", true), std::vector<std::string>{"#2"});
    EXPECT_EQ(records("C:\\Mixed\\*.txt", true), std::vector<std::string>{"#2"});
}

TEST_F(FindTest, NextEndsWithNoMoreFilesAndStaysEnded) {
    TFindHandle h;
    TFindData d;
    ASSERT_EQ(h.First("C:\\Mixed\\Sub\\*.txt", d), kErrSuccess);
    EXPECT_EQ(d.name, "inner.txt");
    // Once the search is at its end, further Next calls and Next after Close keep returning
    // no-more-files.
    EXPECT_EQ(h.Next(d), kErrNoMoreFiles);
    EXPECT_EQ(h.Next(d), kErrNoMoreFiles);
    h.Close();
    EXPECT_EQ(h.Next(d), kErrNoMoreFiles);
}

TEST_F(FindTest, AttributesRoundTripAndAreSeenByAnotherProcess) {
    std::string host = ws.MakeFile("C:\\Attr\\f.txt", "x");
    uint32_t a = 0;
    ASSERT_EQ(GetFileAttributes("c:\\attr\\F.TXT", a), kErrSuccess);
    EXPECT_EQ(a, uint32_t(faArchive));

    struct {
        uint32_t set, expect;
    } cases[] = {
        {faHidden | faSysFile, faHidden | faSysFile},
        {faReadOnly | faHidden, faReadOnly | faHidden}, // the file is read-only while its bits change
        {faReadOnly | faArchive, faReadOnly | faArchive},
        {faArchive | faDirectory | faVolumeID, faArchive}, // bits that cannot be set are ignored
        {0, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SetFileAttributes("C:\\Attr\\f.txt", c.set), kErrSuccess) << c.set;
        ASSERT_EQ(GetFileAttributes("C:\\Attr\\f.txt", a), kErrSuccess);
        EXPECT_EQ(a, c.expect) << c.set;
        struct stat st {};
        stat(host.c_str(), &st);
        // The read-only mark is the owner's write bit in the host mode, so other programs on the
        // host see it too.
        EXPECT_EQ((st.st_mode & S_IWUSR) == 0, (c.set & faReadOnly) != 0);
    }

    ASSERT_EQ(SetFileAttributes("C:\\Attr\\f.txt", faHidden | faSysFile | faReadOnly), kErrSuccess);
    pid_t child = fork();
    if (child == 0) {
        uint32_t seen = 0;
        WinError e = GetFileAttributes("C:\\ATTR\\F.TXT", seen);
        // A new process, looking up the path in another case, reads the same three marks back.
        _exit(e == 0 && seen == (faHidden | faSysFile | faReadOnly) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char text[16] = {};
    // The buffer is zeroed and read into one byte short of its size, so the raw attribute text
    // always ends in a zero.
    ASSERT_GT(getxattr(host.c_str(), "user.DOSATTRIB", text, sizeof text - 1), 0);
    EXPECT_STREQ(text, "0x6");
}

TEST_F(FindTest, AttributeErrors) {
    uint32_t a = 0;
    EXPECT_EQ(GetFileAttributes("C:\\Mixed\\gone.txt", a), kErrFileNotFound);
    EXPECT_EQ(GetFileAttributes("C:\\Gone\\x.txt", a), kErrPathNotFound);
    EXPECT_EQ(SetFileAttributes("C:\\Gone\\x.txt", faHidden), kErrPathNotFound);
    EXPECT_EQ(GetFileAttributes("C:\\", a), kErrSuccess);
    EXPECT_EQ(a, uint32_t(faDirectory));
}

TEST(FindNoXattr, StoredBitsFailWhereTheFileSystemHasNoExtendedAttributes) {
    // /proc has no extended attributes, so marks that need stored bits cannot be set there.
    TWorkspace ws("P:=/proc/self,3");
    uint32_t a = 0;
    ASSERT_EQ(GetFileAttributes("P:\\comm", a), kErrSuccess);
    EXPECT_EQ(a & faHidden, 0u);
    // The refused set does not change the file, so a second read still has hidden clear.
    EXPECT_EQ(SetFileAttributes("P:\\comm", a | faHidden), kErrNotSupported);
    EXPECT_EQ(GetFileAttributes("P:\\comm", a), kErrSuccess);
    EXPECT_EQ(a & faHidden, 0u);
}

TEST_F(FindTest, DosTimesAreLocalAndPacked) {
    std::string saved = getenv("TZ") ? getenv("TZ") : "";
    // A POSIX TZ rule for Central Europe, one hour east of UTC, with summer time from the last
    // Sunday in March to the last Sunday in October at 03:00.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // Dates pack as (year - 1980) << 9 | month << 5 | day in the high 16 bits; times as hour << 11
    // | minute << 5 | second / 2 in the low 16 bits.
    struct {
        int64_t unix;
        uint32_t dos;
    } cases[] = {
        // 2021-07-01 12:00:00 UTC is 14:00:00 summer time in Central Europe.
        {1625140800, (41u << 9 | 7u << 5 | 1u) << 16 | (14u << 11)},
        // 2021-01-15 08:30:15 UTC is 09:30:14 (seconds rounded down to even) in winter.
        {1610699415, (41u << 9 | 1u << 5 | 15u) << 16 | (9u << 11 | 30u << 5 | 7u)},
        // Before 1980 and after 2107 the form saturates.
        {0, (0u << 9 | 1u << 5 | 1u) << 16},
        {5'000'000'000'0LL, (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DosTimeFromUnix(c.unix), c.dos) << c.unix;
    // An even-second stamp converts back exactly, and the odd 08:30:15 comes back one second
    // earlier.
    EXPECT_EQ(UnixFromDosTime(cases[0].dos), cases[0].unix);
    EXPECT_EQ(UnixFromDosTime(cases[1].dos), cases[1].unix - 1);
    // Neighbouring stamps, in one minute and across the change to summer time, convert one by one.
    const uint32_t day = (41u << 9 | 3u << 5 | 28u) << 16;                     // 2021-03-28
    EXPECT_EQ(UnixFromDosTime(day | (1u << 11 | 59u << 5 | 0u)), 1616893140);  // 01:59:00 CET
    EXPECT_EQ(UnixFromDosTime(day | (1u << 11 | 59u << 5 | 29u)), 1616893198); // 01:59:58 CET
    // Clocks jump from 02:00 CET to 03:00 CEST, so 01:59:58 and 03:00:00 are only two seconds
    // apart: 1616893198 + 2.
    EXPECT_EQ(UnixFromDosTime(day | (3u << 11)), 1616893200);                  // 03:00:00 CEST

    // Set and read back through the file, also on a folder.
    std::string f = ws.MakeFile("C:\\T\\t.txt");
    ASSERT_EQ(SetFileDosTime("C:\\T\\t.txt", cases[0].dos), kErrSuccess);
    struct stat st {};
    stat(f.c_str(), &st);
    // A DOS time set through the path becomes the host mtime in local time, which is the Unix
    // value of the first case.
    EXPECT_EQ(st.st_mtime, cases[0].unix);
    uint32_t got = 0;
    ASSERT_EQ(GetFileDosTime("c:\\t\\T.TXT", got), kErrSuccess);
    EXPECT_EQ(got, cases[0].dos);
    ASSERT_EQ(SetFileDosTime("C:\\T", cases[1].dos), kErrSuccess);
    ASSERT_EQ(GetFileDosTime("C:\\T", got), kErrSuccess);
    EXPECT_EQ(got, cases[1].dos);
    EXPECT_EQ(GetFileDosTime("C:\\T\\none", got), kErrFileNotFound);
    // A read-only file keeps its time, as on Windows.
    chmod(f.c_str(), 0444);
    // Once the file is read-only, its time cannot be changed either.
    EXPECT_EQ(SetFileDosTime("C:\\T\\t.txt", cases[1].dos), kErrAccessDenied);

    // Restores TZ so that later tests in the process do not run in Central European time.
    if (saved.empty())
        unsetenv("TZ");
    else
        setenv("TZ", saved.c_str(), 1);
    tzset();
}
