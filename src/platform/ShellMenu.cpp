// The shell context menu of a path and its actions.
#include "ShellMenu.h"

#include "Drives.h"
#include "Find.h"
#include "HostPath.h"
#include "Modal.h"
#include "PropertySheet.h"
#include "Trash.h"
#include "WinPath.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdio>

namespace Plat {

namespace {

TPathHandler& OpenFolderHandler() {
    static TPathHandler h;
    return h;
}
TPathHandler& OpenFileHandler() {
    static TPathHandler h;
    return h;
}
TPathHandler& FindHandler() {
    static TPathHandler h;
    return h;
}

// True only for a bare drive root that DriveLetterOf accepts: "C:" (size 2) and "C:\" pass, while
// "C:x" fails because p[2] is not a backslash, and "C:\a" fails on its length.
bool IsDriveRoot(const std::string& p) {
    return p.size() <= 3 && DriveLetterOf(p) && (p.size() == 2 || p[2] == '\\');
}

// The clipboard takes ownership of the QMimeData set on it. Only the one host path goes out, as a
// file URL, and the call always reports success.
WinError PutOnClipboard(const TResolved& r, bool cut) {
    auto* data = new QMimeData;
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(r.host));
    data->setUrls({url});
    // Desktop file managers read this to tell a cut from a copy.
    data->setData(QStringLiteral("x-special/gnome-copied-files"),
                  QByteArray(cut ? "cut\n" : "copy\n") + url.toEncoded());
    QGuiApplication::clipboard()->setMimeData(data);
    return kErrSuccess;
}

// Answering No or closing the question returns success with nothing moved. Only Yes reaches
// MoveToTrash, whose error is passed back.
WinError AskAndTrash(const std::string& winPath, bool folder, QWidget* owner) {
    QMessageBox box(QMessageBox::Question,
                    folder ? QStringLiteral("Confirm Folder Delete") : QStringLiteral("Confirm File Delete"),
                    QStringLiteral("Are you sure you want to send '%1' to the Recycle Bin?")
                        .arg(QString::fromStdString(WinFileName(winPath))),
                    QMessageBox::Yes | QMessageBox::No, owner);
    if (ExecModal(box) != QMessageBox::Yes) return kErrSuccess;
    return MoveToTrash(winPath);
}

// A cancelled dialog, a blank name or the unchanged name does nothing and succeeds. The comparison
// is case-exact, so a change of case alone goes on to the rename.
WinError AskAndRename(const std::string& winPath, QWidget* owner) {
    QInputDialog dlg(owner);
    dlg.setWindowTitle(QStringLiteral("Rename"));
    dlg.setLabelText(QStringLiteral("New name:"));
    dlg.setTextValue(QString::fromStdString(WinFileName(winPath)));
    if (ExecModal(dlg) != QDialog::Accepted) return kErrSuccess;
    std::string name = dlg.textValue().trimmed().toStdString();
    if (name.empty() || name == WinFileName(winPath)) return kErrSuccess;
    if (HasIllegalNameChars(name) || name == "." || name == "..") return kErrInvalidName;
    TResolved from = Resolve(winPath);
    TResolved to = Resolve(WinJoin(WinParent(winPath), name));
    if (from.error) return from.error;
    if (to.error) return to.error;
    // Another item of that name (also one differing only in case) is never replaced.
    if (to.exists && to.host != from.host) return kErrAlreadyExists;
    // When the new name resolves to the item's own host file, as a case-only change can, the host
    // folder of `from` plus the typed name is the target. For example, "/d/readme.txt" renamed to
    // "README.TXT" gives "/d/README.TXT". Otherwise the resolved host path is used.
    std::string target = to.exists ? from.host.substr(0, from.host.find_last_of('/') + 1) + name : to.host;
    // std::rename sets errno on failure, and that value becomes the Windows error.
    if (std::rename(from.host.c_str(), target.c_str()) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

// Looks for the program on PATH and starts it detached, without waiting. When it is absent or
// fails to start, a message is shown and the result is still success.
WinError DiskTool(const std::string& title) {
    QString tool = QStandardPaths::findExecutable(QStringLiteral("gnome-disks"));
    if (!tool.isEmpty() && QProcess::startDetached(tool, {})) return kErrSuccess;
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title),
                    QStringLiteral("No disk tool is available on this system."), QMessageBox::Ok);
    ExecModal(box);
    return kErrSuccess;
}

} // namespace

