// The password prompt TPasswordDlg ("Password Required") and the calls that run it.
//
// The dialog shows an open padlock, a prompt, the field "&Password:" whose characters show as "*",
// and "OK" (enabled only while the field holds text, the default button), "Cancel" and "&Help"
// (help topic 224). It has two modes:
//   checking        "OK" compares the entry with the expected password, both upper-cased. A wrong
//                   entry shows the alert "Whoops!" / "That's not the correct password!" and closes
//                   the dialog unaccepted: one attempt per prompt. A right one turns the padlock
//                   closed, repaints the dialog, waits 400 ms so the user sees it, and closes
//                   accepted.
//   accept-any      "OK" accepts whatever was typed, without comparison (the archive dialogs ask the
//                   password of an encrypted archive this way, with their own prompt).
// "Cancel", Escape and closing the window leave it unaccepted.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>
#include <string>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The prompt of the checking mode.
inline constexpr const char* kPasswordPrompt =
    "As you know, in order to access this option you must first enter the correct password.";

// The padlock pictures (32 by 40, transparent background), also for the other password fields.
QPixmap LockOpenPicture();
QPixmap LockClosedPicture();
// A label named `name` showing one of them.
QLabel* PadlockLabel(QWidget* parent, const char* name, bool closed);
// The buttons of the password dialogs in a row aligned right: "OK" (OKBtn, the default, disabled
// until the caller enables it), "Cancel" (CancelBtn) and "&Help" (HelpButton).
QHBoxLayout* PasswordButtonRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);

class TPasswordDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPasswordDlg(QWidget* parent = nullptr);

    QLabel* LockOpen;   // shown while asking
    QLabel* LockClosed; // shown once the right password was given
    QLabel* Prompt;
    QLabel* PasswordLabel;
    QLineEdit* Password;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpButton;

    // Checking mode: the password the entry must match (case ignored), or, when set, the test the
    // entry must pass (a password kept only as a hash).
    std::string Expected;
    std::function<bool(const std::string& entry)> Matches;
    // Accept-any-entry mode.
    bool AcceptAnyEntry = false;

    void SetPrompt(const std::string& text);
    // The entry as typed (UTF-8).
    std::string Entry() const;

    void OKBtnClick();
};

// Checking mode: true when the user entered `expected` (in any case) and pressed "OK".
bool AskPassword(const std::string& expected);
// The same for a password kept as a hash (PasswordHash.h).
bool AskHashedPassword(const std::string& hash);

// Accept-any-entry mode with `prompt` in place of the usual one: true on "OK", with the entry in
// `entry`; false on "Cancel", leaving `entry` as it was.
bool AskPasswordEntry(const std::string& prompt, std::string& entry);

// The prompt of an encrypted archive.
inline constexpr const char* kArchivePasswordPrompt =
    "This archive file was encrypted using a password, please enter the correct password below.";

// The password of an encrypted archive item: accept-any-entry mode with kArchivePasswordPrompt.
// True on "OK" with the entry in `password`; false on "Cancel", leaving `password` as it was.
bool AskArchivePassword(std::string& password);
