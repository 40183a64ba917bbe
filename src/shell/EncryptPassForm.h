// TEncryptPassForm: the password dialog of "&Encrypt file" and "&Decrypt file".
//
// Caption "Encrypt Files" or "Decrypt Files"; prompt Label2 "Please enter the password that you wish
// to use for Encryption." (or "... Decryption."); the entry Password shows the characters as typed;
// the open padlock LockOpen when encrypting, the closed one LockClosed when decrypting; OKBtn "OK"
// is enabled only while the entry is not empty; CancelBtn "Cancel"; HelpButton "&Help" opens topic
// 213 for "Encrypt Files", else 214. A note under the entry (also the tooltip of the dialog's
// controls) tells plainly what the cipher is good for.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// What the dialog tells about the cipher's strength.
inline constexpr const char* kCryptStrengthNote =
    "This encryption hides a file's contents from casual eyes only. It is not strong: anyone who "
    "sets out to read the file can, without the password. Keep secrets elsewhere.";

class TEncryptPassForm : public QDialog {
    Q_OBJECT
public:
    TEncryptPassForm(bool encrypt, QWidget* parent = nullptr);

    QLabel* LockOpen;
    QLabel* LockClosed;
    QLabel* Label2;
    QLineEdit* Password;
    QLabel* NoteLabel;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QPushButton* HelpButton;

    // The entry as typed (UTF-8).
    std::string Entry() const;
    void HelpButtonClick();
};

// Shows the dialog; true on "OK" with the entry in `password`.
bool AskCryptPassword(bool encrypt, QWidget* parent, std::string& password);
