// TSplitForm: the dialog of "&Split file across Drive..." (caption "Split file across drive...").
//
//   ListBox1      under "Files to Split:": the full paths of the files to pack, in order
//   SpeedButton3  (hint "Add User to Selected Group"): adds files through the file selector
//                 (caption "Select a File to Split", mask "*.*", starting in the output's folder,
//                 with the hidden file types and barred drives the dialog is given)
//   SpeedButton4  (hint "Remove User from selected Group"): removes the selected entry
//   SplitEdit     under "Split File Name:": the full path of the executable to make
//   SpinEdit1     under "Split file Size:": the capacity of one disk, 100000 to 999999999
//   ComboBox1     under "Run this file after the above files have been reassembled:": "None",
//                 then the files; rebuilt when files are added or removed, keeping its choice while
//                 that index still exists, else "None"
//   Prompt        a balloon that says what the command does
//   "Split", "Cancel", "&Help" (topic 205)
// "Split" closes the dialog only with at least one file and a full output name on a drive that may
// be used; otherwise an alert says what is missing.
#pragma once

#include "Selector.h"

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;
class TBalloon;

inline constexpr const char* kSplitPromptText =
    "Copying a large file may be accomplished by splitting it into multiple files. The file is split "
    "into the name given in the 'Split File Name' field and by the 'Split File Size' value. Split files "
    "are represented as Executable and Numbered files.";

// The run choice kept when the list changes to `count` files: the old one while it exists, else 0.
int KeptRunChoice(int oldChoice, int count);

class TSplitForm : public QDialog {
    Q_OBJECT
public:
    explicit TSplitForm(QWidget* parent = nullptr);

    QListWidget* ListBox1;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QLineEdit* SplitEdit;
    QSpinBox* SpinEdit1;
    QComboBox* ComboBox1;
    TBalloon* Prompt;
    QPushButton* SplitBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;

    // What the file selector and the checks of "Split" hold to.
    std::string HiddenExtensions;
    TBarredDrives Barred{};

    void SetFiles(const std::vector<std::string>& files);
    std::vector<std::string> Files() const;
    void AddFiles(const std::vector<std::string>& files);
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SplitBtnClick();

private:
    void RebuildRunChoices();
};
