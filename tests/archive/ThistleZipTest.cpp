// thistle zip from the command line: every verb, its output and its exit codes.
#include "ZipTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

class ThistleZip : public WorkspaceTest {
protected:
    // Runs thistle with the arguments; returns the exit code and puts standard output in `out`.
    int Thistle(const std::string& args, std::string* out = nullptr) {
        std::string cmd =
            std::string(std::getenv("THISTLE_BINARY_DIR")) + "/bin/thistle " + args + " 2>&1 </dev/null";
        std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
        std::string text;
        std::array<char, 4096> buf{};
        for (size_t n; (n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0;)
            text.append(buf.data(), n);
        int rc = pclose(pipe.release());
        if (out) *out = text;
        return WEXITSTATUS(rc);
    }
};

TEST_F(ThistleZip, EveryVerb) {
    ws.MakeFile("C:\\HOME\\Documents\\a.txt", TextBytes(30000));
    ws.MakeFile("C:\\HOME\\Documents\\sub\\b.bin", RandomBytes(5000));
    std::string out;
    ASSERT_EQ(Thistle("zip add C:\\\\D.ZIP --password pw --base C:\\\\HOME Documents", &out), 0) << out;
    ASSERT_EQ(Thistle("zip list C:\\\\D.ZIP", &out), 0);
    EXPECT_NE(out.find("Documents/a.txt\t"), std::string::npos) << out;
    EXPECT_NE(out.find("\tDeflated\t"), std::string::npos) << out;
    EXPECT_NE(out.find("\tencrypted\n"), std::string::npos) << out;
    EXPECT_EQ(Thistle("zip test C:\\\\D.ZIP --password pw", &out), 0) << out;
    EXPECT_EQ(Thistle("zip test C:\\\\D.ZIP --password wrong", &out), 1);
    EXPECT_NE(out.find("Cannot extract file - invalid password (engine message 4)"), std::string::npos)
        << out;
    EXPECT_EQ(Thistle("zip rename C:\\\\D.ZIP Documents/a.txt Documents/c.txt", &out), 0) << out;
    EXPECT_EQ(Thistle("zip extract C:\\\\D.ZIP --password pw --base C:\\\\X", &out), 0) << out;
    EXPECT_EQ(ws.ReadFile("C:\\X\\Documents\\c.txt"), ws.ReadFile("C:\\HOME\\Documents\\a.txt"));
    EXPECT_EQ(Thistle("zip extract C:\\\\D.ZIP --password pw --flat --base C:\\\\F *.bin", &out), 0) << out;
    EXPECT_TRUE(ws.Exists("C:\\F\\b.bin"));
    EXPECT_EQ(Thistle("zip delete C:\\\\D.ZIP *.bin", &out), 0) << out;
    Thistle("zip list C:\\\\D.ZIP", &out);
    EXPECT_EQ(out.find("b.bin"), std::string::npos) << out;
    // Errors name the engine's message and number; bad usage exits 2.
    ws.MakeFile("C:\\NOT.ZIP", "PK this is not an archive");
    EXPECT_EQ(Thistle("zip list C:\\\\NOT.ZIP", &out), 1);
    EXPECT_NE(out.find("Invalid file - not a PKZip file (engine message 28)"), std::string::npos) << out;
    EXPECT_EQ(Thistle("zip sfx C:\\\\NOT.ZIP C:\\\\D.ZIP C:\\\\S.EXE", &out), 1);
    EXPECT_NE(out.find("Stub must be an executable (engine message 24)"), std::string::npos) << out;
    EXPECT_FALSE(ws.Exists("C:\\S.EXE"));
    EXPECT_EQ(Thistle("zip add C:\\\\D.ZIP --level huge x", &out), 2);
    // An option before the archive is bad usage, not the name of a new archive.
    EXPECT_EQ(Thistle("zip add --recurse C:\\\\R.ZIP C:\\\\HOME", &out), 2);
    EXPECT_NE(out.find("the archive comes first, then --recurse"), std::string::npos) << out;
    EXPECT_FALSE(ws.Exists("C:\\R.ZIP"));
    EXPECT_EQ(Thistle("zip list C:\\\\MISSING.ZIP", &out), 1);
    EXPECT_FALSE(ws.Exists("C:\\MISSING.ZIP")); // listing never creates an archive
}

// Files named by their full paths below --base are stored relative to it, whether the paths are
// host paths or Windows paths written with "/".
TEST_F(ThistleZip, FullPathsBelowTheBaseAreStoredRelativeToIt) {
    ws.MakeFile("C:\\HOME\\Documents\\a.txt", "a");
    ws.MakeFile("C:\\OTHER\\b.txt", "b");
    const std::string home = ws.Host("C:\\HOME");
    const struct {
        std::string args, expected;
    } cases[] = {
        {"--base " + home + " " + home + "/Documents", "Documents/a.txt"},
        {"--base C:/HOME C:/home/Documents/a.txt", "Documents/a.txt"},
        {"--base C:/HOME C:/OTHER/b.txt", "OTHER/b.txt"}, // outside the base: the full path, less the drive
    };
    for (const auto& c : cases) {
        std::string out;
        ws.MakeDir("C:\\OUT");
        std::filesystem::remove(ws.Host("C:\\OUT\\R.ZIP"));
        ASSERT_EQ(Thistle("zip add C:/OUT/R.ZIP " + c.args, &out), 0) << c.args << "\n" << out;
        ASSERT_EQ(Thistle("zip list C:/OUT/R.ZIP", &out), 0);
        EXPECT_EQ(out.substr(0, out.find('\t')), c.expected) << c.args;
    }
}

// Names outside ASCII list, extract, rename and delete by their names.
TEST_F(ThistleZip, NamesOutsideAscii) {
    ws.MakeFile("C:\\SRC\\café.txt", "cafe");
    ws.MakeFile("C:\\SRC\\日本\\文.txt", "bun");
    std::string out;
    ASSERT_EQ(Thistle("zip add C:/U.ZIP --base C:/SRC --recurse café.txt 日本", &out), 0) << out;
    ASSERT_EQ(Thistle("zip list C:/U.ZIP", &out), 0);
    EXPECT_NE(out.find("café.txt\t"), std::string::npos) << out;
    EXPECT_NE(out.find("日本/文.txt\t"), std::string::npos) << out;
    ASSERT_EQ(Thistle("zip extract C:/U.ZIP --base C:/X", &out), 0) << out;
    EXPECT_EQ(ws.ReadFile("C:\\X\\café.txt"), "cafe");
    EXPECT_EQ(ws.ReadFile("C:\\X\\日本\\文.txt"), "bun");
    ASSERT_EQ(Thistle("zip rename C:/U.ZIP café.txt thé.txt", &out), 0) << out;
    ASSERT_EQ(Thistle("zip delete C:/U.ZIP '日本/*'", &out), 0) << out;
    ASSERT_EQ(Thistle("zip list C:/U.ZIP", &out), 0);
    EXPECT_EQ(out.substr(0, out.find('\t')), "thé.txt") << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

// A wrong password over an existing file keeps the file and says why.
TEST_F(ThistleZip, WrongPasswordKeepsTheExistingFile) {
    ws.MakeFile("C:\\SRC\\a.txt", TextBytes(5000));
    ws.MakeFile("C:\\OUT\\a.txt", "mine");
    std::string out;
    do {
        fs::remove(ws.Host("C:\\E.ZIP"));
        ASSERT_EQ(Thistle("zip add C:/E.ZIP --password right --base C:/SRC a.txt", &out), 0) << out;
    } while (!PasswordsRefused("C:\\E.ZIP", std::vector<std::string>{"wrong"}));
    EXPECT_EQ(Thistle("zip extract C:/E.ZIP --password wrong --base C:/OUT", &out), 1);
    EXPECT_NE(out.find("invalid password (engine message 4)"), std::string::npos) << out;
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\a.txt"), "mine");
    EXPECT_EQ(std::distance(fs::directory_iterator(ws.Host("C:\\OUT")), fs::directory_iterator()), 1);
}
