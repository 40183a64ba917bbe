// The registry: keys and values, batches, concurrent writers, crashes and damaged hives.
#include "Registry.h"

#include "Home.h"
#include "NormalUser.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Plat;
namespace fs = std::filesystem;

namespace {

const std::string kTb = "Software\\Galdermoor\\Thistlebrook";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The hive file as a fresh reader would parse it.
struct TParsed {
    TRegNode root;
    THiveReport report;
};
TParsed ParseFile(THive hive) {
    TParsed p;
    ParseHive(ReadBytes(HiveFilePath(hive)), hive, p.root, p.report);
    return p;
}

std::string Get(THive hive, const std::string& path, const std::string& name) {
    TRegKey key;
    std::string data;
    if (RegRoot(hive).OpenKey(path, key) || key.QueryValue(name, data)) return "<missing>";
    return data;
}

WinError Set(THive hive, const std::string& path, const std::string& name, const std::string& data) {
    TRegKey key;
    if (WinError err = RegRoot(hive).CreateKey(path, key)) return err;
    return key.SetValue(name, data);
}

// Runs `body` in a child process; its return value is the child's exit code.
pid_t Spawn(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

// The child's exit code, or 1000 + the signal that ended it.
int Reap(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

std::vector<std::string> Backups(THive hive) {
    std::vector<std::string> out;
    std::string prefix = std::string(HiveShortName(hive)) + ".damaged-";
    for (const auto& e : fs::directory_iterator(HomeSubdir("registry")))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
    return out;
}

} // namespace

using Registry = WorkspaceTest;

TEST_F(Registry, KeysAndValuesAreFoundWithoutCase) {
    TRegKey tb, again;
    ASSERT_EQ(RegRoot(hkCurrentUser).CreateKey(kTb, tb), kErrSuccess);
    ASSERT_EQ(tb.SetValue("FMDll", "secret"), kErrSuccess);
    ASSERT_EQ(tb.SetValue("", "default"), kErrSuccess);
    ASSERT_EQ(RegRoot(hkCurrentUser).OpenKey("SOFTWARE\\galdermoor\\THISTLEBROOK\\", again), kErrSuccess);
    std::string data;
    ASSERT_EQ(again.QueryValue("FMDLL", data), kErrSuccess);
    EXPECT_EQ(data, "secret");
    ASSERT_EQ(again.SetValue("fmdll", "changed"), kErrSuccess); // one value, first spelling kept
    std::vector<std::pair<std::string, std::string>> values;
    ASSERT_EQ(tb.Values(values), kErrSuccess);
    EXPECT_EQ(values,
              (std::vector<std::pair<std::string, std::string>>{{"FMDll", "changed"}, {"", "default"}}));

    // Case is folded beyond ASCII; the name keeps the case it was created with.
    TRegKey umlaut;
    ASSERT_EQ(tb.CreateKey("\xc3\x84rger", umlaut), kErrSuccess);
    ASSERT_EQ(tb.OpenKey("\xc3\xa4RGER", umlaut), kErrSuccess);
    std::string name;
    ASSERT_EQ(tb.EnumKey(0, name), kErrSuccess);
    EXPECT_EQ(name, "\xc3\x84rger");

    EXPECT_EQ(RegRoot(hkCurrentUser).OpenKey(kTb + "\\Missing", again), kErrFileNotFound);
    EXPECT_EQ(tb.QueryValue("Missing", data), kErrFileNotFound);
    // The three hives are separate.
    EXPECT_EQ(RegRoot(hkClassesRoot).OpenKey(kTb, again), kErrFileNotFound);
}

TEST_F(Registry, EnumerationByIndex) {
    TRegKey cr = RegRoot(hkClassesRoot);
    for (const char* ext : {".txt", "txtfile", ".BAT", "batfile", ".doc"})
        ASSERT_EQ(Set(hkClassesRoot, ext, "", "x"), kErrSuccess);
    std::vector<std::string> seen;
    std::string name;
    size_t i = 0;
    for (; cr.EnumKey(i, name) == kErrSuccess; ++i)
        seen.push_back(name);
    EXPECT_EQ(cr.EnumKey(i, name), kErrNoMoreItems);
    EXPECT_EQ(seen, (std::vector<std::string>{".BAT", ".doc", ".txt", "batfile", "txtfile"}));

    TRegKey key;
    ASSERT_EQ(cr.CreateKey("txtfile\\shell\\open\\command", key), kErrSuccess);
    for (const char* v : {"Zeta", "alpha", "Mid"})
        ASSERT_EQ(key.SetValue(v, v), kErrSuccess);
    std::string data;
    ASSERT_EQ(key.EnumValue(0, name, data), kErrSuccess);
    EXPECT_EQ(name + "=" + data, "Zeta=Zeta"); // values come in the order they were written
    ASSERT_EQ(key.EnumValue(2, name, data), kErrSuccess);
    EXPECT_EQ(name, "Mid");
    EXPECT_EQ(key.EnumValue(3, name, data), kErrNoMoreItems);
    std::vector<std::string> names;
    ASSERT_EQ(cr.SubkeyNames(names), kErrSuccess);
    EXPECT_EQ(names, seen);
}

TEST_F(Registry, DeletingValuesAndKeys) {
    TRegKey tb, cabinet, deep;
    ASSERT_EQ(RegRoot(hkCurrentUser).CreateKey(kTb, tb), kErrSuccess);
    ASSERT_EQ(tb.CreateKey("Cabinet\\Deep\\Deeper", deep), kErrSuccess);
    ASSERT_EQ(deep.SetValue("v", "1"), kErrSuccess);
    ASSERT_EQ(tb.OpenKey("cabinet", cabinet), kErrSuccess);
    ASSERT_EQ(tb.SetValue("Keep", "1"), kErrSuccess);
    ASSERT_EQ(tb.SetValue("Drop", "1"), kErrSuccess);

    EXPECT_EQ(tb.DeleteValue("DROP"), kErrSuccess);
    EXPECT_EQ(tb.DeleteValue("Drop"), kErrFileNotFound);
    EXPECT_EQ(tb.DeleteKey("Cabinet"), kErrSuccess); // with every subkey
    EXPECT_EQ(tb.DeleteKey("Cabinet"), kErrFileNotFound);
    EXPECT_EQ(tb.DeleteKey("Cabinet\\Deep"), kErrFileNotFound);
    EXPECT_EQ(Get(hkCurrentUser, kTb, "Keep"), "1");
    EXPECT_EQ(Get(hkCurrentUser, kTb + "\\Cabinet\\Deep\\Deeper", "v"), "<missing>");

    // A handle on a deleted key fails until a key of that path exists again.
    std::string data;
    EXPECT_EQ(deep.QueryValue("v", data), kErrKeyDeleted);
    EXPECT_EQ(cabinet.SetValue("x", "1"), kErrKeyDeleted);
    EXPECT_EQ(cabinet.DeleteKey("Deep"), kErrKeyDeleted);
    EXPECT_EQ(cabinet.DeleteKey(""), kErrKeyDeleted);
    TRegKey again;
    ASSERT_EQ(tb.CreateKey("CABINET", again), kErrSuccess);
    EXPECT_EQ(cabinet.SetValue("x", "1"), kErrSuccess);
    EXPECT_EQ(cabinet.DeleteKey(""), kErrSuccess); // a key can delete itself

    EXPECT_EQ(RegRoot(hkCurrentUser).DeleteKey(""), kErrAccessDenied);
    EXPECT_EQ(RegRoot(hkCurrentUser).DeleteKey("Software"), kErrSuccess);
    EXPECT_EQ(ParseFile(hkCurrentUser).root.subkeys.size(), 0u);
}

TEST_F(Registry, BadHandlesAndNames) {
    TRegKey closed, key;
    std::string data;
    EXPECT_EQ(closed.QueryValue("x", data), kErrInvalidHandle);
    EXPECT_EQ(closed.SetValue("x", "y"), kErrInvalidHandle);
    for (const std::string& bad :
         {std::string("A\\\\B"), std::string("\\A"), std::string("A\nB"), std::string(256, 'n')}) {
        EXPECT_EQ(RegRoot(hkCurrentUser).CreateKey(bad, key), kErrBadKey) << bad;
        EXPECT_EQ(RegRoot(hkCurrentUser).OpenKey(bad, key), kErrBadKey) << bad;
    }
    EXPECT_FALSE(fs::exists(HiveFilePath(hkCurrentUser))); // nothing was written
    ASSERT_EQ(Set(hkCurrentUser, "A", "v", "1"), kErrSuccess);
    TRegSnapshot snap(hkCurrentUser);
    ASSERT_EQ(snap.Error(), kErrSuccess);
    ASSERT_EQ(snap.Root().OpenKey("a", key), kErrSuccess);
    EXPECT_EQ(key.SetValue("v", "2"), kErrAccessDenied);
    EXPECT_EQ(snap.Root().CreateKey("B", key), kErrAccessDenied);
}

// The hive is a text file a person can read; each save replaces it whole, and keeps its mode.
TEST_F(Registry, HivesAreReadableTextFiles) {
    ASSERT_EQ(Set(hkCurrentUser, kTb, "FontName", "ms sans serif"), kErrSuccess);
    ASSERT_EQ(Set(hkCurrentUser, kTb, "FMDLL", std::string("\x9c\x01\"", 3)), kErrSuccess);
    ASSERT_EQ(Set(hkLocalMachine, "Software\\Uninstall\\Thistlebrook", "DisplayName", "Thistlebrook"),
              kErrSuccess);
    std::string path = HiveFilePath(hkCurrentUser);
    EXPECT_EQ(path, HomeDir() + "/registry/HKCU.reg");
    std::string text = ReadBytes(path);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Galdermoor\\Thistlebrook]\n"
                        "\"FontName\"=\"ms sans serif\"\n"
                        "\"FMDLL\"=\"\\x9c\\x01\\\"\"\n"),
              std::string::npos)
        << text;
    EXPECT_NE(ReadBytes(HiveFilePath(hkLocalMachine)).find("\"DisplayName\"=\"Thistlebrook\""),
              std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // stored passwords live here
    chmod(path.c_str(), 0640);
    ASSERT_EQ(Set(hkCurrentUser, kTb, "FontSize", "8"), kErrSuccess);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(fs::exists(HomeDir() + "/registry/HKCU.new"));
}

