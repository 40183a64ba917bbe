// The rename dialog of the file windows and AskNewName.
//
// "Ok" is enabled, and is the default button, exactly while the "&To:" field is not empty (checked
// on every change of the field, the first filling included). Cancel and the Escape key close
// without confirmation; "&Help" opens help topic 201.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TRenameOneDialog : public QDialog {
    Q_OBJECT
public:
    explicit TRenameOneDialog(QWidget* parent = nullptr);

    // Shows `name` in both fields; the "&To:" field gets the focus, nothing selected.
    void SetName(const QString& name);

    QLabel* Prompt1;
    QLineEdit* FName1;
    QLabel* Prompt2;
    QLineEdit* FName2;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* BitBtn1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FName2Change();
};

// Asks for a new name for `name`. On "Ok" `name` becomes the "&To:" text and the result is true;
// otherwise false with `name` unchanged. An exception while the dialog exists is shown with the
// error report (result false).
bool AskNewName(std::string& name);
