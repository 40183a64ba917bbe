// Drag-and-drop events for the small controls, in the manner of the system's controls: a drag mode
// (manual: the owner starts a drag with BeginDrag; automatic: pressing and moving the left button
// starts it), a drag cursor, and the four events OnStartDrag, OnDragOver, OnDragDrop, OnEndDrag.
//
// A drag started here carries the mime type kControlDragMime with the source control's object name;
// the drop side sees the source control as QDropEvent::source().
#pragma once

#include <QPoint>
#include <functional>

class QWidget;
class QEvent;
class QMimeData;
class QDragMoveEvent;
class QDropEvent;

enum TDragMode { dmManual, dmAutomatic };

inline constexpr const char* kControlDragMime = "application/x-thistlebrook-control";

class TDragEvents {
public:
    TDragMode DragMode = dmManual;
    Qt::CursorShape DragCursor = Qt::DragMoveCursor;
    // Called before a drag starts; may add its own formats to the mime data.
    std::function<void(QMimeData&)> OnStartDrag;
    // Something is dragged over the control: set `accept` to take it (it starts as false).
    std::function<void(QDragMoveEvent&, bool& accept)> OnDragOver;
    // Something accepted by OnDragOver was dropped on the control.
    std::function<void(QDropEvent&)> OnDragDrop;
    // A drag started by this control ended; `dropped` tells whether a target took it.
    std::function<void(bool dropped)> OnEndDrag;

    // Starts a drag from `source` now (runs until the drag ends).
    void BeginDrag(QWidget* source);

    // Event plumbing for the control's event(): returns true when the event was consumed.
    bool Handle(QWidget* self, QEvent* event);

private:
    QPoint pressPos_;
    bool pressed_ = false;
};
