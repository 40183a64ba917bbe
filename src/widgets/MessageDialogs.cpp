// The alert and question dialogs.
#include "MessageDialogs.h"

#include "Balloon.h"
#include "Glyphs.h"
#include "Modal.h"
#include "Sound.h"
#include "VelGraphic.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

namespace {

constexpr int kMargin = 16;   // figure and balloon from the top left; buttons from the bottom
constexpr int kFigureGap = 8; // between the figure and the balloon
constexpr int kButtonGap = 4; // each side of a centred button, or of the centre line
// The smallest button size; a larger size hint wins.
constexpr int kMinButtonW = 75, kMinButtonH = 25;

// While a message dialog is open the cursor is the arrow; the one before comes back afterwards.
class TArrowCursor {
public:
    // Override cursors stack in Qt, so nested message dialogs each push and later pop their own
    // arrow.
    TArrowCursor() { QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
    ~TArrowCursor() { QApplication::restoreOverrideCursor(); }
    TArrowCursor(const TArrowCursor&) = delete;
    TArrowCursor& operator=(const TArrowCursor&) = delete;
};

void CentreOnScreen(QWidget& w) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The dialog is centred on the primary screen's available area whatever its parent. With
        // no screen, the position is left unchanged.
        w.move(area.center() - QPoint(w.width() / 2, w.height() / 2));
    }
}

bool gBeep = true;
// Set while the shared alert is running. A second alert raised meanwhile, from a nested event
// loop, gets a plain message box instead of the busy dialog.
bool gAlertShowing = false;
// The one alert dialog that every ShowAlert reuses. The QPointer resets if it is deleted.
QPointer<TAlertDialog> gAlert;

void FreeAlert() {
    delete gAlert.data();
}

void PlainMessageBox(const QString& title, const QString& text) {
    try {
        // The last-resort box has no icon and no sound: just the title, the text and an OK button.
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok);
        ExecModal(box);
    } catch (...) {
        // Nothing is left to show a failure of the last resort with.
    }
}

} // namespace

