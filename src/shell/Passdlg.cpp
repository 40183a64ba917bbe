// The password prompt and its padlock pictures.
#include "Passdlg.h"

#include "ErrorReport.h"
#include "FileOps.h"
#include "Glyphs.h"
#include "Guard.h"
#include "Help.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "ModalResult.h"
#include "PasswordHash.h"
#include "WinPath.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// A brass padlock, 32 by 40: the shackle above a body with a keyhole. An open lock has its shackle
// lifted out of the body on the right and swung a little aside.
QPixmap Padlock(bool closed) {
    // The background is transparent, so only the painted lock shows over a label or dialog of any
    // colour.
    QPixmap pm(32, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);

    // Shackle: a steel arch whose left leg always goes into the body; the right leg goes in too when
    // closed, and ends in the air when the shackle is lifted.
    const qreal lift = closed ? 0 : 6;
    // The shackle path runs from the body's top (y 21) up the left leg, then over a half-ellipse
    // 16 wide from x 8 to x 24, then down the right leg. When open, lift 6 raises the whole arch:
    // the left leg still reaches y 21, but the right leg stops at y 11, above the body, which
    // starts at 20.5.
    QPainterPath shackle;
    shackle.moveTo(8, 21);
    shackle.lineTo(8, 15 - lift);
    shackle.arcTo(QRectF(8, 8 - lift, 16, 14), 180, -180);
    shackle.lineTo(24, closed ? 21 : 17 - lift);
    p.setBrush(Qt::NoBrush);
    // The path is stroked twice: first a wide dark pen, then a narrower light one, which leaves a
    // dark rim around a steel core. Flat caps keep the leg ends square, and the body painted
    // afterwards covers the ends that reach into it.
    p.setPen(QPen(QColor(70, 70, 80), 4.6, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shackle);
    p.setPen(QPen(QColor(200, 205, 215), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(shackle);
    if (!closed) {
        // The empty socket of the free leg.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 40, 10));
        // The dark ellipse is centred at x 24, under the lifted right leg, across the body's top
        // edge. It shows the hole that the leg leaves.
        p.drawEllipse(QRectF(21.5, 19.5, 5, 2.5));
    }

    // Body: brass, lit from the upper left.
    QLinearGradient brass(0, 20, 32, 40);
    brass.setColorAt(0, QColor(255, 226, 120));
    brass.setColorAt(0.5, QColor(214, 162, 40));
    brass.setColorAt(1, QColor(140, 96, 16));
    p.setPen(QPen(QColor(96, 62, 8), 1.2));
    p.setBrush(brass);
    p.drawRoundedRect(QRectF(3.5, 20.5, 25, 18), 3, 3);

    // Keyhole.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 25, 5));
    // The keyhole is a round head 5 across, centred at (16, 27.5), over a slot that widens
    // slightly down to y 34.5. Both are centred on the body's middle at x 16.
    p.drawEllipse(QRectF(13.5, 25, 5, 5));
    QPainterPath slot;
    slot.moveTo(14.5, 28.5);
    slot.lineTo(17.5, 28.5);
    slot.lineTo(18.2, 34.5);
    slot.lineTo(13.8, 34.5);
    slot.closeSubpath();
    p.drawPath(slot);
    return pm;
}

} // namespace

// The label is fixed to the picture's size (32 by 40), so the layout can neither stretch nor crop
// the padlock.
QLabel* PadlockLabel(QWidget* parent, const char* name, bool closed) {
    const QPixmap picture = closed ? LockClosedPicture() : LockOpenPicture();
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(picture);
    label->setFixedSize(picture.size());
    return label;
}

// The three new buttons are handed back through the reference arguments. The leading stretch
// pushes them to the right. OK starts disabled, and the caller must enable it; TPasswordDlg does
// this from the field's textChanged.
QHBoxLayout* PasswordButtonRow(QWidget* parent, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help) {
    ok = new QPushButton(GlyphOk(), QStringLiteral("OK"), parent);
    cancel = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), parent);
    help = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), parent);
    ok->setObjectName("OKBtn");
    cancel->setObjectName("CancelBtn");
    help->setObjectName("HelpButton");
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch();
    for (QPushButton* b : {ok, cancel, help}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        row->addWidget(b);
    }
    ok->setDefault(true);
    ok->setEnabled(false);
    return row;
}

QPixmap LockOpenPicture() {
    // The function-local static paints each picture once, on the first call, and returns that same
    // pixmap on every later call. Because it is a QPixmap, that first call needs the GUI
    // application to exist already.
    static const QPixmap picture = Padlock(false);
    return picture;
}

QPixmap LockClosedPicture() {
    static const QPixmap picture = Padlock(true);
    return picture;
}

