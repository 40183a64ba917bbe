// The shared palette, the graphic base control, the image control and the move pad.
#include "VelGraphic.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// ---- The shared palette -------------------------------------------------------------------------

namespace {

// Set by Create and by UseBuiltIn(16 or 256), cleared by Delete.
bool gPaletteExists = false;
TSharedPalette::TEntries gEntries{};

// The sixteen colours of the VGA palette, in their classic order.
constexpr QRgb kVga16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// All 256 entries go black, then 0 to 15 take the VGA colours with the opaque alpha byte added.
void Fill16() {
    gEntries.fill(qRgb(0, 0, 0));
    for (int i = 0; i < 16; ++i)
        gEntries[i] = 0xFF000000u | kVga16[i];
}

// Entry 16 + 36r + 6g + b holds levels r, g, b times 51; r=5, g=0, b=0 lands at 196 as pure red.
void Fill256() {
    Fill16();
    int n = 16;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                gEntries[n++] = qRgb(r * 51, g * 51, b * 51);
    // 16 + 216 = 232 entries so far; a grey ramp fills the last 24.
    for (int i = 0; n < 256; ++i) {
        // i=0 gives 8 and i=23 gives 238 at entry 255; then n is 256 and the loop ends.
        const int v = 8 + i * 10;
        gEntries[n++] = qRgb(v, v, v);
    }
}

} // namespace

void TSharedPalette::Create() {
    Fill256();
    gPaletteExists = true;
}

// Other counts return before the flag is set, leaving entries and flag unchanged.
void TSharedPalette::UseBuiltIn(int colours) {
    if (colours == 16)
        Fill16();
    else if (colours == 256)
        Fill256();
    else
        return;
    gPaletteExists = true;
}

bool TSharedPalette::Exists() {
    return gPaletteExists;
}

const TSharedPalette::TEntries& TSharedPalette::Entries() {
    // Builds the 256-colour table before first use or after Delete.
    if (!gPaletteExists) Create();
    return gEntries;
}

void TSharedPalette::Select(QPainter&) {}
void TSharedPalette::Realize() {}

// Zeroes every entry, alpha included.
void TSharedPalette::Delete() {
    gEntries.fill(0);
    gPaletteExists = false;
}

// ---- TVelGraphicControl -------------------------------------------------------------------------

TVelGraphicControl::TVelGraphicControl(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
}

void TVelGraphicControl::PaintTo(QPainter& painter) {
    // paintEvent comes through here too, so both paint paths select the palette first.
    TSharedPalette::Select(painter);
    Paint(painter);
}

void TVelGraphicControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintTo(painter);
}

bool TVelGraphicControl::event(QEvent* e) {
    // A true from Drag.Handle ends the event here, skipping QWidget's dispatch to the handlers
    // below.
    if (Drag.Handle(this, e)) return true;
    return QWidget::event(e);
}

void TVelGraphicControl::mousePressEvent(QMouseEvent* e) {
    // Only a left press arms a click; any other press disarms one.
    clickArmed_ = e->button() == Qt::LeftButton;
    if (OnMouseDown) OnMouseDown(*e);
}

void TVelGraphicControl::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove) OnMouseMove(*e);
}

void TVelGraphicControl::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp) OnMouseUp(*e);
    // Press, drag out and release gives OnMouseUp but no OnClick; the release must be left and
    // inside.
    const bool click =
        clickArmed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    clickArmed_ = false;
    if (click && OnClick) OnClick();
}

