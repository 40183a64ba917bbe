// The file window's button pictures: small shapes painted once and kept.
#include "ChildGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

namespace {

// Every glyph is drawn on a square pixmap this many pixels wide, and each coordinate in Draw lies
// inside that square.
constexpr int kSize = 20;

// A sheet of paper with a folded corner at (x, y), w by h.
void Page(QPainter& p, int x, int y, int w, int h, const QColor& fill = Qt::white) {
    // The outline cuts the top-right corner diagonally. For Page(p, 2, 2, 9, 12) it runs from (7,
    // 2) to (11, 6). The two lines drawn after the path then mark the fold's inner edges.
    QPainterPath path;
    path.moveTo(x, y);
    path.lineTo(x + w - 4, y);
    path.lineTo(x + w, y + 4);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(x + w - 4, y, x + w - 4, y + 4);
    p.drawLine(x + w - 4, y + 4, x + w, y + 4);
}

// Draws n strokes 3 pixels apart, starting at y. Lines(p, 10, 11, 6, 3) draws at y 11, 14 and 17,
// from x 10 to 16. The pen stays set on the painter after the call.
void Lines(QPainter& p, int x, int y, int w, int n) {
    p.setPen(QPen(QColor(90, 90, 160), 1));
    for (int i = 0; i < n; ++i)
        p.drawLine(x, y + 3 * i, x + w, y + 3 * i);
}

// The tab takes the top left: the outline starts 2 pixels below y, rises between x+5 and x+7, and
// runs along y to the right edge.
void Folder(QPainter& p, int x, int y, int w, int h, const QColor& fill) {
    p.setPen(QPen(QColor(120, 90, 0), 1));
    p.setBrush(fill);
    QPainterPath path;
    path.moveTo(x, y + 2);
    path.lineTo(x + 5, y + 2);
    path.lineTo(x + 7, y);
    path.lineTo(x + w, y);
    path.lineTo(x + w, y + h);
    path.lineTo(x, y + h);
    path.closeSubpath();
    p.drawPath(path);
}

// l points from the tip back toward the tail. Turning copies of it by 35 degrees either way gives
// two 5-pixel barbs anchored at the tip. setAngle keeps each copy's first point, the tip, fixed.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c) {
    p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    QLineF l(to, from);
    QLineF a = l;
    a.setLength(5);
    a.setAngle(l.angle() + 35);
    QLineF b = l;
    b.setLength(5);
    b.setAngle(l.angle() - 35);
    p.drawLine(a);
    p.drawLine(b);
}

// A grey case with a zipper down its middle.
void Archive(QPainter& p, int x, int y, int w, int h) {
    // The zipper is short 2-pixel ticks down the middle column, every second row. For Archive(p,
    // 9, 8, 9, 10), mid is 13 and ticks fall at y 9, 11, 13, 15 and 17.
    p.setPen(QPen(QColor(70, 70, 70), 1));
    p.setBrush(QColor(230, 200, 120));
    p.drawRect(x, y, w, h);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    int mid = x + w / 2;
    for (int yy = y + 1; yy < y + h; yy += 2)
        p.drawLine(mid - 1, yy, mid + 1, yy);
}

