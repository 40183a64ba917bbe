// The wait window.
#include "WaitForm.h"

#include "Glyphs.h"
#include "VelGraphic.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

// Frameless and on top; paintEvent draws the border a frame would.
TWaitForm::TWaitForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("WaitForm");
    setWindowTitle(QStringLiteral("Split Files"));
    setAutoFillBackground(true);
    Image1 = new TVelImage(this);
    Image1->setObjectName("Image1");
    // AutoSize goes before SetPicture, so each image takes its picture's size, which the positions
    // below use.
    Image1->SetAutoSize(true);
    Image1->SetPicture(WaitPicture());
    Image1->move(14, 14);
    Image2 = new TVelImage(this);
    Image2->setObjectName("Image2");
    Image2->SetAutoSize(true);
    Image2->SetPicture(WaitBlinkPicture());
    Image2->move(Image1->x() + Image1->width() + 4, 14);
    Label1 = new QLabel(QStringLiteral("Please Wait - Splitting files in Progress"), this);
    Label1->setObjectName("Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->adjustSize();
    const int textX = Image2->x() + Image2->width() + 12;
    // The height comes from Image1 alone; the text is centred against it.
    const int imagesH = Image1->height();
    Label1->move(textX, 14 + (imagesH - Label1->height()) / 2);
    setFixedSize(textX + Label1->width() + 18, imagesH + 28);
    // Kept so SetCancellable(false) can shrink back to it.
    plainSize_ = size();
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName("StatusLabel");
    StatusLabel->setGeometry(textX, 14 + imagesH + 6, Label1->width(), StatusLabel->sizeHint().height());
    StatusLabel->hide();
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName("CancelBtn");
    CancelBtn->adjustSize();
    // Right-aligned 14 pixels in from the width fixed above, 8 below the status line.
    CancelBtn->move(width() - CancelBtn->width() - 14, StatusLabel->geometry().bottom() + 8);
    CancelBtn->hide();
    // Only sets the flag; the caller polls Cancelled() and stops its own work.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TWaitForm::SetCancellable(bool on) {
    StatusLabel->setVisible(on);
    CancelBtn->setVisible(on);
    // Cancellable grows the height to the button's bottom plus 14; the width stays.
    setFixedSize(on ? QSize(plainSize_.width(), CancelBtn->geometry().bottom() + 14) : plainSize_);
    // Strong focus lets Escape reach keyPressEvent.
    if (on) setFocusPolicy(Qt::StrongFocus);
}

void TWaitForm::SetStatus(const QString& text) {
    StatusLabel->setText(text);
}

void TWaitForm::keyPressEvent(QKeyEvent* event) {
    // Escape counts only while the Cancel button is visible.
    if (event->key() == Qt::Key_Escape && CancelBtn->isVisible()) cancelled_ = true;
    QWidget::keyPressEvent(event);
}

void TWaitForm::SetInterval(int milliseconds) {
    Timer1.setInterval(milliseconds);
}

void TWaitForm::Timer1Timer() {
    // Toggles on each tick: at the default 1000 ms the image is shown one second and hidden the
    // next.
    Image2->setVisible(!Image2->isVisible());
}

void TWaitForm::showEvent(QShowEvent* event) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centred on the primary screen's free area at every show; with no screen it stays put.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // The timer runs only while shown; hideEvent stops it.
    Timer1.start();
    QWidget::showEvent(event);
}

void TWaitForm::hideEvent(QHideEvent* event) {
    Timer1.stop();
    QWidget::hideEvent(event);
}

void TWaitForm::paintEvent(QPaintEvent*) {
    // Without a window border the form draws its own raised frame.
    QPainter p(this);
    // Shrunk by one so the dark outline fits inside; white inner top and left lines make it look
    // raised.
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(0x60, 0x60, 0x60));
    p.drawRect(r);
    p.setPen(Qt::white);
    p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
    p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
}
