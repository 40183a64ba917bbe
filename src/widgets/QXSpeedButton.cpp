// The speed button with drag events.
#include "QXSpeedButton.h"

TQXSpeedButton::TQXSpeedButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setAcceptDrops(true);
    setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

bool TQXSpeedButton::event(QEvent* e) {
    if (Drag.Handle(this, e)) return true;
    return QToolButton::event(e);
}
