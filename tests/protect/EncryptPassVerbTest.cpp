// thistle password from a script: the raw stored bytes, and the escaped form handed to and taken from
// thistle reg, as an administrator sets a start-up password.
#include "EncryptPass.h"
#include "PasswordHash.h"

#include "Workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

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

// An administrator's machine policy made with thistle: the hash of a password (which no tool turns
// back into it) and `thistle policy` telling where each value in force comes from.
TEST_F(PasswordVerb, HashedPasswordsAndThePolicyInForce) {
    ASSERT_EQ(Shell("echo Secret7 | " + thistle + " password hash >" + Path("h.txt")), 0);
    std::string hash = Read("h.txt");
    ASSERT_TRUE(hash.ends_with("\n"));
    hash.pop_back();
    EXPECT_TRUE(IsPasswordHash(hash)) << hash;
    EXPECT_TRUE(PasswordMatchesHash("secret7", hash)); // case is ignored, as for every password
    EXPECT_FALSE(PasswordMatchesHash("Secret8", hash));
    EXPECT_FALSE(PasswordMatchesHash("Secret7", hash.substr(0, hash.size() - 2))); // damaged
    EXPECT_EQ(hash.find("SECRET7"), std::string::npos);
    EXPECT_NE(Shell("printf '' | " + thistle + " password hash 2>/dev/null"), 0);

    ws.MakeFile("C:\\policy.reg", "[HKEY_LOCAL_MACHINE\\Software\\Galdermoor\\Thistlebrook]\n"
                                  "\"AllowDelete\"=\"0\"\n\"FMDllId\"=\"" +
                                      hash + "\"\n");
    const std::string key = "'HKCU\\Software\\Galdermoor\\Thistlebrook'";
    ASSERT_EQ(Shell(thistle + " reg set " + key + " AllowDelete 1"), 0);
    ASSERT_EQ(Shell(thistle + " reg set " + key + " AllowCopy 0"), 0);
    ASSERT_EQ(Shell("THISTLEBROOK_MACHINE_POLICY=" + Path("policy.reg") + " " + thistle + " policy >" +
                    Path("p.txt")),
              0);
    const std::string shown = Read("p.txt");
    for (const char* line : {"AllowDelete\t0\tmachine\n", "AllowCopy\t0\tuser\n", "AllowMove\t1\tdefault\n",
                             "FMDllId\tset (hash)\tmachine\n", "FMDLL\tnone\tdefault\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;
    EXPECT_EQ(shown.find(hash), std::string::npos); // never the value of a password

    // A policy file that users could change is named as such (it holds all the same).
    if (geteuid() == 0) {
        EXPECT_EQ(shown.find("WARNING"), std::string::npos) << shown;
    }
    ASSERT_EQ(::chmod(ws.Host("C:\\policy.reg").c_str(), 0666), 0);
    ASSERT_EQ(Shell("THISTLEBROOK_MACHINE_POLICY=" + Path("policy.reg") + " " + thistle + " policy >" +
                    Path("p.txt")),
              0);
    const std::string weak = Read("p.txt");
    EXPECT_NE(weak.find("machine policy\tWARNING: the policy file is "), std::string::npos) << weak;
    EXPECT_NE(weak.find("AllowDelete\t0\tmachine\n"), std::string::npos) << weak;
}
