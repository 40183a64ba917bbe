// Files: creation modes, sharing between handles and processes, capacity, faults, folder operations.
#include "Files.h"

#include "Drives.h"
#include "Find.h"
#include "HostPath.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Plat;

namespace {

// Reads at most 4096 bytes from the start, which is enough for the small files these tests write.
std::string ReadAll(TFile& f) {
    std::string out(4096, '\0');
    size_t got = 0;
    EXPECT_EQ(f.Seek(0, soFromBeginning), kErrSuccess);
    EXPECT_EQ(f.Read(out.data(), out.size(), got), kErrSuccess);
    out.resize(got);
    return out;
}

WinError WriteText(TFile& f, const std::string& s) {
    return f.Write(s.data(), s.size());
}

// The names in a host folder (to see that nothing was left behind).
std::vector<std::string> HostNames(const std::string& dir) {
    // Lists one level only, sorted bytewise, so leftover temporary names show up next to the
    // expected ones.
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Clears injected faults when the scope ends, even after a failed ASSERT, so later tests write
// normally.
struct TFaultsOff {
    ~TFaultsOff() { TFileFaults::Clear(); }
};

} // namespace

// Each creation mode is tried on an existing file and on a missing one; after stays null where the
// call must not create the file.
TEST_F(WorkspaceTest, CreationModesOnExistingAndMissingFiles) {
    struct {
        bool exists;
        TFileCreate create;
        WinError expect;
        const char* after; // contents afterwards, or null when the file must not exist
    } cases[] = {
        {true, fcCreateNew, kErrFileExists, "old"},
        {true, fcCreateAlways, 0, ""},
        {true, fcOpenExisting, 0, "old"},
        {true, fcOpenAlways, 0, "old"},
        {true, fcTruncateExisting, 0, ""},
        {false, fcCreateNew, 0, ""},
        {false, fcCreateAlways, 0, ""},
        {false, fcOpenExisting, kErrFileNotFound, nullptr},
        {false, fcOpenAlways, 0, ""},
        {false, fcTruncateExisting, kErrFileNotFound, nullptr},
    };
    for (const auto& c : cases) {
        // Each case starts from scratch, so no case inherits a file left by the one before.
        std::filesystem::remove(ws.Host("C:\\m.txt"));
        if (c.exists) ws.MakeFile("C:\\m.txt", "old");
        TFile f;
        // The path is spelled in another case than the host file, so every mode also goes through
        // case-insensitive lookup.
        EXPECT_EQ(f.Open("c:\\M.TXT", faccReadWrite, fshNone, c.create), c.expect) << c.exists << c.create;
        f.Close();
        EXPECT_EQ(ws.Exists("C:\\m.txt"), c.after != nullptr);
        if (c.after) {
            EXPECT_EQ(ws.ReadFile("C:\\m.txt"), c.after) << c.exists << c.create;
        }
    }
}

TEST_F(WorkspaceTest, OpenRefusesWhatIsNoFileOrMayNotBeWritten) {
    ws.MakeDir("C:\\Dir");
    std::string ro = ws.MakeFile("C:\\ro.txt", "keep");
    chmod(ro.c_str(), 0444);
    std::string roDir = ws.MakeDir("C:\\Locked");
    chmod(roDir.c_str(), 0555);
    TFile f;
    EXPECT_EQ(f.Open("C:\\Missing\\x.txt", faccWrite, fshNone, fcCreateAlways), kErrPathNotFound);
    EXPECT_EQ(f.Open("C:\\Dir", faccRead, fshReadWrite, fcOpenExisting), kErrAccessDenied);
    EXPECT_EQ(f.Open("C:\\", faccRead, fshReadWrite, fcOpenExisting), kErrAccessDenied);
    EXPECT_EQ(f.Open("C:\\a<b", faccRead, fshReadWrite, fcOpenExisting), kErrInvalidName);
    EXPECT_EQ(f.Open("Q:\\x", faccRead, fshReadWrite, fcOpenExisting), kErrPathNotFound);
    // The read-only attribute holds for every user, as on Windows.
    EXPECT_EQ(f.Open("C:\\ro.txt", faccWrite, fshNone, fcOpenExisting), kErrAccessDenied);
    // Even with read access only, create-always on a read-only file is refused, because it would
    // empty the file.
    EXPECT_EQ(f.Open("C:\\ro.txt", faccRead, fshNone, fcCreateAlways), kErrAccessDenied);
    EXPECT_EQ(f.Open("C:\\Locked\\new.txt", faccWrite, fshNone, fcCreateNew), kErrAccessDenied);
    EXPECT_EQ(ws.ReadFile("C:\\ro.txt"), "keep");
    // The refused create in the 0555 folder leaves no file behind.
    EXPECT_TRUE(HostNames(roDir).empty());
    ASSERT_EQ(f.Open("C:\\ro.txt", faccRead, fshRead, fcOpenExisting), kErrSuccess);
    // A read-only file can still be opened for reading, but writing through that handle is
    // refused.
    EXPECT_EQ(WriteText(f, "x"), kErrAccessDenied);
}

TEST_F(WorkspaceTest, ReadWriteSeekAndTruncate) {
    TFile f;
    ASSERT_EQ(f.Open("C:\\rw.bin", faccReadWrite, fshNone, fcCreateNew), kErrSuccess);
    ASSERT_EQ(WriteText(f, "0123456789"), kErrSuccess);
    uint64_t pos = 0, size = 0;
    // Ten bytes written; -4 from the end lands at 6, and reading 8 bytes there yields 4 and leaves
    // the position at 10.
    ASSERT_EQ(f.Seek(-4, soFromEnd, &pos), kErrSuccess);
    EXPECT_EQ(pos, 6u);
    char buf[8] = {};
    size_t got = 0;
    ASSERT_EQ(f.Read(buf, 8, got), kErrSuccess);
    EXPECT_EQ(std::string(buf, got), "6789"); // short only at the end
    // 10 - 3 = 7; a further -8 would reach -1 and is refused.
    EXPECT_EQ(f.Seek(-3, soFromCurrent, &pos), kErrSuccess);
    EXPECT_EQ(pos, 7u);
    EXPECT_EQ(f.Seek(-8, soFromCurrent), kErrNegativeSeek);
    ASSERT_EQ(f.Position(pos), kErrSuccess);
    EXPECT_EQ(pos, 7u); // a refused seek leaves the position
    ASSERT_EQ(f.Seek(3, soFromBeginning), kErrSuccess);
    ASSERT_EQ(f.Truncate(), kErrSuccess);
    ASSERT_EQ(f.Size(size), kErrSuccess);
    EXPECT_EQ(size, 3u);
    // Truncating at 3 left a 3-byte file; seeking 5 past its end and writing X makes it 9 bytes
    // long, with zeros at offsets 3 to 7.
    ASSERT_EQ(f.Seek(5, soFromEnd), kErrSuccess); // past the end: the gap reads as zeros
    ASSERT_EQ(WriteText(f, "X"), kErrSuccess);
    EXPECT_EQ(ReadAll(f), std::string("012\0\0\0\0\0X", 9));
    ASSERT_EQ(f.Flush(), kErrSuccess);
    ASSERT_EQ(f.Close(), kErrSuccess);
    // A closed handle refuses writes instead of writing to anything.
    EXPECT_EQ(f.Write("x", 1), kErrInvalidHandle);

    ASSERT_EQ(f.Open("C:\\rw.bin", faccWrite, fshNone, fcOpenExisting), kErrSuccess);
    EXPECT_EQ(f.Read(buf, 1, got), kErrAccessDenied);
    // Moving hands the open handle over and leaves the source closed.
    TFile moved = std::move(f);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
}

// A second open succeeds only when the first handle's share mode allows the new access and the new
// share mode allows the first handle's access; each case breaks one side or neither.
TEST_F(WorkspaceTest, SharingModesBetweenHandles) {
    ws.MakeFile("C:\\s.txt", "data");
    struct {
        uint32_t acc1, share1, acc2, share2;
        WinError expect;
    } cases[] = {
        {faccRead, fshRead, faccRead, fshRead, 0},
        {faccRead, fshRead, faccWrite, fshReadWrite, kErrSharingViolation},     // first denies writing
        {faccWrite, fshReadWrite, faccRead, fshRead, kErrSharingViolation},     // second denies a writer
        {faccWrite, fshReadWrite, faccRead, fshReadWrite, 0},                   // deny none
        {faccReadWrite, fshNone, faccRead, fshReadWrite, kErrSharingViolation}, // exclusive
        {faccRead, fshReadWrite, faccRead, fshNone, kErrSharingViolation},      // second denies a reader
        {faccWrite, fshWrite, faccWrite, fshWrite, 0},
        {faccWrite, fshWrite, faccReadWrite, fshWrite, kErrSharingViolation}, // first denies reading
    };
    for (const auto& c : cases) {
        // The handles close when each iteration ends, so every case starts with the file free.
        TFile a, b;
        ASSERT_EQ(a.Open("C:\\s.txt", c.acc1, c.share1, fcOpenExisting), kErrSuccess);
        EXPECT_EQ(b.Open("C:\\S.TXT", c.acc2, c.share2, fcOpenExisting), c.expect)
            << c.acc1 << "/" << c.share1 << " then " << c.acc2 << "/" << c.share2;
    }
    // A refused open changes nothing: no truncation; and closing the holder frees the file.
    TFile a, b;
    ASSERT_EQ(a.Open("C:\\s.txt", faccRead, fshRead, fcOpenExisting), kErrSuccess);
    // Create-always from a handle refused for sharing must not truncate first, so the contents
    // stay "data".
    EXPECT_EQ(b.Open("C:\\s.txt", faccWrite, fshReadWrite, fcCreateAlways), kErrSharingViolation);
    EXPECT_EQ(ws.ReadFile("C:\\s.txt"), "data");
    EXPECT_EQ(DeleteFile("C:\\s.txt"), kErrSharingViolation);
    EXPECT_EQ(MoveFile("C:\\s.txt", "C:\\t.txt"), kErrSharingViolation);
    a.Close();
    EXPECT_EQ(b.Open("C:\\s.txt", faccWrite, fshReadWrite, fcCreateAlways), kErrSuccess);
}

// With several handles open in modes that suit each other, a new handle is refused when it
// conflicts with any one of them, whichever of them the lock lookup meets first.
TEST_F(WorkspaceTest, SharingChecksEveryHandleThatIsOpen) {
    ws.MakeFile("C:\\m.txt", "data");
    // Hidden and system are set so that the attributes read through the open handle below can be
    // compared against something other than the default.
    ASSERT_EQ(SetFileAttributes("C:\\m.txt", faHidden | faSysFile), kErrSuccess);
    struct {
        uint32_t access, share;
        WinError expect;
    } cases[] = {
        {faccRead, fshRead, kErrSharingViolation},   // denies the writer only
        {faccWrite, fshWrite, kErrSharingViolation}, // denies the reader only
        {faccReadWrite, fshReadWrite, kErrSuccess},
    };
    // Both orders are tried so that the result cannot depend on which open handle is checked
    // first.
    for (bool readerFirst : {true, false}) {
        TFile reader, writer;
        auto openReader = [&] { return reader.Open("C:\\m.txt", faccRead, fshReadWrite, fcOpenExisting); };
        auto openWriter = [&] { return writer.Open("C:\\m.txt", faccWrite, fshReadWrite, fcOpenExisting); };
        ASSERT_EQ(readerFirst ? openReader() : openWriter(), kErrSuccess);
        ASSERT_EQ(readerFirst ? openWriter() : openReader(), kErrSuccess);
        // Both open handles share read and write, so only the new handle's share mode can clash:
        // fshRead shuts out the writer, fshWrite the reader, and fshReadWrite neither.
        for (const auto& c : cases) {
            TFile f;
            EXPECT_EQ(f.Open("C:\\m.txt", c.access, c.share, fcOpenExisting), c.expect)
                << c.access << "/" << c.share << (readerFirst ? " (reader opened first)" : " (writer first)");
        }
    }
    TFile reader;
    ASSERT_EQ(reader.Open("C:\\m.txt", faccRead, fshReadWrite, fcOpenExisting), kErrSuccess);
    // The attributes and time of an open file are those its path gives.
    uint32_t attr = 0, time = 0, pathAttr = 0, pathTime = 0;
    ASSERT_EQ(reader.GetAttributesAndTime(attr, time), kErrSuccess);
    ASSERT_EQ(GetFileAttributes("C:\\m.txt", pathAttr), kErrSuccess);
    ASSERT_EQ(GetFileDosTime("C:\\m.txt", pathTime), kErrSuccess);
    EXPECT_EQ(attr, pathAttr);
    EXPECT_EQ(attr & (faHidden | faSysFile), faHidden | faSysFile);
    EXPECT_EQ(time, pathTime);
}

// The child holds an exclusive handle while the parent tests against it, so the sharing rules have
// to hold between processes too.
TEST_F(WorkspaceTest, SharingModesBetweenProcesses) {
    ws.MakeFile("C:\\p.txt", "data");
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = fork();
    if (child == 0) {
        TFile f;
        char c = f.Open("C:\\p.txt", faccReadWrite, fshNone, fcOpenExisting) == 0 ? 'y' : 'n';
        // The child reports whether it opened the file, then blocks until the parent writes, which
        // keeps the lock held for the parent's checks; a broken pipe ends it with 2.
        if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(2);
        _exit(0); // the handle dies with the process
    }
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    TFile f;
    EXPECT_EQ(f.Open("C:\\p.txt", faccRead, fshReadWrite, fcOpenExisting), kErrSharingViolation);
    EXPECT_EQ(DeleteFile("C:\\p.txt"), kErrSharingViolation);
    // Releases the child; once waitpid returns its handle is gone and the open must succeed.
    ASSERT_EQ(write(toChild[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(f.Open("C:\\p.txt", faccRead, fshReadWrite, fcOpenExisting), kErrSuccess);
    for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]})
        close(fd);
}

// A: takes 1,457,664 bytes: 457,664 are used, the first 600,000-byte write makes 1,057,664 and
// rewriting that range adds nothing, so only 400,000 bytes of the third write fit.
TEST_F(WorkspaceTest, DriveCapacityFailsWritesWithDiskFull) {
    // A: holds 1,457,664 bytes.
    ws.MakeFile("A:\\old.bin", std::string(457'664, 'o'));
    TFile f;
    ASSERT_EQ(f.Open("A:\\new.bin", faccReadWrite, fshNone, fcCreateNew), kErrSuccess);
    std::string block(600'000, 'n');
    ASSERT_EQ(f.Write(block.data(), block.size()), kErrSuccess);
    // Overwriting in place needs no room.
    ASSERT_EQ(f.Seek(0, soFromBeginning), kErrSuccess);
    ASSERT_EQ(f.Write(block.data(), block.size()), kErrSuccess);
    EXPECT_EQ(f.Write(block.data(), block.size()), kErrDiskFull);
    uint64_t size = 0;
    ASSERT_EQ(f.Size(size), kErrSuccess);
    // 600,000 + 400,000: the write stops exactly when the drive is full.
    EXPECT_EQ(size, 1'000'000u); // what fitted was written, as on a real disk
    ASSERT_EQ(f.Seek(10, soFromEnd), kErrSuccess);
    // Seeking 10 past the end and truncating there would grow the file by 10 bytes on a full
    // drive, so it fails with disk full as well.
    EXPECT_EQ(f.Truncate(), kErrDiskFull);
    TDiskSpace space;
    ASSERT_EQ(GetDiskFreeSpace('A', space), kErrSuccess);
    // 457,664 + 1,000,000 fills the capacity exactly.
    EXPECT_EQ(space.free, 0u);
    // C: has no set capacity.
    TFile g;
    ASSERT_EQ(g.Open("C:\\big.bin", faccWrite, fshNone, fcCreateNew), kErrSuccess);
    std::string two(2'000'000, 'b');
    EXPECT_EQ(g.Write(two.data(), two.size()), kErrSuccess);
}

TEST_F(WorkspaceTest, InjectedWriteFaultsStopMidwayAndCopiesLoseNothing) {
    TFaultsOff off;
    ws.MakeFile("C:\\src.txt", std::string(3000, 's'));
    ws.MakeFile("C:\\Out\\dst.txt", "precious");
    // After ten bytes every write fails with the given error; the first write stores "0123456789"
    // and drops "abc", and all later writes fail at once.
    TFileFaults::FailWritesAfter(10, kErrWriteFault);
    TFile f;
    ASSERT_EQ(f.Open("C:\\f.txt", faccWrite, fshNone, fcCreateNew), kErrSuccess);
    EXPECT_EQ(WriteText(f, "0123456789abc"), kErrWriteFault);
    EXPECT_EQ(WriteText(f, "z"), kErrWriteFault);
    f.Close();
    EXPECT_EQ(ws.ReadFile("C:\\f.txt"), "0123456789");

    // The error is left out here, and the copy below reports disk full.
    TFileFaults::FailWritesAfter(1000);
    EXPECT_EQ(CopyFile("C:\\src.txt", "C:\\Out\\dst.txt", false), kErrDiskFull);
    EXPECT_EQ(ws.ReadFile("C:\\Out\\dst.txt"), "precious");
    // The failed copy left the old target as it was and no other name in the folder.
    EXPECT_EQ(HostNames(ws.Host("C:\\Out")), std::vector<std::string>{"dst.txt"});
    TFileFaults::Clear();
    EXPECT_EQ(CopyFile("C:\\src.txt", "C:\\Out\\dst.txt", false), kErrSuccess);
    EXPECT_EQ(ws.ReadFile("C:\\Out\\dst.txt"), std::string(3000, 's'));
}

TEST_F(WorkspaceTest, CopyKeepsContentsMarksAndTime) {
    std::string src = ws.MakeFile("C:\\Src\\Doc.txt", "hello");
    ASSERT_EQ(SetFileDosTime("C:\\Src\\Doc.txt", DosTimeFromUnix(1'500'000'000)), kErrSuccess);
    ASSERT_EQ(SetFileAttributes("C:\\Src\\Doc.txt", faHidden | faReadOnly), kErrSuccess);
    ws.MakeDir("C:\\Dst");
    // The source is named in lowercase; the copy keeps the contents, the hidden and read-only
    // marks and the time, and has the archive mark as well.
    ASSERT_EQ(CopyFile("c:\\src\\doc.txt", "C:\\Dst\\Copy.txt", true), kErrSuccess);
    EXPECT_EQ(ws.ReadFile("C:\\Dst\\Copy.txt"), "hello");
    uint32_t attr = 0, t1 = 0, t2 = 0;
    ASSERT_EQ(GetFileAttributes("C:\\Dst\\Copy.txt", attr), kErrSuccess);
    EXPECT_EQ(attr, uint32_t(faHidden | faReadOnly | faArchive));
    GetFileDosTime("C:\\Src\\Doc.txt", t1);
    GetFileDosTime("C:\\Dst\\Copy.txt", t2);
    EXPECT_EQ(t1, t2);

    EXPECT_EQ(CopyFile("C:\\Src\\Doc.txt", "C:\\Dst\\Copy.txt", true), kErrFileExists);
    EXPECT_EQ(CopyFile("C:\\Src\\Doc.txt", "C:\\Dst\\Copy.txt", false), kErrAccessDenied); // read-only target
    // The same file named in another case counts as the same file, so copying it onto itself is
    // refused with a sharing violation.
    EXPECT_EQ(CopyFile("C:\\Src\\Doc.txt", "C:\\SRC\\DOC.TXT", false), kErrSharingViolation);
    EXPECT_EQ(CopyFile("C:\\Src\\None.txt", "C:\\Dst\\x", false), kErrFileNotFound);
    EXPECT_EQ(CopyFile("C:\\Src\\Doc.txt", "C:\\None\\x", false), kErrPathNotFound);
    // A folder cannot be a copy source, and a folder is not replaced by a file.
    EXPECT_EQ(CopyFile("C:\\Src", "C:\\Dst\\x", false), kErrAccessDenied);
    EXPECT_EQ(CopyFile("C:\\Src\\Doc.txt", "C:\\Dst", false), kErrAccessDenied);
}

TEST_F(WorkspaceTest, MoveRenamesWithoutReplacing) {
    ws.MakeFile("C:\\One\\a.txt", "a");
    ws.MakeFile("C:\\One\\b.txt", "b");
    ws.MakeDir("C:\\One\\Sub");
    ws.MakeDir("C:\\Two");
    // MoveFile never replaces: a file target gives file-exists, a folder target already-exists,
    // and moving a folder into its own subtree an invalid parameter.
    EXPECT_EQ(MoveFile("C:\\One\\a.txt", "C:\\One\\b.txt"), kErrFileExists);
    EXPECT_EQ(MoveFile("C:\\One\\Sub", "C:\\Two"), kErrAlreadyExists);
    EXPECT_EQ(MoveFile("C:\\One", "C:\\One\\Sub\\Deeper"), kErrInvalidParameter);
    EXPECT_EQ(MoveFile("C:\\One\\none", "C:\\Two\\x"), kErrFileNotFound);
    EXPECT_EQ(MoveFile("C:\\One\\a.txt", "C:\\None\\x"), kErrPathNotFound);
    EXPECT_EQ(ws.ReadFile("C:\\One\\b.txt"), "b");

    ASSERT_EQ(MoveFile("c:\\one\\A.TXT", "C:\\Two\\moved.txt"), kErrSuccess);
    EXPECT_EQ(ws.ReadFile("C:\\Two\\moved.txt"), "a");
    // A rename that changes only the case goes through, and the host then holds the new spelling
    // only.
    ASSERT_EQ(MoveFile("C:\\Two\\moved.txt", "C:\\Two\\MOVED.TXT"), kErrSuccess); // case only
    EXPECT_EQ(HostNames(ws.Host("C:\\Two")), std::vector<std::string>{"MOVED.TXT"});
    ASSERT_EQ(MoveFile("C:\\One\\Sub", "C:\\Two\\Sub2"), kErrSuccess);
    EXPECT_TRUE(ws.Exists("C:\\Two\\Sub2"));
    // A file can go to another drive.
    ASSERT_EQ(MoveFile("C:\\Two\\MOVED.TXT", "A:\\onA.txt"), kErrSuccess); // another drive
    EXPECT_EQ(ws.ReadFile("A:\\onA.txt"), "a");
}

TEST_F(WorkspaceTest, DeleteAndFolderOperations) {
    ws.MakeFile("C:\\D\\f.txt", "x");
    struct {
        const char* what;
        WinError got, expect;
    } cases[] = {
        {"create existing", CreateDirectory("C:\\D"), kErrAlreadyExists},
        {"create in missing", CreateDirectory("C:\\No\\New"), kErrPathNotFound},
        {"create illegal", CreateDirectory("C:\\D\\a?b"), kErrInvalidName},
        {"remove not empty", RemoveDirectory("C:\\D"), kErrDirNotEmpty},
        {"remove a file", RemoveDirectory("C:\\D\\f.txt"), kErrDirectory},
        {"remove missing", RemoveDirectory("C:\\D\\none"), kErrFileNotFound},
        {"remove a root", RemoveDirectory("C:\\"), kErrAccessDenied},
        {"delete a folder", DeleteFile("C:\\D"), kErrAccessDenied},
        {"delete missing", DeleteFile("C:\\D\\none"), kErrFileNotFound},
        {"delete in missing", DeleteFile("C:\\No\\x"), kErrPathNotFound},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expect) << c.what;

    ASSERT_EQ(CreateDirectory("c:\\d\\New"), kErrSuccess);
    EXPECT_TRUE(std::filesystem::is_directory(ws.Root() + "/c/D/New"));
    // With the current folder inside New, removing New is refused; the test moves to the root
    // before removing it.
    ASSERT_EQ(SetCurrentDirectory("C:\\D\\New"), kErrSuccess);
    EXPECT_EQ(RemoveDirectory("C:\\D\\New"), kErrSharingViolation); // the current folder is in use
    ASSERT_EQ(SetCurrentDirectory("C:\\"), kErrSuccess);
    EXPECT_EQ(RemoveDirectory("C:\\D\\NEW"), kErrSuccess);
    EXPECT_EQ(DeleteFile("C:\\D\\F.TXT"), kErrSuccess);
    EXPECT_FALSE(ws.Exists("C:\\D\\f.txt"));
}

TEST_F(WorkspaceTest, ReadOnlyFilesAndFoldersChangeNothing) {
    std::string ro = ws.MakeFile("C:\\ro.txt", "keep");
    chmod(ro.c_str(), 0444);
    ws.MakeFile("C:\\Locked\\in.txt", "in");
    ws.MakeDir("C:\\Locked\\Sub");
    ws.MakeFile("C:\\out.txt", "out");
    // With the host folder at 0555, nothing can be created in it, removed from it, or moved into
    // or out of it, even though the files inside stay writable.
    chmod(ws.Host("C:\\Locked").c_str(), 0555);
    EXPECT_EQ(DeleteFile("C:\\ro.txt"), kErrAccessDenied);
    EXPECT_EQ(DeleteFile("C:\\Locked\\in.txt"), kErrAccessDenied);
    EXPECT_EQ(CreateDirectory("C:\\Locked\\New"), kErrAccessDenied);
    EXPECT_EQ(RemoveDirectory("C:\\Locked\\Sub"), kErrAccessDenied);
    EXPECT_EQ(MoveFile("C:\\out.txt", "C:\\Locked\\out.txt"), kErrAccessDenied);
    EXPECT_EQ(MoveFile("C:\\Locked\\in.txt", "C:\\in.txt"), kErrAccessDenied);
    EXPECT_EQ(CopyFile("C:\\out.txt", "C:\\Locked\\copy.txt", false), kErrAccessDenied);
    // The refused calls left the folder's contents exactly as they were.
    EXPECT_EQ(HostNames(ws.Host("C:\\Locked")), (std::vector<std::string>{"Sub", "in.txt"}));
    EXPECT_EQ(ws.ReadFile("C:\\ro.txt"), "keep");
    EXPECT_TRUE(ws.Exists("C:\\out.txt"));
}

// Builds its own workspace, with D: on tmpfs, so that moves across file systems can be tested
// without the fixture.
TEST(FilesAcrossFileSystems, MoveCopiesAndDeletesAndHonoursCapacity) {
    // D: lies on another file system (tmpfs), so a rename cannot move there.
    char shm[] = "/dev/shm/tbfiles.XXXXXX";
    ASSERT_NE(mkdtemp(shm), nullptr);
    {
        TWorkspace ws(std::string("D:=") + shm + ",6");
        ws.MakeFile("C:\\f.txt", "across");
        ws.MakeDir("C:\\Dir");
        ASSERT_EQ(MoveFile("C:\\f.txt", "D:\\g.txt"), kErrSuccess);
        EXPECT_FALSE(ws.Exists("C:\\f.txt"));
        EXPECT_EQ(HostNames(shm), std::vector<std::string>{"g.txt"});
        // Files cross file systems by copying and then deleting the source; folders are refused
        // and stay where they were.
        EXPECT_EQ(MoveFile("C:\\Dir", "D:\\Dir"), kErrNotSameDevice);
        EXPECT_TRUE(ws.Exists("C:\\Dir"));

        // A: holds 1,457,664 bytes: a larger file does not move there and stays where it was.
        ws.MakeFile("C:\\big.bin", std::string(1'500'000, 'b'));
        // The file is 1,500,000 bytes and A: holds 1,457,664, so the move fails with disk full,
        // the source stays and no part of it is left on A:.
        EXPECT_EQ(MoveFile("C:\\big.bin", "A:\\big.bin"), kErrDiskFull);
        EXPECT_TRUE(ws.Exists("C:\\big.bin"));
        EXPECT_FALSE(ws.Exists("A:\\big.bin"));
    }
    // Runs after the inner block has destroyed the workspace, so the folder is not removed while
    // the workspace still uses it.
    std::filesystem::remove_all(shm);
}
