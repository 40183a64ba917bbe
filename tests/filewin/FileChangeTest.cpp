#include "FileChange.h"

#include "Wait.h"
#include "Workspace.h"
#include "listcore/FileListModel.h"

#include <QObject>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

// A list that counts its reads from the disk.
class TCountingList : public TFileListModel {
public:
    bool CanRead() const override {
        ++reads;
        return !holdFolder;
    }
    void ListChanged() override {
        // Runs once, right after the first re-read that the watcher asked for.
        if (afterRead && reads > 0) std::exchange(afterRead, nullptr)();
    }
    mutable int reads = 0;
    std::function<void()> afterRead;
    bool holdFolder = false; // counts reads but skips them, so the list keeps its folder
};

class FileChangeTest : public WorkspaceTest {
protected:
    void SetUp() override {
        dir = ws.MakeDir("C:\\Watched");
        ws.MakeDir("C:\\Watched\\Sub");
        list.SetDirectory("C:\\Watched");
        list.reads = 0;
    }
    bool Listed(const std::string& name) const {
        for (int i = 0; i < list.Count(); ++i)
            if (list.EntryPath(i).ends_with("\\" + name)) return true;
        return false;
    }
    // A change made from outside after a pause longer than the watcher's folding of bursts, waited
    // for until the list shows it: the positive signal after which an unwanted read would have come.
    void Marker(const std::string& name) {
        ProcessEventsFor(100);
        std::ofstream(dir + "/" + name) << "m";
        ASSERT_TRUE(WaitFor([&] { return Listed(name); })) << name << " never listed";
        ASSERT_TRUE(DrainQueued(&context));
    }

    std::string dir;
    TCountingList list;
    QObject context;
};

} // namespace

TEST_F(FileChangeTest, AChangeRereadsOnceAndStartsAFreshWatcher) {
    TDirectoryWatch watch(&list, &context);
    watch.WatchDirectoryForChanges();
    auto first = watch.CurrentLink();
    ASSERT_TRUE(first);
    std::ofstream(dir + "/new.txt") << "x";
    ASSERT_TRUE(WaitFor([&] { return list.reads == 1 && watch.CurrentLink() != first; }))
        << list.reads << " " << first->Ended << " " << (watch.CurrentLink() == first);
    EXPECT_TRUE(first->Ended);
    EXPECT_TRUE(watch.Watching());
    EXPECT_TRUE(Listed("new.txt"));

    // The fresh watcher sees the next change, and the first change was read once only.
    Marker("second.txt");
    EXPECT_EQ(list.reads, 2);
}

TEST_F(FileChangeTest, AChangeRightAfterTheReReadIsNotLost) {
    // A change made after the re-read but before the next watcher starts is seen by that watcher.
    TDirectoryWatch watch(&list, &context);
    watch.WatchDirectoryForChanges();
    list.afterRead = [&] { std::ofstream(dir + "/two.txt") << "2"; };
    std::ofstream(dir + "/one.txt") << "1";
    ASSERT_TRUE(WaitFor([&] { return list.reads == 2; })) << list.reads;
    EXPECT_TRUE(Listed("two.txt"));
}

TEST_F(FileChangeTest, ChangesInsideASubfolderAreNotWatched) {
    TDirectoryWatch watch(&list, &context);
    watch.WatchDirectoryForChanges();
    auto first = watch.CurrentLink();
    std::ofstream(dir + "/Sub/deep.txt") << "x";
    Marker("marker.txt");
    EXPECT_EQ(list.reads, 1); // the marker's read only
    EXPECT_TRUE(first->Ended);
}

TEST_F(FileChangeTest, TheProgramsOwnChangeCausesNoExtraRead) {
    TDirectoryWatch watch(&list, &context);
    watch.WatchDirectoryForChanges();
    // What the rename button does: stop, change, re-read, watch again.
    watch.Stop();
    fs::rename(dir + "/Sub", dir + "/Renamed");
    list.ReloadList();
    watch.WatchDirectoryForChanges();
    Marker("marker.txt");
    EXPECT_EQ(list.reads, 2); // the program's own read and the marker's
}

TEST_F(FileChangeTest, DeletingTheWatchedFolderEndsWatching) {
    // (A list whose folder vanished may move elsewhere when it re-reads; this one keeps its folder
    // so that the owner's check of the folder is what is tested.)
    list.holdFolder = true;
    TDirectoryWatch watch(&list, &context);
    watch.WatchDirectoryForChanges();
    fs::remove_all(dir);
    ASSERT_TRUE(WaitFor([&] { return list.reads >= 1 && !watch.Watching(); }));
    ASSERT_TRUE(DrainQueued(&context));
    EXPECT_FALSE(watch.Watching());
    EXPECT_EQ(list.Directory(), "C:\\Watched");
}

TEST_F(FileChangeTest, AFolderRemovedAndMadeAgainIsStillFollowed) {
    TDirectoryWatch watch(&list, &context);
    watch.WatchDirectoryForChanges();
    fs::remove_all(dir);
    fs::create_directory(dir);
    ASSERT_TRUE(WaitFor([&] { return list.reads >= 1 && watch.Watching() && !watch.CurrentLink()->Ended; }))
        << "reads " << list.reads << ", watching " << watch.Watching();
    EXPECT_EQ(list.Directory(), "C:\\Watched");
    EXPECT_FALSE(Listed("Sub"));
    // The window goes on following the new folder, change after change.
    for (const char* name : {"fresh.txt", "later.txt"}) {
        std::ofstream(dir + "/" + name) << "x";
        EXPECT_TRUE(WaitFor([&] { return Listed(name); })) << name;
    }
}

TEST_F(FileChangeTest, AStoppedWatcherEndsQuicklyAndQuietly) {
    int done = 0;
    auto link = TFileChangeThread::Start("C:\\Watched", &list, &context, [&] { ++done; });
    ProcessEventsFor(50);
    auto t0 = std::chrono::steady_clock::now();
    link->RequestStop();
    ASSERT_TRUE(WaitFor([&] { return link->Ended.load(); }, 1000));
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // A stop request wakes the thread at once; allow for a busy machine.
    EXPECT_LT(ms, 500);
    // The thread has ended: whatever it posted is queued before this marker.
    std::ofstream(dir + "/after.txt") << "x";
    ASSERT_TRUE(DrainQueued(&context));
    EXPECT_EQ(done, 0);
    EXPECT_EQ(list.reads, 0);
}

TEST_F(FileChangeTest, AWatcherThatCannotWatchEndsAtOnceWithItsNotification) {
    // A watcher on a file fails at once and says so; its owner (ThreadDone) then gives up.
    ws.MakeFile("C:\\plain.txt");
    int done = 0;
    auto link = TFileChangeThread::Start("C:\\plain.txt", nullptr, &context, [&] { ++done; });
    ASSERT_TRUE(WaitFor([&] { return done == 1; }, 2000));
    EXPECT_TRUE(link->Failed);
}

TEST_F(FileChangeTest, ClosingTheOwnerWhileAWatcherWaitsIsSafe) {
    std::shared_ptr<TFileChangeLink> link;
    {
        auto owner = std::make_unique<QObject>();
        TDirectoryWatch watch(&list, owner.get());
        watch.WatchDirectoryForChanges();
        link = watch.CurrentLink();
    } // the window closes: watcher stopped, context gone
    ASSERT_TRUE(WaitFor([&] { return link->Ended.load(); }, 1000));
    std::ofstream(dir + "/late.txt") << "x";
    ASSERT_TRUE(DrainQueued(&context));
    EXPECT_EQ(list.reads, 0);
}
