// The self-extractor's dialogs.
#include "UnfurloDialogs.h"

#include "Modal.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TUnfurloDestDialog::TUnfurloDestDialog(int fileCount, unsigned long long byteCount, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Extract Files");
    Prompt = new QLabel(QString("This archive holds %1 file(s), %2 bytes.\nExtract them to the folder:")
                            .arg(fileCount)
                            .arg(byteCount),
                        this);
    FolderEdit = new QLineEdit(QDir::currentPath(), this);
    BrowseBtn = new QPushButton("&Browse...", this);
    OkBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    OkBtn->setDefault(true);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(FolderEdit, 1);
    folderRow->addWidget(BrowseBtn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Prompt);
    top->addLayout(folderRow);
    top->addLayout(buttons);
    FolderEdit->setMinimumWidth(360);

    connect(FolderEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { OkBtn->setEnabled(!text.trimmed().isEmpty()); });
    connect(BrowseBtn, &QPushButton::clicked, this, &TUnfurloDestDialog::BrowseBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TUnfurloDestDialog::BrowseBtnClick() {
    QFileDialog chooser(this, "Extract to folder", FolderEdit->text());
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    if (ExecModal(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        FolderEdit->setText(chooser.selectedFiles().first());
}

bool TUnfurloDialogUi::AskDestination(int fileCount, unsigned long long byteCount, std::string& folder) {
    TUnfurloDestDialog dialog(fileCount, byteCount);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    folder = dialog.FolderEdit->text().trimmed().toStdString();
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
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    password = dialog.textValue().toStdString();
    return true;
}

void TUnfurloDialogUi::Report(const std::string& text, bool ok) {
    QMessageBox box(ok ? QMessageBox::Information : QMessageBox::Warning, "Unfurlo",
                    QString::fromStdString(text), QMessageBox::Ok);
    ExecModal(box);
}
