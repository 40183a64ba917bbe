/*
 * Tests TChangeNotification, which watches the direct entries of one folder named by a drive path
 * and reports through Wait whether they changed. Each test opens a notification on a workspace
 * folder, changes the host folder directly, then checks Wait's result: Signalled, TimedOut or
 * Failed. A signal stays set until Rearm; a folder that is removed signals once and then makes
 * Wait fail. Cancel, called from another thread, makes Wait return TimedOut until ResetCancel, and
 * Open refuses paths that are missing or are not folders, each with its own code.
 */
#include "ChangeNotify.h"

#include "Workspace.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <chrono>
#include <thread>

using namespace Plat;
namespace fs = std::filesystem;

namespace {
// All five change filters together, so every kind of change in the cases below is watched.
constexpr uint32_t kAll = fnChangeFileName | fnChangeDirName | fnChangeAttributes | fnChangeSize | fnChangeLastWrite;
}

TEST_F(WorkspaceTest, ChangeNotificationSignalsChangesOfDirectEntries) {
    std::string dir = ws.MakeDir("C:\\W");
    ws.MakeFile("C:\\W\\old.txt", "x");
    ws.MakeDir("C:\\W\\Sub");
    // The cases run in order on the same folder and depend on each other: "rename" needs old.txt,
    // "move out" needs new.txt from "create", and "delete" needs renamed.txt, so reordering them
    // breaks later cases.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool signals;
    } cases[] = {
        {"nothing", [] {}, false},
        {"create", [&] { std::ofstream(dir + "/new.txt") << "n"; }, true},
        {"write", [&] { std::ofstream(dir + "/old.txt", std::ios::app) << "more"; }, true},
        {"chmod", [&] { chmod((dir + "/old.txt").c_str(), 0444); }, true},
        {"rename", [&] { fs::rename(dir + "/old.txt", dir + "/renamed.txt"); }, true},
        {"inside a subfolder", [&] { std::ofstream(dir + "/Sub/deep.txt") << "d"; }, false},
        {"subfolder renamed", [&] { fs::rename(dir + "/Sub", dir + "/Sub2"); }, true},
        {"move out", [&] { fs::rename(dir + "/new.txt", ws.Root() + "/c/moved.txt"); }, true},
        {"delete", [&] { fs::remove(dir + "/renamed.txt"); }, true},
    };
    for (const Case& c : cases) {
        TChangeNotification n;
        // A fresh notification is opened for each case before its change, so only that case's
        // change can signal it.
        ASSERT_EQ(n.Open("C:\\W", kAll), kErrSuccess) << c.what;
        c.change();
        // A quiet case waits only 50 ms, so a change that signals later than that would pass
        // unnoticed; a case that should signal may take up to 2000 ms.
        TWaitResult got = n.Wait(c.signals ? 2000 : 50);
        EXPECT_EQ(got, c.signals ? TWaitResult::Signalled : TWaitResult::TimedOut) << c.what;
    }
}

TEST_F(WorkspaceTest, ChangeNotificationRearmsAndEndsWhenTheFolderGoes) {
    std::string dir = ws.MakeDir("C:\\Gone");
    TChangeNotification n;
    // The lower-case path still opens C:\Gone, so drive paths match without regard to case.
    ASSERT_EQ(n.Open("c:\\gone", kAll), kErrSuccess);
    std::ofstream(dir + "/a") << "a";
    ASSERT_EQ(n.Wait(2000), TWaitResult::Signalled);
    EXPECT_EQ(n.Wait(0), TWaitResult::Signalled); // stays signalled until rearmed
    n.Rearm();
    EXPECT_EQ(n.Wait(20), TWaitResult::TimedOut);
    // Removing the watched folder itself signals; after the rearm, nothing is left to watch, so
    // Wait returns Failed.
    fs::remove_all(dir);
    EXPECT_EQ(n.Wait(2000), TWaitResult::Signalled);
    n.Rearm();
    EXPECT_EQ(n.Wait(20), TWaitResult::Failed);
}

TEST_F(WorkspaceTest, ChangeNotificationRefusesWhatIsNoFolder) {
    ws.MakeFile("C:\\f.txt");
    TChangeNotification n;
    EXPECT_EQ(n.Open("C:\\missing", kAll), kErrFileNotFound);
    EXPECT_EQ(n.Open("C:\\missing\\deeper", kAll), kErrPathNotFound);
    EXPECT_EQ(n.Open("C:\\f.txt", kAll), kErrDirectory);
    // Q: is not in the workspace's drive table, so its root counts as a missing path.
    EXPECT_EQ(n.Open("Q:\\", kAll), kErrPathNotFound);
    // The failed Opens leave the object closed, and Wait on a closed notification returns Failed
    // at once instead of blocking.
    EXPECT_FALSE(n.IsOpen());
    EXPECT_EQ(n.Wait(0), TWaitResult::Failed);
}

TEST_F(WorkspaceTest, ChangeNotificationWaitCanBeCancelledFromAnotherThread) {
    ws.MakeDir("C:\\Quiet");
    TChangeNotification n;
    ASSERT_EQ(n.Open("C:\\Quiet", kAll), kErrSuccess);
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        n.Cancel();
    });
    auto t0 = std::chrono::steady_clock::now();
    // Cancel after 50 ms ends this 10-second wait with TimedOut; the check below shows it ended
    // well before 5 s.
    EXPECT_EQ(n.Wait(10000), TWaitResult::TimedOut);
    canceller.join();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(n.Wait(10000), TWaitResult::TimedOut); // stays cancelled...
    n.ResetCancel();
    EXPECT_EQ(n.Wait(20), TWaitResult::TimedOut); // ...until reset: a real wait again
    std::ofstream(ws.Host("C:\\Quiet") + "/x") << "x";
    EXPECT_EQ(n.Wait(2000), TWaitResult::Signalled);
}
