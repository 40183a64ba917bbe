// The self-extractor's dialogs.
#include "UnfurloDialogs.h"

#include "Modal.h"

#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

// The dialog starts in the working folder and shows the file and byte counts it is given.
TUnfurloDestDialog::TUnfurloDestDialog(int fileCount, unsigned long long byteCount, QWidget* parent)
    : TFolderDialog("Extract Files",
                    QString("This archive holds %1 file(s), %2 bytes.\nExtract them to the folder:")
                        .arg(fileCount)
                        .arg(byteCount),
                    QDir::currentPath(), parent) {}

bool TUnfurloDialogUi::AskDestination(int fileCount, unsigned long long byteCount, std::string& folder) {
    TUnfurloDestDialog dialog(fileCount, byteCount);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    folder = dialog.Folder();
    // An accepted but empty folder counts as a cancel.
    return !folder.empty();
}

bool TUnfurloDialogUi::AskPassword(const std::string& itemName, std::string& password) {
    QInputDialog dialog;
    dialog.setWindowTitle("Password Required");
    dialog.setLabelText(
        QString("The file %1 is encrypted.\nEnter its password:").arg(QString::fromStdString(itemName)));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText("OK");
    dialog.setCancelButtonText("Cancel");
    // False here makes the extraction give up as a cancel.
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    // The password is written only on OK.
    password = dialog.textValue().toStdString();
    return true;
}

void TUnfurloDialogUi::Report(const std::string& text, bool ok) {
    QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, "Unfurlo",
                    QString::fromStdString(text), QMessageBox::Ok);
    ExecModal(box);
}