void TVelGraphicControl::mouseDoubleClickEvent(QMouseEvent* e) {
    // This override skips mousePressEvent, so the release after a double-click finds the control
    // disarmed and fires no second OnClick.
    if (e->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}

// ---- TVelImage ----------------------------------------------------------------------------------

TVelImage::TVelImage(QWidget* parent) : TVelGraphicControl(parent) {
    resize(105, 105);
}

void TVelImage::SetPicture(const QPixmap& picture) {
    picture_ = picture;
    // Resizes only for a non-null picture; an empty one keeps the current size.
    if (autoSize_ && !picture_.isNull()) resize(picture_.size());
    update();
}

void TVelImage::SetAutoSize(bool on) {
    autoSize_ = on;
    if (autoSize_ && !picture_.isNull()) resize(picture_.size());
}

void TVelImage::SetCenter(bool on) {
    center_ = on;
    update();
}

void TVelImage::SetStretch(bool on) {
    stretch_ = on;
    update();
}

void TVelImage::SetTile(bool on) {
    tile_ = on;
    update();
}

void TVelImage::SetTransparent(bool on) {
    transparent_ = on;
    update();
}

QPixmap TVelImage::Drawable() const {
    // Made on every paint from a copy, so picture_ never gets a mask; the key is the bottom-left
    // pixel.
    if (!transparent_ || picture_.hasAlphaChannel()) return picture_;
    const QImage image = picture_.toImage();
    const QRgb key = image.pixel(0, image.height() - 1);
    QPixmap masked = picture_;
    masked.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return masked;
}

void TVelImage::Paint(QPainter& painter) {
    if (picture_.isNull()) return;
    const QPixmap pm = Drawable();
    const QRect client = rect();
    // Tile beats Stretch, Stretch beats Center; with none set the picture is drawn at the top
    // left.
    if (tile_) {
        painter.drawTiledPixmap(client, pm, QPoint(0, 0));
    } else if (stretch_) {
        painter.drawPixmap(client, pm);
    } else if (center_) {
        // A larger picture gets a negative offset and is cropped evenly: 145 wide in 105 gives x =
        // -20.
        painter.drawPixmap((client.width() - pm.width()) / 2, (client.height() - pm.height()) / 2, pm);
    } else {
        painter.drawPixmap(0, 0, pm);
    }
}

// ---- TQXStar ------------------------------------------------------------------------------------

TQXStar::TQXStar(QWidget* parent)
    : TVelGraphicControl(parent), Brush(QColor(0x00, 0x00, 0x80)), Pen(QColor(Qt::black)) {
    resize(65, 65);
}

void TQXStar::SetCaption(const QString& caption) {
    caption_ = caption;
    // The caption shows only as tooltip and accessible name; Paint draws no text.
    setToolTip(caption);
    setAccessibleName(caption);
}

TQXStar::TDirection TQXStar::DirectionAt(QPoint p, QSize size) {
    // Diagonal a runs from the top left to the bottom right, diagonal b from the top right to the
    // bottom left; which side of each the point lies on names the triangle. Cross-multiplied so
    // that non-square pads need no division.
    const long long w = size.width(), h = size.height();
    // Strict tests put points on a diagonal above it. On 65x65, (10,32) gives 2080 > 650 (below a)
    // but not 2080 > 3575 (b), so sdLeft; the centre (32,32) gives sdUp.
    const bool belowA = static_cast<long long>(p.y()) * w > static_cast<long long>(p.x()) * h;
    const bool belowB = static_cast<long long>(p.y()) * w > (w - p.x()) * h;
    if (!belowA && !belowB) return sdUp;
    if (belowA && belowB) return sdDown;
    return belowA ? sdLeft : sdRight;
}

void TQXStar::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        direction_ = DirectionAt(e->position().toPoint(), size());
        pressed_ = true;
        // repaint draws at once, so the pressed arrow shows before OnMouseDown runs.
        repaint();
    }
    TVelGraphicControl::mousePressEvent(e);
}

void TQXStar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        // direction_ survives the release; only the pressed look goes, before OnMouseUp and
        // OnClick run.
        pressed_ = false;
        repaint();
    }
    TVelGraphicControl::mouseReleaseEvent(e);
}

void TQXStar::Paint(QPainter& p) {
    // Shrunk by one so the right and bottom bevel lines fall inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0, 0, -1, -1);
    // Silver face with a raised bevel.
    p.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const qreal half = 5.5; // half of the 11-pixel middle square
    // On the default 65x65 pad r is 64 wide with centre 32: the left tip sits at x = 3, its base
    // at 23.5, 8 either side.
    const qreal reachX = r.width() / 2 - 3, reachY = r.height() / 2 - 3;
    const qreal spreadX = r.width() / 8, spreadY = r.height() / 8; // arms stay apart
    // Arrow d: tip near the edge, base just outside the middle square.
    auto arrow = [&](int d) {
        QPolygonF poly;
        switch (d) {
        case sdLeft:
            poly << QPointF(c.x() - reachX, c.y()) << QPointF(c.x() - half - 3, c.y() - spreadY)
                 << QPointF(c.x() - half - 3, c.y() + spreadY);
            break;
        case sdRight:
            poly << QPointF(c.x() + reachX, c.y()) << QPointF(c.x() + half + 3, c.y() - spreadY)
                 << QPointF(c.x() + half + 3, c.y() + spreadY);
            break;
        case sdUp:
            poly << QPointF(c.x(), c.y() - reachY) << QPointF(c.x() - spreadX, c.y() - half - 3)
                 << QPointF(c.x() + spreadX, c.y() - half - 3);
            break;
        default:
            poly << QPointF(c.x(), c.y() + reachY) << QPointF(c.x() - spreadX, c.y() + half + 3)
                 << QPointF(c.x() + spreadX, c.y() + half + 3);
            break;
        }
        return poly;
    };
    // Walks the values 0 to 3; sdNone matches no arrow, so none looks pressed before the first
    // press.
    for (int d = sdLeft; d <= sdDown; ++d) {
        const bool down = pressed_ && d == direction_;
        QPolygonF poly = arrow(d);
        if (down) {
            // A pressed arrow sinks by one pixel and takes a lighter fill.
            poly.translate(1, 1);
            p.setBrush(Brush.color().lighter(170));
        } else {
            p.setBrush(Brush);
        }
        p.setPen(Pen);
        p.drawPolygon(poly);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    // Snapped to whole pixels with antialiasing off: centre 32 gives left 27, and the pen draws
    // the 10-wide rect across pixels 27 to 37.
    const QRectF middle(std::floor(c.x() - half + 0.5), std::floor(c.y() - half + 0.5), 11, 11);
    p.setPen(Pen);
    p.setBrush(pressed_ ? QBrush(QColor(0x80, 0x80, 0x80)) : Brush);
    p.drawRect(middle.adjusted(0, 0, -1, -1));
}
