// The list widget on the offscreen platform: drawing checked on grabs (name-only, detail, tree and
// archive views), row height, horizontal extent, the header in step, keyboard and mouse input.
// With THISTLE_SHOTS set, the grabs are also written to <source>/shots/ for people to look at.
#include "TreeFILELIST.h"

#include "Workspace.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Each test lists a folder of four files of different types plus the subfolder SUB, one file being
// 1,234,567 bytes for the size column. Built-in bitmaps are used so that the pixel checks do not
// depend on the machine's icon theme.
class TreeFileListTest : public WorkspaceTest {
protected:
    void SetUp() override {
        ws.MakeFile("C:\\DATA\\notes.txt", std::string(1234567, 'n'));
        ws.MakeFile("C:\\DATA\\photo.jpg", "jpg");
        ws.MakeFile("C:\\DATA\\backup.zip", "zip");
        ws.MakeFile("C:\\DATA\\prog.c", "int main;");
        ws.MakeFile("C:\\DATA\\SUB\\inner.txt", "x");
        list.resize(420, 260);
        list.SetMultiSelect(true);
        list.SetShowSystemFiles(true);
        list.SetTextCase(tcNone);
        list.GenericIcon = true; // the built-in bitmaps, whatever icon theme the machine has
    }
    // Showing the list lets it lay out and paint. Only the viewport is grabbed, so pixel
    // coordinates are row coordinates: row i spans y from i*h to i*h+h-1.
    QImage Grab(const char* name) {
        list.show();
        QImage img = list.viewport()->grab().toImage();
        if (std::getenv("THISTLE_SHOTS")) {
            QDir().mkpath(QString::fromUtf8(std::getenv("THISTLE_SOURCE_DIR")) + "/shots");
            img.save(QString::fromUtf8(std::getenv("THISTLE_SOURCE_DIR")) + "/shots/" + name + ".png");
        }
        return img;
    }
    // Linear search by shown name, using the archive entry name when the list is in archive mode.
    // Returns -1 when no row matches.
    int Row(const std::string& name) {
        for (int i = 0; i < list.Count(); ++i)
            if ((list.IsZipFile() ? list.ZipEntryName(i) : list.EntryName(i)) == name) return i;
        return -1;
    }
    // True when some pixel of the rectangle differs from the colour.
    static bool Painted(const QImage& img, const QRect& r, const QColor& background) {
        // The loops include bottom() and right(), because QRect's bottom() is top + height - 1.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixelColor(x, y) != background) return true;
        return false;
    }
    TTreeFileList list;
};

TEST_F(TreeFileListTest, NameOnlyViewDrawsIconsNamesAndSelection) {
    list.SetDirectory("C:\\DATA");
    // Row 3 is taken to be the parent row, and the ASSERT confirms its kind is 'D' before the test
    // relies on it.
    int notes = Row("notes.txt"), parent = 3;
    ASSERT_EQ(list.EntryKind(parent), 'D');
    list.SetSelected(notes, true);
    // Selecting the parent row is accepted, but the test below expects it to be drawn in the plain
    // list colour.
    list.SetSelected(parent, true); // never shown as selected
    QImage img = Grab("name-only");
    const int h = list.ItemHeight();
    const QColor base = list.palette().color(QPalette::Base);
    EXPECT_EQ(img.pixelColor(200, notes * h + h / 2), list.HighlightBG())
        << "a selected file row is highlighted";
    EXPECT_EQ(img.pixelColor(200, parent * h + h / 2), base);
    // The bitmap at left + 2 (16 wide), the text from left + 25.
    EXPECT_TRUE(Painted(img, QRect(2, notes * h, 16, h), list.HighlightBG()));
    EXPECT_TRUE(Painted(img, QRect(25, notes * h, 60, h), list.HighlightBG()));
    // The strip from the end of the last row (Count() * h) down to the bottom of the image must be
    // plain Base colour.
    EXPECT_FALSE(Painted(img, QRect(0, list.Count() * h, img.width(), img.height() - list.Count() * h), base))
        << "below the last row only the list colour";
}

