// The launcher and the run dialog.
//
// Launch starts a command line, a document (in the program associated with it), a shortcut, a
// desktop entry or a shell namespace path, through the platform's start (ShellExecute.h, Process.h):
//   - it refuses silently when running programs is taken away (AllowRun), when a path it would
//     touch lies on a barred drive, or when it is of a hidden file type (the published policy of
//     FileWindowHost());
//   - the started program gets its arguments separately, never through a shell;
//   - it waits, with the busy cursor, until the program is ready for input, at most
//     LaunchReadyWaitMs (the window keeps drawing; the user's input waits);
//   - a start that fails shows the alert titled "Error": "An Error has occurred attempting to
//     execute" and the command line.
// The run dialog (TLaunchForm, "Run Program") asks for a command line.
#pragma once

#include "Selector.h"

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPushButton;

// What the program around the launcher adds (all may be empty).
struct TLaunchHooks {
    // A shell namespace path ("EXPLORER.EXE", "::{...}"); false when it cannot be opened.
    std::function<bool(const std::string& program, const std::string& params)> OpenNamespace;
    // A command line that names a folder.
    std::function<void(const std::string& folder)> OpenFolder;
    // After a program started.
    std::function<void()> Started;
};
TLaunchHooks& LaunchHooks();

// The longest wait for a started program to become ready for input.
extern int LaunchReadyWaitMs;

// Starts `commandLine`; minimized wins over maximized. True when a program was started (or a
// namespace path or folder opened).
bool Launch(const std::string& commandLine, bool minimized, bool maximized);

// The text of the alert shown when a start fails.
std::string LaunchErrorText(const std::string& commandLine);

class TLaunchForm : public QDialog {
    Q_OBJECT
public:
    // `barred` and `hiddenTypes`: what the browse button's file selector keeps away.
    TLaunchForm(const TBarredDrives& barred, const std::string& hiddenTypes, QWidget* parent = nullptr);

    QLineEdit* Command;
    QCheckBox* MinimizeBox;
    QCheckBox* MaximizeBox;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpBtn;
    QPushButton* BrowseBtn;

    void CommandChange();
    void MinimizeBoxClick();
    void MaximizeBoxClick();
    void BrowseBtnClick();

private:
    TBarredDrives barred_;
    std::string hiddenTypes_;
};

// The run dialog: starts with `lastProgram`; on OK `lastProgram` becomes the command as typed and
// it is launched. Does nothing when running programs is taken away. True when OK was pressed.
bool ShowRunDialog(std::string& lastProgram, const TBarredDrives& barred, const std::string& hiddenTypes);
