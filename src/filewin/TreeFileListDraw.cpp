// TTreeFileList: painting of directory rows (name-only and detail views, tree indentation, icons,
// search display) and archive rows, and the date, time and size texts of the columns.
#include "TreeFILELIST.h"

#include "FileIcons.h"

#include <QDate>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTime>

using namespace FileEntry;

namespace {

// Packed DOS date-time: date in the high word (day 5 bits, month 4, years since 1980 7), time in
// the low word (seconds/2 5 bits, minutes 6, hours 5).
bool DecodeDos(int64_t packed, QDate& d, QTime& t) {
    // The date word sits in the high 16 bits, so a packed value of 0x20FFFF or less has a date
    // word of 0x0020 or less and cannot reach 1 January 1980 (0x0021: day 1, month 1, year 0).
    // Values wider than 32 bits are rejected as well. For example, 0x00210000 decodes to 1 January
    // 1980 at 00:00:00.
    if (packed <= 0x20FFFF || packed > 0xFFFFFFFFLL) return false;
    auto v = static_cast<uint32_t>(packed);
    // Out-of-range fields such as month 13, day 0 or 31 February give an invalid QDate rather than
    // a corrected one.
    d = QDate(1980 + static_cast<int>(v >> 25), static_cast<int>((v >> 21) & 15),
              static_cast<int>((v >> 16) & 31));
    // Seconds are stored halved, so a stored 31 becomes 62 and makes the time invalid.
    t = QTime(static_cast<int>((v >> 11) & 31), static_cast<int>((v >> 5) & 63),
              static_cast<int>((v & 31) * 2));
    // Both parts must be valid, so an impossible time alone is enough to make the date column show
    // "?" as well.
    return d.isValid() && t.isValid();
}

// A right-aligned column text, clipped to its column.
void DrawCell(QPainter& p, const QRect& r, const QString& text) {
    p.save();
    // IntersectClip keeps any clip the painter already has. The save/restore around it stops this
    // cell's clip from cutting the cells and grid lines drawn after it.
    p.setClipRect(r, Qt::IntersectClip);
    p.drawText(r, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    p.restore();
}

// The short date format; the untranslated C locale's own ("d MMM yyyy") is too wide for its column,
// so it gets a numeric one.
QString ShortDateFormat() {
    QLocale loc;
    return loc.language() == QLocale::C ? QStringLiteral("dd/MM/yy") : loc.dateFormat(QLocale::ShortFormat);
}

// The long time format without a time-zone name (the system's own shows none).
QString LongTimeFormat() {
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    // Each 't' (the zone specifier) is removed, and trimming drops the blank that is left behind.
    f.remove(QLatin1Char('t'));
    return f.trimmed();
}

bool IsSpecialRow(char kind, const std::string& text) {
    // These are the drive, root ("\") and parent ("..") rows. In DrawDirRow they get the inverted
    // focus frame instead of the dotted one.
    return kind == 'B' || text == "\\" || text == "..";
}

} // namespace

QString DosDateText(int64_t packed) {
    QDate d;
    QTime t;
    return DecodeDos(packed, d, t) ? QLocale().toString(d, ShortDateFormat()) : QStringLiteral("?");
}

QString DosTimeText(int64_t packed) {
    QDate d;
    QTime t;
    return DecodeDos(packed, d, t) ? QLocale().toString(t, LongTimeFormat()) : QStringLiteral("?");
}

// The end of a long path stays visible: characters go from its start until it fits `room`.
QString TTreeFileList::ShortenedPath(const QString& path, int room) const {
    QFontMetrics fm(font());
    QString s = path;
    // One leading character is removed per pass and the rest is measured again. The result keeps
    // the tail of the path, and can be empty when even one character is wider than `room`.
    while (!s.isEmpty() && fm.horizontalAdvance(s) > room)
        s.remove(0, 1);
    return s;
}

void TTreeFileList::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    const QColor base = palette().color(QPalette::Base);
    int last = -1;
    // Rows are visited from TopIndex and the loop stops at the first row whose top lies below the
    // viewport. `last` ends as the lowest row that is at least partly visible.
    for (int i = TopIndex(); i < Count(); ++i) {
        QRect r = ItemRect(i);
        if (r.top() >= viewport()->height()) break;
        last = i;
        // The dirty rectangle is widened by a row width on each side, so only vertical overlap
        // decides whether a row is repainted, whatever the horizontal scroll.
        if (!r.intersects(e->rect().adjusted(-r.width(), 0, r.width(), 0))) continue;
        p.save();
        if (IsZipFile())
            DrawZipRow(p, i, r);
        else
            DrawDirRow(p, i, r);
        p.restore();
    }
    // Only the area below the last row is erased.
    int bottom = last < 0 ? 0 : (last - TopIndex() + 1) * ItemHeight();
    if (bottom < viewport()->height())
        p.fillRect(0, bottom, viewport()->width(), viewport()->height() - bottom, base);
}

