// Split sets: the table, the names and piece sizes, writing a set (to a fixed drive and across the
// disks of a removable one), and rejoining it in-process, including what a missing, short or
// damaged piece does.
#include "SplitSet.h"
#include "Rejoin.h"

#include "CipherTestUtil.h"
#include "Drives.h"
#include "InOutError.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// A split that answers from the test: disks are "inserted" by the test's callback.
struct TScriptedSplitUi : TSplitUi {
    // When unset, NextDisk declines every request.
    std::function<bool(const TDiskRequest&)> OnDisk;
    std::vector<TDiskRequest> Asked;
    // CancelAtPump makes the Pump call of that number return false. At -1 it never fires, since
    // Pumps starts at 0 and only rises.
    int Pumps = 0, CancelAtPump = -1;
    std::set<std::string> Statuses;
    bool Pump(const std::string& status) override {
        // Keeps the text up to the first colon, so "Writing BIG.0012: …" is stored as "Writing
        // BIG.0012". Without a colon, find gives npos and the whole text is kept.
        Statuses.insert(status.substr(0, status.find(':')));
        return ++Pumps != CancelAtPump;
    }
    bool NextDisk(const TDiskRequest& r) override {
        Asked.push_back(r);
        return OnDisk ? OnDisk(r) : false;
    }
};

// A rejoin that answers from the test.
struct TScriptedRejoinUi : TRejoinUi {
    std::function<bool(const std::string& name, const std::string& problem, std::string& folder)> OnPiece;
    std::vector<std::string> Problems, Reports, Runs;
    bool AskDestination(const TSplitTable&, std::string&) override { return false; }
    // The problem is recorded before OnPiece runs, so OnPiece sees its own call counted in
    // Problems. Without OnPiece every piece request is declined.
    bool AskPiece(const std::string& name, int, int, const std::string& problem,
                  std::string& folder) override {
        Problems.push_back(problem);
        return OnPiece ? OnPiece(name, problem, folder) : false;
    }
    // Always true, so a rejoin is never cancelled through progress.
    bool Progress(uint64_t, uint64_t) override { return true; }
    void Report(const std::string& text, bool) override { Reports.push_back(text); }
    void Run(const std::string& path) override { Runs.push_back(path); }
};

