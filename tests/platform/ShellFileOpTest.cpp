// The shell file operation: copy, move, delete and rename, its questions, and what copies keep.
#include "FileOpFixture.h"

#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace Plat;
namespace fs = std::filesystem;

namespace {

// Returns the inode of the host path itself, since lstat does not follow a final symlink, or 0
// when lstat fails, so two missing paths compare equal.
ino_t Inode(const std::string& host) {
    struct stat st {};
    return lstat(host.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Reads the whole host file as raw bytes; a file that cannot be opened yields an empty string
// rather than an error, so a missing trash entry shows up as a content mismatch.
std::string ReadHost(const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Builds one source tree holding a file with hidden, system and archive bits, a 300000-byte file
// with a set DOS time, a 0444 file and a symlink to its parent folder. It then copies that tree
// twice, once within C: and once to D:, and checks every one of those properties on each copy.
TEST_F(FileOpTest, CopyKeepsContentsAttributesTimesPermissionsAndLinks) {
    ws.MakeFile("C:\\Src\\Hidden.sys", "system bytes");
    ws.MakeFile("C:\\Src\\Sub\\Deep.txt", std::string(300000, 'd'));
    std::string ro = ws.MakeFile("C:\\Src\\Sub\\Locked.txt", "locked");
    ASSERT_EQ(SetFileAttributes("C:\\Src\\Hidden.sys", faHidden | faSysFile | faArchive), 0u);
    ASSERT_EQ(SetFileDosTime("C:\\Src\\Sub\\Deep.txt", 0x52A46000), 0u); // 2021-05-04 12:00:00
    chmod(ro.c_str(), 0444);
    symlink("..", (ws.Host("C:\\Src\\Sub") + "/Up").c_str()); // a loop, if it were followed
    ws.MakeDir("C:\\Dst");

    // The checks below run once per destination; the test never creates D:\Dst, so the copy itself
    // must make that folder.
    for (const char* dest : {"C:\\Dst", "D:\\Dst"}) {
        TFileOpResult r = Run(foCopy, {"C:\\Src"}, dest, fofSimpleProgress | fofNoConfirmMkdir);
        ASSERT_EQ(r.error, 0u) << dest << r.message;
        EXPECT_FALSE(r.aborted);
        std::string to = std::string(dest) + "\\Src";
        // HostTree lists every entry below the folder recursively, so five means Hidden.sys, Sub,
        // Deep.txt, Locked.txt and the Up link; following Up into its parent would add more.
        EXPECT_EQ(HostTree(ws.Host(to)).size(), 5u) << dest;
        uint32_t attr = 0, time = 0;
        EXPECT_EQ(GetFileAttributes(to + "\\Hidden.sys", attr), 0u);
        // Only the three bits set on the source are compared, so any other attribute the copy adds
        // does not fail the test.
        EXPECT_EQ(attr & (faHidden | faSysFile | faArchive), faHidden | faSysFile | faArchive) << dest;
        EXPECT_EQ(GetFileDosTime(to + "\\Sub\\Deep.txt", time), 0u);
        EXPECT_EQ(time, 0x52A46000u) << dest;
        EXPECT_TRUE(ws.ReadFile(to + "\\Sub\\Deep.txt") == std::string(300000, 'd'));
        struct stat st {};
        ASSERT_EQ(stat(ws.Host(to + "\\Sub\\Locked.txt").c_str(), &st), 0);
        // Only the permission bits are compared, to show that the 0444 read-only mode carried
        // over.
        EXPECT_EQ(st.st_mode & 0777, 0444u) << dest;
        // The copied Up must still read back as the literal "..", so the link was recreated as a
        // link rather than its target being copied.
        EXPECT_EQ(fs::read_symlink(ws.Host(to + "\\Sub") + "/Up"), "..") << dest;
        EXPECT_TRUE(NoTemporaries(ws.Host(std::string(dest))));
    }
    EXPECT_EQ(ws.ReadFile("C:\\Src\\Hidden.sys"), "system bytes"); // the source is as it was
}

TEST_F(FileOpTest, ProgressNamesEachFileAndCancelInsideALargeFileLeavesNothingHalfDone) {
    ws.MakeFile("C:\\Big\\A.bin", "small");
    // 5 << 20 is 5242880 bytes, large enough that a cancel at 2 << 20 (2097152) bytes falls in the
    // middle of copying B.bin.
    ws.MakeFile("C:\\Big\\B.bin", std::string(5 << 20, 'b'));
    ws.MakeDir("C:\\Out");
    // The callback sees each progress report, and the first one whose fileBytesDone reaches
    // 2097152 cancels the copy; only B.bin can reach that, because A.bin is 5 bytes.
    ui.cancelWhen = [](const TFileOpProgress& p) { return p.fileBytesDone >= (2 << 20); };
    TFileOpResult r = Run(foCopy, {"C:\\Big\\A.bin", "C:\\Big\\B.bin"}, "C:\\Out");
    EXPECT_EQ(r.error, kFoErrCancelled);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(ws.ReadFile("C:\\Out\\A.bin"), "small");
    // Cancelling mid-file must leave no partial B.bin and no other entry; the completed A.bin
    // alone stays.
    EXPECT_FALSE(ws.Exists("C:\\Out\\B.bin"));
    EXPECT_EQ(HostTree(ws.Host("C:\\Out")), std::vector<std::string>{"A.bin"});
    ASSERT_GE(ui.progress.size(), 3u);
    EXPECT_EQ(ui.progress[0].from, "C:\\Big\\A.bin");
    EXPECT_EQ(ui.progress[0].to, "C:\\Out\\A.bin");
    EXPECT_EQ(ui.progress[0].title, "Test");
    EXPECT_EQ(ui.progress[0].itemsTotal, 2u);
    // The total is known from the first report: 5 bytes of "small" plus 5242880 of B.bin gives
    // 5242885.
    EXPECT_EQ(ui.progress[0].bytesTotal, 5u + (5 << 20));
    // The last recorded report is the one that triggered the cancel, inside B.bin.
    EXPECT_EQ(ui.progress.back().from, "C:\\Big\\B.bin");

    // A cancel while the folders are being looked at: nothing is copied.
    ui = TScriptUi();
    // Cancels on a report naming the source folder itself, which comes while the tree is scanned
    // and before any file is reported.
    ui.cancelWhen = [](const TFileOpProgress& p) { return p.from == "C:\\Big"; };
    ws.MakeDir("C:\\Out2");
    EXPECT_EQ(Run(foCopy, {"C:\\Big"}, "C:\\Out2").error, kFoErrCancelled);
    EXPECT_TRUE(HostTree(ws.Host("C:\\Out2")).empty());
}

// Each case gives the scripted answers in order, the expected final contents of both targets, the
// error and the number of questions. For example, No then Yes keeps old1 and writes new2 after two
// questions, while YesToAll covers both files with one question.
TEST_F(FileOpTest, EachAnswerToReplacingAFile) {
    struct {
        std::vector<TFileOpAnswer> answers;
        const char* one;
        const char* two;
        WinError error;
        size_t asked;
    } cases[] = {
        {{foaYes, foaYes}, "new1", "new2", 0, 2},
        {{foaYesToAll}, "new1", "new2", 0, 1},
        {{foaNo, foaYes}, "old1", "new2", 0, 2},
        {{foaCancel}, "old1", "old2", kFoErrCancelled, 1},
    };
    for (const auto& c : cases) {
        // Both sides are rewritten every round, so each case starts from old1 and old2 in Out.
        ws.MakeFile("C:\\In\\One.txt", "new1");
        ws.MakeFile("C:\\In\\Two.txt", "new2");
        ws.MakeFile("C:\\Out\\One.txt", "old1");
        ws.MakeFile("C:\\Out\\Two.txt", "old2");
        // A fixed DOS time on the existing file lets the question's details and message be checked
        // against it.
        ASSERT_EQ(SetFileDosTime("C:\\Out\\One.txt", 0x52A46000), 0u);
        ui = TScriptUi();
        ui.answers.assign(c.answers.begin(), c.answers.end());
        TFileOpResult r = Run(foCopy, {"C:\\In\\One.txt", "C:\\In\\Two.txt"}, "C:\\Out");
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(ws.ReadFile("C:\\Out\\One.txt"), c.one);
        EXPECT_EQ(ws.ReadFile("C:\\Out\\Two.txt"), c.two);
        ASSERT_EQ(ui.asked.size(), c.asked);
        // Only the first question is checked in detail, and it must concern One.txt, the first
        // source.
        const TFileOpQuestion& q = ui.asked[0];
        EXPECT_EQ(q.kind, fqReplaceFile);
        EXPECT_EQ(q.title, "Confirm File Replace");
        EXPECT_EQ(q.buttons, fobYes | fobYesToAll | fobNo | fobCancel);
        EXPECT_EQ(q.existing.path, "C:\\Out\\One.txt");
        // 4 is the length of "old1", the file being replaced.
        EXPECT_EQ(q.existing.size, 4u);
        EXPECT_EQ(q.existing.dosTime, 0x52A46000u);
        EXPECT_EQ(q.incoming.path, "C:\\In\\One.txt");
        EXPECT_NE(q.message.find("named 'One.txt'"), std::string::npos) << q.message;
        EXPECT_NE(q.message.find("2021"), std::string::npos) << q.message;
        EXPECT_TRUE(NoTemporaries(ws.Host("C:\\Out")));
    }
    // Without confirmation nothing is asked and everything is replaced.
    ws.MakeFile("C:\\Out\\One.txt", "old1");
    ui = TScriptUi();
    EXPECT_EQ(Run(foCopy, {"C:\\In\\One.txt"}, "C:\\Out", fofNoConfirmation).error, 0u);
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(ws.ReadFile("C:\\Out\\One.txt"), "new1");
}

// Docs exists on both sides; answering No to the folder question leaves both trees as they were
// for copy and for move alike, and still reports no error.
TEST_F(FileOpTest, AFolderThatExistsIsMergedOnlyWhenTheUserAgrees) {
    ws.MakeFile("C:\\In\\Docs\\New.txt", "new");
    ws.MakeFile("C:\\Out\\Docs\\Old.txt", "old");
    for (TFileOpFunc func : {foCopy, foMove}) {
        ui = TScriptUi();
        ui.answers = {foaNo};
        EXPECT_EQ(Run(func, {"C:\\In\\Docs"}, "C:\\Out").error, 0u);
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].kind, fqReplaceFolder);
        EXPECT_FALSE(ws.Exists("C:\\Out\\Docs\\New.txt"));
        EXPECT_TRUE(ws.Exists("C:\\In\\Docs\\New.txt"));
    }
    ui = TScriptUi();
    // A fresh script with no answers queued; this move merges the folders, keeping Old.txt beside
    // New.txt, and removes the source folder.
    EXPECT_EQ(Run(foMove, {"C:\\In\\Docs"}, "C:\\Out").error, 0u);
    EXPECT_EQ(ws.ReadFile("C:\\Out\\Docs\\New.txt"), "new");
    EXPECT_EQ(ws.ReadFile("C:\\Out\\Docs\\Old.txt"), "old");
    EXPECT_FALSE(ws.Exists("C:\\In\\Docs"));
}

TEST_F(FileOpTest, ACopyOrMoveIntoItselfIsRefusedBeforeAnythingIsDone) {
    ws.MakeFile("C:\\Tree\\Sub\\F.txt", "f");
    // Alias is a link to Tree\Sub, so a copy of Tree into Alias lands inside Tree.
    symlink(ws.Host("C:\\Tree\\Sub").c_str(), ws.Host("C:\\Alias").c_str());
    struct {
        TFileOpFunc func;
        std::vector<std::string> sources;
        const char* dest;
        WinError error;
    } cases[] = {
        {foCopy, {"C:\\Tree"}, "C:\\Tree\\Sub", kFoErrDestInsideSource},
        {foMove, {"C:\\Tree"}, "C:\\Tree\\Sub\\New", kFoErrDestInsideSource},
        {foCopy, {"C:\\Tree"}, "C:\\Tree", kFoErrDestInsideSource},
        {foCopy, {"C:\\Tree"}, "C:\\Alias", kFoErrDestInsideSource}, // through a link
        {foCopy, {"C:\\Tree\\Sub\\F.txt"}, "C:\\Tree\\Sub", kFoErrSameFile},
    };
    // Each refusal must come as a single question before any progress report; the last case copies
    // F.txt onto itself in its own folder.
    for (const auto& c : cases) {
        ui = TScriptUi();
        TFileOpResult r = Run(c.func, c.sources, c.dest, fofNoConfirmation);
        EXPECT_EQ(r.error, c.error) << c.dest;
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].buttons, fobCancel); // a message with OK
        EXPECT_NE(ui.asked[0].message.find("Cannot "), std::string::npos);
        EXPECT_TRUE(ui.progress.empty());
    }
    // Tree still holds exactly Sub and Sub\F.txt, and the would-be New folder was never made.
    EXPECT_EQ(HostTree(ws.Host("C:\\Tree")).size(), 2u);
    EXPECT_FALSE(ws.Exists("C:\\Tree\\Sub\\New"));
}

