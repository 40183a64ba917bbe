// Faults injected beneath the shell file operation (a full disk, access denied, a source that
// vanishes or shrinks, a crash at any point): nothing is lost and no half file has a real name.
#include "FaultyFileLayer.h"
#include "FileOpFixture.h"

#include "Find.h"

#include <fstream>
#include <map>
#include <unistd.h>

using namespace Plat;
namespace fs = std::filesystem;

namespace {

// Reads a host path directly, without a drive letter; a missing file reads as an empty string.
std::string ReadHost(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Bytes cycle through 251 values starting at `seed`, e.g. Pattern(3, 'n') is "nop"; since 251 does
// not divide 1024 or other block sizes, a block written at the wrong offset shows as different
// bytes.
std::string Pattern(size_t size, char seed) {
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>(seed + i % 251);
    return s;
}

} // namespace

TEST_F(FileOpTest, AFailedReplaceLeavesTheOldFileAndRetryOrSkipDoWhatTheySay) {
    struct {
        const char* call;
        int err;
        const char* reason;
    } faults[] = {
        {"CopyRange", ENOSPC, "The disk is full."},
        {"OpenRead", EACCES, "Access is denied."},
        {"SetMarks", EIO, "The system cannot read from the specified device."},
        {"Rename", EROFS, "The media is write protected."},
    };
    const std::string fresh = Pattern(3 << 20, 'n');
    for (const auto& f : faults) {
        // Each fault is answered once with Skip and once with Retry, on fresh files each time.
        for (TFileOpAnswer answer : {foaSkip, foaRetry}) {
            ws.MakeFile("C:\\In\\A.bin", fresh);
            ws.MakeFile("C:\\Out\\A.bin", "the old contents");
            TFaultyFileLayer layer;
            // Only the first call of that kind fails (not sticky), so the retry's second call goes
            // through to the real file system.
            layer.FailOn(f.call, 1, f.err);
            ui = TScriptUi();
            // The first answer confirms replacing the existing A.bin; the second answers the
            // failure question.
            ui.answers = {foaYes, answer}; // replace: yes; then the failure
            TFileOpResult r = Run(foCopy, {"C:\\In\\A.bin"}, "C:\\Out", fofSimpleProgress, &layer);
            ASSERT_EQ(ui.asked.size(), 2u) << f.call;
            const TFileOpQuestion& q = ui.asked[1];
            EXPECT_EQ(q.kind, fqFailure);
            EXPECT_EQ(q.buttons, fobRetry | fobSkip | fobCancel);
            EXPECT_EQ(q.reason, f.reason) << f.call;
            EXPECT_EQ(q.message, std::string("Cannot copy A.bin: ") + f.reason);
            // A failure the user answered is no error: Skip shows as aborted instead, and the old
            // contents stay whole.
            EXPECT_EQ(r.error, 0u);
            EXPECT_TRUE(ws.ReadFile("C:\\Out\\A.bin") == (answer == foaRetry ? fresh : "the old contents"))
                << f.call;
            EXPECT_EQ(r.aborted, answer == foaSkip);
            EXPECT_TRUE(NoTemporaries(ws.Host("C:\\Out"))) << f.call;
            EXPECT_TRUE(ws.ReadFile("C:\\In\\A.bin") == fresh);
        }
    }
}

TEST_F(FileOpTest, AMoveAcrossKeepsTheWholeSourceOfAnEntryThatWasNotCopiedCompletely) {
    ws.MakeFile("C:\\M\\One.txt", "one");
    ws.MakeFile("C:\\M\\Two.txt", "two");
    ws.MakeFile("C:\\N.txt", "n");
    TFaultyFileLayer layer;
    layer.FailOn("OpenRead", 2, EACCES); // the second file of C:\M
    ui.fallback = foaSkip;
    // D: is another drive, so the move copies and then deletes instead of renaming.
    TFileOpResult r = Run(foMove, {"C:\\M", "C:\\N.txt"}, "D:\\", fofNoConfirmation, &layer);
    EXPECT_EQ(r.error, 0u);
    EXPECT_TRUE(r.aborted);
    // Only N.txt counts as done: C:\M was not copied completely, so all of it stays at its source,
    // One.txt included.
    EXPECT_EQ(r.itemsDone, 1u);
    EXPECT_EQ(HostTree(ws.Host("C:\\M")), (std::vector<std::string>{"One.txt", "Two.txt"}));
    EXPECT_EQ(HostTree(ws.Host("D:\\M")).size(), 1u); // what was copied stays too
    EXPECT_FALSE(ws.Exists("C:\\N.txt"));
    EXPECT_EQ(ws.ReadFile("D:\\N.txt"), "n");
}

TEST_F(FileOpTest, ASourceThatShrinksOrVanishesWhileCopiedNeverGivesAHalfFile) {
    const std::string data = Pattern(3 << 20, 's');
    // Shrinks: the copy is dropped and the move keeps the source.
    std::string src = ws.MakeFile("C:\\Grow\\S.bin", data);
    TFaultyFileLayer layer;
    layer.onCopyRange = [&](int call) {
        // On the second CopyRange call the source is cut to 1<<20 = 1,048,576 bytes of its 3 MiB,
        // so it no longer matches what was being copied.
        if (call == 2) truncate(src.c_str(), 1 << 20);
    };
    ui.fallback = foaSkip;
    Run(foMove, {"C:\\Grow\\S.bin"}, "D:\\", fofNoConfirmation, &layer);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].reason, "The file changed while it was being copied.");
    EXPECT_FALSE(ws.Exists("D:\\S.bin"));
    // The move keeps the source, at its shortened size, because the copy was dropped.
    EXPECT_EQ(ReadHost(src).size(), size_t{1} << 20);
    EXPECT_TRUE(NoTemporaries(other.root));

    // Vanishes (unlinked by someone else): what was opened is copied whole.
    ws.MakeFile("C:\\Grow\\V.bin", data);
    TFaultyFileLayer vanish;
    vanish.onCopyRange = [&](int call) {
        // The source name is removed on the second CopyRange call; the copy reads on from what was
        // already opened, so the destination still gets all the data.
        if (call == 2) unlink(ws.Host("C:\\Grow\\V.bin").c_str());
    };
    ui = TScriptUi();
    EXPECT_EQ(Run(foCopy, {"C:\\Grow\\V.bin"}, "D:\\", fofNoConfirmation, &vanish).error, 0u);
    EXPECT_TRUE(ws.ReadFile("D:\\V.bin") == data);
}

