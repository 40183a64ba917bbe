#include "HostPath.h"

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