class SplitSetTest : public WorkspaceTest {
protected:
    // A small stand-in for Jointack.exe: the engine copies whatever the stub is.
    std::string Stub() { return ws.MakeFile("C:\\PROG\\JOINTACK.EXE", "#!stub of the rejoiner\n"); }
    // Every job gets a fresh small stub and the C:\TEMP folder; `capacity` defaults to the
    // engine's default.
    TSplitJob Job(std::vector<std::string> files, std::string output,
                  uint64_t capacity = kSplitDefaultCapacity) {
        ws.MakeDir("C:\\TEMP");
        TSplitJob job;
        job.Files = std::move(files);
        job.Output = std::move(output);
        job.Capacity = capacity;
        job.StubHost = Stub();
        job.TempDir = "C:\\TEMP";
        return job;
    }
    // Sorted, so the comparisons do not depend on the order in which the directory is listed.
    std::vector<std::string> Listing(const std::string& winFolder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(ws.Host(winFolder)))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace

TEST(SplitNames, PieceNamesOutputNamesStoredNamesAndPieceSizes) {
    EXPECT_EQ(SplitPieceName("A:\\SETUP.EXE", 1), "A:\\SETUP.001");
    EXPECT_EQ(SplitPieceName("A:\\SETUP.EXE", 9), "A:\\SETUP.009");
    // The number follows "00", so 1 gives "001" but 10 gives "0010".
    EXPECT_EQ(SplitPieceName("A:\\SETUP.EXE", 10), "A:\\SETUP.0010");
    EXPECT_EQ(SplitPieceName("A:\\SETUP.EXE", 12), "A:\\SETUP.0012");
    // Only a dot after the last backslash counts as an extension.
    EXPECT_EQ(SplitPieceName("C:\\MY.DIR\\SET", 2), "C:\\MY.DIR\\SET.002");
    EXPECT_EQ(SplitOutputName("C:\\OUT\\Setup.Exe"), "C:\\OUT\\Setup.EXE");
    EXPECT_EQ(SplitOutputName("C:\\OUT\\PACK.BIN"), "C:\\OUT\\PACK.EXE");
    EXPECT_EQ(SplitOutputName("C:\\OUT.D\\PACK"), "C:\\OUT.D\\PACK.EXE");
    EXPECT_EQ(SplitStoredName("C:\\X\\" + std::string(40, 'n')), std::string(29, 'n'));
    // The two-byte character would straddle the 29-byte limit, so the cut falls before it, at 28
    // bytes.
    EXPECT_EQ(SplitStoredName("C:\\X\\" + std::string(28, 'n') + "\xC3\xA9" + "z"), std::string(28, 'n'))
        << "a name is not cut inside a character";
    // All three sizes are multiples of 1024: 19 × 1024, 1191 × 1024 and 976484 × 1024.
    EXPECT_EQ(SplitPieceSize(100000), 19456u);
    EXPECT_EQ(SplitPieceSize(1300000), 1219584u);
    EXPECT_EQ(SplitPieceSize(999999999), 999919616u);
}

TEST(SplitTable, EncodesAndDecodesAndRefusesDamagedTables) {
    TSplitTable t;
    // Each record is (name, offset, size); the offsets follow on without gaps, and the empty B.BIN
    // sits at 10.
    t.Files = {{"A.TXT", 0, 10}, {"B.BIN", 10, 0}, {"C.DAT", 10, 5}};
    t.RunChoice = 2;
    t.Pieces = 3;
    t.CompressedSize = 0x01020304;
    t.UncompressedSize = 15;
    const std::string bytes = EncodeSplitTable(t);
    // Each record takes 38 bytes, and the trailer takes 11.
    ASSERT_EQ(bytes.size(), 3 * 38 + 11u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x05"
                                              "A.TXT"));
    // A record is a length byte and a 29-byte name field, then the offset and the size, each 4
    // bytes little-endian: here 0 and 10.
    EXPECT_EQ(bytes.substr(30, 8), std::string("\0\0\0\0\x0A\0\0\0", 8));
    // Trailer: the file count (3), the run choice (2) and the piece count (3), one byte each, then
    // the compressed size (04 03 02 01) and the uncompressed size (15), each 4 bytes
    // little-endian.
    EXPECT_EQ(bytes.substr(bytes.size() - 11), std::string("\x03\x02\x03\x04\x03\x02\x01\x0F\0\0\0", 11));
    // The table is found from the end, so stub bytes in front do not matter.
    EXPECT_EQ(DecodeSplitTable("some stub bytes" + bytes), t);

    auto with = [&](auto change) {
        TSplitTable c = t;
        change(c);
        return EncodeSplitTable(c);
    };
    // Each case changes one field of the good table. "a.txt" clashes with "A.TXT", so names are
    // compared without regard to case. The offset 11 leaves a gap after the first two files, which
    // end at 10. Sixteen is not 10 + 0 + 5.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"too short", bytes.substr(1)},
        {"no files", std::string("\0\0\1\0\0\0\0\0\0\0\0", 11)},
        {"run choice beyond", with([](TSplitTable& c) { c.RunChoice = 4; })},
        {"climbing name", with([](TSplitTable& c) { c.Files[0].Name = ".."; })},
        {"folder in name", with([](TSplitTable& c) { c.Files[0].Name = "..\\EVIL.EXE"; })},
        {"empty name", with([](TSplitTable& c) { c.Files[0].Name = ""; })},
        {"twin names", with([](TSplitTable& c) { c.Files[2].Name = "a.txt"; })},
        {"gap", with([](TSplitTable& c) { c.Files[2].Offset = 11; })},
        {"sizes do not add up", with([](TSplitTable& c) { c.UncompressedSize = 16; })},
    };
    for (const auto& [what, tail] : bad) {
        SCOPED_TRACE(what);
        EXPECT_THROW(DecodeSplitTable(tail), ESplitError);
    }
}