TPasswordDlg::TPasswordDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("PasswordDlg");
    setWindowTitle(QStringLiteral("Password Required"));
    // The flags give a fixed-size frame with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    LockOpen = PadlockLabel(this, "LockOpen", false);
    LockClosed = PadlockLabel(this, "LockClosed", true);
    // Both padlocks are created, but only the open one shows at first. OKBtnClick swaps them after
    // a right answer.
    LockClosed->hide();
    Prompt = new QLabel(QString::fromUtf8(kPasswordPrompt), this);
    Prompt->setObjectName("Prompt");
    Prompt->setWordWrap(true);
    Prompt->setFixedWidth(300);
    PasswordLabel = new QLabel(QStringLiteral("&Password:"), this);
    PasswordLabel->setObjectName("PasswordLabel");
    Password = new QLineEdit(this);
    Password->setObjectName("Password");
    Password->setEchoMode(QLineEdit::Password);
    // Every hidden character shows as "*", whatever the style would draw.
    Password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Password->setMaxLength(255);
    PasswordLabel->setBuddy(Password);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 12);
    column->setSpacing(8);
    auto* top = new QGridLayout;
    top->setHorizontalSpacing(12);
    // Both pictures share one place; one of them is shown at a time.
    top->addWidget(LockOpen, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(LockClosed, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(Prompt, 0, 1);
    auto* field = new QHBoxLayout;
    field->addWidget(PasswordLabel);
    field->addWidget(Password, 1);
    top->addLayout(field, 1, 1);
    column->addLayout(top);
    column->addLayout(PasswordButtonRow(this, OKBtn, CancelBtn, HelpButton));
    // With SetFixedSize the dialog always takes the layout's size and cannot be resized by the
    // user. SetPrompt's adjustSize then makes the dialog grow or shrink to fit a longer or shorter
    // prompt.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged also fires for text set from code, so OK is enabled exactly while the field
    // holds at least one character.
    connect(Password, &QLineEdit::textChanged, this,
            [this](const QString& text) { OKBtn->setEnabled(!text.isEmpty()); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { GuardHandler([this] { OKBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(224); });
    Password->setFocus();
    adjustSize();
    // The dialog is centred on the primary screen's available area. It stays where Qt placed it
    // when there is no screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// The text goes through MessageText before it is shown. adjustSize refits the fixed-size dialog to
// the new wrapped height.
void TPasswordDlg::SetPrompt(const std::string& text) {
    Prompt->setText(MessageText(text));
    adjustSize();
}

std::string TPasswordDlg::Entry() const {
    return Password->text().toStdString();
}

// An empty field does nothing. Accept-any mode is tested first, so Expected and Matches are
// ignored there. In checking mode, a Matches test that is set takes precedence over Expected.
void TPasswordDlg::OKBtnClick() {
    if (Password->text().isEmpty()) return;
    if (AcceptAnyEntry) {
        done(mrOk);
        return;
    }
    // Example: with Expected "Secret", typing "sEcReT" upper-cases to "SECRET" on both sides, so
    // the entry counts as right.
    const bool right = Matches ? Matches(Entry()) : Plat::UpperCase(Entry()) == Plat::UpperCase(Expected);
    if (!right) {
        ShowAlert("Whoops!", "That's not the correct password!");
        // A wrong entry closes the dialog with mrCancel, so the caller sees the same result as a
        // cancel; there is no second try in the same dialog.
        done(mrCancel);
        return;
    }
    LockOpen->hide();
    LockClosed->show();
    // repaint() paints at once, unlike a queued update, so the closed padlock is on screen before
    // the 400 ms Delay holds the dialog open.
    repaint();
    Delay(400);
    done(mrOk);
}

bool AskPassword(const std::string& expected) {
    try {
        TPasswordDlg dialog;
        dialog.Expected = expected;
        // ExecModal returns mrOk only from OKBtnClick's right-answer path, because Cancel, a wrong
        // entry and closing the window all end with mrCancel or another result.
        return ExecModal(dialog) == mrOk;
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
}

bool AskHashedPassword(const std::string& hash) {
    try {
        TPasswordDlg dialog;
        // The lambda copies hash, so the test stays valid for the whole run of the dialog.
        dialog.Matches = [hash](const std::string& entry) { return PasswordMatchesHash(entry, hash); };
        return ExecModal(dialog) == mrOk;
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
}

bool AskPasswordEntry(const std::string& prompt, std::string& entry) {
    try {
        TPasswordDlg dialog;
        // In accept-any mode, any non-empty text accepts. The empty case never reaches acceptance,
        // because OK is disabled then and OKBtnClick also returns early.
        dialog.AcceptAnyEntry = true;
        dialog.SetPrompt(prompt);
        if (ExecModal(dialog) != mrOk) return false;
        // entry is written only after OK. Every other path returns before this line, so entry is
        // untouched.
        entry = dialog.Entry();
        return true;
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
}

bool AskArchivePassword(std::string& password) {
    return AskPasswordEntry(kArchivePasswordPrompt, password);
}
