// TZipCreateForm ("Create ZIP Archive") and AskNewArchive: the name, compression method, short-name
// mode, password and self-extracting choice of a new archive.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The settings of a new archive (in and out of AskNewArchive).
struct TNewArchiveSettings {
    std::string Path;
    int Method = 0; // 0 "Best Fit", 1 "Deflate File", 2 "No Compression"
    std::string Password;
    bool SelfExtracting = false;
    bool ShortNames = false;
};

class TZipCreateForm : public QDialog {
    Q_OBJECT
public:
    explicit TZipCreateForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* FName;
    QToolButton* SpeedButton1; // chooses the folder with the directory selector
    QComboBox* ComboBox1;
    QCheckBox* DosModeBtn;
    QCheckBox* PasswordBox;
    QLineEdit* Edit1;
    QCheckBox* UnfurloBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    void SpeedButton1Click();
};

// `path` with its extension (if any) replaced by `ext` (".ZIP").
std::string WithExtension(const std::string& path, const std::string& ext);

// Makes ARCHIVE.EXE beside `archive` from the stub and the archive (asking before it replaces one);
// the archive stays.
void MakeSelfExtractingArchive(const std::string& archive);

// Shows the dialog filled from `settings`; on OK reads them back (the path with the extension
// ".ZIP", the password only when its box is checked) and returns true.
bool AskNewArchive(TNewArchiveSettings& settings);
