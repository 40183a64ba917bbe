// The drive table: drive letters mapped to host folders, with a drive type and a volume label.
//
// Emulates: Windows drives (GetLogicalDrives, GetDriveTypeA, GetVolumeInformationA, SetVolumeLabelA,
// GetDiskFreeSpace). Every Windows path names a drive, and a drive is a host folder.
//
// Where the table comes from, first found wins:
//   0. the value "Drives" of the machine policy (MachinePolicy.h), which an administrator fixes,
//   1. the environment variable THISTLEBROOK_DRIVES (tests and scripts),
//   2. the file "drives" in the home folder (an administrator's table),
//   3. the default: C: = "/", and file systems mounted under /media, /run/media and /mnt on the next
//      free letters from D:, typed by their file system (vfat/exfat/ntfs: removable, iso9660/udf:
//      CD-ROM, nfs/cifs/sshfs: remote, tmpfs: RAM disk, others fixed).
// The syntax of 1 and 2: entries separated by ";" or new lines, each
//   X:=HOSTFOLDER[,TYPE[,LABEL[,CAPACITY]]]
// e.g. "C:=/tmp/t/c,3,DATA;A:=/tmp/t/a,2,,1457664". TYPE defaults to 3 (fixed). CAPACITY in bytes
// makes the drive that large: writes beyond it fail with "disk full" (112), so the behaviour of small
// removable disks can be tested.
//
// Labels set at run time (SetVolumeLabel) are kept in the home folder's "labels" file, over the table.
#pragma once

#include "WinError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Plat {

enum TDriveType : int {
    dtUnknown = 0,
    dtNoRootDir = 1,
    dtRemovable = 2,
    dtFixed = 3,
    dtRemote = 4,
    dtCDRom = 5,
    dtRamDisk = 6,
};

struct TDrive {
    char letter = 0;      // 'A'..'Z'
    std::string hostRoot; // host folder, no trailing "/" (except "/" itself)
    int type = dtFixed;
    std::string label;
    uint64_t capacity = 0; // 0: the host file system's own size
};

class TDriveTable {
public:
    // Parses the syntax above; malformed entries are skipped and named in `problems`.
    static TDriveTable Parse(const std::string& text, std::vector<std::string>* problems = nullptr);
    static TDriveTable Default();

    const TDrive* Find(char letter) const;
    // The drive whose root holds the host path (the longest root wins), or null.
    const TDrive* DriveOfHost(const std::string& hostPath) const;
    const std::vector<TDrive>& Drives() const { return drives_; }

    std::vector<TDrive> drives_; // sorted by letter
};

// The table in force for this process (read once; ReloadDriveTable reads it again).
const TDriveTable& CurrentDrives();
void ReloadDriveTable();

// GetDriveTypeA: the type of the drive of "X:\" (or "X:"); dtNoRootDir for a letter not in the table,
// dtUnknown for anything that is not a drive root.
int GetDriveType(const std::string& root);

// Bit n set for each drive letter 'A' + n in the table (GetLogicalDrives).
uint32_t GetLogicalDrives();

struct TVolumeInfo {
    std::string label;
    uint32_t serial = 0;
    std::string fileSystem; // "FAT", "NTFS", "CDFS" by drive type
};
WinError GetVolumeInformation(char letter, TVolumeInfo& info);
WinError SetVolumeLabel(char letter, const std::string& label);

struct TDiskSpace {
    uint64_t total = 0;
    uint64_t free = 0;
};
WinError GetDiskFreeSpace(char letter, TDiskSpace& space);

// The bytes used below a drive's root (what counts against a set capacity).
uint64_t DriveUsedBytes(const TDrive& drive);

} // namespace Plat