QString MessageText(const std::string& text) {
    QString s = QString::fromStdString(text);
    // "\r\n" is replaced before a lone '\r', so a Windows line end becomes one newline, not two.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// ---- Common layout ------------------------------------------------------------------------------

TMessageDialog::TMessageDialog(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    Image1 = new TVelImage(this);
    Image1->setObjectName("Image1");
    Image1->SetAutoSize(true);
    // The figure sizes itself to its picture, and LayOut reads that size.
    Image1->SetPicture(FigurePicture());
    Prompt = new TBalloon(this);
    Prompt->setObjectName("Prompt");
    Prompt->setBackgroundRole(QPalette::Window);
    Prompt->BackgroundColor = QColor(0xFF, 0xFF, 0xF2);
    Test = new QLabel(this);
    Test->setObjectName("Test");
    // Test is never shown; LayOut uses it only to measure the message in the balloon's font.
    Test->hide();
}

QPushButton* TMessageDialog::MakeButton(QWidget* parent, const char* name, const QString& caption,
                                        const QIcon& glyph) {
    auto* b = new QPushButton(glyph, caption, parent);
    b->setObjectName(name);
    // Auto-default is off, so only the button explicitly made default answers Enter.
    b->setAutoDefault(false);
    return b;
}

void TMessageDialog::LayOut(const QString& text, const QList<QPushButton*>& buttons, QPushButton* centre) {
    // Measure the text in the hidden label with the balloon's own wrapping rules.
    Test->setFont(Prompt->font());
    Test->setText(text);
    const QFontMetrics fm(Test->font());
    const int measureFlags = Qt::TextWordWrap | Qt::TextExpandTabs;
    // The text is wrapped at kMaxTextWidth inside a box tall enough for any message, so the height
    // grows with the number of lines.
    QSize textSize = fm.boundingRect(QRect(0, 0, kMaxTextWidth, 100000), measureFlags, text).size();
    // An empty message still gets width 1 and one line of height.
    textSize = textSize.expandedTo(QSize(1, fm.height()));
    Prompt->SetCaption(text);
    Test->clear();

    const QSize image = Image1->size();
    // The balloon is the text plus XOffset padding on both sides and the stem; its height adds
    // YOffset top and bottom.
    int balloonW = textSize.width() + 2 * Prompt->XOffset + Prompt->StemSize;
    int balloonH = textSize.height() + 2 * Prompt->YOffset;
    int imageTop = kMargin;
    // Short text stretches the balloon to the figure's height. Tall text moves the figure down
    // instead: with a balloon of 120 and a figure of 64, imageTop = 16 + 28 + 16 = 60.
    if (balloonH < image.height())
        balloonH = image.height();
    else
        imageTop = kMargin + (balloonH - image.height()) / 2 + 16;
    Image1->move(kMargin, imageTop);
    Prompt->setGeometry(kMargin + image.width() + kFigureGap, kMargin, balloonW, balloonH);

    int buttonH = kMinButtonH;
    for (QPushButton* b : buttons) {
        const QSize hint = b->sizeHint();
        b->resize(std::max(kMinButtonW, hint.width()), std::max(kMinButtonH, hint.height()));
        buttonH = std::max(buttonH, b->height());
    }
    for (QPushButton* b : buttons)
        b->resize(b->width(), buttonH);

    // The button row: a centred button with its neighbours, or two meeting at the centre.
    int rowW = 0;
    if (centre) {
        int left = 0, right = 0;
        const int at = buttons.indexOf(centre);
        for (int i = 0; i < buttons.size(); ++i) {
            if (i < at) left += buttons[i]->width() + kButtonGap;
            if (i > at) right += buttons[i]->width() + kButtonGap;
        }
        // The wider side is mirrored around the centre button so that it stays in the middle.
        // Widths 75, 75 and 75, centred on No, give left = right = 79 and rowW = 75 + 158 = 233.
        rowW = centre->width() + 2 * std::max(left, right);
    } else {
        int half = 0;
        for (QPushButton* b : buttons)
            half = std::max(half, b->width());
        // Two buttons meet at the middle, each half as wide as the widest button plus the gap:
        // widths 75 and 90 give 2 * (90 + 4) = 188.
        rowW = 2 * (half + kButtonGap);
    }
    // The width is the wider of the button row and the figure plus balloon, each with a margin on
    // both sides.
    const int clientW = std::max(rowW + 2 * kMargin, image.width() + balloonW + kFigureGap + 2 * kMargin);
    // geometry().bottom() is the last pixel row, hence the + 1.
    const int contentBottom = std::max(Image1->geometry().bottom(), Prompt->geometry().bottom()) + 1;
    // One margin lies between the content and the buttons, and one lies below the buttons.
    const int clientH = contentBottom + buttonH + 2 * kMargin;

    const int top = clientH - kMargin - buttonH;
    const int mid = clientW / 2;
    if (centre) {
        const int at = buttons.indexOf(centre);
        centre->move(mid - centre->width() / 2, top);
        int x = centre->x();
        for (int i = at - 1; i >= 0; --i) {
            x -= kButtonGap + buttons[i]->width();
            buttons[i]->move(x, top);
        }
        x = centre->x() + centre->width();
        for (int i = at + 1; i < buttons.size(); ++i) {
            buttons[i]->move(x + kButtonGap, top);
            x += kButtonGap + buttons[i]->width();
        }
    } else if (buttons.size() == 2) {
        buttons[0]->move(mid - kButtonGap - buttons[0]->width(), top);
        buttons[1]->move(mid + kButtonGap, top);
    }
    setFixedSize(clientW, clientH);
    // Centred only after the size is fixed, because the position depends on that size.
    CentreOnScreen(*this);
}

// ---- The alert ----------------------------------------------------------------------------------

TAlertDialog::TAlertDialog(QWidget* parent) : TMessageDialog(parent) {
    setObjectName("AlertDialog");
    OkButton = MakeButton(this, "OkButton", QStringLiteral("OK"), GlyphOk());
    OkButton->setDefault(true);
    // OK ends the dialog with mrOk; as the default button, it also answers Enter.
    connect(OkButton, &QPushButton::clicked, this, [this] { done(mrOk); });
}

void TAlertDialog::Prepare(const QString& title, const QString& text) {
    setWindowTitle(title);
    LayOut(text, {OkButton}, OkButton);
    // Focus goes to OK on every Prepare, since the dialog is reused.
    OkButton->setFocus();
}

// ---- The question -------------------------------------------------------------------------------

TAskUserDialog::TAskUserDialog(QWidget* parent) : TMessageDialog(parent) {
    setObjectName("AskUserDialog");
    YesButton = MakeButton(this, "YesButton", QStringLiteral("Yes"), GlyphOk());
    NoButton = MakeButton(this, "NoButton", QStringLiteral("No"), GlyphNo());
    CancelButton = MakeButton(this, "CancelButton", QStringLiteral("Cancel"), GlyphCancel());
    YesButton->setDefault(true);
    connect(YesButton, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(NoButton, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TAskUserDialog::Prepare(const QString& title, const QString& text, const QString& yesCaption,
                             const QString& cancelCaption, const QString& noCaption) {
    setWindowTitle(title);
    YesButton->setText(yesCaption);
    NoButton->setText(noCaption);
    // A No button captioned "Cancel", as AskOkCancel uses, takes the cancel glyph.
    NoButton->setIcon(noCaption == QLatin1String("Cancel") ? GlyphCancel() : GlyphNo());
    // An empty cancel caption hides the third button and switches to the two-button layout.
    const bool withCancel = !cancelCaption.isEmpty();
    CancelButton->setText(cancelCaption);
    CancelButton->setVisible(withCancel);
    if (withCancel)
        LayOut(text, {YesButton, NoButton, CancelButton}, NoButton);
    else
        LayOut(text, {YesButton, NoButton}, nullptr);
    YesButton->setFocus();
}

void TAskUserDialog::reject() {
    // Closing by the title bar counts as Cancel, even when no Cancel button is shown.
    done(mrCancel);
}

void TAskUserDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape presses No instead of rejecting, so it gives mrNo while the close box gives
        // mrCancel.
        NoButton->click();
        return;
    }
    TMessageDialog::keyPressEvent(event);
}

// ---- The functions ------------------------------------------------------------------------------

void SetAlertBeep(bool on) {
    gBeep = on;
}
bool AlertBeep() {
    return gBeep;
}

TAlertDialog& AlertDialog() {
    if (!gAlert) {
        gAlert =
            new TAlertDialog; // freed with the application (a post routine runs before ~QApplication ends)
        qAddPostRoutine(FreeAlert);
    }
    return *gAlert;
}

void ShowAlert(const std::string& title, const std::string& text) {
    const QString qTitle = QString::fromStdString(title);
    const QString qText = MessageText(text);
    // The shared dialog is already running, so it cannot be prepared again here.
    if (gAlertShowing) {
        PlainMessageBox(qTitle, qText);
        return;
    }
    try {
        TArrowCursor arrow;
        TAlertDialog& alert = AlertDialog();
        gAlertShowing = true;
        // The guard clears the flag however the block ends, including by an exception.
        struct TShowing {
            ~TShowing() { gAlertShowing = false; }
        } showing;
        alert.Prepare(qTitle, qText);
        // The beep sounds before the dialog runs, and only while beeping is on.
        if (gBeep) PlayExclamation();
        ExecModal(alert);
    } catch (...) {
        // After any failure, a half-shown alert is hidden, and the message still reaches the user
        // through the plain box.
        if (gAlert && gAlert->isVisible()) gAlert->hide();
        PlainMessageBox(qTitle, qText);
    }
}

int AskUser(const std::string& title, const std::string& text, const std::string& yesCaption,
            const std::string& cancelCaption, const std::string& noCaption) {
    TArrowCursor arrow;
    // Each question gets a fresh dialog on the stack, unlike the shared alert, so questions may
    // nest.
    TAskUserDialog dialog;
    dialog.Prepare(QString::fromStdString(title), MessageText(text), QString::fromStdString(yesCaption),
                   QString::fromStdString(cancelCaption), QString::fromStdString(noCaption));
    return ExecModal(dialog);
}

bool AskYesNo(const std::string& title, const std::string& text) {
    // Escape gives mrNo and the close box gives mrCancel; both count as false.
    return AskUser(title, text, "Yes", "", "No") == mrYes;
}

bool AskOkCancel(const std::string& title, const std::string& text) {
    // OK is the Yes button and Cancel is the No button, so only OK gives true.
    return AskUser(title, text, "Ok", "", "Cancel") == mrYes;
}
