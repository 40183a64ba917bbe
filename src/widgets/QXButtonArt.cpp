// The pictures of the drawn button, drawn in code: the fill patterns "P1" to "P6" and the two drawer
// pictures "FileClose" and "FileOpen".
#include "QXButton.h"

#include <QPainter>
#include <QPainterPath>

QImage ButtonPattern(int number) {
    QImage tile(8, 8, QImage::Format_RGB32);
    tile.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool ink = false;
            switch (number) {
            case 1:
                ink = (x + y) % 2 == 0;
                break; // fine checks
            case 2:
                ink = y % 4 == 0;
                break; // horizontal lines
            case 3:
                ink = x % 4 == 0;
                break; // vertical lines
            case 4:
                ink = (x + y) % 4 == 0;
                break; // diagonals
            case 5:
                ink = x % 4 == 0 || y % 4 == 0;
                break; // grid
            case 6:
                ink = (x - y + 8) % 4 == 0 || (x + y) % 4 == 0;
                break; // diagonal cross
            default:
                break;
            }
            if (ink) tile.setPixel(x, y, qRgb(0, 0, 0));
        }
    return tile;
}

namespace {

const QColor kWood(0xD9, 0xC2, 0x8C);      // the drawer's front
const QColor kWoodDark(0x8A, 0x6E, 0x3A);  // its edges
const QColor kWoodLight(0xF2, 0xE2, 0xB8); // its lit edges
const QColor kInside(0x5A, 0x48, 0x28);    // the dark inside of an open drawer
const QColor kCard(0xFF, 0xFF, 0xF0);      // the label card

// The drawer's front panel in `r`: a bevelled board with a label card in its middle and a handle
// below it.
void DrawerFront(QPainter& p, const QRect& r) {
    p.setPen(Qt::NoPen);
    p.setBrush(kWood);
    p.drawRect(r);
    p.setPen(kWoodLight);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(kWoodDark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    const QRect card(r.left() + 6, r.top() + r.height() / 2 - 8, r.width() - 12, 14);
    p.setPen(kWoodDark);
    p.setBrush(kCard);
    p.drawRect(card);
    const QRect handle(r.center().x() - 8, card.bottom() + 4, 16, 4);
    p.setBrush(QColor(0x60, 0x60, 0x60));
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.drawRoundedRect(handle, 2, 2);
    p.setPen(QColor(0xE0, 0xE0, 0xE0));
    p.drawLine(handle.left() + 2, handle.top() + 1, handle.right() - 2, handle.top() + 1);
}

} // namespace

QPixmap CabinetPicture(const QString& name) {
    const bool open = name.compare(QLatin1String("FileOpen"), Qt::CaseInsensitive) == 0;
    const bool closed = name.compare(QLatin1String("FileClose"), Qt::CaseInsensitive) == 0;
    if (!open && !closed) return {};
    QPixmap pm(58, 50);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    // The cabinet's frame: a dark recess the drawer sits in.
    p.setPen(QColor(0x40, 0x40, 0x40));
    p.setBrush(QColor(0x70, 0x70, 0x70));
    if (closed) {
        p.drawRect(2, 3, 53, 44);
        DrawerFront(p, QRect(4, 5, 50, 41));
        return pm;
    }
    // Open: the recess at the back, the drawer's sides coming towards us, folders standing in it,
    // and the front panel lower and wider (nearer).
    p.drawRect(8, 1, 41, 12);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath inside;
    inside.moveTo(9, 4);
    inside.lineTo(48, 4);
    inside.lineTo(55, 20);
    inside.lineTo(2, 20);
    inside.closeSubpath();
    p.setPen(kWoodDark);
    p.setBrush(kInside);
    p.drawPath(inside);
    // Folder tabs, back to front, each a little lower and wider.
    const QColor manila(0xF0, 0xD8, 0x90), manilaEdge(0xB0, 0x90, 0x40);
    for (int i = 0; i < 4; ++i) {
        const qreal y = 5 + i * 3.5, inset = 10 - i * 2;
        QPainterPath folder;
        folder.moveTo(inset, y + 8);
        folder.lineTo(inset, y + 2);
        folder.lineTo(inset + 6 + i * 7, y + 2);
        folder.lineTo(inset + 8 + i * 7, y);
        folder.lineTo(inset + 18 + i * 7, y);
        folder.lineTo(inset + 20 + i * 7, y + 2);
        folder.lineTo(58 - inset, y + 2);
        folder.lineTo(58 - inset, y + 8);
        folder.closeSubpath();
        p.setPen(manilaEdge);
        p.setBrush(i % 2 ? manila : manila.lighter(108));
        p.drawPath(folder);
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawerFront(p, QRect(1, 19, 55, 30));
    return pm;
}