// The machine stops after the k-th change to the disk, for every k until the move completes: at
// each stop every file is whole at its source or whole at its destination, and no name shows a half
// file.
TEST_F(FileOpTest, ACrashAtAnyPointOfAMoveAcrossFileSystemsLosesNothing) {
    // A nested folder, an empty file and a (2<<20)+5 = 2,097,157-byte file, so crash points fall
    // between folders, files and parts of a file.
    const std::map<std::string, std::string> files = {
        {"T\\a.txt", "alpha"},
        {"T\\Sub\\b.bin", Pattern((2 << 20) + 5, 'b')},
        {"T\\Sub\\c.txt", ""},
        {"U.txt", "you"},
    };
    bool completed = false;
    // With crashAfter = k the first k changing calls go through; the loop stops at the first k at
    // which the move finishes without reaching its crash, and 200 bounds the search.
    for (long k = 0; k < 200 && !completed; ++k) {
        fs::remove_all(ws.Host("C:\\T"));
        fs::remove_all(ws.Host("D:\\T"));
        fs::remove(ws.Host("D:\\U.txt"));
        for (const auto& [name, bytes] : files)
            ws.MakeFile("C:\\" + name, bytes);
        TFaultyFileLayer layer;
        layer.crashAfter = k;
        ui = TScriptUi();
        // Cancel answers any question, so each run ends at its crash instead of retrying.
        ui.fallback = foaCancel;
        TFileOpResult r = Run(foMove, {"C:\\T", "C:\\U.txt"}, "D:\\", fofNoConfirmation, &layer);
        completed = !layer.crashed;
        for (const auto& [name, bytes] : files) {
            bool atSource = ws.Exists("C:\\" + name), atDest = ws.Exists("D:\\" + name);
            // Each file must be whole on at least one side; it may also be whole on both.
            EXPECT_TRUE(atSource || atDest) << name << " lost at crash point " << k;
            if (atSource) {
                EXPECT_TRUE(ws.ReadFile("C:\\" + name) == bytes) << name << " at " << k;
            }
            if (atDest) {
                EXPECT_TRUE(ws.ReadFile("D:\\" + name) == bytes) << name << " at " << k;
            }
        }
        if (completed) {
            EXPECT_EQ(r.error, 0u);
            EXPECT_FALSE(ws.Exists("C:\\T"));
            EXPECT_FALSE(ws.Exists("C:\\U.txt"));
        }
    }
    EXPECT_TRUE(completed);
}

