// The barred-drive check of every path a user can type or drop into a file window (Make Directory,
// rename targets, drops, restored windows, the Info button), made before anything on that path is
// read or written.
//
// A path is barred when its own drive letter is barred, or when the real place it names lies on a
// barred drive (a folder of an allowed drive that holds a barred drive's root, or a link into one).
// The refusal is one message that tells nothing about what the barred drive holds: it is the same
// for a path that exists and one that does not.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

class TFileListModel;

class EDriveBarred : public std::runtime_error {
public:
    explicit EDriveBarred(char letter);
    char Letter;
};

// The barred drive a path lies on, or 0 when `allowed` (index 0 = A:) lets it be used.
char BarredDriveOf(const std::string& winPath, const std::array<bool, 26>& allowed);

// The drives a list may use: those of its own flags that the published policy also allows.
std::array<bool, 26> AllowedDrives(const TFileListModel& list);

// Throws EDriveBarred when the path lies on a drive `list` may not use, EFileRefused when it lies in
// the program's settings folders while they are barred (HostPath.h).
void CheckDriveAllowed(const std::string& winPath, const TFileListModel& list);

// A file dropped from outside the program is held to what the list itself would show: its drive must
// be allowed, and it must be neither of a hidden file type nor, while the list hides them, a hidden or
// system file. Throws EDriveBarred or EFileRefused (the same message for a missing file).
class EFileRefused : public std::runtime_error {
public:
    explicit EFileRefused(const std::string& winPath);
};
void CheckDroppedFile(const std::string& winPath, const TFileListModel& list);

// A path typed or dropped into a list held by a drawer's bars must lie within them (its home folder,
// really, links followed; its drive): throws EFileRefused otherwise.
void CheckWithinBars(const std::string& winPath, const TFileListModel& list);

// The same checks against the policy the main window published, for paths that reach the program
// outside a file window (the editor's files): EDriveBarred or EFileRefused.
void CheckPathAllowed(const std::string& winPath);
// A host path a dialog of the system's own handed back (a print dialog's output file): it must name
// a place on an allowed drive; EFileRefused when it lies on no drive at all.
void CheckHostPathAllowed(const std::string& hostPath);
