// From Windows paths to host paths and back, and the current directory.
//
// Emulates: the Windows file namespace over the drive table (Drives.h): "C:\Data\Notes.txt" names
// the host file <root of C:>/Data/Notes.txt. Lookup is case-insensitive and case-preserving: a
// component is first taken as written, and when no such host entry exists, the directory is searched
// for a name equal without case (so names the system upper-cased still find their files). A
// component that does not exist (yet) is kept as written, so new files get the name they were given.
// Differs: Linux lets one folder hold names that differ only in case ("notes.txt", "NOTES.TXT",
// "Notes.txt"), which Windows cannot. The rule for them: an exact-case match always wins, and the
// case-insensitive lookup is used only when no entry of exactly that name exists (it then takes one
// of the twins). So a list must show every twin under its own name (CaseTwins tells which names
// have one), and an operation on a listed entry acts on exactly the file listed; never is one of
// them hidden behind another.
// "\" and "/" are both accepted; ".." never climbs above a drive root, so a path outside every drive
// cannot be named.
//
// Emulates also: the process's current directory (GetCurrentDirectoryA, SetCurrentDirectoryA), kept
// as a Windows path. The host process's own working directory follows it where it exists.
#pragma once

#include "Find.h"
#include "WinError.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Plat {

struct TResolved {
    std::string win;              // the full, canonical Windows path as given (case as written)
    std::string host;             // the host path (existing components with their host case)
    WinError error = kErrSuccess; // 3: no such drive or not a usable path; 123: illegal characters
    bool exists = false;          // the whole path exists on the host
    bool parentExists = false;    // every component but the last exists as a directory
};

// The full Windows path of `path`: relative paths ("A\B", "\A", "X:A") are completed against the
// current directory, separators normalised to "\", "." and ".." collapsed.
std::string FullWinPath(std::string_view path);

// Resolves a Windows path (absolute or relative). With `allowWildcards`, the last component may hold
// "*" and "?" (it is then kept as written and never matched against the disk).
TResolved Resolve(std::string_view winPath, bool allowWildcards = false);

// The names of a folder that have a twin differing only in case, upper-cased ("NOTES.TXT" when
// "notes.txt" and "Notes.txt" are both there). Empty for a folder without twins or that cannot be read.
std::set<std::string> CaseTwins(std::string_view winFolder);

// For the platform's own file code: a new entry at `hostPath` was made by this process, so the
// folder's cached names (kept for case-insensitive lookups) stay valid.
void NoteNewEntry(const std::string& hostPath);

// Resolves a path that must exist: 2 when its last component is missing, 3 when a folder on the
// way is (or the other errors of Resolve).
WinError ResolveExisting(std::string_view winPath, TResolved& r);

// The letter of the drive that really holds the folder a Windows path names: its host path with
// every link on the way followed, inside the drive whose root (links followed too) holds it, the
// longest root winning. 0 when no drive holds it (or the path cannot be named). A path on an
// allowed drive can so be found to reach into another drive's folder ("C:\MEDIA\USB" when D: is
// /media/usb and C: is /, or a link on C: to D:'s folder).
char HostDriveOf(std::string_view winPath);

// Whether the real place a Windows path names (its host path with every link on the way followed)
// is the real place of `winFolder` or lies below it. A link inside the folder that leads out of it
// is outside; a path that cannot be named is outside.
bool HostInside(std::string_view winPath, std::string_view winFolder);

// The program's settings folder (HomeDir) and the machine policy's folder are out of reach of a
// locked-down user: while SetSettingsFoldersBarred(true) is in force (the main window sets it while
// its access policy restricts anything), InBarredSettingsFolder is true for every Windows path whose
// real place (links and ".." followed) lies inside one of them.
void SetSettingsFoldersBarred(bool barred);
bool InBarredSettingsFolder(std::string_view winPath);

// The places a walk down a folder tree must notice when it steps into one by a plain folder entry
// (no link): there the drive that really holds the walk changes, or the walk enters a barred
// settings folder. Found by identity, so every name of them counts.
struct TWalkLandmarks {
    std::map<TFolderId, char> driveRoots; // each drive root and the letter HostDriveOf gives it
    std::set<TFolderId> barred;           // the settings folders while they are barred
};
TWalkLandmarks WalkLandmarks();

// The Windows path of a host path: the drive with the longest matching root; empty when the host
// path lies outside every drive.
std::string ToWinPath(std::string_view hostPath);

// A path given by a person or a script: a host path when it starts with "/" (or "~/"), else a
// Windows path. Returns the full Windows path, or empty when it cannot be named.
std::string WinPathFromUser(std::string_view path);

// A path given on a command line or typed into a program outside the file manager: a Windows path
// ("C:\..", "\.."), an absolute host path ("/..", "~/.."), or a host path relative to the host's
// working folder. The full Windows path; empty when it lies on no drive.
std::string WinPathFromCommandLine(std::string_view path);

// The current directory as a full Windows path ("C:\" when none was set and the host's working
// directory lies outside every drive).
std::string GetCurrentDirectory();

// 0 on success; 2 when the folder does not exist, 3 when its parent does not, 267 for a file.
WinError SetCurrentDirectory(std::string_view winPath);

} // namespace Plat
