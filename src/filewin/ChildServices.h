// What a file window needs from the program around it: the main window's settings and access flags,
// its application cursors, the template list, and the services that carry out the file operations
// (copy or move, delete, the system file operation, the directory selector, the editor, the
// launcher, archives, the preview). The main window fills the data in and serves the services
// (TFileWindowServices) while it exists; a file window reads both while it runs.
//
// Every service is one virtual function of TFileWindowServices, so a program that forgets one does
// not build. A service this build does not have yet answers with ServiceMissing: the user is told,
// in an alert, that the command is not available, and nothing else happens.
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

// The services a file window asks of the program. The main window implements them; without one
// (a file window on its own) every service answers that it is not available.
class TFileWindowServices {
public:
    virtual ~TFileWindowServices() = default;
    // Copies (or moves) the selected directories and files of `source` into `target`.
    virtual void CopyOrMoveSelection(TTreeFileList& source, const std::string& target, bool move) = 0;
    // Deletes the selection of `list`; `noConfirm` asks to skip the confirmation.
    virtual void DeleteSelection(TTreeFileList& list, bool noConfirm) = 0;
    // One system file operation on a list of paths.
    virtual void RunFileOperation(TFileOperation op, const std::vector<std::string>& from,
                                  const std::string& to, bool noConfirm) = 0;
    // The directory selector: asks with `prompt`, starting at `dir`; false when cancelled.
    virtual bool RunDirectorySelector(const std::string& prompt, std::string& dir) = 0;
    // A text editor window on one file, titled with its full name.
    virtual void OpenEditor(const std::string& path) = 0;
    // Starts a program (directly, or through the run dialog when `confirm`).
    virtual void Launch(const std::string& path, bool confirm) = 0;
    // Archive work of a file window: open an archive in a new window, add, extract, list.
    virtual void OpenArchiveWindow(const std::string& archivePath) = 0;
    virtual void AddToArchive(TChildForm& window, const std::string& archive, TTreeFileList& source,
                              const std::string& baseDir) = 0;
    virtual void ExtractSelection(TChildForm& window, TTreeFileList& source, const std::string& targetDir,
                                  bool move) = 0;
    virtual void ZipSelection(TChildForm& window) = 0;      // the archive button
    virtual void UnzipSelection(TChildForm& window) = 0;    // the extract button
    virtual void DeleteFromArchive(TChildForm& window) = 0; // the delete button in an archive
    virtual void RenameInArchive(TChildForm& window) = 0;   // the rename button in an archive
    virtual void ListArchive(TChildForm& window) = 0;       // an archive window lists its archive again
    // The preview pane of a window: fills it for a file, or closes what it shows (empty `path`).
    virtual void PreviewFile(TChildForm& window, const std::string& path) = 0;
};

// The services of a program that has none: each tells the user the command is not available (the
// preview pane just stays empty).
class TNoFileWindowServices : public TFileWindowServices {
public:
    void CopyOrMoveSelection(TTreeFileList&, const std::string&, bool move) override;
    void DeleteSelection(TTreeFileList&, bool) override;
    void RunFileOperation(TFileOperation op, const std::vector<std::string>&, const std::string&,
                          bool) override;
    bool RunDirectorySelector(const std::string&, std::string&) override;
    void OpenEditor(const std::string&) override;
    void Launch(const std::string&, bool) override;
    void OpenArchiveWindow(const std::string&) override;
    void AddToArchive(TChildForm&, const std::string&, TTreeFileList&, const std::string&) override;
    void ExtractSelection(TChildForm&, TTreeFileList&, const std::string&, bool) override;
    void ZipSelection(TChildForm&) override;
    void UnzipSelection(TChildForm&) override;
    void DeleteFromArchive(TChildForm&) override;
    void RenameInArchive(TChildForm&) override;
    void ListArchive(TChildForm&) override;
    void PreviewFile(TChildForm&, const std::string&) override;
};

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

    // Who serves the file windows (not owned; null: nobody, every service is not available).
    TFileWindowServices* Services = nullptr;
};

// The one host of this program (a default one until the main window sets its own up).
TFileWindowHost& FileWindowHost();

// The services of the host: its server, or the services of a program that has none.
TFileWindowServices& FileWindowServices();

// The name of a file operation's command ("Copy", "Move", "Delete", "Rename").
const char* FileOperationName(TFileOperation op);

// Whether the published policy leaves the command of `flag` to the user
// (PolicyAllows(&TAccessPolicy::AllowCopy)).
inline bool PolicyAllows(bool TAccessPolicy::*flag) {
    return FileWindowHost().Policy.*flag;
}

// Opens a listed file as a double-click on it does (`path` as listed, `icon` its icon class): an
// archive in an archive window, any other file through the launcher, under the host's rules.
void OpenListedFile(const std::string& path, int icon);

// Tells the user that `command` is not available in this build.
void ServiceMissing(const std::string& command);
