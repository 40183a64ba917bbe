// The folder question of the delivered programs.
#include "FolderDialog.h"

#include "Modal.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFolderDialog::TFolderDialog(const QString& caption, const QString& prompt, const QString& folder,
                             QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption);
    // Plain text format shows the prompt exactly as given. All the widgets are parented to the
    // dialog, which owns them.
    Prompt = new QLabel(prompt, this);
    Prompt->setTextFormat(Qt::PlainText);
    FolderEdit = new QLineEdit(folder, this);
    BrowseBtn = new QPushButton("&Browse...", this);
    OkBtn = new QPushButton("OK", this);
    CancelBtn = new QPushButton("Cancel", this);
    OkBtn->setDefault(true);
    // Trimming means a folder of only blanks, such as "   ", leaves OK disabled; the same test
    // runs on every edit.
    OkBtn->setEnabled(!folder.trimmed().isEmpty());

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

    // This also fires when BrowseBtnClick sets the text, so a chosen folder enables OK.
    connect(FolderEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { OkBtn->setEnabled(!text.trimmed().isEmpty()); });
    connect(BrowseBtn, &QPushButton::clicked, this, &TFolderDialog::BrowseBtnClick);
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TFolderDialog::Folder() const {
    // Surrounding blanks are dropped: "  /tmp/x " gives "/tmp/x".
    return FolderEdit->text().trimmed().toStdString();
}

void TFolderDialog::BrowseBtnClick() {
    // The chooser opens at whatever the edit holds.
    QFileDialog chooser(this, "Choose a folder", FolderEdit->text());
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // The edit is changed only when the chooser is accepted with a selection; cancelling keeps the
    // typed text.
    if (ExecModal(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        FolderEdit->setText(chooser.selectedFiles().first());
}
