// The progress window and the questions of the shell file operation.
#include "FileOpWindow.h"

#include "FileOps.h"
#include "Modal.h"
#include "TreeFILELIST.h"
#include "WinPath.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// An operation kind outside the four cases yields the empty string, which Show takes as its cue to
// print the progress title instead.
const char* ActionText(Plat::TFileOpFunc func) {
    switch (func) {
    case Plat::foMove:
        return "Moving...";
    case Plat::foCopy:
        return "Copying...";
    case Plat::foDelete:
        return "Deleting...";
    case Plat::foRename:
        return "Renaming...";
    }
    return "";
}

// Percent of the work done: by bytes when there are any, else by items.
int Percent(const Plat::TFileOpProgress& p) {
    // Bytes win over items: 300 of 1200 bytes gives 25 whatever the item counts say; with neither
    // total above zero the bar stays at 0 and no division takes place.
    if (p.bytesTotal > 0) return static_cast<int>(p.bytesDone * 100 / p.bytesTotal);
    if (p.itemsTotal > 0) return static_cast<int>(p.itemsDone * 100 / p.itemsTotal);
    return 0;
}

} // namespace

// ---------------------------------------------------------------- progress window

TFileOpProgressForm::TFileOpProgressForm(QWidget* owner, const QString& title) : QDialog(owner) {
    setObjectName(QStringLiteral("FileOpProgressForm"));
    setWindowTitle(title);
    // Application modal, so no other window takes input while the operation runs; Progress pumps
    // events to keep this one responding.
    setWindowModality(Qt::ApplicationModal);
    auto* box = new QVBoxLayout(this);
    ActionLabel = new QLabel(this);
    FromLabel = new QLabel(this);
    FromLabel->setObjectName(QStringLiteral("FromLabel"));
    FromLabel->setMinimumWidth(360);
    // Plain text, so file names are shown literally and never read as rich text.
    FromLabel->setTextFormat(Qt::PlainText);
    ToLabel = new QLabel(this);
    ToLabel->setTextFormat(Qt::PlainText);
    Bar = new QProgressBar(this);
    Bar->setRange(0, 100);
    auto* buttons = new QDialogButtonBox(this);
    CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(CancelButton, &QPushButton::clicked, this, &TFileOpProgressForm::reject);
    for (QWidget* w :
         {static_cast<QWidget*>(ActionLabel), static_cast<QWidget*>(FromLabel),
          static_cast<QWidget*>(ToLabel), static_cast<QWidget*>(Bar), static_cast<QWidget*>(buttons)})
        box->addWidget(w);
}

void TFileOpProgressForm::Show(const Plat::TFileOpProgress& p) {
    // Work of the program's own that is no shell operation (encryption) names itself in the title.
    const char* action = ActionText(p.func);
    ActionLabel->setText(*action ? QString::fromLatin1(action) : Q(p.title));
    FromLabel->setText(Q(Plat::WinFileName(p.from)));
    FromLabel->setToolTip(Q(p.from));
    ToLabel->setVisible(!p.to.empty());
    // The line shows the parent folder of the destination; its text is set even when the line is
    // hidden for an empty destination.
    ToLabel->setText(QStringLiteral("To: ") + Q(Plat::WinParent(p.to)));
    Bar->setValue(Percent(p));
}

// This replaces the usual close: Cancel, Escape and the close box only raise the flag and grey the
// button, and Progress passes the flag on to the operation.
void TFileOpProgressForm::reject() {
    // The window stays until the operation ends; the operation sees the cancel at its next step.
    cancelled_ = true;
    CancelButton->setEnabled(false);
}

// ---------------------------------------------------------------- questions

namespace {

struct TAnswerButton {
    uint32_t bit;
    Plat::TFileOpAnswer answer;
    const char* caption;
};

// Buttons appear in this table's order, whatever order the question's bits come in, each only when
// its bit is set in the question's buttons.
constexpr TAnswerButton kAnswerButtons[] = {
    {Plat::fobYes, Plat::foaYes, "&Yes"},    {Plat::fobYesToAll, Plat::foaYesToAll, "Yes to &All"},
    {Plat::fobNo, Plat::foaNo, "&No"},       {Plat::fobRetry, Plat::foaRetry, "&Retry"},
    {Plat::fobSkip, Plat::foaSkip, "&Skip"}, {Plat::fobCancel, Plat::foaCancel, "Cancel"},
};

} // namespace

