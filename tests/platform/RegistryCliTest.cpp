// thistle reg, run as a separate program the way scripts and administrators run it.
#include "Registry.h"

#include "Home.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

using namespace Plat;
namespace fs = std::filesystem;

namespace {

// Returns the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct TRun {
    // Stays -1 until the child has been reaped.
    int code = -1;
    std::string out, err;
};

// Runs a program (argv[0] a path) with the workspace's environment, capturing both outputs.
TRun RunProgram(const std::vector<std::string>& argv, const std::string& scratch) {
    // Both streams go to files in the scratch folder and are read only after the child has ended,
    // so a full pipe can never block the child.
    std::string outPath = scratch + "/stdout", errPath = scratch + "/stderr";
    pid_t pid = fork();
    if (pid == 0) {
        // Status 126 marks a failed redirect and 127 a failed exec, the usual shell codes, so
        // neither is mistaken for the program's own result.
        if (!freopen(outPath.c_str(), "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr)) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    TRun r;
    // A child ended by a signal is reported as 1000 + the signal number (SIGKILL, 9, gives 1009),
    // which can never collide with an exit code of 0..255.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    r.out = ReadBytes(outPath);
    r.err = ReadBytes(errPath);
    return r;
}

class ThistleReg : public WorkspaceTest {
protected:
    // Puts the executable and the "reg" action in front, so Reg({"get", k}) runs THISTLE_EXE reg
    // get k.
    TRun Reg(std::vector<std::string> args) {
        args.insert(args.begin(), {THISTLE_EXE, "reg"});
        return RunProgram(args, ws.Root());
    }
};

} // namespace

TEST_F(ThistleReg, SetGetListDelete) {
    const std::string key = "HKCU\\Software\\Galdermoor\\Thistlebrook";
    EXPECT_EQ(Reg({"set", key, "FontName", "ms sans serif"}).code, 0);
    // The long hive name and the path match in any case. An empty value name sets the key's
    // default value, which get prints when no name is given.
    EXPECT_EQ(Reg({"set", "hkey_current_user\\SOFTWARE\\galdermoor\\thistlebrook", "", "default"}).code, 0);
    EXPECT_EQ(Reg({"set", key + "\\Cabinet"}).code, 0); // a key alone
    TRun got = Reg({"get", key, "fontname"});
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, "ms sans serif\n");
    EXPECT_EQ(Reg({"get", key}).out, "default\n");
    TRun list = Reg({"list", key});
    EXPECT_EQ(list.code, 0);
    // Subkeys come first, marked by a trailing backslash; then each value is shown as
    // "name"="data", with the default value as @.
    EXPECT_EQ(list.out, "Cabinet\\\n\"FontName\"=\"ms sans serif\"\n@=\"default\"\n");
    EXPECT_EQ(Reg({"list", "HKCU"}).out, "Software\\\n");

    // Written through the program, read through the library: one registry.
    TRegKey k;
    std::string data;
    ASSERT_EQ(RegRoot(hkCurrentUser).OpenKey("Software\\Galdermoor\\Thistlebrook", k), kErrSuccess);
    ASSERT_EQ(k.QueryValue("FontName", data), kErrSuccess);
    EXPECT_EQ(data, "ms sans serif");

    EXPECT_EQ(Reg({"delete", key, "FontName"}).code, 0);
    TRun missing = Reg({"get", key, "FontName"});
    // A failed lookup exits with 1, and standard error names the value and the numeric error.
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("value \"FontName\""), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("(error 2)"), std::string::npos) << missing.err;
    // Deleting Software takes its whole subtree with it, so HKCU then lists nothing.
    EXPECT_EQ(Reg({"delete", "HKCU\\Software"}).code, 0); // with every subkey
    EXPECT_EQ(Reg({"list", key}).code, 1);
    EXPECT_EQ(Reg({"list", "HKCU"}).out, "");
}