TEST_F(FileOpTest, AMoveOnOneFileSystemRenamesTheTopEntries) {
    ws.MakeFile("C:\\From\\Folder\\In.txt", "in");
    ws.MakeFile("C:\\From\\Top.txt", "top");
    // Inodes are taken before the move; finding the same ones afterwards shows the entries were
    // renamed, not copied and deleted.
    ino_t folder = Inode(ws.Host("C:\\From\\Folder")), inner = Inode(ws.Host("C:\\From\\Folder\\In.txt"));
    TFileOpResult r = Run(foMove, {"C:\\From\\Folder", "C:\\From\\Top.txt"}, "C:\\To", fofNoConfirmation);
    EXPECT_EQ(r.error, 0u);
    EXPECT_EQ(r.itemsDone, 2u);
    EXPECT_EQ(Inode(ws.Host("C:\\To\\Folder")), folder);
    EXPECT_EQ(Inode(ws.Host("C:\\To\\Folder\\In.txt")), inner);
    EXPECT_EQ(ui.progress.size(), 2u); // one report per top entry, nothing walked
    // From itself remains, but empty.
    EXPECT_TRUE(HostTree(ws.Host("C:\\From")).empty());
}

// The whole tree goes to another drive, and the hidden bit on B.txt must survive the copy made
// there before the source is removed.
TEST_F(FileOpTest, AMoveAcrossFileSystemsCopiesThenRemovesTheSource) {
    ws.MakeFile("C:\\Move\\Sub\\A.txt", "aaa");
    ws.MakeFile("C:\\Move\\B.txt", "bbb");
    ASSERT_EQ(SetFileAttributes("C:\\Move\\B.txt", faHidden), 0u);
    TFileOpResult r = Run(foMove, {"C:\\Move"}, "D:\\", fofNoConfirmation);
    EXPECT_EQ(r.error, 0u) << r.message;
    EXPECT_FALSE(ws.Exists("C:\\Move"));
    EXPECT_EQ(ws.ReadFile("D:\\Move\\Sub\\A.txt"), "aaa");
    uint32_t attr = 0;
    EXPECT_EQ(GetFileAttributes("D:\\Move\\B.txt", attr), 0u);
    EXPECT_TRUE(attr & faHidden);
}