// 49 = one 38-byte record plus the 11-byte trailer.
TEST_F(SplitSetTest, OneTenByteFileGivesTheStubWithA49ByteTableAndOnePiece) {
    ws.MakeFile("C:\\SRC\\TEN.TXT", "0123456789");
    TScriptedSplitUi ui;
    const TSplitResult r = WriteSplitSet(Job({"C:\\SRC\\TEN.TXT"}, "C:\\OUT\\SETUP.EXE"), ui);
    EXPECT_EQ(r.Pieces, std::vector<std::string>{"C:\\OUT\\SETUP.001"});
    const std::string exe = ws.ReadFile("C:\\OUT\\SETUP.EXE");
    const std::string stub = ws.ReadFile("C:\\PROG\\JOINTACK.EXE");
    ASSERT_EQ(exe.size(), stub.size() + 49);
    EXPECT_EQ(exe.substr(0, stub.size()), stub);
    const TSplitTable t = DecodeSplitTable(exe);
    EXPECT_EQ(t.Files, (std::vector<TSplitRecord>{{"TEN.TXT", 0, 10}}));
    EXPECT_EQ(t.RunChoice, 0);
    EXPECT_EQ(t.Pieces, 1);
    EXPECT_EQ(t.CompressedSize, ws.ReadFile("C:\\OUT\\SETUP.001").size());
    EXPECT_EQ(Listing("C:\\OUT"), (std::vector<std::string>{"SETUP.001", "SETUP.EXE"}));
    // The two temporary files are gone after a successful run.
    EXPECT_EQ(Listing("C:\\TEMP"), std::vector<std::string>{}) << "Split.Spt and Compress.Spt are gone";
    // The executable gets the owner's execute permission.
    EXPECT_NE(fs::status(ws.Host("C:\\OUT\\SETUP.EXE")).permissions() & fs::perms::owner_exec,
              fs::perms::none);
}

TEST_F(SplitSetTest, SmallDisksGiveFullPiecesTheTwelfthNamedDot0012AndARunChoiceAndNamesAreKept) {
    // Bytes that do not compress: about 12 pieces of 19456 bytes.
    ws.MakeFile("C:\\SRC\\NOISE.BIN", Pattern(11 * 19456 + 5000, 3));
    const std::string longName = "C:\\SRC\\" + std::string(36, 'L') + ".TXT";
    ws.MakeFile(longName, "long name");
    TScriptedSplitUi ui;
    // A capacity of 100000 gives pieces of 19456 bytes, so the uncompressible noise fills 11
    // pieces and spills into a twelfth.
    TSplitJob job = Job({"C:\\SRC\\NOISE.BIN", longName}, "C:\\OUT\\BIG.EXE", 100000);
    job.RunChoice = 2;
    const TSplitResult r = WriteSplitSet(job, ui);
    ASSERT_EQ(r.Pieces.size(), 12u);
    EXPECT_EQ(r.Pieces[11], "C:\\OUT\\BIG.0012");
    EXPECT_EQ(r.Pieces[9], "C:\\OUT\\BIG.0010");
    std::string joined;
    for (size_t i = 0; i < r.Pieces.size(); ++i) {
        const std::string piece = ws.ReadFile(r.Pieces[i]);
        // Every piece but the last is exactly full.
        if (i + 1 < r.Pieces.size()) {
            EXPECT_EQ(piece.size(), 19456u) << r.Pieces[i];
        }
        joined += piece;
    }
    const TSplitTable t = ReadSplitTable("C:\\OUT\\BIG.EXE");
    EXPECT_EQ(t.RunChoice, 2);
    EXPECT_EQ(t.Pieces, 12);
    EXPECT_EQ(t.CompressedSize, joined.size());
    // The 40-character name is stored as its first 29 characters, all 'L'.
    EXPECT_EQ(t.Files[1].Name, std::string(29, 'L'));
    EXPECT_TRUE(ui.Asked.empty()) << "a fixed drive asks for no disks";
    EXPECT_GT(ui.Pumps, 10) << "the work keeps the caller's window alive";
    EXPECT_TRUE(ui.Statuses.count("Packing NOISE.BIN") && ui.Statuses.count("Compressing") &&
                ui.Statuses.count("Writing BIG.0012"));

    // Rejoined beside the pieces: the 29-character name, and the chosen file to run.
    TScriptedRejoinUi back;
    ASSERT_EQ(RunRejoin("C:\\OUT\\BIG.EXE", "C:\\BACK", back), kRejoinOk) << back.Reports.back();
    EXPECT_TRUE(ws.ReadFile("C:\\BACK\\NOISE.BIN") == Pattern(11 * 19456 + 5000, 3));
    EXPECT_EQ(ws.ReadFile("C:\\BACK\\" + std::string(29, 'L')), "long name");
    // Run choice 2 picks the second listed file.
    EXPECT_EQ(back.Runs, std::vector<std::string>{"C:\\BACK\\" + std::string(29, 'L')});
}