// Shapes drawn later cover earlier ones, so the order inside each case sets what stays visible. In
// Zip, the page goes under the archive and the arrow goes on top.
QPixmap Draw(TChildGlyph which) {
    QPixmap pm(kSize, kSize);
    // Filling with transparent first lets pixels no shape touches show the button behind.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // Coordinates such as 2.5 place 1-pixel strokes on pixel centres, so antialiased edges stay
    // sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    // There is no default branch, so a value outside the enum returns the pixmap still fully
    // transparent.
    switch (which) {
    case TChildGlyph::Info:
        p.setPen(QPen(QColor(0, 60, 160), 1));
        p.setBrush(QColor(40, 110, 220));
        p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(10, 6.5));
        p.drawLine(QPointF(10, 9.5), QPointF(10, 14));
        break;
    case TChildGlyph::Zip:
        Page(p, 2, 2, 9, 12);
        Archive(p, 9, 8, 9, 10);
        Arrow(p, QPointF(7, 17), QPointF(7, 10), QColor(0, 130, 0));
        break;
    case TChildGlyph::Unzip:
        Archive(p, 2, 2, 9, 10);
        Page(p, 10, 7, 8, 11);
        Arrow(p, QPointF(6, 13), QPointF(6, 18.5), QColor(0, 130, 0));
        break;
    case TChildGlyph::Copy:
        Page(p, 2, 2, 10, 12);
        Page(p, 8, 6, 10, 12);
        Lines(p, 10, 11, 6, 3);
        break;
    case TChildGlyph::Move:
        Page(p, 2, 3, 9, 12, QColor(235, 235, 235));
        Arrow(p, QPointF(8, 10), QPointF(18, 10), QColor(0, 110, 0));
        break;
    case TChildGlyph::Rename:
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 6.5, 15, 8));
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(QPointF(4, 9), QPointF(4, 12));
        p.drawLine(QPointF(7, 9), QPointF(7, 12));
        p.setPen(QPen(QColor(200, 120, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 15), QPointF(18, 3));
        break;
    case TChildGlyph::Delete:
        p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case TChildGlyph::Edit:
        Page(p, 3, 2, 13, 16);
        Lines(p, 5, 7, 8, 4);
        p.setPen(QPen(QColor(200, 120, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 16), QPointF(18, 8));
        break;
    case TChildGlyph::NewDir:
        Folder(p, 1, 6, 15, 11, QColor(250, 215, 90));
        p.setPen(QPen(QColor(220, 160, 0), 2));
        p.drawLine(QPointF(16, 1), QPointF(16, 7));
        p.drawLine(QPointF(13, 4), QPointF(19, 4));
        break;
    case TChildGlyph::NormalView:
        // Four rows 4 pixels apart. Each has a yellow square at y 3, 7, 11 or 15 and a dark line
        // one pixel lower.
        for (int i = 0; i < 4; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(250, 215, 90));
            p.drawRect(3, 3 + 4 * i, 3, 3);
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.drawLine(8, 4 + 4 * i, 17, 4 + 4 * i);
        }
        break;
    case TChildGlyph::EnhancedView:
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3.5, 17, 13));
        p.setBrush(QColor(170, 210, 250));
        p.drawRect(QRectF(10.5, 3.5, 8, 13));
        Lines(p, 3, 6, 5, 4);
        break;
    case TChildGlyph::TreeView:
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.drawLine(4, 6, 4, 16);
        p.drawLine(4, 11, 9, 11);
        p.drawLine(4, 16, 9, 16);
        Folder(p, 1, 1, 7, 5, QColor(250, 215, 90));
        Folder(p, 9, 8, 8, 5, QColor(250, 215, 90));
        Folder(p, 9, 13, 8, 5, QColor(250, 215, 90));
        break;
    case TChildGlyph::SelectAll:
        // Three rows 5.5 pixels apart, each a box with a green tick and a line. Boxes sit at y
        // 2.5, 8 and 13.5.
        for (int i = 0; i < 3; ++i) {
            p.setPen(QPen(QColor(60, 60, 60), 1));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(2.5, 2.5 + 5.5 * i, 4, 4));
            p.setPen(QPen(QColor(0, 130, 0), 1.6));
            p.drawLine(QPointF(3, 4.5 + 5.5 * i), QPointF(4.5, 6 + 5.5 * i));
            p.drawLine(QPointF(4.5, 6 + 5.5 * i), QPointF(7.5, 2 + 5.5 * i));
            p.setPen(QPen(QColor(40, 40, 40), 1));
            p.drawLine(QPointF(9, 4.5 + 5.5 * i), QPointF(18, 4.5 + 5.5 * i));
        }
        break;
    case TChildGlyph::Root:
        p.setPen(QPen(QColor(70, 70, 70), 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(2.5, 11.5, 15, 6));
        p.setBrush(QColor(0, 200, 0));
        p.drawEllipse(QRectF(14, 13.5, 2, 2));
        Arrow(p, QPointF(10, 10), QPointF(10, 1.5), QColor(0, 70, 180));
        break;
    case TChildGlyph::Parent:
        Folder(p, 1, 8, 13, 10, QColor(250, 215, 90));
        p.setPen(QPen(QColor(0, 70, 180), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(17, 16), QPointF(17, 4));
        p.drawLine(QPointF(17, 4), QPointF(9, 4));
        p.drawLine(QPointF(9, 4), QPointF(12, 1));
        p.drawLine(QPointF(9, 4), QPointF(12, 7));
        break;
    case TChildGlyph::Help:
        p.setPen(QPen(QColor(0, 60, 160), 1));
        p.setBrush(QColor(40, 110, 220));
        p.drawEllipse(QRectF(2.5, 2.5, 15, 15));
        // In this case the pen colour is also the colour drawText uses for the question mark.
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        // A fixed pixel size keeps the mark inside the 15-pixel circle, whatever the default
        // font's size.
        f.setPixelSize(12);
        p.setFont(f);
        p.drawText(QRectF(2.5, 2.5, 15, 15), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    return pm;
}

} // namespace

// Each glyph is drawn on its first request and kept in the function-local map; later calls return
// the stored icon. Because QPixmap needs the GUI application object, the first call must come
// after it exists.
QIcon ChildGlyph(TChildGlyph which) {
    static std::map<TChildGlyph, QIcon> cache;
    auto it = cache.find(which);
    // emplace returns an iterator-and-flag pair, and .first is the new entry.
    if (it == cache.end()) it = cache.emplace(which, QIcon(Draw(which))).first;
    return it->second;
}