TEST_F(FileOpTest, DeleteAsksOnceThenTrashesOrRemoves) {
    ws.MakeFile("C:\\Del\\One.txt", "1");
    ws.MakeFile("C:\\Del\\Two\\Three.txt", "3");
    // No: nothing happens.
    ui.answers = {foaNo};
    // Answering No yields kFoErrCancelled, and the one question counts both top items together.
    EXPECT_EQ(Run(foDelete, {"C:\\Del\\One.txt", "C:\\Del\\Two"}, "", fofAllowUndo).error, kFoErrCancelled);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].kind, fqDelete);
    EXPECT_EQ(ui.asked[0].message, "Are you sure you want to send these 2 items to the Recycle Bin?");
    EXPECT_TRUE(ws.Exists("C:\\Del\\One.txt"));

    ui = TScriptUi();
    EXPECT_EQ(Run(foDelete, {"C:\\Del\\One.txt", "C:\\Del\\Two"}, "", fofAllowUndo).error, 0u);
    // The trash for C: lives under the workspace host root: files holds the trashed entries and
    // info holds .trashinfo records whose Path= line gives the original host path.
    std::string trash = ws.Root() + "/c/home/share/Trash";
    EXPECT_EQ(ReadHost(trash + "/files/Two/Three.txt"), "3");
    std::string info = ReadHost(trash + "/info/One.txt.trashinfo");
    EXPECT_NE(info.find("Path=" + ws.Host("C:\\Del\\One.txt")), std::string::npos) << info;
    EXPECT_FALSE(ws.Exists("C:\\Del\\Two"));

    ws.MakeFile("C:\\Del\\Gone\\X\\Y.txt", "y");
    ui = TScriptUi();
    // Without fofAllowUndo the question speaks of removing the folder, and nothing reaches the
    // trash.
    EXPECT_EQ(Run(foDelete, {"C:\\Del\\Gone"}, "").error, 0u);
    EXPECT_EQ(ui.asked[0].message, "Are you sure you want to remove the folder 'Gone' and all its contents?");
    EXPECT_FALSE(ws.Exists("C:\\Del\\Gone"));
    EXPECT_FALSE(fs::exists(trash + "/files/Gone"));
}