// Refused in turn: two names that differ only by case, a folder, a capacity of 99999 (100000 is
// accepted elsewhere), a missing file (an EInOutError instead), 256 files (the table keeps the
// file count in one byte), and a stub that is not there.
TEST_F(SplitSetTest, RefusesWhatASetCannotHoldAndLeavesNothingOnCancel) {
    ws.MakeFile("C:\\SRC\\A\\SAME.TXT", "a");
    ws.MakeFile("C:\\SRC\\B\\same.txt", "b");
    ws.MakeDir("C:\\SRC\\FOLDER");
    TScriptedSplitUi ui;
    EXPECT_THROW(WriteSplitSet(Job({"C:\\SRC\\A\\SAME.TXT", "C:\\SRC\\B\\same.txt"}, "C:\\OUT\\S.EXE"), ui),
                 ESplitError);
    EXPECT_THROW(WriteSplitSet(Job({"C:\\SRC\\FOLDER"}, "C:\\OUT\\S.EXE"), ui), ESplitError);
    EXPECT_THROW(WriteSplitSet(Job({"C:\\SRC\\A\\SAME.TXT"}, "C:\\OUT\\S.EXE", 99999), ui), ESplitError);
    EXPECT_THROW(WriteSplitSet(Job({"C:\\SRC\\MISSING.TXT"}, "C:\\OUT\\S.EXE"), ui), EInOutError);
    std::vector<std::string> many;
    for (int i = 0; i < 256; ++i) {
        many.push_back("C:\\MANY\\F" + std::to_string(i));
        ws.MakeFile(many.back(), "x");
    }
    EXPECT_THROW(WriteSplitSet(Job(many, "C:\\OUT\\S.EXE"), ui), ESplitError);
    TSplitJob noStub = Job({"C:\\SRC\\A\\SAME.TXT"}, "C:\\OUT\\S.EXE");
    noStub.StubHost = ws.Root() + "/nowhere/Jointack.exe";
    try {
        WriteSplitSet(noStub, ui);
        ADD_FAILURE() << "no stub, yet a set";
    } catch (const ESplitError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Jointack.Exe file not found.", 0), 0u);
    }
    // None of the refused jobs created the output folder.
    EXPECT_FALSE(ws.Exists("C:\\OUT"));

    // Cancelled while the pieces are written: what this run wrote is gone, an older file stays.
    ws.MakeFile("C:\\SRC\\NOISE.BIN", Pattern(200000, 4));
    ws.MakeFile("C:\\OUT\\OLD.TXT", "older");
    ui.Pumps = 0;
    // The counter starts again from zero; the eighth Pump returns false, while the pieces are
    // being written.
    ui.CancelAtPump = 8;
    EXPECT_THROW(WriteSplitSet(Job({"C:\\SRC\\NOISE.BIN"}, "C:\\OUT\\S.EXE", 100000), ui),
                 EOperationCancelled);
    EXPECT_EQ(Listing("C:\\OUT"), std::vector<std::string>{"OLD.TXT"});
    EXPECT_EQ(Listing("C:\\TEMP"), std::vector<std::string>{});
}

