// The pictures, drawn with QPainter on transparent pixmaps.
#include "Glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QPixmap Blank(int w, int h) {
    // The fill is needed because a new QPixmap's contents are undefined.
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

QPen Outline(const QColor& c, qreal width = 1.2) {
    QPen pen(c, width);
    // Round joins and caps make the thick strokes, such as the 5.5-pixel arms, end in rounded
    // tips.
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// The shared outline colour of every picture.
const QColor kInk(0x3a, 0x2c, 0x3f);

} // namespace

QPixmap FigurePicture() {
    // Shapes are drawn back to front, so later ones cover earlier ones: shadow, coat, arms, crown,
    // head, face.
    QPixmap pm = Blank(64, 80);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // Shadow on the ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The ellipse spans y 73 to 79 and sits just inside the 80-pixel height.
    p.drawEllipse(QRectF(10, 73, 40, 6));

    // Coat: a rounded trapezoid in leaf green.
    QPainterPath coat;
    coat.moveTo(19, 38);
    coat.lineTo(41, 38);
    coat.quadTo(47, 40, 48, 48);
    coat.lineTo(51, 75);
    coat.lineTo(9, 75);
    coat.lineTo(12, 48);
    coat.quadTo(13, 40, 19, 38);
    p.setPen(Outline(kInk));
    p.setBrush(QColor(0x4f, 0x8a, 0x5b));
    p.drawPath(coat);
    // Buttons of the coat.
    p.setBrush(QColor(0xf4, 0xe3, 0x9a));
    for (int y : {48, 57, 66})
        p.drawEllipse(QPointF(30, y), 1.6, 1.6);

    // Left arm hanging, right arm raised toward the balloon.
    p.setPen(Outline(kInk, 5.5));
    p.drawLine(QPointF(14, 46), QPointF(11, 62));
    p.drawLine(QPointF(45, 46), QPointF(56, 33));
    // Each arm is drawn twice: 5.5 wide in ink, then 3.5 wide in the coat colour. This leaves a
    // (5.5-3.5)/2 = 1 pixel ink border on each side.
    p.setPen(Outline(QColor(0x4f, 0x8a, 0x5b), 3.5));
    p.drawLine(QPointF(14, 46), QPointF(11, 62));
    p.drawLine(QPointF(45, 46), QPointF(56, 33));
    p.setPen(Outline(kInk));
    p.setBrush(QColor(0xf3, 0xcf, 0xa8));
    // The hands sit on the far ends of the arm lines, covering their tips.
    p.drawEllipse(QPointF(10.5, 64.5), 3, 3);
    p.drawEllipse(QPointF(57.5, 30.5), 3.2, 3.2);

    // Thistle crown: purple spikes fanning out above the head.
    p.setPen(Outline(QColor(0x7b, 0x4f, 0xa6), 2.2));
    // Nine spikes fan out from (30,14) to x 19, 21.75 … 41, with their tips alternating between y
    // 2 and 4. They are drawn before the head, whose top at y 11 hides their common base.
    for (int i = 0; i < 9; ++i) {
        const qreal x = 19 + i * 2.75;
        p.drawLine(QPointF(30, 14), QPointF(x, 2 + (i % 2) * 2));
    }

    // Head.
    p.setPen(Outline(kInk));
    p.setBrush(QColor(0xf3, 0xcf, 0xa8));
    p.drawEllipse(QPointF(30, 23), 12, 12);
    // Eyes, cheeks and smile.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(25.5, 21.5), 1.7, 2.0);
    p.drawEllipse(QPointF(34.5, 21.5), 1.7, 2.0);
    p.setBrush(QColor(0xe8, 0x8f, 0x8f, 150));
    p.drawEllipse(QPointF(22.5, 26.5), 2.2, 1.5);
    p.drawEllipse(QPointF(37.5, 26.5), 2.2, 1.5);
    p.setPen(Outline(kInk, 1.3));
    p.setBrush(Qt::NoBrush);
    // Qt angles are in sixteenths of a degree, counter-clockwise from three o'clock; 200° through
    // 340° runs across the bottom of the ellipse, giving a smile.
    p.drawArc(QRectF(25.5, 23, 9, 7), 200 * 16, 140 * 16);
    return pm;
}

