// Saves that compress on several threads: the archive must come out byte for byte as the one-thread
// save writes it (with and without a password, stored and deflated items, a file that fails), the
// events must come in list order, and a cancelled save must leave the old archive as it was.
#include "ZipTestUtil.h"

#include "AbZipHelp.h"
#include "AbZipPool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

// Puts a repeatable random source and a worker count in place for one test.
struct TRepeatableSave {
    explicit TRepeatableSave(unsigned workers) : oldSource(AbRandomSource), oldWorkers(AbWorkerThreads) {
        AbWorkerThreads = workers;
        AbRandomSource = [gen = std::mt19937(1234)](unsigned char* bytes, size_t count) mutable {
            for (size_t i = 0; i < count; ++i)
                bytes[i] = (unsigned char)gen();
        };
    }
    ~TRepeatableSave() {
        AbRandomSource = oldSource;
        AbWorkerThreads = oldWorkers;
    }
    std::function<void(unsigned char*, size_t)> oldSource;
    unsigned oldWorkers;
};

struct TEvents {
    std::vector<std::string> failures;
    std::vector<std::pair<std::string, int>> progress; // item, percent
};

} // namespace

class ZipPool : public WorkspaceTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 40; ++i)
            ws.MakeFile("C:\\SRC\\t" + std::to_string(i) + ".txt",
                        TextBytes(1000 + 997 * size_t(i), unsigned(i)));
        ws.MakeFile("C:\\SRC\\empty.txt", "");
        ws.MakeFile("C:\\SRC\\noise.bin", RandomBytes(300000));                     // stored: does not shrink
        ws.MakeFile("C:\\SRC\\big.txt", TextBytes(TAbSavePool::MemoryPerItem + 5)); // spills to the swap file
        ws.MakeFile("C:\\SRC\\sub\\gone.txt", "removed before the save");
    }

    // Saves everything under C:\SRC into `zip` with `workers` threads; the archive's bytes.
    std::string Save(const std::string& zip, unsigned workers, const std::string& password, TEvents& events) {
        TRepeatableSave repeatable(workers);
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\SRC";
        kit.StoreOptions |= soRecurse;
        kit.Password = password;
        kit.SetFileName(zip);
        kit.AddMatching("*");
        fs::remove(ws.Host("C:\\SRC\\sub\\gone.txt"));
        kit.OnProcessItemFailure = [&](TAbObject*, TAbArchiveItem* item, TAbProcessType, TAbErrorClass, int) {
            events.failures.push_back(static_cast<TAbZipItem*>(item)->FileName);
        };
        kit.OnArchiveItemProgress = [&](TAbObject*, TAbArchiveItem* item, uint8_t p, bool&) {
            events.progress.emplace_back(static_cast<TAbZipItem*>(item)->FileName, p);
        };
        kit.SaveChanges();
        ws.MakeFile("C:\\SRC\\sub\\gone.txt", "removed before the save");
        return ws.ReadFile(zip);
    }
};

TEST_F(ZipPool, ThreadsWriteTheSameBytesAsOneThread) {
    for (const std::string password : {"", "Tulip"}) {
        TEvents one, many;
        const std::string serial = Save("C:\\ONE.ZIP", 1, password, one);
        const std::string pooled = Save("C:\\MANY.ZIP", 3, password, many);
        EXPECT_EQ(serial.size(), pooled.size()) << password;
        EXPECT_TRUE(serial == pooled) << "the archives differ, password '" << password << "'";
        EXPECT_EQ(many.failures, std::vector<std::string>{"sub/gone.txt"});
        EXPECT_EQ(one.failures, many.failures);

        // Progress comes item by item in list order and each item that has bytes reaches 100.
        std::vector<std::string> order;
        for (auto& [name, percent] : many.progress)
            if (order.empty() || order.back() != name) order.push_back(name);
        std::vector<std::string> once = order;
        std::sort(once.begin(), once.end());
        EXPECT_EQ(std::unique(once.begin(), once.end()), once.end()) << "an item's progress was interrupted";
        for (auto it = many.progress.begin(); it != many.progress.end(); ++it)
            if (std::next(it) == many.progress.end() || std::next(it)->first != it->first) {
                EXPECT_EQ(it->second, 100) << it->first;
            }

        TAbZipKit check;
        check.Password = password;
        check.SetFileName("C:\\MANY.ZIP");
        check.BaseDirectory = "C:\\OUT" + password;
        check.ExtractOptions = eoCreateDirs | eoRestorePath;
        check.ExtractMatching("*");
        for (const char* f : {"big.txt", "noise.bin", "t39.txt", "empty.txt"})
            EXPECT_EQ(ws.ReadFile("C:\\OUT" + password + "\\" + f), ws.ReadFile(std::string("C:\\SRC\\") + f))
                << f;
    }
    EXPECT_EQ(RunCmd("unzip -P Tulip -tq " + ws.Host("C:\\MANY.ZIP")), 0);
}