TFileOpQuestionDialog::TFileOpQuestionDialog(QWidget* owner, const Plat::TFileOpQuestion& q)
    : QDialog(owner) {
    setObjectName(QStringLiteral("FileOpQuestionDialog"));
    setWindowTitle(Q(q.title));
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    const bool failure = q.kind == Plat::fqFailure;
    icon->setPixmap(
        style()
            ->standardIcon(failure ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxQuestion)
            .pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* grid = new QGridLayout;
    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setTextFormat(Qt::PlainText);
    MessageLabel->setWordWrap(true);
    MessageLabel->setMinimumWidth(340);
    grid->addWidget(MessageLabel, 0, 0, 1, 2);
    // Windows line ends are reduced to plain newlines before the message goes into the
    // word-wrapped label.
    MessageLabel->setText(
        QString::fromStdString(q.message).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    top->addLayout(grid, 1);
    box->addLayout(top);
    NoteLabel = new QLabel(this);
    NoteLabel->setWordWrap(true);
    NoteLabel->hide();
    box->addWidget(NoteLabel);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const TAnswerButton& b : kAnswerButtons) {
        if (!(q.buttons & b.bit)) continue;
        // A failure that offers nothing but Cancel is a message: its one button reads OK.
        const char* caption = q.buttons == Plat::fobCancel ? "OK" : b.caption;
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        // Only the button whose answer equals the question's default becomes the default and
        // auto-default button, so Enter chooses it.
        button->setDefault(b.answer == q.defaultAnswer);
        button->setAutoDefault(b.answer == q.defaultAnswer);
        const Plat::TFileOpAnswer answer = b.answer;
        // The answer is copied into the lambda; Cancel closes the dialog as Rejected and every
        // other answer as Accepted, while Answer() returns the exact choice.
        connect(button, &QPushButton::clicked, this, [this, answer] {
            answer_ = answer;
            done(answer == Plat::foaCancel ? QDialog::Rejected : QDialog::Accepted);
        });
        row->addWidget(button);
    }
    box->addLayout(row);
    // Escape and the close box are Cancel where Cancel is offered, else No.
    answer_ = (q.buttons & Plat::fobCancel) || !(q.buttons & Plat::fobNo) ? Plat::foaCancel : Plat::foaNo;
}

// The note goes both under the question and into the dialog's tooltip; an empty note hides the
// label again.
void TFileOpQuestionDialog::SetNote(const QString& note) {
    NoteLabel->setText(note);
    NoteLabel->setVisible(!note.isEmpty());
    setToolTip(note);
}

// ---------------------------------------------------------------- the caller's side

int TWindowedFileOpUi::ShowAfterMs = 300;

TWindowedFileOpUi::TWindowedFileOpUi(QWidget* owner, const QString& title) : owner_(owner), title_(title) {
    started_.start();
}

// Only a window that was shown is deleted; the QPointer reads null once the window is destroyed,
// so it is not deleted twice.
TWindowedFileOpUi::~TWindowedFileOpUi() {
    if (!window_) return;
    delete window_.data(); // parent-owned otherwise; gone with the operation
    // The keyboard goes back to the window the operation was started from.
    if (owner_) owner_->window()->activateWindow();
}

bool TWindowedFileOpUi::Progress(const Plat::TFileOpProgress& progress) {
    // The window is created on the first progress call made after ShowAfterMs has passed since
    // construction; invalidating lastEvents_ makes the check below paint it at once.
    if (!window_ && started_.elapsed() >= ShowAfterMs) {
        window_ = new TFileOpProgressForm(owner_, title_);
        window_->show();
        lastEvents_.invalidate();
    }
    // Before the window exists there is no Cancel button, so the operation always carries on.
    if (!window_) return true;
    // Repaint and handle the Cancel button now and then, not for every small file.
    if (!lastEvents_.isValid() || lastEvents_.elapsed() >= 40) {
        window_->Show(progress);
        QApplication::processEvents();
        lastEvents_.start();
    }
    // The cancel flag is reported on every call, including those that skip the refresh.
    return !window_->Cancelled();
}

Plat::TFileOpAnswer TWindowedFileOpUi::Ask(const Plat::TFileOpQuestion& question) {
    // A question is owned by the progress window when it is shown, so it stacks above it;
    // otherwise the caller's window owns it.
    QWidget* owner = window_ ? static_cast<QWidget*>(window_.data()) : owner_;
    TFileOpQuestionDialog dialog(owner, question);
    // Recorded before the dialog runs, so FailureShown is true even when the user dismisses the
    // message with Escape.
    if (question.kind == Plat::fqFailure) failureShown_ = true;
    ExecModal(dialog);
    return dialog.Answer();
}
