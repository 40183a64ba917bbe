// The barred-drive check of typed and dropped paths.
#include "PathAccess.h"

#include "ChildServices.h"
#include "FileListModel.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

// The message names only the letter ('D' gives "You do not have access to drive D:."), and Letter
// keeps it for callers.
EDriveBarred::EDriveBarred(char letter)
    : std::runtime_error("You do not have access to drive " + std::string(1, letter) + ":."), Letter(letter) {
}

// The message shows only the file name part, not the folder it lies in.
EFileRefused::EFileRefused(const std::string& winPath)
    : std::runtime_error("You do not have access to \"" + Plat::WinFileName(winPath) + "\".") {}

namespace {
// Letters outside 'A' to 'Z', including 0 for a path with no drive, are never barred; 'C' checks
// allowed[2].
bool Barred(char letter, const std::array<bool, 26>& allowed) {
    return letter >= 'A' && letter <= 'Z' && !allowed[static_cast<size_t>(letter - 'A')];
}
} // namespace

// The path's own drive is checked first, then the drive of the real place it leads to; the first
// barred one is returned, 0 when both pass.
char BarredDriveOf(const std::string& winPath, const std::array<bool, 26>& allowed) {
    const char own = Plat::DriveLetterOf(Plat::FullWinPath(winPath));
    if (Barred(own, allowed)) return own;
    const char held = Plat::HostDriveOf(winPath);
    return Barred(held, allowed) ? held : 0;
}

std::array<bool, 26> AllowedDrives(const TFileListModel& list) {
    std::array<bool, 26> allowed{};
    // A drive is allowed only when both the list's own flags and the host's policy allow it.
    for (size_t i = 0; i < 26; ++i)
        allowed[i] = list.DriveAllowed[i] && FileWindowHost().DriveAllowed[i];
    return allowed;
}

void CheckDriveAllowed(const std::string& winPath, const TFileListModel& list) {
    if (const char d = BarredDriveOf(winPath, AllowedDrives(list))) throw EDriveBarred(d);
    if (Plat::InBarredSettingsFolder(winPath)) throw EFileRefused(winPath);
}

void CheckWithinBars(const std::string& winPath, const TFileListModel& list) {
    if (list.Confined() && !list.WithinBars(Plat::FullWinPath(winPath))) throw EFileRefused(winPath);
}

// Checked in order: drive, bars, hidden file type, then attributes; when the attributes cannot be
// read, that last check does not refuse the file.
void CheckDroppedFile(const std::string& winPath, const TFileListModel& list) {
    CheckDriveAllowed(winPath, list);
    CheckWithinBars(winPath, list);
    if (list.IsHiddenType(Plat::WinFileName(winPath))) throw EFileRefused(winPath);
    uint32_t attr = 0;
    if (!list.ShowSystemFiles() && Plat::GetFileAttributes(winPath, attr) == Plat::kErrSuccess &&
        (attr & (Plat::faHidden | Plat::faSysFile)))
        throw EFileRefused(winPath);
}

void CheckPathAllowed(const std::string& winPath) {
    if (const char d = BarredDriveOf(winPath, FileWindowHost().DriveAllowed)) throw EDriveBarred(d);
    if (Plat::InBarredSettingsFolder(winPath)) throw EFileRefused(winPath);
}

void CheckHostPathAllowed(const std::string& hostPath) {
    const std::string win = Plat::ToWinPath(hostPath);
    // A host path that maps to no Windows path is refused before any drive check.
    if (win.empty()) throw EFileRefused(hostPath);
    CheckPathAllowed(win);
}