void SetOpenFolderHandler(TPathHandler handler) {
    OpenFolderHandler() = std::move(handler);
}
void SetOpenFileHandler(TPathHandler handler) {
    OpenFileHandler() = std::move(handler);
}
void SetFindHandler(TPathHandler handler) {
    FindHandler() = std::move(handler);
}

// Drive roots are checked before attributes, because a root is listed by its drive type rather
// than by its file attributes.
std::vector<TShellMenuItem> ShellMenuItems(const std::string& winPath) {
    std::vector<TShellMenuItem> items;
    if (IsDriveRoot(winPath)) {
        int type = GetDriveType(winPath.substr(0, 2) + "\\");
        // A drive type at or below dtNoRootDir gives an empty menu, just like a path whose
        // attributes cannot be read.
        if (type <= dtNoRootDir) return items;
        items = {{"&Open", "open"}, {"&Explore", "explore"}, {"&Find...", "find"}, {"", ""}};
        if (type == dtRemovable) {
            items.push_back({"Cop&y Disk...", "copydisk"});
            items.push_back({"&Format...", "format"});
            items.push_back({"", ""});
        }
        items.push_back({"P&roperties", "properties"});
        return items;
    }
    uint32_t attr = 0;
    if (GetFileAttributes(winPath, attr) != 0) return items;
    items.push_back({"&Open", "open"});
    if (attr & faDirectory) {
        items.push_back({"&Explore", "explore"});
        items.push_back({"&Find...", "find"});
    }
    items.insert(items.end(), {{"", ""},
                               {"Cu&t", "cut"},
                               {"&Copy", "copy"},
                               {"", ""},
                               {"&Delete", "delete"},
                               {"Rena&me", "rename"},
                               {"", ""},
                               {"P&roperties", "properties"}});
    return items;
}

WinError InvokeShellCommand(const std::string& winPath, const std::string& command, QWidget* owner) {
    // "C:" and "C:\" are both turned into "C:\", so the two spellings act on the same root.
    const bool drive = IsDriveRoot(winPath);
    std::string path = drive ? winPath.substr(0, 2) + "\\" : winPath;
    TResolved r = Resolve(path);
    if (r.error) return r.error;
    // A missing item gives 2 when its folder exists, and 3 when the folder is missing as well.
    if (!r.exists) return r.parentExists ? kErrFileNotFound : kErrPathNotFound;
    uint32_t attr = 0;
    // The result of this call is ignored. When it fails, attr stays 0, and a path that is not a
    // drive is treated as a file.
    GetFileAttributes(path, attr);
    const bool folder = drive || (attr & faDirectory);

    if (command == "open" || command == "explore") {
        // Never the desktop's own file manager or association: they know nothing of the program's
        // lock-down. Without a handler there is nothing to open with.
        const TPathHandler& handler = folder ? OpenFolderHandler() : OpenFileHandler();
        if (!handler) return kErrNoAssociation;
        handler(path);
        return kErrSuccess;
    }
    if (command == "find") {
        // With no find handler set, the command succeeds without doing anything.
        if (FindHandler()) FindHandler()(path);
        return kErrSuccess;
    }
    // A drive root refuses cut, copy, delete and rename with access denied, even when the command
    // comes from outside the menu, which never offers them for a drive.
    if (command == "cut" || command == "copy")
        return drive ? kErrAccessDenied : PutOnClipboard(r, command == "cut");
    if (command == "delete") return drive ? kErrAccessDenied : AskAndTrash(path, folder, owner);
    if (command == "rename") return drive ? kErrAccessDenied : AskAndRename(path, owner);
    if (command == "properties") return ShowPropertySheet(path, owner);
    if (command == "copydisk") return DiskTool("Copy Disk");
    if (command == "format") return DiskTool("Format");
    // Any command not matched above, including the empty command of a separator, fails as an
    // invalid function.
    return kErrInvalidFunction;
}

} // namespace Plat
