// The message dialogs: the alert (a figure speaking a balloon, one OK button) and the question (the
// same with two or three buttons). Every message and question of the system goes through
// ShowAlert, AskUser, AskYesNo and AskOkCancel, and every one runs through ExecModal.
//
// Layout of both dialogs (all in pixels of the client area):
//   the text is measured in the hidden label Test (wrapped at kMaxTextWidth when a line is longer);
//   the balloon Prompt is text width + 2*XOffset + StemSize wide and text height + 2*YOffset high,
//   stands 8 right of the figure Image1 (at 16,16) and 16 below the top; a balloon lower than the
//   figure takes the figure's height, otherwise the figure is centred on the balloon vertically and
//   moved 16 down; the client is as wide as the larger of the button row plus margins and
//   (figure + balloon + 40), and as high as the lower bottom edge of figure and balloon plus the
//   button height plus 32; the buttons stand 16 above the bottom edge:
//     alert            OK centred
//     two buttons      Yes ends 4 left of the centre, No starts 4 right of it
//     three buttons    No centred, Yes 4 to its left, Cancel 4 to its right
#pragma once

#include "ModalResult.h"

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;
class TBalloon;
class TVelImage;

// The widest line of a message before it is wrapped.
inline constexpr int kMaxTextWidth = 520;

// A text of the system as the dialogs show it: UTF-8, "\r\n" and a lone "\r" both end a line.
QString MessageText(const std::string& text);

class TMessageDialog : public QDialog {
    Q_OBJECT
public:
    TBalloon* Prompt;
    TVelImage* Image1;
    QLabel* Test; // hidden, measures the text; emptied before the dialog is shown

protected:
    explicit TMessageDialog(QWidget* parent);
    // Sizes the balloon, the figure and the client for `text`, then places `buttons` (visible ones
    // only, left to right) on the bottom row; `centre` is the one centred (null: the row meets at
    // the centre with an 8-pixel gap).
    void LayOut(const QString& text, const QList<QPushButton*>& buttons, QPushButton* centre);
    static QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                                   const QIcon& glyph);
};

class TAlertDialog : public TMessageDialog {
    Q_OBJECT
public:
    explicit TAlertDialog(QWidget* parent = nullptr);
    void Prepare(const QString& title, const QString& text);

    QPushButton* OkButton;
};

class TAskUserDialog : public TMessageDialog {
    Q_OBJECT
public:
    explicit TAskUserDialog(QWidget* parent = nullptr);
    // An empty Cancel caption hides the Cancel button.
    void Prepare(const QString& title, const QString& text, const QString& yesCaption,
                 const QString& cancelCaption, const QString& noCaption);

    QPushButton* YesButton;
    QPushButton* NoButton;
    QPushButton* CancelButton;

public slots:
    // Closing the window is Cancel; the Escape key presses the No button (it is the cancel button).
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows `text` in the reused alert dialog titled `title`. An alert raised while the alert is already
// showing, or a failure while showing it, goes to a plain message box instead. Never throws.
void ShowAlert(const std::string& title, const std::string& text);

// Asks a question; returns mrYes, mrNo or mrCancel (mrCancel also when the window was closed).
int AskUser(const std::string& title, const std::string& text, const std::string& yesCaption,
            const std::string& cancelCaption, const std::string& noCaption);
bool AskYesNo(const std::string& title, const std::string& text);
bool AskOkCancel(const std::string& title, const std::string& text);

// The program's beep switch (on from the start): an alert plays the exclamation sound when on.
void SetAlertBeep(bool on);
bool AlertBeep();

// The alert dialog reused by ShowAlert (created on first use, freed with the application).
TAlertDialog& AlertDialog();
