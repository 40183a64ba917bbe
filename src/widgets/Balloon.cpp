// The speech balloon.
#include "Balloon.h"

#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcutEvent>

// Plain text format keeps the caption from being read as rich text; 65 by 17 is only a starting
// size that the owner may resize.
TBalloon::TBalloon(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    resize(65, 17);
}

void TBalloon::SetCaption(const QString& caption) {
    setText(caption);
    // The accelerator comes from the text, so the grab is redone on each caption change: changing
    // "&Name" to "&Size" moves the shortcut from Alt+N to Alt+S.
    UpdateShortcut();
    update();
}

void TBalloon::SetAlignment(Qt::Alignment alignment) {
    // Only the horizontal bits are kept because TextFlags always adds Qt::AlignVCenter; passing
    // Qt::AlignRight | Qt::AlignBottom stores just Qt::AlignRight.
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void TBalloon::SetFocusControl(QWidget* control) {
    // Kept in a QPointer, so a deleted control reads as null and event() then lets the shortcut
    // pass.
    focusControl_ = control;
}

void TBalloon::SetShowAccelChar(bool on) {
    showAccelChar_ = on;
    // Switching this grabs or releases the shortcut and also changes whether "&" is drawn.
    UpdateShortcut();
    update();
}

void TBalloon::SetTransparent(bool on) {
    transparent_ = on;
    update();
}

void TBalloon::UpdateShortcut() {
    // A shortcutId_ of 0 stands for "nothing grabbed". Releasing first keeps at most one grab
    // registered for this widget.
    if (shortcutId_) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    if (!showAccelChar_) return;
    // QKeySequence::mnemonic takes the character after a single "&" ("&&" is a literal ampersand)
    // and gives Alt plus that key, or an empty sequence when there is none.
    const QKeySequence key = QKeySequence::mnemonic(text());
    if (!key.isEmpty()) shortcutId_ = grabShortcut(key);
}

// The widget's rectangle minus StemSize on the stem side. With the 65 by 17 default, spLeft and a
// StemSize of 12, the body runs from x 12 to 64, which is 53 pixels wide.
QRect TBalloon::BodyRect() const {
    QRect r = rect();
    switch (StemPos) {
    case spLeft:
        r.setLeft(r.left() + StemSize);
        break;
    case spTop:
        r.setTop(r.top() + StemSize);
        break;
    case spRight:
        r.setRight(r.right() - StemSize);
        break;
    case spBottom:
        r.setBottom(r.bottom() - StemSize);
        break;
    }
    return r;
}

QRect TBalloon::TextRect() const {
    // Continuing the default example, the 53 by 17 body becomes a 43 by 11 text area.
    return BodyRect().adjusted(XOffset, YOffset, -XOffset, -YOffset);
}

int TBalloon::TextFlags() const {
    int flags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignVCenter | int(alignment_);
    // Without the mnemonic flag, "&" is drawn as an ordinary character.
    flags |= showAccelChar_ ? Qt::TextShowMnemonic : 0;
    return flags;
}

void TBalloon::PaintTo(QPainter& p) {
    // The fill covers the whole widget, stem margin included, so the gaps around the rounded
    // corners and the stem show the widget's colour; when transparent, the parent shows through.
    if (!transparent_) p.fillRect(rect(), palette().color(backgroundRole()));

    // The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp and inside
    // the widget.
    const QRectF body = QRectF(BodyRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(BackgroundColor);
    // Each radius is half of CornerSize, so the default of 16 gives 8-pixel corners.
    p.drawRoundedRect(body, CornerSize / 2.0, CornerSize / 2.0);

    // The stem: a triangle from the middle of the stem side out to the control's edge.
    QPointF a, b, tip;
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    switch (StemPos) {
    case spLeft:
    case spRight: {
        // With the default example, the body spans y 0.5 to 16.5 and its centre is at 8.5. A
        // StemWidth of 4 puts the base at y 4.5 to 12.5 on x 12.5, and the tip lands at (0.5,
        // 8.5).
        const qreal y = body.center().y() + StemOffset;
        const qreal x = StemPos == spLeft ? body.left() : body.right();
        a = QPointF(x, y - StemWidth);
        b = QPointF(x, y + StemWidth);
        tip = QPointF(StemPos == spLeft ? all.left() : all.right(), y);
        break;
    }
    case spTop:
    case spBottom: {
        const qreal x = body.center().x() + StemOffset;
        const qreal y = StemPos == spTop ? body.top() : body.bottom();
        a = QPointF(x - StemWidth, y);
        b = QPointF(x + StemWidth, y);
        tip = QPointF(x, StemPos == spTop ? all.top() : all.bottom());
        break;
    }
    }
    QPolygonF stem;
    stem << a << tip << b;
    // The closed polygon also outlines the base a–b in black over the body's edge, which the next
    // lines paint over.
    p.drawPolygon(stem);
    // Cover the seam where the stem meets the body.
    p.setPen(QPen(BackgroundColor, 1.6));
    // The covering line is shifted 0.6 pixels into the body and drawn 1.6 wide, so it hides the
    // black base but not the stem's sides.
    const QPointF inward = (StemPos == spLeft)    ? QPointF(0.6, 0)
                           : (StemPos == spRight) ? QPointF(-0.6, 0)
                           : (StemPos == spTop)   ? QPointF(0, 0.6)
                                                  : QPointF(0, -0.6);
    // This is a unit vector along the base, and the shortened ends leave the corners where the
    // stem meets the body outlined. When StemWidth is 0, a equals b; the max keeps the divisor at
    // 1 and the vector becomes zero.
    const QPointF along = (b - a) / std::max<qreal>(1.0, QLineF(a, b).length());
    p.drawLine(a + inward + along * 0.9, b + inward - along * 0.9);
    p.setRenderHint(QPainter::Antialiasing, false);

    p.setFont(font());
    p.setPen(isEnabled() ? palette().color(QPalette::Active, QPalette::WindowText)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    // This uses the same rectangle and flags that TextRect and TextFlags return, so any size
    // measured with them matches what is drawn.
    p.drawText(TextRect(), TextFlags(), text());
}

void TBalloon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Painting goes through PaintTo so that the balloon can also be drawn with any other painter.
    PaintTo(p);
}

bool TBalloon::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut) {
        auto* se = static_cast<QShortcutEvent*>(e);
        // The event is taken only when it is this widget's own grab and the focus control still
        // exists and is enabled; otherwise QLabel handles it.
        if (se->shortcutId() == shortcutId_ && focusControl_ && focusControl_->isEnabled()) {
            focusControl_->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QLabel::event(e);
}

void TBalloon::mousePressEvent(QMouseEvent* e) {
    // These handlers replace QLabel's and do not call them; each callback receives the event
    // itself.
    if (OnMouseDown) OnMouseDown(*e);
}

void TBalloon::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove) OnMouseMove(*e);
}

void TBalloon::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp) OnMouseUp(*e);
    // A click fires after OnMouseUp, and only for a left-button release inside the widget, so
    // releasing outside cancels it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick) OnClick();
}