// A reader sees every change of the file, also edits in place that keep its size.
TEST_F(Registry, ReadersSeeEveryChangeOfTheFile) {
    ASSERT_EQ(Set(hkCurrentUser, "K", "v", "0"), kErrSuccess);
    std::string path = HiveFilePath(hkCurrentUser);
    for (int i = 1; i <= 5; ++i) {
        std::string text = ReadBytes(path);
        text.replace(text.find("\"v\"=\"") + 5, 1, std::to_string(i)); // same size, same inode
        WriteBytes(path, text);
        EXPECT_EQ(Get(hkCurrentUser, "K", "v"), std::to_string(i));
    }
}

TEST_F(Registry, ABatchIsWrittenOnceAtCommit) {
    ASSERT_EQ(Set(hkCurrentUser, kTb + "\\Cabinet", "Cabinet1", "0,0"), kErrSuccess);
    {
        TRegTransaction batch(hkCurrentUser);
        ASSERT_EQ(batch.Error(), kErrSuccess);
        TRegKey tb;
        ASSERT_EQ(batch.Root().CreateKey(kTb, tb), kErrSuccess);
        ASSERT_EQ(tb.DeleteKey("Cabinet"), kErrSuccess);
        ASSERT_EQ(tb.SetValue("WinColor", "16777215"), kErrSuccess);
        std::string data;
        ASSERT_EQ(tb.QueryValue("WinColor", data), kErrSuccess); // the batch reads its own changes
        // Others still read the last saved hive; this thread cannot wait for its own lock.
        EXPECT_EQ(Get(hkCurrentUser, kTb + "\\Cabinet", "Cabinet1"), "0,0");
        EXPECT_EQ(Get(hkCurrentUser, kTb, "WinColor"), "<missing>");
        EXPECT_EQ(Set(hkCurrentUser, kTb, "Other", "1"), kErrBusy);
        EXPECT_EQ(TRegTransaction(hkCurrentUser).Error(), kErrBusy);
        ASSERT_EQ(batch.Commit(), kErrSuccess);
        EXPECT_EQ(tb.SetValue("Late", "1"), kErrInvalidHandle);
        EXPECT_EQ(batch.Commit(), kErrInvalidHandle);
    }
    EXPECT_EQ(Get(hkCurrentUser, kTb, "WinColor"), "16777215");
    EXPECT_EQ(Get(hkCurrentUser, kTb + "\\Cabinet", "Cabinet1"), "<missing>");
    {
        TRegTransaction dropped(hkCurrentUser);
        ASSERT_EQ(dropped.Root().DeleteKey("Software"), kErrSuccess);
    }
    EXPECT_EQ(Get(hkCurrentUser, kTb, "WinColor"), "16777215");
    EXPECT_EQ(Set(hkCurrentUser, kTb, "Other", "1"), kErrSuccess); // the lock is free again
    TRegTransaction other(hkClassesRoot); // a batch on one hive leaves the others free
    EXPECT_EQ(Set(hkCurrentUser, kTb, "Other", "2"), kErrSuccess);
}

