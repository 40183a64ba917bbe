// Hand cursors, toolbar glyphs and the thistle, painted with QPainter.
#include "Art.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// A right hand seen from its back, 32 by 32: `fingersOut` spreads the four fingers (open hand),
// `pointing` stretches the index finger alone, neither curls them (a gripping hand).
QPixmap Hand(bool fingersOut, bool pointing) {
    // The hand is drawn on a 32 by 32 transparent pixmap, so only the hand itself shows as the
    // cursor.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QPen outline(Qt::black, 1.2);
    const QBrush skin(Qt::white);
    p.setPen(outline);
    p.setBrush(skin);
    // Each finger is a column 4.2 wide from top to bottom, with a corner radius of 2.1 that rounds
    // both ends.
    auto finger = [&](qreal x, qreal top, qreal bottom) {
        p.drawRoundedRect(QRectF(x, top, 4.2, bottom - top), 2.1, 2.1);
    };
    if (pointing) {
        // When pointing, the index finger runs from y 2 to 18, and the other three are short stubs
        // from y 12 to 19 at x 15, 19.2 and 23.4.
        finger(11, 2, 18);
        for (int i = 0; i < 3; ++i)
            p.drawRoundedRect(QRectF(15 + 4.2 * i, 12, 4.2, 7), 2.1, 2.1);
    } else if (fingersOut) {
        // The open hand has four fingers of different heights, with tops at 5, 3, 4 and 7, all
        // ending at y 18.
        finger(8, 5, 18);
        finger(12.3, 3, 18);
        finger(16.6, 4, 18);
        finger(20.9, 7, 18);
    } else {
        // The gripping hand has four stubs side by side from x 9 to 25.8, between y 11 and 18.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(9 + 4.2 * i, 11, 4.2, 7), 2.1, 2.1);
    }
    // Thumb.
    QPainterPath thumb;
    thumb.moveTo(9, 22);
    // The thumb reaches out to x 3 for the open and pointing hands, and stays tucked in at x 6 for
    // the grip.
    thumb.cubicTo(5, 20, 2, 15, pointing || fingersOut ? 3 : 6, 12);
    thumb.cubicTo(5, 10.5, 7, 13, 10, 17);
    p.drawPath(thumb);
    // Palm over the finger roots.
    QPainterPath palm;
    palm.moveTo(8, 16);
    palm.lineTo(25.5, 16);
    palm.cubicTo(26, 22, 24, 27, 20, 29);
    palm.lineTo(12, 29);
    palm.cubicTo(9, 27, 8, 22, 8, 16);
    // The palm is filled without a pen, so its fill covers the finger roots and the thumb's base.
    // The edge is then drawn with a pen, but without a line along the top.
    p.setPen(Qt::NoPen);
    p.drawPath(palm);
    // Its outline, open at the top where the fingers join it.
    QPainterPath edge;
    edge.moveTo(25.5, 16);
    edge.cubicTo(26, 22, 24, 27, 20, 29);
    edge.lineTo(12, 29);
    edge.cubicTo(9, 27, 8, 22, 8, 16);
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawPath(edge);
    return pm;
}

// The star has ten points, alternating between radius r and 0.45 r, starting straight up and
// stepping 36 degrees each time, which gives a five-pointed star.
void Star(QPainter& p, QPointF c, qreal r) {
    QPainterPath s;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = i % 2 ? r * 0.45 : r;
        QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        // The first point starts the path with moveTo; each later point is joined with lineTo.
        i ? s.lineTo(pt) : s.moveTo(pt);
    }
    s.closeSubpath();
    p.drawPath(s);
}

} // namespace

// The hot spot (14, 4) sits just below the tip of the tallest finger, whose top is at y 3.
QCursor HandOpenCursor() {
    return QCursor(Hand(true, false), 14, 4);
}
QCursor HandPointCursor() {
    // The hot spot (13, 2) is the tip of the index finger, which spans x 11 to 15.2.
    return QCursor(Hand(false, true), 13, 2);
}
QCursor HandDragCursor() {
    // The hot spot (16, 14) lies among the curled fingers.
    return QCursor(Hand(false, false), 16, 14);
}

