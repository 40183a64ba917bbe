// The embossed label.
#include "Label3D.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

TLabel3D::TLabel3D(QWidget* parent) : TLabel3D(QString(), parent) {}

TLabel3D::TLabel3D(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    // The background is transparent, so only the three text passes paint over the parent.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void TLabel3D::SetLabelStyle(TLabelStyle style) {
    style_ = style;
    update();
}

void TLabel3D::SetOffset(int offset) {
    offset_ = offset;
    update();
}

void TLabel3D::SetAsButton(bool on) {
    // No repaint is needed here, because this flag only changes how later mouse presses are
    // handled.
    asButton_ = on;
}

void TLabel3D::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    // The text box is the contents rect shrunk by the margin on every side, matching where QLabel
    // places its text.
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int flags = int(alignment()) | Qt::TextExpandTabs;
    if (wordWrap()) flags |= Qt::TextWordWrap;
    // The mnemonic is underlined only when a buddy is set; otherwise the '&' is drawn as it
    // stands.
    if (buddy()) flags |= Qt::TextShowMnemonic;
    // Raised with offset 1, white is drawn at (-1,-1) and black at (+1,+1). Lowered negates d, so
    // white falls at the bottom right and black at the top left.
    const int d = style_ == lsRaised ? offset_ : -offset_;
    p.setPen(Qt::white);
    p.drawText(r.translated(-d, -d), flags, text());
    p.setPen(Qt::black);
    p.drawText(r.translated(d, d), flags, text());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // The face colour is drawn last so that it covers the middle of both edges, and it is greyed
    // when the label is disabled.
    p.drawText(r, flags, text());
}

void TLabel3D::mousePressEvent(QMouseEvent* e) {
    if (asButton_ && e->button() == Qt::LeftButton) {
        held_ = true;
        // The style at press time is remembered, so the release restores it even if it was already
        // lsLowered.
        restStyle_ = style_;
        SetLabelStyle(lsLowered);
    }
    if (OnMouseDown) OnMouseDown(*e);
}

void TLabel3D::mouseMoveEvent(QMouseEvent* e) {
    // Without mouse tracking, moves arrive only while a button is held, and held_ limits the
    // effect to a left press that began here.
    if (asButton_ && held_) SetLabelStyle(rect().contains(e->position().toPoint()) ? lsLowered : restStyle_);
    if (OnMouseMove) OnMouseMove(*e);
}

void TLabel3D::mouseReleaseEvent(QMouseEvent* e) {
    const bool inside = rect().contains(e->position().toPoint());
    if (asButton_ && held_ && e->button() == Qt::LeftButton) {
        held_ = false;
        SetLabelStyle(restStyle_);
    }
    if (OnMouseUp) OnMouseUp(*e);
    // OnClick fires for any left release inside the label, with or without AsButton, and always
    // after OnMouseUp.
    if (e->button() == Qt::LeftButton && inside && OnClick) OnClick();
}
