// thistle password from a script: the raw stored bytes, and the escaped form handed to and taken from
// thistle reg, as an administrator sets a start-up password.
#include "EncryptPass.h"

#include "Workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

int Shell(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return (status & 0x7F) == 0 ? (status >> 8) & 0xFF : -1;
}

class PasswordVerb : public WorkspaceTest {
protected:
    std::string thistle = "'" + ProgramDir() + "/thistle'";
    std::string Path(const char* name) { return "'" + ws.Host(std::string("C:\\") + name) + "'"; }
    std::string Read(const char* name) { return ws.ReadFile(std::string("C:\\") + name); }
};

} // namespace

TEST_F(PasswordVerb, ScrambleWritesTheStoredBytesAndUnscrambleReadsThem) {
    // One line: echo's line end is not part of the password.
    ASSERT_EQ(Shell("echo Secret7 | " + thistle + " password scramble >" + Path("v.bin")), 0);
    EXPECT_EQ(Read("v.bin"), ScramblePassword("Secret7"));
    EXPECT_EQ(Read("v.bin").size(), 8u);
    ASSERT_EQ(Shell(thistle + " password unscramble <" + Path("v.bin") + " >" + Path("p.txt")), 0);
    EXPECT_EQ(Read("p.txt"), "Secret7\n");
    ASSERT_EQ(Shell("printf '' | " + thistle + " password scramble >" + Path("e.bin")), 0);
    EXPECT_EQ(Read("e.bin"), "");
}

TEST_F(PasswordVerb, EscapedValuesPassThroughThistleReg) {
    const std::string key = "'HKCU\\Software\\Galdermoor\\Thistlebrook'";
    // Backslashes, a cipher text with a zero byte (PW12) and control bytes all survive the shell.
    for (const char* password : {"PW12", "A\\B\\x41", "LETMEIN1234", "PASSWORD"}) {
        SCOPED_TRACE(password);
        ws.MakeFile("C:\\in.txt", std::string(password) + "\n");
        ASSERT_EQ(Shell(thistle + " reg set " + key + " FMDLL \"$(" + thistle +
                        " password scramble --escaped <" + Path("in.txt") + ")\""),
                  0);
        ASSERT_EQ(Shell(thistle + " reg get " + key + " FMDLL | " + thistle +
                        " password unscramble --escaped >" + Path("out.txt")),
                  0);
        EXPECT_EQ(Read("out.txt"), std::string(password) + "\n");
    }
}

TEST_F(PasswordVerb, DamagedValuesAndBadUsage) {
    ws.MakeFile("C:\\short.bin", "12345");
    EXPECT_EQ(
        Shell(thistle + " password unscramble <" + Path("short.bin") + " >/dev/null 2>" + Path("err.txt")),
        1);
    EXPECT_NE(Read("err.txt").find("Invalid file format"), std::string::npos);
    for (const char* args : {"", "encrypt", "scramble --raw", "scramble --escaped extra"})
        EXPECT_EQ(Shell(thistle + " password " + args + " </dev/null >/dev/null 2>&1"), 2) << args;
}
