// The 29 built-in 16 by 14 list bitmaps ("BMP1".."BMP29"), drawn once per process on transparent
// pixmaps. Their meanings: 1-5 drives (floppy, hard disk, network, CD, RAM), 6 root, 7 parent,
// 8 closed folder, 9 blank page, 10-26 file types, 20/27/28 spare, 29 open folder.
#include "TreeFILELIST.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(0, 0, 0), kPaper(255, 255, 255), kFold(192, 192, 192), kFolder(240, 200, 64),
    kFolderDark(160, 120, 24), kMetal(176, 176, 184), kMetalDark(96, 96, 104);

// A page with a folded corner, 11 pixels wide; the picture's motif goes on top of it.
void Page(QPainter& p) {
    QPolygon outline({QPoint(2, 0), QPoint(10, 0), QPoint(13, 3), QPoint(13, 13), QPoint(2, 13)});
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawPolygon(outline);
    p.setBrush(kFold);
    p.drawPolygon(QPolygon({QPoint(10, 0), QPoint(10, 3), QPoint(13, 3)}));
}

void Folder(QPainter& p, bool open) {
    p.setPen(kFolderDark);
    p.setBrush(kFolder);
    p.drawPolygon(
        QPolygon({QPoint(0, 2), QPoint(5, 2), QPoint(6, 3), QPoint(13, 3), QPoint(13, 12), QPoint(0, 12)}));
    if (open) {
        p.setBrush(kFolder.lighter(115));
        p.drawPolygon(QPolygon({QPoint(2, 6), QPoint(15, 6), QPoint(13, 12), QPoint(0, 12)}));
    } else {
        p.drawLine(1, 5, 12, 5);
    }
}

void DriveBox(QPainter& p, const QColor& face) {
    p.setPen(kMetalDark);
    p.setBrush(face);
    p.drawRect(1, 4, 13, 6);
    p.setPen(kPaper);
    p.drawLine(2, 5, 13, 5);
}

void Lines(QPainter& p, int from, int to, const QColor& c) {
    p.setPen(c);
    for (int y = from; y <= to; y += 2)
        p.drawLine(4, y, 11, y);
}