TEST_F(Registry, AFullDiskLeavesTheHiveAsItWas) {
    ASSERT_EQ(Set(hkCurrentUser, kTb, "A", "old"), kErrSuccess);
    std::string before = ReadBytes(HiveFilePath(hkCurrentUser));
    SetRegistryFaultForTesting(TRegFault::diskFullMidWrite);
    EXPECT_EQ(Set(hkCurrentUser, kTb, "A", std::string(10000, 'n')), kErrDiskFull);
    EXPECT_EQ(ReadBytes(HiveFilePath(hkCurrentUser)), before);
    EXPECT_FALSE(fs::exists(HomeDir() + "/registry/HKCU.new"));
    EXPECT_EQ(Get(hkCurrentUser, kTb, "A"), "old");
}

using RegistryProcesses = WorkspaceTest;

// Two processes writing different values as fast as they can: every value is kept, and batches
// that read, add one and write a shared counter never lose an increment.
TEST_F(RegistryProcesses, TwoWritersKeepEveryValue) {
    constexpr int kEach = 50;
    auto writer = [](char tag) {
        return [tag]() {
            for (int i = 0; i < kEach; ++i) {
                if (Set(hkCurrentUser, "Loop", std::string(1, tag) + std::to_string(i), std::to_string(i)))
                    return 1;
                TRegTransaction batch(hkCurrentUser);
                TRegKey key;
                std::string n = "0";
                if (batch.Error() || batch.Root().CreateKey("Loop", key)) return 2;
                key.QueryValue("Counter", n);
                if (key.SetValue("Counter", std::to_string(std::stoi(n) + 1)) || batch.Commit()) return 3;
            }
            return 0;
        };
    };
    pid_t a = Spawn(writer('A')), b = Spawn(writer('B'));
    EXPECT_EQ(Reap(a), 0);
    EXPECT_EQ(Reap(b), 0);
    TParsed p = ParseFile(hkCurrentUser);
    EXPECT_EQ(p.report.badLines, 0);
    const TRegNode* loop = p.root.Subkey("Loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->values.size(), 2u * kEach + 1);
    for (int i = 0; i < kEach; ++i)
        for (const char* tag : {"A", "B"})
            EXPECT_NE(loop->Value(tag + std::to_string(i)), nullptr) << tag << i;
    ASSERT_NE(loop->Value("Counter"), nullptr);
    EXPECT_EQ(loop->Value("Counter")->data, std::to_string(2 * kEach));
}

// A writer that dies at each step of a save leaves the old hive or the new one, whole, and no lock.
TEST_F(RegistryProcesses, ACrashAtEachStepOfASaveLeavesAWholeHive) {
    struct {
        TRegFault fault;
        const char* expect;
    } cases[] = {
        {TRegFault::exitMidWrite, "old"},
        {TRegFault::exitBeforeRename, "old"},
        {TRegFault::exitAfterRename, "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expect);
        ASSERT_EQ(Set(hkCurrentUser, kTb, "A", "old"), kErrSuccess);
        ASSERT_EQ(Set(hkCurrentUser, kTb, "B", "old"), kErrSuccess);
        pid_t child = Spawn([&]() {
            TRegTransaction batch(hkCurrentUser);
            TRegKey tb;
            if (batch.Root().OpenKey(kTb, tb)) return 1;
            tb.SetValue("A", "new");
            tb.SetValue("Padding", std::string(200000, 'p'));
            tb.SetValue("B", "new");
            SetRegistryFaultForTesting(c.fault);
            batch.Commit();
            return 2; // the fault should have ended the process
        });
        EXPECT_EQ(Reap(child), 99);
        TParsed p = ParseFile(hkCurrentUser);
        EXPECT_EQ(p.report.badLines, 0);
        EXPECT_EQ(Get(hkCurrentUser, kTb, "A"), c.expect);
        EXPECT_EQ(Get(hkCurrentUser, kTb, "B"), c.expect);
        EXPECT_TRUE(TakeRegistryDamage().empty());
        ASSERT_EQ(RegRoot(hkCurrentUser).DeleteKey("Software"), kErrSuccess); // not locked
    }
}

// SIGKILL at random moments of a writer saving a large hive in a loop: after every kill the hive
// reads cleanly, its two values agree, and its counter never goes back.
TEST_F(RegistryProcesses, SigkillAtRandomMomentsNeverLeavesAnUnreadableHive) {
    // The kills fall within a few saves' time, however fast this machine saves.
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Set(hkCurrentUser, kTb, "Padding", std::string(100000, 'p')), kErrSuccess);
    ASSERT_EQ(Set(hkCurrentUser, kTb, "Padding", std::string(100000, 'q')), kErrSuccess);
    auto save =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start) / 2;
    std::mt19937 rng(20240611);
    int last = -1, kills = 0;
    for (int round = 0; round < 20; ++round) {
        pid_t child = Spawn([]() {
            for (;;) {
                TRegTransaction batch(hkCurrentUser);
                TRegKey tb;
                std::string n = "0";
                if (batch.Root().CreateKey(kTb, tb)) return 1;
                tb.QueryValue("A", n);
                std::string next = std::to_string(std::stoi(n) + 1);
                tb.SetValue("A", next);
                tb.SetValue("B", next);
                if (batch.Commit()) return 2;
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int64_t>(0, 2 * save.count() + 1000)(rng)));
        kill(child, SIGKILL);
        int status = Reap(child);
        EXPECT_EQ(status, 1000 + SIGKILL);
        kills += status == 1000 + SIGKILL;
        TParsed p = ParseFile(hkCurrentUser);
        ASSERT_EQ(p.report.badLines, 0) << "round " << round;
        std::string a = Get(hkCurrentUser, kTb, "A"), b = Get(hkCurrentUser, kTb, "B");
        EXPECT_EQ(a, b);
        int now = a == "<missing>" ? -1 : std::stoi(a);
        EXPECT_GE(now, last);
        last = now;
        EXPECT_EQ(Get(hkCurrentUser, kTb, "Padding").size(), 100000u);
    }
    EXPECT_EQ(kills, 20);
    EXPECT_GT(last, 0); // the writer did get saves through between kills
    EXPECT_TRUE(TakeRegistryDamage().empty());
}

using RegistryDamage = WorkspaceTest;

// A damaged hive: readers get the readable values and change nothing; the file is copied aside once
// and the user told once; the first write keeps the readable part and adds the change.
TEST_F(RegistryDamage, ReadableValuesKeptFileCopiedAsideUserToldOnce) {
    std::string fixture = ReadBytes(std::string(HIVE_FIXTURES) + "/hive_garbage_lines.reg");
    std::string path = HiveFilePath(hkCurrentUser);
    WriteBytes(path, fixture);

    EXPECT_EQ(Get(hkCurrentUser, kTb, "AllowRun"), "0");
    EXPECT_EQ(Get(hkCurrentUser, kTb, "Orphan"), "<missing>");
    std::vector<TRegDamage> told = TakeRegistryDamage();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].hive, hkCurrentUser);
    EXPECT_EQ(told[0].hivePath, path);
    EXPECT_EQ(told[0].badLines, 5);
    EXPECT_EQ(told[0].firstBadLine, 2);
    EXPECT_EQ(fs::path(told[0].backupPath).parent_path(), fs::path(path).parent_path());
    EXPECT_EQ(fs::path(told[0].backupPath).filename().string().rfind("HKCU.damaged-", 0), 0u);
    EXPECT_EQ(ReadBytes(told[0].backupPath), fixture);
    std::string text = RegistryDamageText(told[0]);
    EXPECT_NE(text.find("5 lines"), std::string::npos) << text;
    EXPECT_NE(text.find(told[0].backupPath), std::string::npos) << text;
    EXPECT_EQ(ReadBytes(path), fixture); // reading changed nothing

    EXPECT_EQ(Get(hkCurrentUser, kTb, "AllowCopy"), "1");
    EXPECT_TRUE(TakeRegistryDamage().empty());
    EXPECT_EQ(Backups(hkCurrentUser).size(), 1u);

    ASSERT_EQ(Set(hkCurrentUser, kTb, "AllowEdit", "1"), kErrSuccess);
    TParsed p = ParseFile(hkCurrentUser);
    EXPECT_EQ(p.report.badLines, 0);
    EXPECT_EQ(Get(hkCurrentUser, kTb, "AllowEdit"), "1");
    EXPECT_EQ(Get(hkCurrentUser, kTb, "AllowRun"), "0");
    EXPECT_EQ(Get(hkCurrentUser, kTb + "\\Cabinet", "CabinetDir1"), "c:\\data");
    EXPECT_EQ(Backups(hkCurrentUser).size(), 1u);
    EXPECT_EQ(ReadBytes(told[0].backupPath), fixture);
    EXPECT_TRUE(TakeRegistryDamage().empty());
}