// Values are bytes: get prints them with escapes that set reads back; paths print as they are.
TEST_F(ThistleReg, EscapesCarryAnyBytes) {
    // Pairs the bytes stored with the exact text that get prints for them and that set accepts.
    struct {
        std::string bytes;
        std::string printed;
    } cases[] = {
        {"C:\\WINDOWS\\NOTEPAD.EXE %1", "C:\\WINDOWS\\NOTEPAD.EXE %1"},
        {"c:\\", "c:\\"},
        {"C:\\new\\text", "C:\\\\new\\\\text"}, // "\n" and "\t" would read as escapes
        {"a\\\\b", "a\\\\\\b"},
        {"\\x41", "\\\\x41"},
        {"\\xZZ", "\\xZZ"},
        {"line\nbreak\r\ttab", "line\\nbreak\\r\\ttab"},
        {std::string("\x00\x01\x7f\x9c\xff", 5), "\\x00\\x01\\x7f\\x9c\\xff"},
        {"\xc2\x85 \xc3\xa9t\xc3\xa9", "\\xc2\\x85 \xc3\xa9t\xc3\xa9"}, // a C1 control, then UTF-8 text
        {"\\\n", "\\\\\\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        // Each case goes both ways: set parses the printed form into bytes, then the library
        // writes the bytes and get must print the same form.
        ASSERT_EQ(Reg({"set", "HKCU\\Bytes", "v", c.printed}).code, 0);
        TRegKey k;
        std::string data;
        ASSERT_EQ(RegRoot(hkCurrentUser).OpenKey("Bytes", k), kErrSuccess);
        ASSERT_EQ(k.QueryValue("v", data), kErrSuccess);
        EXPECT_EQ(data, c.bytes);
        ASSERT_EQ(k.SetValue("v", c.bytes), kErrSuccess);
        EXPECT_EQ(Reg({"get", "HKCU\\Bytes", "v"}).out, c.printed + "\n");
    }
}

TEST_F(ThistleReg, BadUsageAndFailuresAreReportedAndChangeNothing) {
    ASSERT_EQ(Reg({"set", "HKCU\\Keep", "v", "1"}).code, 0);
    // The hive bytes are taken before the bad commands; the final check needs them identical.
    std::string before = ReadBytes(HiveFilePath(hkCurrentUser));
    struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{}, 2, "needs an action"},
        {{"get"}, 2, "needs an action"},
        {{"frob", "HKCU\\Keep"}, 2, "unknown action 'frob'"},
        {{"get", "HKXX\\Keep"}, 2, "'HKXX' is not a hive"},
        {{"set", "HKCU\\Keep", "v"}, 2, "needs a VALUE"},
        {{"set", "HKCU\\Keep", "v", "2", "extra"}, 2, "set takes"},
        {{"list", "HKCU\\Keep", "v"}, 2, "list takes only a key"},
        {{"set", "HKCU\\Bad\\\\Key", "v", "1"}, 1, "(error 1010)"},
        {{"get", "HKCU\\Nowhere", "v"}, 1, "(error 2)"},
        {{"delete", "HKCU\\Keep", "nothing"}, 1, "(error 2)"},
        {{"delete", "HKCU"}, 1, "(error 5)"},
    };
    for (const auto& c : cases) {
        TRun r = Reg(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadBytes(HiveFilePath(hkCurrentUser)), before);
}

// A corrupt hive: the readable values still work, the user is told on standard error where the
// copy of the damaged file is, and reading changes nothing; the copy is made once.
TEST_F(ThistleReg, CorruptHiveIsReportedAndKept) {
    // The damaged fixture is written directly over the current-user hive file.
    std::string fixture = ReadBytes(std::string(HIVE_FIXTURES) + "/hive_garbage_lines.reg");
    std::string path = HiveFilePath(hkCurrentUser);
    std::ofstream(path, std::ios::binary) << fixture;
    const std::string key = "HKCU\\Software\\Galdermoor\\Thistlebrook";
    // The read runs twice. Each run reports the damage again, but only one backup copy may exist
    // at the end.
    for (int i = 0; i < 2; ++i) {
        TRun r = Reg({"get", key, "AllowRun"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "0\n");
        EXPECT_NE(r.err.find("is damaged: 5 lines could not be read"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("HKCU.damaged-"), std::string::npos) << r.err;
        EXPECT_EQ(ReadBytes(path), fixture);
    }
    int copies = 0;
    for (const auto& e : fs::directory_iterator(HomeSubdir("registry")))
        copies += e.path().filename().string().rfind("HKCU.damaged-", 0) == 0;
    EXPECT_EQ(copies, 1);
}

// Two shells setting values in a tight loop at the same time: every value is there afterwards.
TEST_F(ThistleReg, TwoShellsInATightLoopLoseNoValue) {
    // The script gets the executable as $0 and a tag as $1. It sets 60 values named tag plus
    // counter and stops with status 1 at the first failed set.
    const std::string loop =
        "i=0; while [ $i -lt 60 ]; do \"$0\" reg set 'HKCU\\Loop' \"$1$i\" \"$i\" || exit 1; "
        "i=$((i+1)); done";
    pid_t shells[2];
    for (int s = 0; s < 2; ++s) {
        shells[s] = fork();
        if (shells[s] == 0) {
            // Both shells are started before either is waited for, so their sets overlap.
            execl("/bin/sh", "sh", "-c", loop.c_str(), THISTLE_EXE, s ? "B" : "A",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    for (pid_t pid : shells) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TRegKey k;
    ASSERT_EQ(RegRoot(hkCurrentUser).OpenKey("Loop", k), kErrSuccess);
    std::vector<std::pair<std::string, std::string>> values;
    ASSERT_EQ(k.Values(values), kErrSuccess);
    // 120 is 60 values from each shell, so no set was lost to a concurrent rewrite of the hive.
    EXPECT_EQ(values.size(), 120u);
    std::string data;
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(k.QueryValue("A" + std::to_string(i), data), kErrSuccess);
        EXPECT_EQ(k.QueryValue("B" + std::to_string(i), data), kErrSuccess);
    }
}
