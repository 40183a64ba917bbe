// The main window's pictures, drawn in code: the three hand cursors and the toolbar glyphs.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

// "HandOpen" (over a selection that can be dragged), "HandPoint" (anything else), "HandDrag" (dragging).
QCursor HandOpenCursor();
QCursor HandPointCursor();
QCursor HandDragCursor();

enum class TMainGlyph { New, Run, Search, Setup };
QIcon MainGlyph(TMainGlyph which);

// The About box's picture: a thistle head (64 by 64).
QPixmap ThistlePicture();
