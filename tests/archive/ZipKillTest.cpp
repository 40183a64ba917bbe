// A save killed at any moment leaves the old archive as it was: `thistle zip add` and `delete` on an
// archive of some megabytes are killed (SIGKILL) at several moments, from before the new archive is
// begun to after it replaced the old one. Each time the archive is either the old one, byte for
// byte, or the complete new one, and beside it is at most the save's temporary file ("abr" + hex
// digits + ".TMP").
#include "PeerTools.h"
#include "ZipTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts thistle with `args` (output dropped); its process id.
pid_t StartThistle(const std::vector<std::string>& args) {
    const std::string program = ProgramDir() + "/thistle";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// The names in a host folder other than `except`.
std::vector<std::string> Others(const std::string& dir, const std::string& except) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != except) names.push_back(e.path().filename());
    return names;
}

} // namespace

class ZipKill : public WorkspaceTest {};

TEST_F(ZipKill, KilledSaveLeavesTheOldArchive) {
    ws.MakeFile("C:\\SRC\\old1.bin", RandomBytes(3000000, 21));
    ws.MakeFile("C:\\SRC\\old2.bin", RandomBytes(2000000, 22));
    ws.MakeFile("C:\\SRC\\notes.txt", TextBytes(300000));
    ws.MakeFile("C:\\NEW\\new.bin", RandomBytes(6000000, 23));
    ws.MakeDir("C:\\ARC");
    {
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\SRC";
        kit.SetFileName("C:\\ARC\\BIG.ZIP");
        kit.AddMatching("*");
    }
    const std::string arc = ws.Host("C:\\ARC\\BIG.ZIP");
    const std::string folder = ws.Host("C:\\ARC");
    const std::string oldBytes = ws.ReadFile("C:\\ARC\\BIG.ZIP");
    const std::regex tempName("abr[0-9A-F]{1,4}\\.TMP");
    const bool haveUnzip = PeerToolPresent("unzip");

    const std::vector<std::string> add = {"zip", "add", "C:\\ARC\\BIG.ZIP", "--base", "C:\\NEW", "new.bin"};
    const std::vector<std::string> del = {"zip", "delete", "C:\\ARC\\BIG.ZIP", "old2.bin"};
    struct {
        const std::vector<std::string>& args;
        int delayMs; // -1: as soon as the temporary file is there
    } runs[] = {{add, 0},   {add, 10},  {add, 40}, {add, -1}, {add, 100}, {add, 160},
                {add, 250}, {add, 400}, {del, -1}, {del, 30}, {del, 80},  {del, 2000}};
    int keptOld = 0, keptNew = 0, killedMidway = 0;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.args[1] + " killed after " + std::to_string(run.delayMs) + " ms");
        for (const std::string& name : Others(folder, ""))
            fs::remove(folder + "/" + name);
        ws.MakeFile("C:\\ARC\\BIG.ZIP", oldBytes);

        pid_t pid = StartThistle(run.args);
        ASSERT_GT(pid, 0);
        if (run.delayMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(run.delayMs));
        } else {
            // Watch for the temporary file (or the end of the process).
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < until && Others(folder, "BIG.ZIP").empty() &&
                   waitpid(pid, nullptr, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        std::vector<std::string> left = Others(folder, "BIG.ZIP");
        EXPECT_LE(left.size(), 1u);
        for (const std::string& name : left)
            EXPECT_TRUE(std::regex_match(name, tempName)) << name;
        if (!left.empty()) ++killedMidway;

        if (ws.ReadFile("C:\\ARC\\BIG.ZIP") == oldBytes) {
            ++keptOld;
        } else {
            // The save got through before the kill: the new archive is complete.
            ++keptNew;
            TAbZipKit kit;
            kit.SetFileName("C:\\ARC\\BIG.ZIP");
            std::set<std::string> names;
            for (int i = 0; i < kit.ItemCount(); ++i) {
                names.insert(kit.ItemAt(i)->FileName);
                EXPECT_NO_THROW(ItemBytes(*kit.Archive(), kit.ItemAt(i))) << kit.ItemAt(i)->FileName;
            }
            std::set<std::string> want = {"old1.bin", "old2.bin", "notes.txt"};
            if (&run.args == &add)
                want.insert("new.bin");
            else
                want.erase("old2.bin");
            EXPECT_EQ(names, want);
        }
        if (haveUnzip) {
            EXPECT_EQ(RunCmd("unzip -tq " + arc), 0);
        }
    }
    // The moments reached both sides of the replacement, and some kills fell inside the save.
    EXPECT_GT(keptOld, 0);
    EXPECT_GT(keptNew, 0);
    EXPECT_GT(killedMidway, 0);
}
