// TQXSpeedButton: a flat speed button that also takes part in drag and drop (DragMode, DragCursor,
// OnStartDrag, OnDragOver, OnDragDrop, OnEndDrag; see DragEvents.h).
#pragma once

#include "DragEvents.h"

#include <QToolButton>

class TQXSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TQXSpeedButton(QWidget* parent = nullptr);

    TDragEvents Drag;

protected:
    bool event(QEvent* event) override;
};
