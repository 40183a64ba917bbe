// The installer's state and its two working steps: joining the volumes and unpacking the files.
//
// JoinVolumes reads the table at the end of the installer, then appends Brookwyn.001 (and, with a
// set of more volumes, Brookwyn.002 and .003, each asked for as a new disk) from the installer's
// folder to Brookwyn._QX in the destination, in blocks of 2048 bytes, showing the percentage and
// letting the user interface run after each block. Each volume's size and CRC-32 are checked against
// the table's check block: a short, damaged or foreign volume is reported by its name and stops the
// installation.
//
// UnpackFiles decodes Brookwyn._QX into a temporary file (the decoded size and CRC-32 checked), then
// writes every further file beside its target and the main program likewise, and only when all of
// them are complete gives them their names. So a damaged set or a cancel leaves no half-installed
// program under the real names. The rules of the targets:
//   - the main program is Brookwyn.Exe; when one is already there (an older copy, maybe running) it
//     is written as Brookwyn.$$$ and a line of the rename list replaces the old one at the next
//     start (RenameList.h);
//   - a file named *.HLP goes into the Help folder of the Windows folder;
//   - an existing *.LIB or *.DTP (the user's own data) is left alone and the file skipped;
//   - a file whose target cannot be replaced (in use) is written as NAME.$$$ in the destination
//     and renamed at the next start, as the main program.
// Both steps end with 1 when the continue flag is still set, else 0; any failure clears it after
// telling the user.
#pragma once

#include "InstallTable.h"

#include <string>
#include <vector>

inline constexpr const char* kProduct = "Thistlebrook";
inline constexpr const char* kMainProgram = "Brookwyn.Exe";
inline constexpr const char* kPendingMain = "Brookwyn.$$$";
inline constexpr const char* kJoinedFile = "Brookwyn._QX";
inline constexpr const char* kUninstaller = "Unmoorex.Exe";
inline constexpr size_t kInstallBlock = 2048;

struct TInstallState {
    std::string Product = kProduct;
    std::string SelfPath;  // the installer's own file (Windows path)
    std::string SourceDir; // its folder, where the volumes are
    std::string DestDir;   // the destination (Windows path)
    std::string GroupName = kProduct;
    std::string MainName = kMainProgram; // Brookwyn.$$$ when the old program is replaced at next start
    std::string WindowsDir;
    std::string RenameList; // WinInit.Ini in the Windows folder
    bool Continue = true;
    TInstallTable Table;
    std::vector<std::string> Installed; // Windows paths of the files given their names
    std::vector<std::string> Created;   // the files this run made (the stopping path removes them)
};

// What the steps ask of the user interface.
class TInstallUi {
public:
    virtual ~TInstallUi() = default;
    // The percentage done (0..100); called only when it changes.
    virtual void Percent(int percent) = 0;
    // Lets pending user input run (the Cancel button may clear the continue flag).
    virtual void Pump() = 0;
    // "Please Insert Disk number N": true for OK, false for Cancel.
    virtual bool AskDisk(int number) = 0;
    // OK was pressed but the volume is not there.
    virtual void WrongDisk() = 0;
    // A failure that ends the installation, with its text.
    virtual void Failure(const std::string& text) = 0;
};

// The state of an installer whose own file is `self` (a Windows path), with its Windows folder.
TInstallState NewInstallState(const std::string& self);

int JoinVolumes(TInstallState& state, TInstallUi& ui);
int UnpackFiles(TInstallState& state, TInstallUi& ui);

// The stopping path's clean-up: the joined file, and the files this run wrote in the destination.
void RemoveUnfinished(TInstallState& state);

// The destination typed in the "Main" dialog is acceptable: longer than one character, an
// upper-case drive letter A-Z and ":" first.
bool DestinationTextValid(const std::string& text);
// Makes a folder with the folders above it; false when it is not there afterwards.
bool MakeFolders(const std::string& dir);
// Makes the destination (with the folders above it) and enters it; false when it cannot be entered.
bool EnterDestination(const std::string& dir);