TEST_F(FileOpTest, ReadOnlyAndSystemFilesAreAskedAbout) {
    std::string ro = ws.MakeFile("C:\\RO\\Locked.txt", "l");
    ws.MakeFile("C:\\RO\\Kernel.sys", "k");
    ws.MakeFile("C:\\RO\\Plain.txt", "p");
    chmod(ro.c_str(), 0444);
    ASSERT_EQ(SetFileAttributes("C:\\RO\\Kernel.sys", faSysFile), 0u);
    // The first answer approves deleting the folder; No then declines whichever special file is
    // asked about first, and the fallback Yes answers the other.
    ui.answers = {foaYes, foaNo}; // delete the folder: yes; ... then No for the first special file
    ui.fallback = foaYes;
    TFileOpResult r = Run(foDelete, {"C:\\RO"}, "");
    EXPECT_EQ(r.error, 0u);
    // Declining one file leaves no error, but the result is marked aborted.
    EXPECT_TRUE(r.aborted);
    ASSERT_EQ(ui.asked.size(), 3u);
    std::vector<TFileOpQuestionKind> kinds{ui.asked[1].kind, ui.asked[2].kind};
    // Read-only and system questions may come in either order, so the two kinds are sorted before
    // comparing.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<TFileOpQuestionKind>{fqReadOnly, fqSystemFile}));
    // The second question is the one answered No, so its file is the only entry left in RO.
    EXPECT_EQ(HostTree(ws.Host("C:\\RO")), std::vector<std::string>{WinFileName(ui.asked[1].existing.path)})
        << "only the file the user kept is left, with its folder";

    std::string moving = ws.MakeFile("C:\\RO2\\Stay.txt", "s");
    chmod(moving.c_str(), 0444);
    ui = TScriptUi();
    ui.answers = {foaYes, foaNo};
    // Dest does not exist, so Yes answers the create-folder question and No refuses moving the
    // read-only file, which stays in place.
    EXPECT_EQ(Run(foMove, {"C:\\RO2\\Stay.txt"}, "C:\\Dest").error, 0u);
    ASSERT_EQ(ui.asked.size(), 2u); // the folder to create, then the file
    EXPECT_EQ(ui.asked[1].title, "Confirm File Move");
    EXPECT_EQ(ui.asked[1].message,
              "The file 'Stay.txt' is a read-only file. Are you sure you want to move it?");
    EXPECT_TRUE(ws.Exists("C:\\RO2\\Stay.txt"));
}

