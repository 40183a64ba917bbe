// The installer's windows: the background it draws over the whole screen, and its dialogs, each
// run through ExecModal (so tests answer them as a user would):
//   "Licence Agreement"       the licence, accepted with a check box before "Next" can be pressed
//   "Destination Directory"   the destination folder (edit box Edit104)
//   "Please Stand By..."      joining and unpacking, with a progress bar and "Cancel"
//   "Program Group"           the name of the shortcut and the menu entry (edit box Edit102)
// and the questions and messages of the message dialogs (MessageDialogs.h).
#pragma once

#include "InstallSteps.h"

#include <QDialog>
#include <QWidget>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The full-screen window behind the dialogs: a gradient from blue to black, the title with its
// shadow and the logo. Closing it ends the program.
class TSetupBackground : public QWidget {
    Q_OBJECT
public:
    explicit TSetupBackground(const QString& product);
    // The title's shadow colour: black behind a bright title, else white.
    static QColor ShadowFor(const QColor& title);

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString title_;
};

class TLicenceDialog : public QDialog {
    Q_OBJECT
public:
    explicit TLicenceDialog(const TInstallState& state);
    QCheckBox* Accept;
    QPushButton* NextButton;
    QPushButton* CancelButton;

public slots:
    void reject() override; // asks whether to end the installation
private:
    const TInstallState& state_;
};

class TDestinationDialog : public QDialog {
    Q_OBJECT
public:
    explicit TDestinationDialog(TInstallState& state);
    QLineEdit* Edit104;
    QPushButton* OkButton;
    QPushButton* CancelButton;

public slots:
    void accept() override; // checks and enters the destination; beeps at a malformed one
    void reject() override;

private:
    TInstallState& state_;
};

// "IProgress" and "Progress": the work runs once the dialog is on the screen, and ends it.
class TWorkDialog : public QDialog, public TInstallUi {
    Q_OBJECT
public:
    using TWork = std::function<int(TInstallState&, TInstallUi&)>;
    TWorkDialog(TInstallState& state, const QString& text, TWork work);
    QPushButton* CancelButton;
    int Shown() const { return percent_; }

    void Percent(int percent) override;
    void Pump() override;
    bool AskDisk(int number) override;
    void WrongDisk() override;
    void Failure(const std::string& text) override;

public slots:
    void reject() override; // Cancel: asks whether to end the installation

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    TInstallState& state_;
    TWork work_;
    QWidget* bar_;
    int percent_ = 0;
    bool started_ = false;
    bool finished_ = false;
};

class TGroupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGroupDialog(TInstallState& state);
    QLineEdit* Edit102;
    QPushButton* OkButton;
    QPushButton* CancelButton;

public slots:
    void accept() override;

private:
    TInstallState& state_;
};

// The question of every Cancel before the files are in place: true when the user ends the setup.
bool AskTerminate(const TInstallState& state);

// Runs the installation's steps in their order and the stopping path; 0 when the program was
// installed, 1 when it stopped.
int RunInstall(TInstallState& state);