namespace {

// A plain function pointer is enough here because each glyph passes a captureless lambda.
QIcon IconFrom(void (*draw)(QPainter&)) {
    QPixmap pm = Blank(16, 16);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // The painter is ended before the pixmap is handed to QIcon, so the drawing is finished when
    // it is used.
    p.end();
    return QIcon(pm);
}

} // namespace

QIcon GlyphOk() {
    return IconFrom([](QPainter& p) {
        p.setPen(Outline(QColor(0x2e, 0x8b, 0x3a), 2.6));
        QPolygonF tick;
        tick << QPointF(2.5, 8.5) << QPointF(6.5, 12.5) << QPointF(13.5, 3.5);
        p.drawPolyline(tick);
    });
}

QIcon GlyphNo() {
    return IconFrom([](QPainter& p) {
        p.setPen(Outline(QColor(0xc0, 0x39, 0x2b), 2.0));
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        // The bar runs at 45° with its ends about 5.4 pixels from the centre, just inside the 5.5
        // ring.
        p.drawLine(QPointF(4.2, 11.8), QPointF(11.8, 4.2));
    });
}

QIcon GlyphCancel() {
    return IconFrom([](QPainter& p) {
        p.setPen(Outline(QColor(0xc0, 0x39, 0x2b), 2.6));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
}

QIcon GlyphHelp() {
    return IconFrom([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2f, 0x6d, 0xb5));
        p.drawEllipse(QPointF(8, 8), 7, 7);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(Qt::white);
        // The "?" is centred on the whole 16 by 16 square, which shares its centre with the disc.
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QPixmap WaitPicture() {
    QPixmap pm = Blank(40, 40);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A page with a folded corner, cut along a dashed line, its lower half slid to the right.
    auto page = [&](const QRectF& r, bool corner) {
        QPainterPath path;
        path.moveTo(r.left(), r.top());
        path.lineTo(r.right() - (corner ? 7 : 0), r.top());
        path.lineTo(r.right(), r.top() + (corner ? 7 : 0));
        path.lineTo(r.right(), r.bottom());
        path.lineTo(r.left(), r.bottom());
        path.closeSubpath();
        p.setPen(Outline(kInk));
        p.setBrush(Qt::white);
        p.drawPath(path);
        p.setPen(Outline(QColor(0x9a, 0x9a, 0xa8), 1.2));
        for (qreal y = r.top() + 5; y < r.bottom() - 2; y += 4)
            p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
    };
    page(QRectF(4, 2, 24, 17), true);
    // The lower page is shifted 6 pixels right, with lines at y 27, 31 and 35. The dashed cut at y
    // 20.5 lies in the gap between the first page's bottom at 19 and this page's top at 22.
    page(QRectF(10, 22, 24, 16), false);
    QPen dash(QColor(0x7b, 0x4f, 0xa6), 1.5, Qt::DashLine);
    p.setPen(dash);
    p.drawLine(QPointF(2, 20.5), QPointF(38, 20.5));
    return pm;
}

QPixmap WaitBlinkPicture() {
    QPixmap pm = Blank(40, 40);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A diskette: blue body, metal shutter, white label.
    p.setPen(Outline(kInk));
    p.setBrush(QColor(0x2f, 0x6d, 0xb5));
    QPainterPath body;
    body.moveTo(5, 4);
    body.lineTo(31, 4);
    body.lineTo(36, 9);
    body.lineTo(36, 36);
    body.lineTo(5, 36);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xc8, 0xcc, 0xd4));
    // The shutter sits over the body's top edge, with a dark opening drawn on it; the white label
    // below carries two lines of unequal length.
    p.drawRect(QRectF(11, 4, 16, 11));
    p.setBrush(kInk);
    p.drawRect(QRectF(21, 6, 4, 7));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 20, 23, 14));
    p.setPen(Outline(QColor(0x7b, 0x4f, 0xa6), 1.2));
    p.drawLine(QPointF(12, 25), QPointF(29, 25));
    p.drawLine(QPointF(12, 29), QPointF(25, 29));
    return pm;
}
