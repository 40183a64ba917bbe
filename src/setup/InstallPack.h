// Making a delivered set: the installer with its file table, and the volumes beside it.
//
// The main program and the further files are joined (the main program first, then the further
// files in order), LZH-encoded as one stream and cut into 1 to 3 volumes of near-equal size,
// Brookwyn.001 ...; the installer program is copied and the table (InstallTable.h, with its check
// block) appended to the copy. Every file is written beside its name and renamed into place when
// complete.
#pragma once

#include "InstallTable.h"

#include <string>
#include <vector>

struct TPackFile {
    std::string Name;     // the name it is installed under (a record's name)
    std::string HostPath; // where it is read from
};

struct TPackJob {
    std::string InstallerHost;    // the installer program to copy
    std::string MainHost;         // the main program
    std::vector<TPackFile> Files; // the further files, in order
    std::string OutputFolder;     // host folder, made when missing
    std::string InstallerName = "Install";
    int Volumes = 1; // 1..3
};

struct TPackResult {
    std::vector<std::string> Written; // host paths: the installer, then the volumes
    TInstallTable Table;
    uint64_t StreamSize = 0;
};

// EInstallError for what the format cannot hold or a file that cannot be read or written.
TPackResult PackInstallation(const TPackJob& job);