// Across the disks of a removable drive A:: a new disk for each piece after the first, and the first
// piece on the second disk when the executable leaves too little room beside it; then rejoined with
// the disks inserted one after another as the rejoiner asks for them.
TEST_F(SplitSetTest, AcrossRemovableDisksAndBackWithTheDisksAskedForByName) {
    ws.MakeFile("C:\\SRC\\TEXT.TXT", WordText(900000, 1));
    ws.MakeFile("C:\\SRC\\NOISE.BIN", Pattern(500000, 2));
    ws.MakeFile("C:\\SRC\\EMPTY.DAT", "");
    const std::vector<std::string> files = {"C:\\SRC\\TEXT.TXT", "C:\\SRC\\EMPTY.DAT", "C:\\SRC\\NOISE.BIN"};
    // A disk of 1457664 bytes; pieces of 219136 bytes; the stand-in stub is made as large as the
    // free room of a disk less a little, so the first piece cannot go beside it.
    ws.MakeFile("A:\\JUNK.DAT", std::string(1457664 - 300000, 'j'));
    std::vector<std::string> disks; // host folders of the disks taken out, in order
    // Takes a disk out: moves the drive's host folder to a numbered shelf and leaves an empty A:
    // in its place, like a blank disk. Shelves are recorded in order.
    auto takeOut = [&] {
        const std::string shelf = ws.Root() + "/disk" + std::to_string(disks.size() + 1);
        fs::rename(ws.Host("A:\\"), shelf);
        fs::create_directory(ws.Host("A:\\"));
        disks.push_back(shelf);
    };
    TScriptedSplitUi ui;
    ui.OnDisk = [&](const TDiskRequest&) {
        takeOut();
        return true;
    };
    TSplitJob job = Job(files, "A:\\SET\\SETUP.EXE", 300000);
    // Replaces the small stub that Job made with 200000 bytes.
    std::ofstream(job.StubHost, std::ios::binary) << std::string(200000, 's');
    const TSplitResult r = WriteSplitSet(job, ui);
    // Shelves the last disk too, so `disks` holds every disk written, one more than the requests.
    takeOut();
    ASSERT_GE(r.Pieces.size(), 3u);
    // One request per piece: the first because SETUP.001 does not fit beside the executable, then
    // one for each later piece.
    ASSERT_EQ(ui.Asked.size(), r.Pieces.size());
    EXPECT_EQ(ui.Asked[0].Number, 1);
    EXPECT_NE(ui.Asked[0].Problem.find("SETUP.001 needs"), std::string::npos) << ui.Asked[0].Problem;
    EXPECT_EQ(ui.Asked[1].Number, 2);
    EXPECT_EQ(ui.Asked[1].Problem, "");
    EXPECT_EQ(ui.Asked[1].Path, "A:\\SET\\SETUP.002");
    EXPECT_TRUE(fs::exists(disks[0] + "/SET/SETUP.EXE"));
    EXPECT_FALSE(fs::exists(disks[0] + "/SET/SETUP.001"));
    EXPECT_TRUE(fs::exists(disks[1] + "/SET/SETUP.001"));
    EXPECT_TRUE(fs::exists(disks[2] + "/SET/SETUP.002"));
    for (const std::string& d : disks)
        EXPECT_FALSE(fs::exists(d + "/JUNK.DAT") && d != disks[0]);

    // Back: disk 1 in the drive; each missing piece is asked for by name and its disk inserted.
    auto insert = [&](size_t n) {
        fs::remove_all(ws.Host("A:\\"));
        fs::copy(disks.at(n), ws.Host("A:\\"), fs::copy_options::recursive);
    };
    insert(0);
    TScriptedRejoinUi back;
    std::vector<std::string> askedFor;
    // The n-th request inserts disks[n]: the first asks for SETUP.001 and gets disk 2, where that
    // piece lies.
    back.OnPiece = [&](const std::string& name, const std::string&, std::string&) {
        askedFor.push_back(name);
        insert(askedFor.size());
        return true;
    };
    ASSERT_EQ(RunRejoin("A:\\SET\\SETUP.EXE", "C:\\BACK", back), kRejoinOk) << back.Reports.back();
    EXPECT_EQ(askedFor.front(), "SETUP.001");
    EXPECT_EQ(askedFor.size(), r.Pieces.size());
    for (const std::string& f : files)
        EXPECT_TRUE(ws.ReadFile("C:\\BACK\\" + f.substr(7)) == ws.ReadFile(f)) << f;
}

