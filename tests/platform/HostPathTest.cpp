#include "HostPath.h"

#include "Drives.h"
#include "Files.h"
#include <filesystem>

#include "Workspace.h"

#include <gtest/gtest.h>

using namespace Plat;

TEST_F(WorkspaceTest, ResolvesWithoutCaseAndKeepsTheHostCase) {
    std::string host = ws.MakeFile("C:\\Mixed\\ReadMe.txt", "hi");
    TResolved r = Resolve("c:\\MIXED\\README.TXT");
    EXPECT_EQ(r.error, kErrSuccess);
    EXPECT_TRUE(r.exists);
    EXPECT_EQ(r.host, host);

    // A new name keeps the case it was given; its folder is found without case.
    r = Resolve("C:/mixed/New File.TXT");
    EXPECT_FALSE(r.exists);
    EXPECT_TRUE(r.parentExists);
    EXPECT_EQ(r.host, ws.Root() + "/c/Mixed/New File.TXT");

    r = Resolve("C:\\NoSuch\\File.txt");
    EXPECT_FALSE(r.parentExists);
}

TEST_F(WorkspaceTest, RejectsWhatCannotBeNamed) {
    EXPECT_EQ(Resolve("Q:\\x").error, kErrPathNotFound);
    EXPECT_EQ(Resolve("").error, kErrPathNotFound);
    EXPECT_EQ(Resolve("C:\\a|b").error, kErrInvalidName);
    EXPECT_EQ(Resolve("C:\\dir\\*.txt").error, kErrInvalidName);
    EXPECT_EQ(Resolve("C:\\dir\\*.txt", true).error, kErrSuccess);
    EXPECT_EQ(Resolve("C:\\d*r\\x.txt", true).error, kErrInvalidName);
    // ".." stops at the drive root: the workspace's parent folder cannot be named.
    EXPECT_EQ(Resolve("C:\\..\\..\\..\\etc").host, ws.Root() + "/c/etc");
}

TEST_F(WorkspaceTest, WindowsPathsOfHostPaths) {
    EXPECT_EQ(ToWinPath(ws.Root() + "/c/Mixed/x"), "C:\\Mixed\\x");
    EXPECT_EQ(ToWinPath(ws.Root() + "/a"), "A:\\");
    EXPECT_EQ(ToWinPath("/definitely/elsewhere"), "");
    EXPECT_EQ(WinPathFromUser(ws.Root() + "/c/x/../y"), "C:\\y");
    EXPECT_EQ(WinPathFromUser("c:/x"), "C:\\x");
}

// The drive that really holds a path: E: lies inside C:'s folder, C:\TOA is a link to A:'s folder.
TEST_F(WorkspaceTest, HostDriveOfFollowsLinksAndNestedDrives) {
    ws.MakeDir("C:\\MEDIA\\USB\\IN");
    ws.MakeDir("A:\\SUB");
    std::filesystem::create_symlink(ws.Root() + "/a", ws.Host("C:\\TOA"));
    const std::string table =
        std::string(getenv("THISTLEBROOK_DRIVES")) + ";E:=" + ws.Root() + "/c/MEDIA/USB";
    setenv("THISTLEBROOK_DRIVES", table.c_str(), 1);
    ReloadDriveTable();
    const std::pair<const char*, char> cases[] = {
        {"C:\\", 'C'},
        {"C:\\MEDIA", 'C'},
        {"C:\\MEDIA\\USB", 'E'},
        {"c:\\media\\usb\\in\\new", 'E'},
        {"E:\\IN", 'E'},
        {"C:\\TOA", 'A'},
        {"C:\\TOA\\SUB\\*.*", 'A'},
        {"C:\\TOA\\MISSING\\X", 'A'},
        {"C:\\MEDIA\\..\\TOA", 'A'},
        {"Q:\\", 0},
    };
    for (const auto& [path, drive] : cases)
        EXPECT_EQ(HostDriveOf(path), drive) << path;
}

TEST_F(WorkspaceTest, CurrentDirectoryCompletesRelativePaths) {
    ws.MakeDir("C:\\Work\\Sub");
    ws.MakeFile("C:\\Work\\f.txt");
    ASSERT_EQ(SetCurrentDirectory("c:\\work"), kErrSuccess);
    EXPECT_EQ(GetCurrentDirectory(), "C:\\work");
    EXPECT_EQ(FullWinPath("Sub\\x"), "C:\\work\\Sub\\x");
    EXPECT_EQ(FullWinPath("\\x"), "C:\\x");
    EXPECT_EQ(FullWinPath("A:x"), "A:\\x");
    EXPECT_EQ(FullWinPath("C:x"), "C:\\work\\x");
    EXPECT_EQ(FullWinPath("..\\.."), "C:\\");

    EXPECT_EQ(SetCurrentDirectory("C:\\Work\\Missing"), kErrFileNotFound);
    EXPECT_EQ(SetCurrentDirectory("C:\\Missing\\Sub"), kErrPathNotFound);
    EXPECT_EQ(SetCurrentDirectory("C:\\Work\\f.txt"), kErrDirectory);
    EXPECT_EQ(GetCurrentDirectory(), "C:\\work");
}

TEST_F(WorkspaceTest, LookupsWithoutCaseFollowChangesMadeElsewhere) {
    // Names are looked up without case through a cache of the folder's names; whatever changes the
    // folder, this process or another, the lookup must see the folder as it is now.
    std::string dir = ws.MakeDir("C:\\Many");
    for (int i = 0; i < 50; ++i)
        ws.MakeFile("C:\\Many\\File" + std::to_string(i) + ".txt");
    EXPECT_EQ(Resolve("C:\\MANY\\FILE7.TXT").host, dir + "/File7.txt");
    // Changed by someone else (the host directly): removed, and a name in another case made.
    std::filesystem::remove(dir + "/File7.txt");
    ws.MakeFile("C:\\Many\\FILE7.txt");
    EXPECT_EQ(Resolve("c:\\many\\file7.TXT").host, dir + "/FILE7.txt");
    std::filesystem::remove(dir + "/FILE7.txt");
    EXPECT_FALSE(Resolve("c:\\many\\file7.TXT").exists);
    // Made by this process through the platform: found at once in any case.
    Plat::TFile f;
    ASSERT_EQ(f.Open("C:\\Many\\New One.TXT", Plat::faccWrite, Plat::fshNone, Plat::fcCreateNew),
              kErrSuccess);
    f.Close();
    EXPECT_EQ(Resolve("C:\\MANY\\NEW ONE.txt").host, dir + "/New One.TXT");
    ASSERT_EQ(Plat::MoveFile("C:\\Many\\New One.TXT", "C:\\Many\\Moved.bin"), kErrSuccess);
    EXPECT_FALSE(Resolve("C:\\MANY\\NEW ONE.txt").exists);
    EXPECT_EQ(Resolve("c:\\many\\MOVED.BIN").host, dir + "/Moved.bin");
}