// The same for a copy that replaces a file, with unnamed files and with temporary names.
TEST_F(FileOpTest, ACrashAtAnyPointOfAReplacingCopyLeavesTheOldOrTheNewFile) {
    const std::string fresh = Pattern(1500000, 'f');
    // Without unnamed files OpenUnnamed returns EOPNOTSUPP, so the copy has to use a temporary
    // name instead.
    for (bool noUnnamed : {false, true}) {
        bool completed = false;
        for (long k = 0; k < 50 && !completed; ++k) {
            for (const auto& e : fs::directory_iterator(other.root))
                fs::remove_all(e.path());
            ws.MakeFile("C:\\In\\R.bin", fresh);
            ws.MakeFile("D:\\R.bin", "old");
            TFaultyFileLayer layer;
            layer.crashAfter = k;
            layer.noUnnamed = noUnnamed;
            ui = TScriptUi();
            ui.fallback = foaCancel;
            Run(foCopy, {"C:\\In\\R.bin"}, "D:\\", fofNoConfirmation, &layer);
            completed = !layer.crashed;
            std::string now = ws.ReadFile("D:\\R.bin");
            // Whatever the crash point, R.bin holds either the old bytes or all of the new ones,
            // never a mix or a partial file.
            EXPECT_TRUE(now == "old" || now == fresh)
                << "crash point " << k << ": " << now.size() << " bytes";
            EXPECT_TRUE(ws.ReadFile("C:\\In\\R.bin") == fresh);
            // While a crash is possible, only temporary names starting with .~tb may appear
            // besides R.bin.
            for (const std::string& name : HostTree(other.root)) // only temporary names besides R.bin
                EXPECT_TRUE(name == "R.bin" || name.starts_with(".~tb")) << name;
        }
        EXPECT_TRUE(completed) << noUnnamed;
        EXPECT_TRUE(ws.ReadFile("D:\\R.bin") == fresh);
        EXPECT_TRUE(NoTemporaries(other.root)) << "a finished copy leaves no temporary name";
    }
}

TEST_F(FileOpTest, WipingWritesZerosOverTheWholeFileEachPassBeforeTheDelete) {
    ws.MakeFile("C:\\W\\Secret.txt", std::string(3000, 'S'));
    TFaultyFileLayer layer;
    // After three passes every byte is the character '0'.
    EXPECT_EQ(WipeFile("C:\\W\\Secret.txt", 3, &layer), 0u);
    EXPECT_EQ(ws.ReadFile("C:\\W\\Secret.txt"), std::string(3000, '0'));
    Run(foDelete, {"C:\\W\\Secret.txt"}, "", fofNoConfirmation, &layer);
    // Each pass truncates to 0, then writes 3000 bytes in blocks of 1024: 1024 + 1024 + 952 =
    // 3000.
    std::vector<std::string> pass = {"Truncate 0", "Write 1024", "Write 1024", "Write 952"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), pass.begin(), pass.end());
    // The unlink comes only after the third pass, and the delete run adds no writes of its own.
    expected.push_back("Unlink " + ws.Host("C:\\W\\Secret.txt"));
    EXPECT_EQ(layer.events, expected);
    for (const auto& [fd, bytes] : layer.writes)
        EXPECT_EQ(bytes, std::string(bytes.size(), '0'));

    // An error ends the wiping of that file, quietly: no further pass.
    ws.MakeFile("C:\\W\\Other.txt", std::string(3000, 'O'));
    TFaultyFileLayer failing;
    // The failing second Write returns before it is recorded, so events end after the first Write.
    failing.FailOn("Write", 2, EIO);
    EXPECT_NE(WipeFile("C:\\W\\Other.txt", 3, &failing), 0u);
    EXPECT_EQ(failing.events, (std::vector<std::string>{"Truncate 0", "Write 1024"}));
}

TEST_F(FileOpTest, AnItemTheTrashCannotTakeIsNeverDeletedForGood) {
    ws.MakeFile("C:\\Keep\\K.txt", "k");
    TFaultyFileLayer layer;
    // Sticky, so every attempt to move to the trash fails; the layer turns EACCES into 5.
    layer.FailOn("MoveToTrash", 1, EACCES, true);
    ui.fallback = foaSkip;
    TFileOpResult r = Run(foDelete, {"C:\\Keep\\K.txt"}, "", fofAllowUndo | fofNoConfirmation, &layer);
    EXPECT_TRUE(r.aborted);
    // With undo allowed, a failed move to the trash leaves the file in place instead of deleting
    // it for good.
    EXPECT_EQ(ws.ReadFile("C:\\Keep\\K.txt"), "k");
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "Error Deleting File");
}

// A: is a 1,457,664-byte disk: what does not fit fails as a full disk, and a move keeps its source.
TEST_F(FileOpTest, AFullFloppyStopsTheFileThatDoesNotFitAndAMoveKeepsItsSource) {
    const std::string megabyte = Pattern(1000000, 'm');
    ws.MakeFile("C:\\Two\\One.bin", megabyte);
    ws.MakeFile("C:\\Two\\Two.bin", megabyte);
    ui.fallback = foaSkip;
    // No fault layer: the real A: fills up, since 2,000,000 bytes exceed its 1,457,664, while
    // One.bin alone fits.
    TFileOpResult r = Run(foMove, {"C:\\Two\\One.bin", "C:\\Two\\Two.bin"}, "A:\\", fofNoConfirmation);
    EXPECT_TRUE(r.aborted);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].message, "Cannot move Two.bin: The disk is full.");
    EXPECT_TRUE(ws.ReadFile("A:\\One.bin") == megabyte);
    EXPECT_FALSE(ws.Exists("C:\\Two\\One.bin"));
    EXPECT_FALSE(ws.Exists("A:\\Two.bin"));
    EXPECT_TRUE(ws.ReadFile("C:\\Two\\Two.bin") == megabyte);
    EXPECT_TRUE(NoTemporaries(ws.Host("A:\\")));
}
