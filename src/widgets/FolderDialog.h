// TFolderDialog: asks for a folder in an edit with "&Browse..." beside it, "OK" (enabled while the
// edit holds text) and "Cancel", under a caption and a prompt. For the programs delivered beside the
// file manager (the self-extractor, the rejoiner), which run outside its lock-down: "&Browse..."
// opens the desktop's folder chooser. The file manager itself asks for folders in its own selectors.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFolderDialog : public QDialog {
    Q_OBJECT
public:
    TFolderDialog(const QString& caption, const QString& prompt, const QString& folder,
                  QWidget* parent = nullptr);

    QLabel* Prompt;
    QLineEdit* FolderEdit;
    QPushButton* BrowseBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;

    // The folder as typed, without surrounding blanks.
    std::string Folder() const;

private:
    void BrowseBtnClick();
};