TEST_F(SplitSetTest, AMissingShortOrDamagedPieceIsNamedAndNothingIsWritten) {
    ws.MakeFile("C:\\SRC\\NOISE.BIN", Pattern(60000, 5));
    ws.MakeFile("C:\\SRC\\TEXT.TXT", WordText(200000, 2));
    TScriptedSplitUi ui;
    // 260000 bytes, part noise and part text, at capacity 100000 give at least four pieces of
    // 19456 bytes.
    WriteSplitSet(Job({"C:\\SRC\\NOISE.BIN", "C:\\SRC\\TEXT.TXT"}, "C:\\SET\\S.EXE", 100000), ui);
    ASSERT_TRUE(ws.Exists("C:\\SET\\S.004"));
    const std::string piece2 = ws.ReadFile("C:\\SET\\S.002");

    // Missing: asked for by name; giving up writes nothing.
    fs::rename(ws.Host("C:\\SET\\S.002"), ws.Root() + "/S.002");
    TScriptedRejoinUi ui1;
    // Without OnPiece the request is declined, so the rejoin ends cancelled.
    EXPECT_EQ(RunRejoin("C:\\SET\\S.EXE", "C:\\BACK", ui1), kRejoinCancelled);
    ASSERT_EQ(ui1.Problems.size(), 1u);
    EXPECT_EQ(ui1.Problems[0], "The piece S.002 is not in C:\\SET.");
    EXPECT_EQ(Listing("C:\\BACK"), std::vector<std::string>{});

    // Short: named with its size; the folder where the whole one is found is named instead, and
    // the pieces after it are found beside the executable again.
    ws.MakeFile("C:\\SET\\S.002", piece2.substr(0, 1000));
    ws.MakeFile("C:\\ELSEWHERE\\S.002", piece2);
    TScriptedRejoinUi ui2;
    ui2.OnPiece = [&](const std::string&, const std::string&, std::string& folder) {
        folder = "C:\\ELSEWHERE";
        // Answers yes to the first two requests and no from the third on, so a rejoin that kept
        // asking would end instead of looping.
        return ui2.Problems.size() < 3;
    };
    EXPECT_EQ(RunRejoin("C:\\SET\\S.EXE", "C:\\BACK", ui2), kRejoinOk);
    // Only S.002 was asked for: once it was found elsewhere, S.003 and S.004 were found beside the
    // executable again.
    ASSERT_EQ(ui2.Problems.size(), 1u);
    EXPECT_EQ(ui2.Problems[0], "The piece S.002 holds 1000 bytes where 19456 bytes belong.");
    EXPECT_TRUE(ws.ReadFile("C:\\BACK\\TEXT.TXT") == WordText(200000, 2));

    // Damaged: a changed byte makes the stream end elsewhere; no file appears under its name.
    std::string damaged = piece2;
    // XOR with 0x5A flips four bits of byte 5000.
    damaged[5000] = char(damaged[5000] ^ 0x5A);
    ws.MakeFile("C:\\SET\\S.002", damaged);
    TScriptedRejoinUi ui3;
    EXPECT_EQ(RunRejoin("C:\\SET\\S.EXE", "C:\\BACK2", ui3), kRejoinFailed);
    ASSERT_FALSE(ui3.Reports.empty());
    EXPECT_NE(ui3.Reports.back().find("damaged"), std::string::npos) << ui3.Reports.back();
    // The damage is found before any file is left under its name.
    EXPECT_EQ(Listing("C:\\BACK2"), std::vector<std::string>{});
}
