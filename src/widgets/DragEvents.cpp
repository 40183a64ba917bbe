// Drag-and-drop events of the small controls.
#include "DragEvents.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

void TDragEvents::BeginDrag(QWidget* source) {
    auto* data = new QMimeData; // owned by the drag
    // The source's name is set before OnStartDrag, so the handler sees it and can add its own
    // formats alongside.
    data->setData(kControlDragMime, source->objectName().toUtf8());
    if (OnStartDrag) OnStartDrag(*data);
    QDrag drag(source);
    drag.setMimeData(data);
    // The custom cursor is set only for the move action; a copy uses the default cursor.
    drag.setDragCursor(QCursor(DragCursor).pixmap(), Qt::MoveAction);
    // exec blocks until the drop or cancel. It offers move and copy with move as the default, so
    // OnEndDrag gets true for either one.
    const Qt::DropAction done = drag.exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    if (OnEndDrag) OnEndDrag(done != Qt::IgnoreAction);
}

bool TDragEvents::Handle(QWidget* self, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        pressed_ = me->button() == Qt::LeftButton;
        pressPos_ = me->position().toPoint();
        // Presses and releases return false, so the control still handles them itself.
        return false;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        return false;
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        // A drag starts only in automatic mode, after a left press, with the button still held,
        // once the Manhattan distance reaches the platform threshold. If that threshold is 10, a
        // move from (5,5) to (12,8) gives 7+3 = 10 and starts the drag.
        if (DragMode == dmAutomatic && pressed_ && (me->buttons() & Qt::LeftButton) &&
            (me->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
            // This is cleared before the blocking drag, so later moves cannot start a second drag
            // from the same press.
            pressed_ = false;
            BeginDrag(self);
            return true;
        }
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* de = static_cast<QDragMoveEvent*>(event);
        bool accept = false;
        if (OnDragOver) OnDragOver(*de, accept);
        // An unset accept, or a missing OnDragOver, refuses the drag, and the target then gets no
        // Drop.
        if (accept)
            de->acceptProposedAction();
        else
            de->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        // Any drop that reaches here is accepted whenever a handler exists.
        if (OnDragDrop) {
            OnDragDrop(*de);
            de->acceptProposedAction();
        } else {
            de->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
