// The hermetic fixture every test stands on: a temporary home folder and a temporary drive table.
//
// Each test gets a fresh folder with
//   c/      drive C: (fixed, label "TESTDISK")      c/home/  THISTLEBROOK_HOME (C:\home)
//   a/      drive A: (removable, 1,457,664 bytes)
// so no test reads or writes the real user's files. Windows paths ("C:\WORK\X.TXT") and host paths
// (Host("C:\\WORK\\X.TXT")) of the workspace are both at hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class TWorkspace {
public:
    // `extraDrives` is appended to the drive table ("D:=/tmp/x,5,CDROM;...").
    explicit TWorkspace(const std::string& extraDrives = {});
    ~TWorkspace();
    TWorkspace(const TWorkspace&) = delete;
    TWorkspace& operator=(const TWorkspace&) = delete;

    const std::string& Root() const { return root_; }
    std::string Host(const std::string& winPath) const; // host path of a path on C: or A:
    // Creates a file (and its folders) with the given bytes; returns its host path.
    std::string MakeFile(const std::string& winPath, const std::string& bytes = {}) const;
    std::string MakeDir(const std::string& winPath) const;
    std::string ReadFile(const std::string& winPath) const;
    bool Exists(const std::string& winPath) const;
    // The removable drive A: is a 1.44 MB floppy. A split set puts `program` (the rejoining program)
    // on its first disk, which a build with sanitizers makes larger than a floppy: A: then holds the
    // program and half a floppy, about the room a floppy leaves beside the program otherwise.
    void MakeFloppyHold(const std::string& programHost);

private:
    void SetDriveTable(uint64_t floppyBytes);
    std::string root_, extraDrives_;
};

// A GoogleTest fixture owning a TWorkspace.
class WorkspaceTest : public ::testing::Test {
protected:
    TWorkspace ws;
};

// The folder of test data files shipped with the sources (tests/data).
std::string TestDataDir();
// The folder of the built programs (thistle, Unfurlo.Exe, ...), for tests that run them.
std::string ProgramDir();
// A folder of this test process that outlives single tests (for extra drives, which the drive table
// names before a workspace exists): created on first use, removed when the process ends.
std::string ProcessScratchFolder(const std::string& name);