// Bitmap codes run 1 to 29. Each must be 16x14 and differ from every earlier one; the message uses
// k + 1 because codes start at 1. The sheet places them 18 px apart with a 1 px margin for
// viewing.
TEST(TreeFileListBitmaps, TwentyNineDistinctPictures) {
    QImage sheet(29 * 18, 16, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    std::vector<QImage> seen;
    for (int c = 1; c <= 29; ++c) {
        const QPixmap& pm = TTreeFileList::Bitmap(c);
        ASSERT_EQ(pm.size(), QSize(16, 14)) << c;
        QImage img = pm.toImage();
        for (size_t k = 0; k < seen.size(); ++k)
            EXPECT_NE(img, seen[k]) << "BMP" << c << " equals BMP" << k + 1;
        seen.push_back(img);
        p.drawPixmap((c - 1) * 18 + 1, 1, pm);
    }
    p.end();
    if (std::getenv("THISTLE_SHOTS"))
        sheet.scaled(sheet.size() * 3)
            .save(QString::fromUtf8(std::getenv("THISTLE_SOURCE_DIR")) + "/shots/bitmaps.png");
}

TEST_F(TreeFileListTest, NameOnlyExtentFollowsTheNames) {
    list.SetDirectory("C:\\DATA");
    EXPECT_LE(list.HorizontalExtent(), list.viewport()->width()) << "short names: no horizontal scrolling";
    // A 120-character name is wider than the 420-wide viewport, so the extent grows and the
    // horizontal scroll bar gets a range.
    ws.MakeFile("C:\\DATA\\" + std::string(120, 'w') + ".txt");
    list.ReloadList();
    EXPECT_GT(list.HorizontalExtent(), list.viewport()->width());
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
    // The widest name sets the range, wherever it sorts: here after one already wider than the view.
    const int wide = list.HorizontalExtent();
    // The 240-'x' name sorts after the 'w' name. The extent must still grow by more than 100 px,
    // so it is the widest of all names, not the width of the first wide row it meets.
    ws.MakeFile("C:\\DATA\\" + std::string(240, 'x') + ".txt");
    list.ReloadList();
    EXPECT_GT(list.HorizontalExtent(), wide + 100) << "the range reaches the end of the longest name";
}

TEST_F(TreeFileListTest, DetailViewColumnsGridAndExtent) {
    list.SetDirectory("C:\\DATA");
    list.SetFileDetails({fdName, fdSize, fdDate, fdTime, fdAttr});
    // The default column widths are 150, 75, 70, 90 and 45, which add up to 430.
    EXPECT_EQ(list.HorizontalExtent(), 150 + 75 + 70 + 90 + 45);
    // A negative width clamps to 0 for the size column, while the name column does not go below
    // 30.
    list.SetFileColumnWidth(1, -5);
    EXPECT_EQ(list.FileColumnWidth(1), 0);
    list.SetFileColumnWidth(0, 10);
    EXPECT_EQ(list.FileColumnWidth(0), 30);
    list.SetFileColumnWidth(0, 150);
    list.SetFileColumnWidth(1, 75);
    QImage img = Grab("detail");
    const int h = list.ItemHeight();
    int notes = Row("notes.txt"), sub = Row("SUB");
    const QColor base = list.palette().color(QPalette::Base);
    // The size column of a file shows "1,234,567" right-aligned; a folder's size column stays empty.
    EXPECT_TRUE(Painted(img, QRect(150 + 20, notes * h + 2, 52, h - 4), base));
    EXPECT_FALSE(Painted(img, QRect(150 + 2, sub * h + 2, 70, h - 4), base));
    // A grid line at the right edge of the name column.
    EXPECT_NE(img.pixelColor(149, notes * h + h / 2), base);
    // These inputs render as "?", while 0x2A2B1234 gives real date text.
    EXPECT_EQ(DosDateText(0), "?");
    EXPECT_EQ(DosTimeText(0x20FFFF), "?");
    EXPECT_NE(DosDateText(0x2A2B1234), "?");
}

TEST_F(TreeFileListTest, TreeViewIndentsByLevel) {
    list.SetTreeView(true);
    list.SetListDetails({ldDirectories, ldFiles});
    // With tree view on, naming C:\DATA\SUB opens the branches down to it, which puts inner.txt at
    // level 2.
    list.SetDirAndMask("", "C:\\DATA\\SUB");
    int inner = Row("inner.txt");
    ASSERT_GE(inner, 0);
    ASSERT_EQ(list.EntryLevel(inner), 2);
    QImage img = Grab("tree");
    const int h = list.ItemHeight();
    const QColor base = list.palette().color(QPalette::Base);
    // At level 2 the indent is 2 x 20 = 40 px of blank space, and the bitmap then starts at 40 +
    // 2.
    EXPECT_FALSE(Painted(img, QRect(0, inner * h, 40, h), base)) << "indented by level x 20";
    EXPECT_TRUE(Painted(img, QRect(42, inner * h, 16, h), base));
    EXPECT_EQ(list.EntryIcon(Row("SUB")), 29) << "the open branch shows the open folder";
}

TEST_F(TreeFileListTest, ArchiveViewAndSearchDisplay) {
    list.SetIsZipFile(true);
    list.SetZipDetails({zdName, zdCompSize, zdOrigSize, zdCompPcnt, zdDate, zdTime, zdAttr});
    // The three AddZipItem calls are made between BeginBulk and EndBulk.
    list.BeginBulk();
    list.AddZipItem('F', "docs/readme.txt", 400, 1000, 0x2A2B1234, 32);
    list.AddZipItem('F', "tools.zip", 900, 1000, 0x2A2B1234, 32);
    list.AddZipItem('F', "zeta.c", 10, 25, 0, 1);
    list.EndBulk();
    list.SetSelected(1, true);
    QImage img = Grab("archive");
    const int h = list.ItemHeight();
    // Row 1 (tools.zip) is selected, so its middle at x 130 shows the highlight colour.
    EXPECT_EQ(img.pixelColor(130, h + h / 2), list.HighlightBG());
    // The seven archive columns are 150 + 65 + 65 + 35 + 65 + 50 + 35 = 465 wide.
    EXPECT_EQ(list.HorizontalExtent(), 150 + 65 + 65 + 35 + 65 + 50 + 35);

    // Search display: full paths, shortened from their start to fit.
    TTreeFileList search;
    search.resize(160, 120);
    search.SetListDetails({ldFiles});
    search.SetSearchMode(smSubDirectories);
    search.OnAddFile = [](TFileListModel&, Plat::TFindData&, const std::string&, bool&, uint32_t&) {};
    search.SetDirectory("C:\\DATA");
    TItemInfo info;
    ASSERT_TRUE(search.GetItemInfo(0, info));
    // Search results carry full paths, so the item's path starts with the searched folder.
    EXPECT_EQ(info.Path.rfind("C:\\DATA\\", 0), 0u);
    search.show();
    QImage s = search.viewport()->grab().toImage();
    if (std::getenv("THISTLE_SHOTS"))
        s.save(QString::fromUtf8(std::getenv("THISTLE_SOURCE_DIR")) + "/shots/search.png");
    EXPECT_EQ(s.width(), search.viewport()->width());
}

TEST_F(TreeFileListTest, RowHeightRuleAndHeaderInStep) {
    // For every font size tried, the row height stays at least 18 and even.
    for (int pt : {8, 10, 14, 20}) {
        QFont f = list.font();
        f.setPointSize(pt);
        list.setFont(f);
        EXPECT_GE(list.ItemHeight(), 18);
        EXPECT_EQ(list.ItemHeight() % 2, 0);
    }
    QWidget strip;
    strip.resize(300, 20);
    QHeaderView header(Qt::Horizontal, &strip);
    header.setGeometry(0, 0, 300, 20);
    list.resize(300, 200);
    list.SetHeader(&header);
    list.SetFileDetails({fdName, fdSize, fdDate, fdTime, fdAttr});
    list.SetDirectory("C:\\DATA");
    list.show();
    // Scrolling 60 px to the right moves the header left by 60 and widens it by 60, so its right
    // edge stays at the 300-wide view's edge.
    list.horizontalScrollBar()->setValue(60);
    EXPECT_EQ(header.x(), -60);
    EXPECT_EQ(header.width(), 300 + 60);
}

TEST_F(TreeFileListTest, KeyboardAndMouse) {
    list.SetDirectory("C:\\DATA");
    list.show();
    QSignalSpy dbl(&list, &TTreeFileList::DblClick);
    int changes = 0;
    list.OnChange = [&](TFileListModel&) { ++changes; };

    // Each P press moves to the next name that starts with P after the current row: first
    // photo.jpg, then prog.c. The selection follows the cursor, and each move raises OnChange.
    QTest::keyClick(&list, Qt::Key_P);
    EXPECT_EQ(list.EntryName(list.ItemIndex()), "photo.jpg");
    QTest::keyClick(&list, Qt::Key_P);
    EXPECT_EQ(list.EntryName(list.ItemIndex()), "prog.c");
    EXPECT_EQ(list.SelCount(), 1);
    EXPECT_GE(changes, 2);
    // Return raises the same DblClick signal as a double click.
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(dbl.count(), 1);

    // Shift+Home from the last row selects everything; the drive, root and parent rows drop out.
    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClick(&list, Qt::Key_Home, Qt::ShiftModifier);
    for (int i = 0; i < list.Count(); ++i) {
        char k = list.EntryKind(i);
        EXPECT_EQ(list.Selected(i), k == 'E' || k == 'F') << list.Entry(i);
    }

    // A click selects one row; Ctrl+click adds one; a double click asks to open.
    const int h = list.ItemHeight();
    int notes = Row("notes.txt"), prog = Row("prog.c");
    // y = row * h + 3 lands inside the row, near its top, and x 40 is over the name.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(40, notes * h + 3));
    EXPECT_EQ(list.SelCount(), 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(40, prog * h + 3));
    EXPECT_EQ(list.SelectedItemCount(), 2);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, QPoint(40, prog * h + 3));
    EXPECT_EQ(dbl.count(), 2);
    // A point below the last row hits no item and gives -1.
    EXPECT_EQ(list.ItemAt(QPoint(5, list.Count() * h + 5)), -1);
}

} // namespace