QIcon MainGlyph(TMainGlyph which) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (which) {
    case TMainGlyph::New:
        p.setPen(QPen(QColor(120, 90, 0), 1.2));
        p.setBrush(QColor(250, 215, 90));
        p.drawRoundedRect(QRectF(2, 9, 24, 18), 2, 2);
        p.drawRect(QRectF(2, 7, 10, 4));
        p.setPen(QPen(QColor(200, 120, 0), 1));
        p.setBrush(QColor(255, 240, 60));
        // The star sits at the top right, overlapping the folder's corner.
        Star(p, QPointF(24, 8), 7);
        break;
    case TMainGlyph::Run:
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(230, 230, 240));
        p.drawRect(QRectF(3, 5, 22, 18));
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(QRectF(3, 5, 22, 4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 0));
        // A green triangle points right and reaches past the window's edge at x 30.
        p.drawPolygon(QPolygonF({QPointF(16, 14), QPointF(30, 21), QPointF(16, 28)}));
        break;
    case TMainGlyph::Search:
        p.setPen(QPen(QColor(40, 40, 40), 2.5));
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(QRectF(4, 4, 16, 16));
        p.setPen(QPen(QColor(120, 70, 20), 4.5, Qt::SolidLine, Qt::RoundCap));
        // The handle starts at the lower right of the lens and has a round cap.
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        break;
    case TMainGlyph::Setup:
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(190, 190, 190));
        p.drawRect(QRectF(5, 2, 22, 28));
        // Three drawers are spaced 9 pixels apart, each with a dark handle in its middle.
        for (int i = 0; i < 3; ++i) {
            p.setBrush(QColor(215, 215, 215));
            p.drawRect(QRectF(7, 4 + 9 * i, 18, 7));
            p.setBrush(QColor(80, 80, 80));
            p.drawRect(QRectF(13, 6.5 + 9 * i, 6, 2));
        }
        break;
    }
    return QIcon(pm);
}

QPixmap ThistlePicture() {
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Stem and two leaves.
    p.setPen(QPen(QColor(40, 110, 40), 3, Qt::SolidLine, Qt::RoundCap));
    // The stem runs from the cup at y 36 down to the bottom edge.
    p.drawLine(QPointF(32, 36), QPointF(32, 62));
    p.setPen(QPen(QColor(30, 90, 30), 1));
    p.setBrush(QColor(70, 150, 70));
    QPainterPath leaf;
    leaf.moveTo(32, 52);
    leaf.cubicTo(24, 44, 14, 46, 8, 40);
    leaf.cubicTo(14, 52, 24, 54, 32, 54);
    p.drawPath(leaf);
    QPainterPath leaf2;
    leaf2.moveTo(32, 48);
    leaf2.cubicTo(40, 40, 50, 42, 56, 36);
    leaf2.cubicTo(50, 48, 40, 50, 32, 50);
    p.drawPath(leaf2);
    // The green cup with its scales.
    p.setBrush(QColor(90, 160, 80));
    // The cup is an ellipse centred at (32, 32).
    p.drawEllipse(QRectF(21, 24, 22, 16));
    p.setPen(QPen(QColor(40, 100, 40), 1));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(24 + 5 * i, 28), QPointF(27 + 5 * i, 36));
    // The purple tuft.
    p.setPen(QPen(QColor(150, 60, 170), 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 11; ++i) {
        // Eleven strokes leave (32, 26) at angles from 1.1π to 1.9π. Their sine is negative, so
        // they fan upward; for example, i = 5 gives 1.5π and an end point of (33, 10).
        const qreal a = M_PI * (1.1 + 0.08 * i);
        p.drawLine(QPointF(32, 26), QPointF(32 + 17 * std::cos(a) + 1, 26 + 20 * std::sin(a) + 4));
    }
    return pm;
}
