/*
 * Tests the drive table, parsed from entries of the form letter:=root,type,label,capacity
 * separated by semicolons, then looked up by letter or by host path, and the drive functions on
 * the workspace's own table. Bad entries are reported as problems and skipped, never kept.
 */
#include "Drives.h"

#include "Workspace.h"

#include <gtest/gtest.h>

using namespace Plat;

TEST(DriveTable, ParsesEntriesAndNamesProblems) {
    std::vector<std::string> problems;
    // Only C and a are kept: the last four entries each add one problem (no colon after Q, a
    // relative root, the type 9, a type that is no number). Lower-case a is stored as A, its root
    // loses the trailing slash, and the empty label field is allowed.
    TDriveTable t = TDriveTable::Parse("C:=/tmp/t/c,3,DATA; a:=/tmp/t/a/,2,,1457664;\nQ=/x;R:=relative;S:=/s,9;T:=/t,x", &problems);
    ASSERT_EQ(t.Drives().size(), 2u);
    const TDrive* a = t.Find('a');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->letter, 'A');
    EXPECT_EQ(a->hostRoot, "/tmp/t/a");
    EXPECT_EQ(a->type, dtRemovable);
    EXPECT_EQ(a->capacity, 1457664u);
    EXPECT_EQ(t.Find('C')->label, "DATA");
    EXPECT_EQ(problems.size(), 4u);
}

TEST(DriveTable, LongestRootWins) {
    // DriveOfHost picks the longest root that contains the path as whole components: /mnt/ddd is
    // under neither /mnt/d nor /mnt/dd, so it falls to C:=/.
    TDriveTable t = TDriveTable::Parse("C:=/;D:=/mnt/d;E:=/mnt/dd");
    EXPECT_EQ(t.DriveOfHost("/mnt/d/x")->letter, 'D');
    EXPECT_EQ(t.DriveOfHost("/mnt/dd")->letter, 'E');
    EXPECT_EQ(t.DriveOfHost("/mnt/ddd")->letter, 'C');
    EXPECT_EQ(t.DriveOfHost("relative"), nullptr);
}

TEST_F(WorkspaceTest, DriveTypesLabelsAndSpace) {
    // The workspace defines exactly A and C: bit 0 is A and bit 2 is C in the mask below. A path
    // beyond a root, such as C:\X, gives dtUnknown.
    EXPECT_EQ(GetDriveType("C:\\"), dtFixed);
    EXPECT_EQ(GetDriveType("a:"), dtRemovable);
    EXPECT_EQ(GetDriveType("Q:\\"), dtNoRootDir);
    EXPECT_EQ(GetDriveType("C:\\X"), dtUnknown);
    EXPECT_EQ(GetLogicalDrives(), (1u << 0) | (1u << 2));

    TVolumeInfo info;
    ASSERT_EQ(GetVolumeInformation('C', info), kErrSuccess);
    EXPECT_EQ(info.label, "TESTDISK");
    EXPECT_EQ(GetVolumeInformation('Q', info), kErrPathNotFound);

    ASSERT_EQ(SetVolumeLabel('A', "PKBACK# 001"), kErrSuccess);
    // After the table is rebuilt the new label still reads back, so the label is kept outside the
    // process's in-memory table.
    ReloadDriveTable(); // the label outlives the process's table
    ASSERT_EQ(GetVolumeInformation('A', info), kErrSuccess);
    EXPECT_EQ(info.label, "PKBACK# 001");
    EXPECT_EQ(SetVolumeLabel('A', "BAD|LABEL"), kErrInvalidName);

    ws.MakeFile("A:\\X.BIN", std::string(1000, 'x'));
    TDiskSpace space;
    ASSERT_EQ(GetDiskFreeSpace('A', space), kErrSuccess);
    // A's configured capacity of 1,457,664 bytes is its total, and free space drops by exactly the
    // 1000 bytes of X.BIN.
    EXPECT_EQ(space.total, 1457664u);
    EXPECT_EQ(space.free, 1457664u - 1000u);
}
