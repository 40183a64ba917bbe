// The windows of the shell file operation (ShellFileOp.h): the progress window titled "Copy",
// "Move", "Delete" or "Rename" with the current file and a Cancel button that stays live while the
// work runs, and the questions the operation asks (replace a file, showing both sizes and dates;
// delete N items or send them to the Recycle Bin; a read-only or system file; a folder that exists;
// a failure naming the file and the reason, with Retry, Skip and Cancel). Every question runs through
// ExecModal.
#pragma once

#include "ShellFileOp.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window: shown while an operation runs, modal to the application (the operation
// handles events to keep it live, and nothing else may start meanwhile).
class TFileOpProgressForm : public QDialog {
    Q_OBJECT
public:
    TFileOpProgressForm(QWidget* owner, const QString& title);

    QLabel* ActionLabel; // "Copying...", "Moving...", "Deleting...", "Renaming..."
    QLabel* FromLabel;   // the current file
    QLabel* ToLabel;     // "To: folder" (copy and move)
    QProgressBar* Bar;
    QPushButton* CancelButton;

    void Show(const Plat::TFileOpProgress& progress);
    bool Cancelled() const { return cancelled_; }

public slots:
    void reject() override; // Escape and the close box are Cancel

private:
    bool cancelled_ = false;
};

// One question of the operation. Buttons are named by their captions ("Yes", "Yes to &All", "No",
// "Cancel", "&Retry", "&Skip").
class TFileOpQuestionDialog : public QDialog {
    Q_OBJECT
public:
    TFileOpQuestionDialog(QWidget* owner, const Plat::TFileOpQuestion& question);
    Plat::TFileOpAnswer Answer() const { return answer_; }
    // A note under the question, also its tooltip (the wiping note of a delete).
    void SetNote(const QString& note);

    QLabel* MessageLabel;
    QLabel* NoteLabel;

private:
    Plat::TFileOpAnswer answer_ = Plat::foaCancel;
};

// The caller's side of an operation with windows: the progress window appears once the work has run
// `ShowAfterMs` (so a quick operation does not flash it) and every question is a TFileOpQuestionDialog.
class TWindowedFileOpUi : public Plat::TFileOpUi {
public:
    TWindowedFileOpUi(QWidget* owner, const QString& title);
    ~TWindowedFileOpUi() override;
    bool Progress(const Plat::TFileOpProgress& progress) override;
    Plat::TFileOpAnswer Ask(const Plat::TFileOpQuestion& question) override;

    // Whether a failure was shown to the user (the operation's end needs no second message).
    bool FailureShown() const { return failureShown_; }

    // Milliseconds of work before the progress window shows (0: at once).
    static int ShowAfterMs;

private:
    QWidget* owner_;
    QString title_;
    QPointer<TFileOpProgressForm> window_;
    QElapsedTimer started_, lastEvents_;
    bool failureShown_ = false;
};
