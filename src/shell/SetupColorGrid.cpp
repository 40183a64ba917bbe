// The colour grid of the preferences.
#include "SetupColorGrid.h"

#include "ConfigSection.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// Eight columns by two rows of 26-pixel cells; cell index is row * 8 + column, so index 0 sits
// top-left and 15 bottom-right.
constexpr int kColumns = 8, kRows = 2, kCell = 26;

// Clamping maps any out-of-range index to cell 0 or 15 instead of reading past the table.
QColor GridColor(int index) {
    return ColorFromStored(kGridColors[static_cast<size_t>(std::clamp(index, 0, 15))]);
}

} // namespace

// The colour is compared in its stored 0x00BBGGRR form; the loop does not stop at a match, so a
// later matching cell overwrites an earlier one.
int GridIndexOf(const QColor& color) {
    const int stored = StoredFromColor(color);
    int found = 0;
    for (int i = 0; i < 16; ++i)
        if (kGridColors[static_cast<size_t>(i)] == stored) found = i;
    return found;
}

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("Colours"));
}

// For example 8 * 26 + 1 = 209 wide and 2 * 26 + 1 = 53 high; the constructor fixes the widget to
// this size.
QSize TColorGrid::sizeHint() const {
    return {kColumns * kCell + 1, kRows * kCell + 1};
}

QColor TColorGrid::ForegroundColor() const {
    return GridColor(fg_);
}

QColor TColorGrid::BackgroundColor() const {
    return GridColor(bg_);
}

void TColorGrid::SetIndices(int foreground, int background) {
    fg_ = std::clamp(foreground, 0, 15);
    bg_ = std::clamp(background, 0, 15);
    update();
}

void TColorGrid::PickForeground(int index) {
    // The focus cell follows the pick, so the arrow keys continue from the cell just chosen.
    fg_ = focus_ = std::clamp(index, 0, 15);
    update();
    if (OnChange) OnChange();
}

void TColorGrid::PickBackground(int index) {
    bg_ = focus_ = std::clamp(index, 0, 15);
    update();
    if (OnChange) OnChange();
}

QRect TColorGrid::CellRect(int index) const {
    return {(index % kColumns) * kCell, (index / kColumns) * kCell, kCell, kCell};
}

// Integer division truncates toward zero, so x = -5 would give column 0; the sign test rejects it.
// Example: (60, 30) gives column 2, row 1, index 10.
int TColorGrid::CellAt(QPoint p) const {
    const int column = p.x() / kCell, row = p.y() / kCell;
    if (p.x() < 0 || p.y() < 0 || column >= kColumns || row >= kRows) return -1;
    return row * kColumns + column;
}

void TColorGrid::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QFont small = font();
    small.setPointSize(7);
    small.setBold(true);
    p.setFont(small);
    for (int i = 0; i < 16; ++i) {
        const QRect r = CellRect(i);
        const QColor c = GridColor(i);
        p.fillRect(r, c);
        p.setPen(Qt::gray);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // The marks are drawn in the colour that stands out on the cell.
        p.setPen(c.lightness() > 110 ? Qt::black : Qt::white);
        QString mark;
        if (i == fg_) mark = QStringLiteral("FG");
        // A cell that is both foreground and background shows "FB".
        if (i == bg_) mark = mark.isEmpty() ? QStringLiteral("BG") : QStringLiteral("FB");
        if (!mark.isEmpty()) p.drawText(r, Qt::AlignCenter, mark);
        // The dotted focus frame is drawn only while the grid has keyboard focus.
        if (i == focus_ && hasFocus()) {
            p.setPen(QPen(p.pen().color(), 1, Qt::DotLine));
            p.drawRect(r.adjusted(2, 2, -3, -3));
        }
    }
}

void TColorGrid::mousePressEvent(QMouseEvent* e) {
    const int cell = CellAt(e->position().toPoint());
    if (cell < 0) return;
    if (e->button() == Qt::LeftButton) PickForeground(cell);
    if (e->button() == Qt::RightButton) PickBackground(cell);
}

void TColorGrid::keyPressEvent(QKeyEvent* e) {
    int next = focus_;
    switch (e->key()) {
    case Qt::Key_Left:
        // Left stops at column 0 rather than wrapping: from cell 8 it stays at 8.
        next = focus_ % kColumns ? focus_ - 1 : focus_;
        break;
    case Qt::Key_Right:
        next = focus_ % kColumns < kColumns - 1 ? focus_ + 1 : focus_;
        break;
    case Qt::Key_Up:
        next = focus_ >= kColumns ? focus_ - kColumns : focus_;
        break;
    case Qt::Key_Down:
        // Down moves only from the top row, for example from 3 to 11.
        next = focus_ < kColumns ? focus_ + kColumns : focus_;
        break;
    case Qt::Key_Space:
        if (e->modifiers() & Qt::ShiftModifier)
            PickBackground(focus_);
        else
            PickForeground(focus_);
        return;
    default:
        // Other keys go to the base class, so Enter still reaches the dialog.
        QWidget::keyPressEvent(e);
        return;
    }
    // Arrows move only the focus cell; the marks and OnChange are untouched.
    focus_ = next;
    update();
}
