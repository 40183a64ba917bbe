// thistle dir, attrib and shortname, run as separate programs the way people and scripts run them.
#include "Workspace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TRun {
    int code = -1;
    std::string out, err;
};

// Returns the whole file as bytes; a missing file gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs thistle with the workspace's environment (drive table and home), capturing both outputs.
TRun Thistle(const TWorkspace& ws, std::vector<std::string> args) {
    // The executable goes first so that it is both execv's path and argv[0].
    args.insert(args.begin(), THISTLE_EXE);
    std::string outPath = ws.Root() + "/out.txt", errPath = ws.Root() + "/err.txt";
    pid_t pid = fork();
    if (pid == 0) {
        // Each run overwrites out.txt and err.txt; the exit codes 126 and 127 mark a child that
        // failed to redirect or to exec, before thistle ran at all.
        if (!freopen(outPath.c_str(), "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr)) _exit(126);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal reports 1000, a code no normal exit can have, so a crash never
    // matches an expected code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 1000, Slurp(outPath), Slurp(errPath)};
}

} // namespace

TEST_F(WorkspaceTest, DirListsFindRecordsOfAPatternOrAFolder) {
    ws.MakeFile("C:\\Tmp\\Mixed\\ReadMe.txt", "hello");
    ws.MakeFile("C:\\Tmp\\Mixed\\other.doc");
    TRun r = Thistle(ws, {"dir", "c:\\TMP\\MIXED\\*.TXT"});
    ASSERT_EQ(r.code, 0) << r.err;
    // One dir record is five attribute letters, a date, a time, the size and the name; here the
    // size is 5 and only the archive letter is set.
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("---A- \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 5 ReadMe\\.txt\n")))
        << r.out;
    r = Thistle(ws, {"dir", ws.Host("C:\\Tmp\\Mixed")}); // a host folder lists everything in it
    ASSERT_EQ(r.code, 0) << r.err;
    // The name group takes everything after the fourth field, so names with spaces still match.
    std::regex names("^\\S+ \\S+ \\S+ \\d+ (.*)$");
    std::vector<std::string> seen;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, names)) << line;
        seen.push_back(m[1]);
    }
    // The expected order is not byte order, since "other.doc" precedes "ReadMe.txt", so this also
    // checks the order in which dir prints.
    EXPECT_EQ(seen, (std::vector<std::string>{".", "..", "other.doc", "ReadMe.txt"}));
}

TEST_F(WorkspaceTest, AttribChangesAreSeenByTheNextProcess) {
    ws.MakeFile("C:\\Tmp\\Mixed\\ReadMe.txt", "hello");
    // Letters are taken in either case, and the path is echoed as it was given, not in the host's
    // spelling.
    TRun r = Thistle(ws, {"attrib", "+H", "+s", "C:\\tmp\\mixed\\readme.txt"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "-HSA- C:\\tmp\\mixed\\readme.txt\n");
    r = Thistle(ws, {"dir", "C:\\Tmp\\Mixed\\*"});
    // A separate process sees hidden and system set, so the attributes live outside the process
    // that set them.
    EXPECT_NE(r.out.find("-HSA- "), std::string::npos) << r.out;
    r = Thistle(ws, {"attrib", "-H", "-A", "+R", "C:\\Tmp\\Mixed\\ReadMe.txt"});
    // The letters stand at fixed places (R, H, S, A, D): clearing H and A and setting R turns
    // -HSA- into R-S--.
    EXPECT_EQ(r.out, "R-S-- C:\\Tmp\\Mixed\\ReadMe.txt\n");
    r = Thistle(ws, {"attrib", "C:\\Tmp\\Mixed"});
    EXPECT_EQ(r.out, "----D C:\\Tmp\\Mixed\n");
}

TEST_F(WorkspaceTest, ShortnameGivesWindowsForms) {
    ws.MakeFile("C:\\Program Files\\Read Me First.txt");
    ws.MakeFile("C:\\Docs\\NOTES.TXT");
    TRun r = Thistle(ws, {"shortname", "c:\\program files\\read me first.txt"});
    // Long names, or names with spaces, get uppercase ~1 forms; a host path given as input is
    // turned back into a drive path, and a name that already fits 8.3 is kept.
    EXPECT_EQ(r.out, "C:\\PROGRA~1\\README~1.TXT\n");
    r = Thistle(ws, {"shortname", ws.Host("C:\\Docs\\NOTES.TXT")});
    EXPECT_EQ(r.out, "C:\\Docs\\NOTES.TXT\n");
}

TEST_F(WorkspaceTest, FileVerbsRefuseBadInputWithAClearMessage) {
    ws.MakeFile("C:\\f.txt");
    struct {
        std::vector<std::string> args;
        int code;
        const char* err;
    } cases[] = {
        {{"dir", "Q:\\x\\*"}, 1, "(error 3)"},
        {{"dir", ""}, 2, "an empty path names nothing"},
        {{"dir", "C:\\a|b*"}, 1, "(error 123)"},
        {{"dir", "C:\\none\\*.txt"}, 1, "cannot find the path"},
        {{"dir", "C:\\*.zip"}, 1, "(error 2)"},
        {{"dir"}, 2, "usage"},
        {{"dir", "/definitely/outside"}, 1, "outside every drive"},
        {{"attrib", "+X", "C:\\f.txt"}, 2, "unknown attribute"},
        {{"attrib", "+H", "-H", "C:\\f.txt"}, 2, "both set and cleared"},
        {{"attrib", "+H"}, 2, "a path is needed"},
        {{"attrib", "+H", "C:\\none.txt"}, 1, "(error 2)"},
        {{"shortname", "C:\\none\\x"}, 1, "(error 3)"},
        {{"shortname", "C:\\f?.txt"}, 1, "(error 123)"},
    };
    // Usage mistakes exit with 2 and failed operations with 1; each message has to contain the
    // given text, often the Windows error number.
    for (const auto& c : cases) {
        TRun r = Thistle(ws, c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    TRun r = Thistle(ws, {"attrib", "C:\\f.txt"});
    EXPECT_EQ(r.out, "---A- C:\\f.txt\n"); // nothing was changed by the refused calls
}
