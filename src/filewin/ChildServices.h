// What a file window needs from the program around it: the main window's settings and access flags,
// its application cursors, the template list, and the services that carry out the file operations
// (copy or move, delete, the system file operation, the directory selector, the editor, the
// launcher, archives). The main window fills this in when it is created; a file window reads it
// while it runs.
//
// A service that this build does not have is left empty: the file window then tells the user, in
// an alert, that the command is not available (ServiceMissing), and does nothing else.
#pragma once

#include "AccessPolicy.h"

#include <QCursor>
#include <array>
#include <functional>
#include <string>
#include <vector>

class TChildForm;
class TTreeFileList;
class QWidget;

// The system file operations (the shell's SHFileOperation codes).
enum TFileOperation : int { foMove = 1, foCopy = 2, foDelete = 3, foRename = 4 };

struct TFileWindowHost {
    // The access policy as the main window last published it (all allowing until then).
    TAccessPolicy Policy;
    // Confirmation settings.
    bool ConfirmRun = true;
    bool ConfirmArchive = true;
    // Hidden-file-types mask and per-drive flags copied into new lists.
    std::string FileExtMask;
    std::array<bool, 26> DriveAllowed{};

    // The template list whose display settings every new window copies (not owned; may be null).
    TTreeFileList* TempTree = nullptr;
    // Application cursors 1 (open hand), 2 (pointing hand), 3 (dragging hand); index 0 unused.
    std::array<QCursor, 4> Cursors{QCursor(Qt::ArrowCursor), QCursor(Qt::OpenHandCursor),
                                   QCursor(Qt::PointingHandCursor), QCursor(Qt::ClosedHandCursor)};

    // ---- services ----
    // Copies (or moves) the selected directories and files of `source` into `target`.
    std::function<void(TTreeFileList& source, const std::string& target, bool move)> CopyOrMoveSelection;
    // Deletes the selection of `list`; `noConfirm` asks to skip the confirmation.
    std::function<void(TTreeFileList& list, bool noConfirm)> DeleteSelection;
    // One system file operation on a list of paths.
    std::function<void(TFileOperation op, const std::vector<std::string>& from, const std::string& to,
                       bool noConfirm)>
        RunFileOperation;
    // The directory selector: asks with `prompt`, starting at `dir`; false when cancelled.
    std::function<bool(const std::string& prompt, std::string& dir)> RunDirectorySelector;
    // A text editor window on one file, titled with its full name.
    std::function<void(const std::string& path)> OpenEditor;
    // Starts a program (directly, or through the run dialog when `confirm`).
    std::function<void(const std::string& path, bool confirm)> Launch;
    // Archive work of a file window: open an archive in a new window, add, extract, list.
    std::function<void(const std::string& archivePath)> OpenArchiveWindow;
    std::function<void(TChildForm& window, const std::string& archive, TTreeFileList& source,
                       const std::string& baseDir)>
        AddToArchive;
    std::function<void(TChildForm& window, TTreeFileList& source, const std::string& targetDir, bool move)>
        ExtractSelection;
    std::function<void(TChildForm& window)> ZipSelection;   // the archive button
    std::function<void(TChildForm& window)> UnzipSelection; // the extract button
    std::function<void(TChildForm& window)> DeleteFromArchive;
    std::function<void(TChildForm& window)> RenameInArchive;
    // The preview pane of a window: fills it for a file, or closes what it shows.
    std::function<void(TChildForm& window, const std::string& path)> PreviewFile;
};

// The one host of this program (a default one until the main window sets its own up).
TFileWindowHost& FileWindowHost();

// Whether the published policy leaves the command of `flag` to the user
// (PolicyAllows(&TAccessPolicy::AllowCopy)).
inline bool PolicyAllows(bool TAccessPolicy::*flag) {
    return FileWindowHost().Policy.*flag;
}

// Tells the user that `command` is not available in this build.
void ServiceMissing(const std::string& command);