TEST_F(FileOpTest, RenameGivesANewNameOrSaysWhyNot) {
    ws.MakeFile("C:\\R\\Old.txt", "o");
    ws.MakeFile("C:\\R\\Taken.txt", "t");
    // For rename the destination is a bare new name inside the source's own folder.
    EXPECT_EQ(Run(foRename, {"C:\\R\\Old.txt"}, "New.txt").error, 0u);
    EXPECT_EQ(ws.ReadFile("C:\\R\\New.txt"), "o");
    // A change of case alone must not count as a clash with itself: R still holds two entries, and
    // the host name becomes NEW.TXT.
    EXPECT_EQ(Run(foRename, {"C:\\R\\New.txt"}, "NEW.TXT").error, 0u); // a change of case
    EXPECT_EQ(HostTree(ws.Host("C:\\R")).size(), 2u);
    EXPECT_TRUE(fs::exists(ws.Host("C:\\R") + "/NEW.TXT"));
    ui = TScriptUi();
    // Renaming onto an existing name fails with one error message and leaves Taken.txt unchanged.
    EXPECT_EQ(Run(foRename, {"C:\\R\\NEW.TXT"}, "Taken.txt").error, kErrFileExists);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].title, "Error Renaming File");
    EXPECT_EQ(ws.ReadFile("C:\\R\\Taken.txt"), "t");
    // A '|' in the new name is refused with kErrInvalidName.
    EXPECT_EQ(Run(foRename, {"C:\\R\\NEW.TXT"}, "Bad|Name").error, kErrInvalidName);
}

TEST_F(FileOpTest, AMissingDestinationFolderIsCreatedWhenTheUserAgrees) {
    ws.MakeFile("C:\\S\\F.txt", "f");
    ui.answers = {foaNo};
    // Declining the create-folder question cancels the copy and makes no folder at all, not even
    // the outer New.
    EXPECT_EQ(Run(foCopy, {"C:\\S\\F.txt"}, "C:\\New\\Deeper").error, kFoErrCancelled);
    EXPECT_EQ(ui.asked.at(0).kind, fqCreateFolder);
    EXPECT_FALSE(ws.Exists("C:\\New"));
    // The second run, on the same script object, creates both New and Deeper and copies F.txt into
    // the inner one.
    EXPECT_EQ(Run(foCopy, {"C:\\S\\F.txt"}, "C:\\New\\Deeper").error, 0u);
    EXPECT_EQ(ws.ReadFile("C:\\New\\Deeper\\F.txt"), "f");
}