void TTreeFileList::DrawDirRow(QPainter& p, int index, const QRect& row) {
    // In tree view the kind comes from the marker in the stored path encoding, not from the
    // entry's own kind byte.
    const char kind = TreeView() ? TreeEntryKind(index) : EntryKind(index);
    const std::string stored = EntryName(index);
    const bool special = IsSpecialRow(kind, stored);
    // Only directories and files show the highlight. Drive, root and parent rows stay plain even
    // when selected.
    const bool selected = Selected(index) && (kind == 'E' || kind == 'F');
    const QColor base = palette().color(QPalette::Base);
    p.fillRect(row, selected ? highlightBG_ : base);
    p.setPen(selected ? highlightFG_ : palette().color(QPalette::Text));
    if (special && index == ItemIndex() && hasFocus()) {
        // The focus of a drive, root or parent row: an inverted rectangle round the row.
        p.save();
        // XOR with white inverts the pixels under the frame, so the frame stays visible on any
        // background.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::white);
        p.drawRect(row.adjusted(0, 0, -1, -1));
        p.restore();
    } else if (index == ItemIndex() && hasFocus() && MultiSelect()) {
        p.save();
        p.setPen(QPen(selected ? highlightFG_ : palette().color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(row.adjusted(0, 0, -1, -1));
        p.restore();
    }

    const int level = TreeView() ? EntryLevel(index) : 0;
    // Each tree level shifts the icon and the name 20 pixels to the right: level 2 starts 40
    // pixels in.
    const int indent = level * 20;
    const int left = row.left() + indent;
    const int icon = EntryIcon(index);
    // This centres the 14-pixel bitmap vertically: an 18-pixel row puts its top 2 pixels down.
    const int iconTop = row.top() + row.height() / 2 - 7;

    bool drawn = false;
    // The shell icon is tried only for files and directories, when GenericIcon is off, and never
    // for the archive or open-folder classes. When none of these applies, or the shell returns no
    // icon, the built-in bitmap is drawn at left + 2 instead of a 16x16 icon at left + 4.
    if ((kind == 'E' || kind == 'F') && !GenericIcon && icon != icArchive && icon != icOpenFolder) {
        QIcon platformIcon = Plat::ShellFileIcon(EntryPath(index), kind == 'E');
        if (!platformIcon.isNull()) {
            platformIcon.paint(&p, QRect(left + 4, row.top() + (row.height() - 16) / 2, 16, 16));
            drawn = true;
        }
    }
    if (!drawn) p.drawPixmap(left + 2, iconTop, Bitmap(icon));

    QString name = QString::fromStdString(stored);
    const bool searchDisplay = SearchDisplay() && (kind == 'E' || kind == 'F');
    QFontMetrics fm(font());
    // The name-only view applies when fdName is the only detail. Its text rectangle is at least
    // `extent_` wide, so long names run on past the row and can be reached by horizontal
    // scrolling.
    if (FileDetails() == TTreeFileDetails{fdName}) {
        if (searchDisplay) {
            QString full = QString::fromStdString(EntryPath(index));
            name = ShortenedPath(full, viewport()->width() - 45);
        }
        p.drawText(QRect(left + 25, row.top() + 2, std::max(row.width(), extent_), row.height() - 2),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
        return;
    }

    // Detail view: the shown columns in order, a grid line at each column's right edge.
    const QColor grid = palette().color(QPalette::Disabled, QPalette::Text);
    int x = row.left();
    // Columns are laid out in enum order. `x` advances only by the widths of the columns that are
    // shown, so hidden columns take no room.
    for (int c = fdName; c <= fdAttr; ++c) {
        if (!FileDetails().Has(static_cast<TTreeFileDetailItems>(c))) continue;
        const int w = FileColumnWidth(c);
        if (c == fdName) {
            QString text = searchDisplay ? ShortenedPath(QString::fromStdString(EntryPath(index)),
                                                         FileColumnWidth(0) - 30)
                                         : name;
            // The name column gives up the indent plus 27 pixels (the 25-pixel icon offset and a
            // 2-pixel margin). Example: width 200 at level 1 leaves 200 - 20 - 27 = 153 pixels
            // before eliding.
            QRect tr(left + 25, row.top(), std::max(0, w - indent - 27), row.height());
            p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       fm.elidedText(text, Qt::ElideRight, tr.width()));
        } else if (kind == 'F' || (kind == 'E' && c != fdSize)) {
            QString text;
            switch (c) {
            case fdSize:
                text = QString::fromStdString(GroupThousands(EntrySize(index)));
                break;
            case fdDate:
                text = DosDateText(EntryTime(index));
                break;
            case fdTime:
                text = DosTimeText(EntryTime(index));
                break;
            case fdAttr:
                text = QString::fromStdString(AttrLetters(EntryAttr(index)));
                break;
            }
            // The cell is 2 pixels narrower than its column, so the right-aligned text keeps clear
            // of the grid line at the column's last pixel.
            DrawCell(p, QRect(x, row.top(), std::max(0, w - 2), row.height()), text);
        }
        x += w;
        p.save();
        p.setPen(grid);
        p.drawLine(x - 1, row.top(), x - 1, row.bottom());
        p.restore();
    }
    p.save();
    p.setPen(grid);
    // The bottom rule ends at the last column's grid line, not at the viewport edge.
    p.drawLine(row.left(), row.bottom(), x - 1, row.bottom());
    p.restore();
}

void TTreeFileList::DrawZipRow(QPainter& p, int index, const QRect& row) {
    // Archive rows have no special kinds, so every selected row is highlighted.
    const bool selected = Selected(index);
    p.fillRect(row, selected ? highlightBG_ : palette().color(QPalette::Base));
    p.setPen(selected ? highlightFG_ : palette().color(QPalette::Text));
    if (index == ItemIndex() && hasFocus() && MultiSelect()) {
        p.save();
        p.setPen(QPen(p.pen().color(), 1, Qt::DotLine));
        p.drawRect(row.adjusted(0, 0, -1, -1));
        p.restore();
    }
    p.drawPixmap(row.left() + 2, row.top() + row.height() / 2 - 7, Bitmap(ZipEntryIcon(index)));
    QString name = QString::fromStdString(ZipEntryName(index));
    QFontMetrics fm(font());
    if (ZipDetails() == TZipDetails{zdName}) {
        p.drawText(QRect(row.left() + 20, row.top() + 2, std::max(row.width(), extent_), row.height() - 2),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, name);
        return;
    }
    const QColor grid = palette().color(QPalette::Disabled, QPalette::Text);
    int x = row.left();
    for (int c = zdName; c <= zdAttr; ++c) {
        if (!ZipDetails().Has(static_cast<TZipDetailItems>(c))) continue;
        const int w = ZipColumnWidth(c);
        if (c == zdName) {
            // Archive rows have no indent: the 20-pixel icon offset plus a 2-pixel margin come off
            // the column width.
            QRect tr(row.left() + 20, row.top(), std::max(0, w - 22), row.height());
            p.drawText(tr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       fm.elidedText(name, Qt::ElideRight, tr.width()));
        } else {
            QString text;
            switch (c) {
            case zdCompSize:
                text = QString::fromStdString(GroupThousands(ZipEntryCompSize(index)));
                break;
            case zdOrigSize:
                text = QString::fromStdString(GroupThousands(ZipEntryOrigSize(index)));
                break;
            case zdCompPcnt:
                // Example: a value of 35 shows as "35%". Negative values, down to -99, show when
                // the packed data is larger than the original.
                text = QString::number(ZipEntryPercent(index)) + "%";
                break;
            case zdDate:
                text = DosDateText(ZipEntryTime(index));
                break;
            case zdTime:
                text = DosTimeText(ZipEntryTime(index));
                break;
            case zdAttr:
                text = QString::fromStdString(AttrLetters(ZipEntryAttr(index)));
                break;
            }
            DrawCell(p, QRect(x, row.top(), std::max(0, w - 2), row.height()), text);
        }
        x += w;
        p.save();
        p.setPen(grid);
        p.drawLine(x - 1, row.top(), x - 1, row.bottom());
        p.restore();
    }
    p.save();
    p.setPen(grid);
    p.drawLine(row.left(), row.bottom(), x - 1, row.bottom());
    p.restore();
}
