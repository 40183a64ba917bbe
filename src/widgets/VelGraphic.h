// The shared palette, the graphic base control TVelGraphicControl and two controls on it: the
// image control TVelImage and the four-way move pad TQXStar.
#pragma once

#include "DragEvents.h"

#include <QBrush>
#include <QPen>
#include <QPixmap>
#include <QRgb>
#include <QWidget>
#include <array>
#include <functional>

// One 256-entry palette for the whole program. On a display with 8 or fewer bits per pixel it would
// be selected and realised before painting; on true-colour displays (all that Qt gives us) selecting
// and realising change nothing, but the table is kept so that code asking for palette entries gets
// the colours the program was designed with.
class TSharedPalette {
public:
    using TEntries = std::array<QRgb, 256>;
    // Creates the palette from the current system palette: on a true-colour display there is none,
    // and the built-in 256-colour table stands in for it.
    static void Create();
    // Replaces the entries by the built-in 16-colour (the VGA colours, the rest black) or 256-colour
    // table (the 16 VGA colours, a 6x6x6 colour cube, then a grey ramp). Other counts are ignored.
    static void UseBuiltIn(int colours);
    static bool Exists();
    static const TEntries& Entries();
    // Select into a painter and realise into the screen: nothing to do on a true-colour display.
    static void Select(class QPainter& painter);
    static void Realize();
    static void Delete();
};

// Base of the drawn controls: paints through Paint() with the shared palette selected; PaintTo paints
// into a painter given by the caller (a paint request that comes with its own device context).
class TVelGraphicControl : public QWidget {
    Q_OBJECT
public:
    explicit TVelGraphicControl(QWidget* parent = nullptr);

    void PaintTo(QPainter& painter);

    // The usual mouse events.
    std::function<void(QMouseEvent&)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void()> OnClick, OnDblClick;
    TDragEvents Drag;

protected:
    virtual void Paint(QPainter& painter) = 0;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool clickArmed_ = false;
};

// The image control: draws its Picture tiled, stretched, centred or at the top left.
class TVelImage : public TVelGraphicControl {
    Q_OBJECT
public:
    explicit TVelImage(QWidget* parent = nullptr);

    const QPixmap& Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Tile() const { return tile_; }
    void SetTile(bool on);
    // A picture without an alpha channel is drawn with its transparent colour (the colour of its
    // bottom-left pixel, as bitmaps mark it) left out.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

protected:
    void Paint(QPainter& painter) override;

private:
    QPixmap Drawable() const;
    QPixmap picture_;
    bool autoSize_ = false, center_ = false, stretch_ = false, tile_ = false, transparent_ = false;
};

// The four-way move pad: arrows left, right, up and down around an 11-pixel middle square on a
// silver face. A press is classified by the two diagonals into one of four triangles; the pad keeps
// that direction while the button is held and draws that arrow pressed.
class TQXStar : public TVelGraphicControl {
    Q_OBJECT
public:
    enum TDirection { sdNone = -1, sdLeft = 0, sdRight = 1, sdUp = 2, sdDown = 3 };

    explicit TQXStar(QWidget* parent = nullptr);

    // The triangle of a point of a w-by-h pad (the diagonals split it into four).
    static TDirection DirectionAt(QPoint point, QSize size);

    // The direction recorded by the last press (sdNone before the first press).
    TDirection Direction() const { return direction_; }
    bool IsPressed() const { return pressed_; }

    QBrush Brush; // fill of the arrows and of the middle square (default navy)
    QPen Pen;     // outline of the arrows (default black)
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

protected:
    void Paint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TDirection direction_ = sdNone;
    bool pressed_ = false;
    QString caption_;
};
