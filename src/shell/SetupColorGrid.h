// The colour grid of the preferences: the sixteen standard colours in two rows of eight, with one
// cell marked as the foreground ("FG") and one as the background ("BG"); both may be the same cell.
//
// Mouse: the left button picks the foreground, the right button the background. Keyboard: the
// arrows move the focus cell, Space makes it the foreground, Shift+Space the background (Enter stays
// the dialog's).
#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>

// The grid's colours as 0x00BBGGRR, in grid order (black, maroon, green, olive, navy, purple, teal,
// gray, silver, red, lime, yellow, blue, fuchsia, aqua, white).
inline constexpr std::array<int, 16> kGridColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// The index of `color` in the grid: the last cell that holds it, 0 when none does.
int GridIndexOf(const QColor& color);

class TColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit TColorGrid(QWidget* parent = nullptr);

    int ForegroundIndex() const { return fg_; }
    int BackgroundIndex() const { return bg_; }
    QColor ForegroundColor() const;
    QColor BackgroundColor() const;
    // Sets the marks without telling OnChange (the pair shown changed, not its colours).
    void SetIndices(int foreground, int background);
    // Picks a cell as the user does: the mark moves and OnChange runs.
    void PickForeground(int index);
    void PickBackground(int index);
    int FocusCell() const { return focus_; }

    // A mark was moved by the user.
    std::function<void()> OnChange;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QRect CellRect(int index) const;
    int CellAt(QPoint p) const;
    int fg_ = 0, bg_ = 15, focus_ = 0;
};