// A batch meets the damage first: the copy is made before the hive is replaced.
TEST_F(RegistryDamage, ABatchCopiesTheDamagedFileBeforeSaving) {
    std::string fixture = ReadBytes(std::string(HIVE_FIXTURES) + "/hive_truncated_mid_value.reg");
    WriteBytes(HiveFilePath(hkCurrentUser), fixture);
    TRegTransaction batch(hkCurrentUser);
    ASSERT_EQ(batch.Error(), kErrSuccess);
    std::vector<TRegDamage> told = TakeRegistryDamage();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(ReadBytes(told[0].backupPath), fixture);
    TRegKey tb;
    ASSERT_EQ(batch.Root().OpenKey(kTb, tb), kErrSuccess);
    ASSERT_EQ(tb.SetValue("FontName", "Arial"), kErrSuccess);
    ASSERT_EQ(batch.Commit(), kErrSuccess);
    EXPECT_EQ(Get(hkCurrentUser, kTb, "FontName"), "Arial");
    EXPECT_EQ(Get(hkCurrentUser, kTb, "AllowRun"), "0");
    EXPECT_EQ(ParseFile(hkCurrentUser).report.badLines, 0);
}

// Where no copy can be made, the damaged hive is never rewritten. (Root writes into read-only
// folders, so this runs as a normal user, in a workspace of that user.)
TEST_F(RegistryDamage, NoCopyMeansNoRewrite) {
    EXPECT_TRUE(RunAsNormalUser([] {
        TWorkspace own;
        std::string fixture = ReadBytes(std::string(HIVE_FIXTURES) + "/hive_zero_block.reg");
        std::string dir = HomeSubdir("registry");
        WriteBytes(HiveFilePath(hkCurrentUser), fixture);
        WriteBytes(dir + "/HKCU.lock", "");
        chmod(dir.c_str(), 0500);
        EXPECT_EQ(Get(hkCurrentUser, kTb, "AllowRun"), "0");
        std::vector<TRegDamage> told = TakeRegistryDamage();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].backupPath.empty());
        EXPECT_EQ(told[0].backupError, kErrAccessDenied);
        EXPECT_NE(RegistryDamageText(told[0]).find("will not be changed"), std::string::npos);
        EXPECT_EQ(Set(hkCurrentUser, kTb, "AllowRun", "1"), kErrAccessDenied);
        chmod(dir.c_str(), 0700);
        EXPECT_EQ(ReadBytes(HiveFilePath(hkCurrentUser)), fixture);
    }));
}
