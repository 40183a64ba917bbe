// Spanned sets on removable disks. Drive A: is a removable folder; "inserting a disk" is the test
// replacing that folder's contents when the engine asks for it.
#include "PeerTools.h"
#include "ZipTestUtil.h"

#include "Drives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Disks kept outside the drive; the one asked for is copied in as the archive file.
struct TDiskShelf {
    std::vector<std::string> disks; // host paths, disk 1 first
    std::string slot;               // host path of the archive on A:
    std::vector<int> asked;         // disk numbers asked for (0: the last disk)
    void Insert(size_t index) {
        fs::remove(slot);
        fs::copy_file(disks.at(index), slot);
    }
    void Attach(TAbZipKit& kit) {
        kit.OnRequestLastDisk = [this](TAbObject*, bool&) {
            asked.push_back(0);
            Insert(disks.size() - 1);
        };
        kit.OnRequestNthDisk = [this](TAbObject*, uint8_t n, bool& abort) {
            asked.push_back(n);
            if (n == 0 || n > disks.size())
                abort = true;
            else
                Insert(n - 1);
        };
    }
};

std::map<std::string, std::string> ReadAll(TAbZipKit& kit) {
    std::map<std::string, std::string> out;
    for (int i = 0; i < kit.ItemCount(); ++i)
        if (!kit.ItemAt(i)->IsDirectory())
            out[kit.ItemAt(i)->FileName] = ItemBytes(*kit.Archive(), kit.ItemAt(i));
    return out;
}

} // namespace

class ZipSpan : public WorkspaceTest {};

// Writing to a small removable disk: each full disk is swapped for a blank one, labelled in turn;
// the set then reads back through the disk requests, and cannot be changed.
TEST_F(ZipSpan, WritesAcrossBlankDisksAndReadsBack) {
    std::map<std::string, std::string> files = {
        {"a.bin", RandomBytes(900000, 1)}, {"b.bin", RandomBytes(700000, 2)}, {"c.txt", TextBytes(80000)}};
    for (const auto& [name, bytes] : files)
        ws.MakeFile("C:\\SRC\\" + name, bytes);
    ws.MakeDir("C:\\DISKS");
    TDiskShelf shelf;
    shelf.slot = ws.Host("A:\\SET.ZIP");
    std::vector<std::string> labels;
    {
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\SRC";
        kit.SetFileName("A:\\SET.ZIP");
        kit.AddMatching("*");
        kit.OnRequestBlankDisk = [&](TAbObject*, bool&) {
            Plat::TVolumeInfo info;
            Plat::GetVolumeInformation('A', info);
            labels.push_back(info.label);
            std::string kept = ws.Host("C:\\DISKS") + "/disk" + std::to_string(shelf.disks.size() + 1);
            fs::rename(shelf.slot, kept);
            shelf.disks.push_back(kept);
        };
        kit.SaveChanges();
        Plat::TVolumeInfo info;
        Plat::GetVolumeInformation('A', info);
        labels.push_back(info.label);
    }
    std::string last = ws.Host("C:\\DISKS") + "/disk" + std::to_string(shelf.disks.size() + 1);
    fs::copy_file(shelf.slot, last);
    shelf.disks.push_back(last);
    ASSERT_GE(shelf.disks.size(), 2u);
    for (size_t i = 0; i < labels.size(); ++i) {
        char want[32];
        std::snprintf(want, sizeof want, "PKBACK# %03zu", i + 1);
        EXPECT_EQ(labels[i], want);
    }
    for (const std::string& d : shelf.disks)
        EXPECT_LE(fs::file_size(d), 1457664u);

    // Read back, starting from the first disk as a user would insert it.
    shelf.Insert(0);
    TAbZipKit kit;
    shelf.Attach(kit);
    kit.SetFileName("A:\\SET.ZIP");
    EXPECT_TRUE(kit.Archive()->IsSpanned());
    EXPECT_EQ(ReadAll(kit), files);
    EXPECT_FALSE(shelf.asked.empty());
    kit.DeleteMatching("c.txt");
    EXPECT_THROW(kit.SaveChanges(), EAbZipSpanOverwrite);
    kit.OnConfirmSave = [](TAbObject*, bool& confirm) { confirm = false; }; // closing must not try again
}

// With nobody to ask for the next disk, a save that needs one stops instead of writing the next
// part over the disk that is in the drive.
TEST_F(ZipSpan, WithoutADiskHandlerASpanningSaveStops) {
    ws.MakeFile("C:\\SRC\\big.bin", RandomBytes(2000000, 3));
    TAbZipKit kit;
    kit.BaseDirectory = "C:\\SRC";
    kit.SetFileName("A:\\SET.ZIP");
    kit.AddMatching("*");
    EXPECT_THROW(kit.SaveChanges(), EAbUserAbort);
    kit.OnConfirmSave = [](TAbObject*, bool& confirm) { confirm = false; };
}

// A split set written by Info-ZIP (zip -s) reads through the disk events, piece by piece.
TEST_F(ZipSpan, ReadsInfoZipSplitSets) {
    REQUIRE_PEER_TOOLS("zip");
    std::map<std::string, std::string> files = {
        {"big.bin", RandomBytes(200000, 4)}, {"notes.txt", TextBytes(150000)}, {"small.txt", "small"}};
    for (const auto& [name, bytes] : files)
        ws.MakeFile("C:\\SRC\\" + name, bytes);
    ws.MakeDir("C:\\SPLIT");
    const std::string split = ws.Host("C:\\SPLIT");
    ASSERT_EQ(RunCmd("cd " + ws.Host("C:\\SRC") + " && zip -q -s 64k " + split +
                     "/set.zip big.bin notes.txt small.txt"),
              0);
    TDiskShelf shelf;
    shelf.slot = ws.Host("A:\\SET.ZIP");
    for (int i = 1; fs::exists(split + "/set.z" + (i < 10 ? "0" : "") + std::to_string(i)); ++i)
        shelf.disks.push_back(split + "/set.z" + (i < 10 ? "0" : "") + std::to_string(i));
    shelf.disks.push_back(split + "/set.zip");
    ASSERT_GE(shelf.disks.size(), 3u);
    shelf.Insert(0);
    std::ifstream first(shelf.slot, std::ios::binary);
    char sig[4];
    first.read(sig, 4);
    EXPECT_EQ(std::string(sig, 4), "PK\x07\x08");
    TAbZipKit kit;
    shelf.Attach(kit);
    kit.SetFileName("A:\\SET.ZIP");
    EXPECT_EQ(shelf.asked.front(), 0); // the last disk first
    EXPECT_EQ(ReadAll(kit), files);
    // Extraction to disk asks for the disks it needs, too.
    kit.BaseDirectory = "C:\\OUT";
    TFailures failures;
    failures.Attach(kit);
    kit.ExtractMatching("*");
    EXPECT_TRUE(failures.list.empty());
    for (const auto& [name, bytes] : files)
        EXPECT_EQ(ws.ReadFile("C:\\OUT\\" + name), bytes);
    // Refusing a disk stops the work with a user abort, reported per item.
    kit.OnRequestNthDisk = [](TAbObject*, uint8_t, bool& abort) { abort = true; };
    shelf.Insert(shelf.disks.size() - 1);
    kit.BaseDirectory = "C:\\OUT2";
    EXPECT_THROW(kit.ExtractMatching("big.bin"), EAbUserAbort);
    EXPECT_FALSE(ws.Exists("C:\\OUT2\\big.bin"));
}
