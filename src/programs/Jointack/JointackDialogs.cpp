// The rejoiner's dialogs.
#include "JointackDialogs.h"

#include "FolderDialog.h"
#include "HostPath.h"
#include "Modal.h"
#include "ShellExecute.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// A Windows path as the host path a person at this desktop knows (itself when it has none).
QString HostForm(const std::string& win) {
    const Plat::TResolved r = Plat::Resolve(win);
    // When the path cannot be resolved, the Windows form is shown unchanged.
    return QString::fromStdString(r.error ? win : r.host);
}

} // namespace

TJointackDialogUi::~TJointackDialogUi() {
    // The progress window is made without a parent, so the UI deletes it. QPointer gives null when
    // it is already gone, and deleting null does nothing.
    delete progress_.data();
}

bool TJointackDialogUi::AskDestination(const TSplitTable& table, std::string& folder) {
    uint64_t bytes = 0;
    QString names;
    // Totals the sizes in 64 bits and lists each name on its own indented line.
    for (const TSplitRecord& r : table.Files) {
        bytes += r.Size;
        names += "\n    " + QString::fromStdString(r.Name);
    }
    TFolderDialog dialog("Rejoin Files",
                         QString("This split set holds %1 file(s), %2 bytes:%3\n\nWrite them to the folder:")
                             .arg(table.Files.size())
                             .arg(bytes)
                             .arg(names),
                         QDir::currentPath());
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    folder = dialog.Folder();
    // Cancel, or an empty folder, gives false.
    return !folder.empty();
}

bool TJointackDialogUi::AskPiece(const std::string& name, int number, int count, const std::string& problem,
                                 std::string& folder) {
    // Hidden so it does not cover the question, and shown again after either answer.
    if (progress_) progress_->hide();
    TFolderDialog dialog(
        "Insert Disk",
        QString::fromStdString(problem) +
            QString("\n\nInsert the disk that holds %1 (piece %2 of %3) and press OK, or name "
                    "the folder where it is:")
                .arg(QString::fromStdString(name))
                .arg(number)
                .arg(count),
        HostForm(folder));
    const bool ok = ExecModal(dialog) == QDialog::Accepted;
    // The folder changes only when OK was pressed.
    if (ok) folder = dialog.Folder();
    if (progress_) progress_->show();
    return ok;
}

bool TJointackDialogUi::Progress(uint64_t done, uint64_t total) {
    if (!progress_) {
        // Made on the first call. Its range of 0 to 1000 keeps large byte counts within an int. It
        // appears only after 300 ms, and it neither resets nor closes at 1000.
        progress_ = new QProgressDialog("Rejoining the files...", "Cancel", 0, 1000);
        progress_->setWindowTitle("Rejoining");
        progress_->setMinimumDuration(300);
        progress_->setAutoReset(false);
        progress_->setAutoClose(false);
    }
    // A total of 0 shows 0 instead of dividing by zero; done 3 of total 4 gives 750.
    progress_->setValue(total ? int(done * 1000 / total) : 0);
    // Lets the window repaint and Cancel be pressed while the work runs on this thread.
    QApplication::processEvents();
    return !progress_->wasCanceled();
}

void TJointackDialogUi::Report(const std::string& text, bool ok) {
    if (progress_) progress_->hide();
    QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, "Jointack",
                    QString::fromStdString(text), QMessageBox::Ok);
    ExecModal(box);
}

void TJointackDialogUi::Run(const std::string& path) {
    // The file starts as the launcher starts it (its association, or the desktop's default program),
    // with its name as one argument and never through a shell.
    if (Plat::OpenFile(path) != Plat::kErrSuccess)
        Report("The file " + path + " could not be started: the desktop has no program for it.", false);
}
