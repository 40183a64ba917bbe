// The new-directory dialog of the file windows and AskNewDirectory.
//
// "OK" is the default button and confirms; "Cancel" and Escape close without; "&Help" opens help
// topic 209.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TDirForm : public QDialog {
    Q_OBJECT
public:
    explicit TDirForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
};

// Asks for the directory to create, starting from `path`. On "OK" `path` becomes the entered text
// and the result is true; otherwise false with `path` unchanged. An exception while the dialog
// exists is shown with the error report (result false).
bool AskNewDirectory(std::string& path);