TEST_F(ZipPool, ACancelledSaveLeavesTheOldArchive) {
    TEvents first;
    const std::string old = Save("C:\\KEEP.ZIP", 3, "", first);
    ws.MakeFile("C:\\NEW\\a.txt", TextBytes(400000, 3));
    ws.MakeFile("C:\\NEW\\b.txt", TextBytes(400000, 4));
    ws.MakeFile("C:\\NEW\\c.txt", TextBytes(400000, 5));
    TRepeatableSave repeatable(3);
    std::vector<std::string> seen;
    TAbZipKit kit;
    kit.SetFileName("C:\\KEEP.ZIP");
    kit.BaseDirectory = "C:\\NEW";
    kit.AddMatching("*.txt");
    kit.OnArchiveItemProgress = [&](TAbObject*, TAbArchiveItem* item, uint8_t p, bool& abort) {
        seen.push_back(static_cast<TAbZipItem*>(item)->FileName);
        abort = seen.back() == "b.txt" && p > 0;
    };
    EXPECT_THROW(kit.SaveChanges(), EAbUserAbort);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "b.txt");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "c.txt"), 0) << "c.txt reported before b.txt was done";
    EXPECT_TRUE(ws.ReadFile("C:\\KEEP.ZIP") == old);
    std::vector<std::string> left;
    for (auto& e : fs::directory_iterator(ws.Host("C:\\")))
        if (e.is_regular_file()) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"KEEP.ZIP"}) << "a temporary file was left";
}

// Extraction on several threads: the same files, questions and failures, in the same order, as the
// one-thread extraction; a cancel leaves nothing of the items after the one cancelled.
class ZipExtractPool : public ZipPool {
protected:
    void SetUp() override {
        ZipPool::SetUp();
        TEvents events;
        Save("C:\\ALL.ZIP", 3, "Tulip", events);
        // A damaged item in the middle: its CRC check fails.
        TAbZipKit kit;
        kit.SetFileName("C:\\ALL.ZIP");
        const int at = kit.Archive()->FindFile("t20.txt");
        ASSERT_GE(at, 0);
        const uint64_t data = kit.ItemAt(at)->RelativeOffset + 30 + 7 + 20; // header, name, part of the data
        for (int i = 0; i < kit.ItemCount(); ++i)
            if (kit.ItemAt(i)->CompressedSize > 0) listed.push_back(kit.ItemAt(i)->FileName);
        kit.SetFileName("");
        std::string bytes = ws.ReadFile("C:\\ALL.ZIP");
        bytes[data] = char(bytes[data] ^ 0x55);
        ws.MakeFile("C:\\ALL.ZIP", bytes);
    }

    std::vector<std::string> listed; // the items with data, in list order

    struct TRun {
        std::vector<std::string> failures, questions;
    };
    // Extracts everything into `folder`, which holds an older `older`, with `workers` threads.
    TRun Extract(const std::string& folder, unsigned workers, const std::string& older,
                 const std::string& cancelAt = {}) {
        ws.MakeFile(folder + "\\" + older, "older");
        TRepeatableSave threads(workers);
        TRun run;
        TAbZipKit kit;
        kit.Password = "Tulip";
        kit.SetFileName("C:\\ALL.ZIP");
        kit.BaseDirectory = folder;
        kit.ExtractOptions = eoCreateDirs | eoRestorePath;
        kit.OnProcessItemFailure = [&](TAbObject*, TAbArchiveItem* item, TAbProcessType, TAbErrorClass, int) {
            run.failures.push_back(static_cast<TAbZipItem*>(item)->FileName);
        };
        kit.OnConfirmOverwrite = [&](std::string& name, bool& confirm) {
            run.questions.push_back(name.substr(folder.size()));
            confirm = true;
        };
        kit.OnArchiveItemProgress = [&](TAbObject*, TAbArchiveItem* item, uint8_t, bool& abort) {
            abort = static_cast<TAbZipItem*>(item)->FileName == cancelAt;
        };
        if (cancelAt.empty()) {
            kit.ExtractMatching("*");
        } else {
            EXPECT_THROW(kit.ExtractMatching("*"), EAbUserAbort);
        }
        return run;
    }
    std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(ws.Host(folder)))
            if (e.is_regular_file()) names.push_back(fs::relative(e.path(), ws.Host(folder)).string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ZipExtractPool, ThreadsWriteWhatOneThreadWrites) {
    const TRun one = Extract("C:\\ONE", 1, "t5.txt");
    const TRun many = Extract("C:\\MANY", 3, "t5.txt");
    EXPECT_EQ(many.failures, std::vector<std::string>{"t20.txt"});
    EXPECT_EQ(one.failures, many.failures);
    EXPECT_EQ(many.questions, std::vector<std::string>{"\\t5.txt"});
    EXPECT_EQ(one.questions, many.questions);
    const std::vector<std::string> files = Files("C:\\ONE");
    EXPECT_EQ(files, Files("C:\\MANY"));
    EXPECT_EQ(std::count(files.begin(), files.end(), "t20.txt"), 0) << "the damaged item left a file";
    for (const std::string& f : files)
        EXPECT_EQ(ws.ReadFile("C:\\MANY\\" + f), ws.ReadFile("C:\\SRC\\" + f)) << f;
}

TEST_F(ZipExtractPool, ACancelLeavesNothingOfTheLaterItems) {
    // Cancelled at the third item; the last item replaces an older file, which must stay as it was.
    ASSERT_GT(listed.size(), 10u);
    const std::string older = listed.back();
    ASSERT_EQ(older.find('/'), std::string::npos);
    Extract("C:\\CUT", 3, older, listed[2]);
    EXPECT_EQ(ws.ReadFile("C:\\CUT\\" + older), "older");
    std::vector<std::string> expected = {listed[0], listed[1], older};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files("C:\\CUT"), expected);
}