void Draw(int cls, QPainter& p) {
    switch (cls) {
    case 1: // floppy drive: a diskette with its shutter and label
        p.setPen(kInk);
        p.setBrush(QColor(40, 60, 140));
        p.drawPolygon(QPolygon({QPoint(1, 0), QPoint(13, 0), QPoint(14, 1), QPoint(14, 13), QPoint(1, 13)}));
        p.fillRect(4, 1, 7, 4, kMetal);
        p.fillRect(8, 2, 2, 2, kMetalDark);
        p.fillRect(3, 8, 9, 5, kPaper);
        break;
    case 2: // hard disk
        DriveBox(p, kMetal);
        p.fillRect(11, 7, 2, 2, QColor(0, 200, 0));
        p.setPen(kMetalDark);
        p.drawLine(3, 8, 8, 8);
        break;
    case 3: // network drive: a drive on a cable
        DriveBox(p, kMetal);
        p.fillRect(11, 7, 2, 2, QColor(0, 200, 0));
        p.setPen(QColor(0, 0, 160));
        p.drawLine(7, 10, 7, 13);
        p.drawLine(1, 13, 14, 13);
        break;
    case 4: // CD drive: a drive with a disc
        DriveBox(p, kMetal);
        p.setPen(kMetalDark);
        p.setBrush(QColor(220, 220, 255));
        p.drawEllipse(4, 0, 8, 8);
        p.setBrush(kPaper);
        p.drawEllipse(7, 3, 2, 2);
        break;
    case 5: // RAM chip with legs
        p.setPen(kInk);
        for (int x = 3; x <= 12; x += 3) {
            p.drawLine(x, 2, x, 4);
            p.drawLine(x, 10, x, 12);
        }
        p.setBrush(QColor(32, 96, 32));
        p.drawRect(1, 4, 13, 6);
        break;
    case 6: // root: folder with an up arrow
    case 7: // parent: folder with a left arrow
        Folder(p, false);
        p.setPen(QPen(QColor(0, 0, 160), 2));
        if (cls == 6) {
            p.drawLine(7, 11, 7, 5);
            p.drawLine(4, 8, 7, 5);
            p.drawLine(10, 8, 7, 5);
        } else {
            p.drawLine(11, 8, 4, 8);
            p.drawLine(7, 5, 4, 8);
            p.drawLine(7, 11, 4, 8);
        }
        break;
    case 8:
        Folder(p, false);
        break;
    case 29:
        Folder(p, true);
        break;
    case 9:
        Page(p);
        break;
    case 10: // program: a window with a title bar
        p.setPen(kInk);
        p.setBrush(kPaper);
        p.drawRect(0, 1, 15, 11);
        p.fillRect(1, 2, 14, 3, QColor(0, 0, 160));
        break;
    case 11: // drawing: shapes
        Page(p);
        p.setPen(QColor(200, 0, 0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(4, 5, 5, 5);
        p.setPen(QColor(0, 0, 200));
        p.drawLine(6, 11, 11, 4);
        break;
    case 12: // archive: a strapped box
        p.setPen(kFolderDark);
        p.setBrush(QColor(200, 150, 80));
        p.drawRect(1, 2, 13, 10);
        p.fillRect(6, 2, 3, 11, QColor(120, 60, 20));
        p.fillRect(1, 6, 14, 2, QColor(120, 60, 20));
        break;
    case 13: // chart: a pie
        Page(p);
        p.setPen(kInk);
        p.setBrush(QColor(0, 128, 255));
        p.drawPie(3, 4, 8, 8, 0, 270 * 16);
        p.setBrush(QColor(255, 64, 64));
        p.drawPie(3, 4, 8, 8, 270 * 16, 90 * 16);
        break;
    case 14: // spreadsheet: a grid
        Page(p);
        p.setPen(QColor(0, 128, 0));
        for (int y = 4; y <= 12; y += 2)
            p.drawLine(3, y, 12, y);
        p.drawLine(6, 4, 6, 12);
        p.drawLine(9, 4, 9, 12);
        break;
    case 15: // publishing: two columns and a picture
        Page(p);
        p.fillRect(4, 3, 4, 3, QColor(0, 128, 128));
        Lines(p, 7, 11, kInk);
        break;
    case 16: // database: a cylinder
        p.setPen(kInk);
        p.setBrush(QColor(255, 220, 120));
        p.drawRect(3, 3, 9, 8);
        p.drawEllipse(3, 9, 9, 4);
        p.drawEllipse(3, 1, 9, 4);
        break;
    case 17: // backup and temporary: page with a clock
        Page(p);
        p.setPen(kInk);
        p.setBrush(QColor(255, 255, 160));
        p.drawEllipse(4, 5, 7, 7);
        p.drawLine(7, 8, 7, 6);
        p.drawLine(7, 8, 9, 8);
        break;
    case 18: // bitmap picture: a landscape
        p.setPen(kInk);
        p.setBrush(QColor(128, 200, 255));
        p.drawRect(0, 1, 15, 11);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 140, 0));
        p.drawPolygon(QPolygon({QPoint(1, 12), QPoint(6, 5), QPoint(10, 9), QPoint(12, 7), QPoint(15, 12)}));
        p.setBrush(QColor(255, 220, 0));
        p.drawEllipse(11, 2, 3, 3);
        break;
    case 19: // text
        Page(p);
        Lines(p, 4, 11, QColor(64, 64, 64));
        break;
    case 21: { // sound: a note
        Page(p);
        p.setPen(kInk);
        p.setBrush(kInk);
        p.drawEllipse(4, 9, 3, 2);
        p.drawLine(7, 10, 7, 4);
        p.drawLine(7, 4, 10, 6);
        break;
    }
    case 22: // help: a book with a question mark
        p.setPen(kInk);
        p.setBrush(QColor(255, 230, 0));
        p.drawRect(2, 0, 11, 13);
        p.setFont(QFont(QStringLiteral("Sans"), 7, QFont::Bold));
        p.drawText(QRect(2, 0, 12, 14), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case 23: { // system: a gear
        p.setPen(kMetalDark);
        p.setBrush(kMetal);
        QPainterPath gear;
        for (int k = 0; k < 8; ++k) {
            QTransform t;
            t.translate(7.5, 7);
            t.rotate(45.0 * k);
            gear.addPolygon(t.map(QPolygonF(QRectF(-1.5, -7, 3, 3))));
        }
        p.drawPath(gear);
        p.drawEllipse(QPointF(7.5, 7), 4.5, 4.5);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(7.5, 7), 1.5, 1.5);
        break;
    }
    case 24: // fonts: a letter
        Page(p);
        p.setPen(QColor(160, 0, 0));
        p.setFont(QFont(QStringLiteral("Serif"), 8, QFont::Bold));
        p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("A"));
        break;
    case 25: // video: a film strip
        p.setPen(Qt::NoPen);
        p.fillRect(2, 0, 12, 14, QColor(40, 40, 40));
        for (int y = 1; y < 14; y += 3) {
            p.fillRect(3, y, 1, 2, kPaper);
            p.fillRect(12, y, 1, 2, kPaper);
        }
        p.fillRect(5, 2, 6, 4, QColor(120, 180, 255));
        p.fillRect(5, 8, 6, 4, QColor(255, 180, 120));
        break;
    case 26: // source code: braces
        Page(p);
        p.setPen(QColor(0, 0, 160));
        p.setFont(QFont(QStringLiteral("Monospace"), 7, QFont::Bold));
        p.drawText(QRect(2, 2, 12, 12), Qt::AlignCenter, QStringLiteral("{}"));
        break;
    case 20: // spare pictures
    case 27:
    case 28: {
        Page(p);
        const QColor c = cls == 20   ? QColor(128, 0, 128)
                         : cls == 27 ? QColor(0, 128, 128)
                                     : QColor(128, 128, 0);
        p.setPen(c);
        p.setBrush(c);
        p.drawEllipse(5, 6, 5, 5);
        break;
    }
    default:
        Page(p);
        break;
    }
}

} // namespace

const QPixmap& TTreeFileList::Bitmap(int iconClass) {
    static std::array<QPixmap, 30> bitmaps;
    if (iconClass < 1 || iconClass > 29) iconClass = FileEntry::icBlank;
    QPixmap& pm = bitmaps[static_cast<size_t>(iconClass)];
    if (pm.isNull()) {
        pm = QPixmap(16, 14);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        Draw(iconClass, p);
    }
    return pm;
}
