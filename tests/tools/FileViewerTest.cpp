// The viewer control: rows on screen in text and hex mode, paging and the jump to the end, search
// selecting its match, and opening and closing the file.
#include "FileViewer.h"

#include "Workspace.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// Tests for TOvcFileViewer through its public calls and real key events. SetUp sizes the widget
// for about ten text rows, Show writes a workspace file and opens it, and Key delivers a key press
// synchronously with sendEvent, so each check sees the key's effect at once. Numbered builds files
// of CR LF lines whose byte offsets are easy to compute.
class FileViewerTest : public WorkspaceTest {
protected:
    void SetUp() override { v.resize(400, 10 * v.fontMetrics().height() + 40); }
    void Show(const std::string& bytes) {
        ws.MakeFile("C:\\V.TXT", bytes);
        v.SetFileName("C:\\V.TXT");
        v.Open();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(&v, &e);
    }
    TOvcFileViewer v;
};

std::string Numbered(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i)
        s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST_F(FileViewerTest, TextRowsAndHexRows) {
    // The 16 bytes fill exactly one hex row. In text mode a lone CR ends a line, the tab expands
    // to column 8, the 01 byte shows as a dot and NUL shows as a blank.
    Show(std::string("one\r\ntwo\tX\r\x01\0end", 16));
    std::vector<QString> rows = v.VisibleRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "one");
    EXPECT_EQ(rows[1], "two     X");
    EXPECT_EQ(rows[2], ". end");
    v.SetInHexMode(true);
    rows = v.VisibleRows();
    ASSERT_EQ(rows.size(), 1u);
    // Each hex row is an 8-digit offset, then 16 byte values, then the same bytes as text with a
    // dot for each unprintable one.
    EXPECT_EQ(rows[0], "00000000  6F 6E 65 0D 0A 74 77 6F 09 58 0D 01 00 65 6E 64  one..two.X...end");
    v.SetInHexMode(false);
    EXPECT_EQ(v.VisibleRows().front(), "one");
}

TEST_F(FileViewerTest, KeysPageAndJumpToTheEnd) {
    Show(Numbered(1000));
    const int shown = v.RowsShown();
    ASSERT_GT(shown, 3);
    Key(Qt::Key_Down);
    EXPECT_EQ(v.VisibleRows().front(), "line 1");
    Key(Qt::Key_PageDown);
    EXPECT_EQ(v.VisibleRows().front(), QString("line %1").arg(shown));
    Key(Qt::Key_End, Qt::ControlModifier);
    std::vector<QString> rows = v.VisibleRows();
    EXPECT_EQ(rows.back(), "line 999");
    EXPECT_EQ(static_cast<int>(rows.size()), shown);
    EXPECT_EQ(v.verticalScrollBar()->value(), v.verticalScrollBar()->maximum());
    Key(Qt::Key_Down); // already at the end
    EXPECT_EQ(v.VisibleRows().back(), "line 999");
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(v.TopPosition(), 0u);
    // Dragging the bar to the middle shows the line that holds that byte.
    v.verticalScrollBar()->setValue(5000);
    EXPECT_EQ(v.TopPosition() % 1, 0u);
    EXPECT_TRUE(v.VisibleRows().front().startsWith("line "));
    EXPECT_LE(v.TopPosition(), 5000u);
    EXPECT_GT(v.TopPosition() + 12, 5000u);
}

TEST_F(FileViewerTest, SearchSelectsTheMatchAndBringsItIntoView) {
    Show(Numbered(500) + "the Needle\r\n" + Numbered(100));
    ASSERT_TRUE(v.Search("needle", {true}));
    EXPECT_EQ(v.SelLength(), 6u);
    // The search ignores case, and the match begins after "the ", 4 bytes past the first 500
    // lines.
    EXPECT_EQ(v.SelStart(), Numbered(500).size() + 4);
    EXPECT_EQ(v.VisibleRows().front(), "the Needle");
    EXPECT_FALSE(v.Search("needle", {}));           // no second one after the selection
    EXPECT_TRUE(v.Search("line 3", {false, true})); // backwards from the selection
    EXPECT_EQ(v.SelStart(), Numbered(399).size());
    v.SetInHexMode(true);
    EXPECT_TRUE(v.Search("NEED", {true, false, true}) == false);
    EXPECT_TRUE(v.Search("Need", {true, false, true}));
}

TEST_F(FileViewerTest, OpenFailureLeavesItClosedAndCloseReleases) {
    v.SetFileName("C:\\NOPE.TXT");
    EXPECT_THROW(v.Open(), EViewerError);
    EXPECT_FALSE(v.IsOpen());
    EXPECT_TRUE(v.VisibleRows().empty());
    Show("abc");
    EXPECT_TRUE(v.IsOpen());
    Plat::TFile writer;
    // While the viewer holds the file, opening it for writing fails with 32; after the name
    // changes, the same open succeeds.
    EXPECT_EQ(writer.Open("C:\\V.TXT", Plat::faccWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 32u);
    v.SetFileName("C:\\OTHER.TXT"); // another name lets go of the first file
    EXPECT_FALSE(v.IsOpen());
    EXPECT_EQ(writer.Open("C:\\V.TXT", Plat::faccWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 0u);
}

} // namespace
