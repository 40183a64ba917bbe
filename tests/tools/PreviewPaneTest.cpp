// The preview pane: the routes of every extension, the bottom bar of each display, "Hex Mode" kept
// across files, pictures (PCX, TIFF pages) with their information line, damaged pictures and a
// cancelled decode, moving text, and sound through the player bar.
#include "PreviewPane.h"

#include "DialogScript.h"
#include "Profile.h"
#include "WavFixture.h"
#include "Workspace.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

// Tests for TPreviewPane and the PreviewRoute table it follows, which maps each extension to the
// panels and buttons the pane shows. Each pane test calls PreviewFile on a workspace file and
// checks the viewer, the picture control PMultiMedia1, the information line, the gauge and which
// widgets are visible. Errors the pane reports in a dialog are answered through TDialogScript.
// Release lets go of the open file or player. The last test checks what ImageLibStartup writes to
// its profile.
TEST(PreviewRoute, ExtensionsGoWhereTheTableSays) {
    struct Case {
        const char* path;
        TPreviewRoute route;
    } cases[] = {
        // Multimedia, BottomBar, ProgressPanel, CancelBtn, StretchBtn, ButtonPanel, HexBtn
        {"C:\\P\\A.BMP", {true, true, true, true, false, true, false}},
        {"C:\\P\\a.pcx", {true, true, true, true, false, true, false}},
        {"C:\\P\\A.TIF", {true, true, true, true, false, true, false}},
        {"C:\\P\\A.SCM", {true, true, true, true, false, true, false}},
        {"C:\\P\\A.ICO", {true, false, true, true, false, true, false}},
        {"C:\\P\\A.WMF", {true, true, true, true, false, true, false}},
        {"C:\\P\\A.AVI", {true, true, false, false, true, true, false}},
        {"C:\\P\\A.WAV", {true, true, false, false, true, false, false}},
        {"C:\\P\\A.MID", {true, true, false, false, true, false, false}},
        {"C:\\P\\A.jpeg", {false, true, false, false, false, false, true}}, // five characters
        {"C:\\P\\A.GIF", {false, true, false, false, false, false, true}},  // not in the list
        {"C:\\P\\A.TXT", {false, true, false, false, false, false, true}},
        {"C:\\P.BMP\\README", {false, true, false, false, false, false, true}},
        {"C:\\P\\A.F.I", {false, true, false, false, false, false, true}},
    };
    // Only the file name's last extension counts, compared without case, and a five-character one
    // such as .jpeg is not matched. A folder named P.BMP and A.F.I therefore both get the viewer
    // route.
    for (const Case& c : cases)
        EXPECT_EQ(PreviewRoute(c.path), c.route) << c.path;
}

class PreviewPaneTest : public WorkspaceTest {
protected:
    void SetUp() override {
        pane.resize(400, 300);
        pane.show();
    }
    // Fixture copies a file from the test data folder into the workspace under the given drive
    // path and returns that path, ready for PreviewFile.
    std::string Fixture(const std::string& name, const std::string& as) {
        std::ifstream in(TestDataDir() + "/tools/" + name, std::ios::binary);
        ws.MakeFile(as, std::string(std::istreambuf_iterator<char>(in), {}));
        return as;
    }
    // isVisibleTo checks visibility only up to the pane, which SetUp has shown.
    bool Shown(QWidget* w) { return w->isVisibleTo(&pane); }
    TPreviewPane pane;
};

TEST_F(PreviewPaneTest, TextFilesShowInTheViewerAndHexModeStays) {
    ws.MakeFile("C:\\ONE.TXT", "first\r\nfile");
    ws.MakeFile("C:\\TWO.DOC", "second");
    pane.PreviewFile("C:\\ONE.TXT");
    EXPECT_TRUE(pane.TextViewer->IsOpen());
    EXPECT_TRUE(Shown(pane.Panel8));
    EXPECT_TRUE(Shown(pane.HexBtn));
    EXPECT_FALSE(Shown(pane.Panel10));
    EXPECT_FALSE(Shown(pane.Panel4));
    EXPECT_FALSE(Shown(pane.PMultiMedia1));
    EXPECT_EQ(pane.TextViewer->VisibleRows().front(), "first");
    pane.HexBtn->click();
    EXPECT_TRUE(pane.TextViewer->InHexMode());
    // The hex state belongs to the viewer and survives PreviewFile, so the second file opens
    // straight in hex mode; 73 65 63 are the first three bytes of "second".
    pane.PreviewFile("C:\\TWO.DOC");
    EXPECT_TRUE(pane.TextViewer->InHexMode());
    EXPECT_TRUE(pane.TextViewer->VisibleRows().front().startsWith("00000000  73 65 63"));
    // Released before a file operation: nothing holds the file any more.
    pane.Release();
    Plat::TFile writer;
    EXPECT_EQ(writer.Open("C:\\TWO.DOC", Plat::faccWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 0u);
}

TEST_F(PreviewPaneTest, AFileHeldForWritingGivesTheViewersText) {
    ws.MakeFile("C:\\BUSY.TXT", "x");
    Plat::TFile writer;
    ASSERT_EQ(writer.Open("C:\\BUSY.TXT", Plat::faccReadWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 0u);
    try {
        pane.PreviewFile("C:\\BUSY.TXT");
        ADD_FAILURE() << "opened";
    } catch (const EViewerError& e) {
        // The sharing error of the held file reaches the caller as an EViewerError with the
        // platform number in its text, and the viewer stays closed.
        EXPECT_STREQ(e.what(), "Viewer triggered I/O error 32");
    }
    EXPECT_FALSE(pane.TextViewer->IsOpen());
}

TEST_F(PreviewPaneTest, PicturesLoadWithTheirInformationLine) {
    pane.PreviewFile(Fixture("vga_8bit_palette.pcx", "C:\\PIC.PCX"));
    EXPECT_TRUE(Shown(pane.PMultiMedia1));
    EXPECT_EQ(pane.PMultiMedia1->Picture().size(), QSize(7, 3));
    EXPECT_EQ(pane.PMultiMedia1->Picture().pixel(3, 1), qRgb(5, 250, 35));
    // The information line starts with two blanks, followed by width, height and colour count.
    EXPECT_EQ(pane.InfoLabel->text(), "  7 x 3 x 256");
    EXPECT_TRUE(Shown(pane.StretchBtn));
    EXPECT_FALSE(Shown(pane.CancelBtn));
    EXPECT_FALSE(Shown(pane.Panel4));
    EXPECT_FALSE(Shown(pane.HexBtn));
    // After a load the progress panel is gone, Stretch replaces Cancel, and the gauge is back at
    // 0.
    EXPECT_EQ(pane.Gauge1->value(), 0);

    const std::string tif = Fixture("two_pages.tif", "C:\\TWO.TIF");
    pane.PreviewFile(tif);
    EXPECT_EQ(pane.PMultiMedia1->PictureInfo().Pages, 2);
    EXPECT_EQ(pane.PMultiMedia1->Picture().size(), QSize(5, 4));
    EXPECT_EQ(pane.InfoLabel->text(), "  5 x 4 x 16M");
    // TiffPage chooses the page for the next PreviewFile and counts from 1, since 2 gives the
    // second, smaller picture.
    pane.PMultiMedia1->TiffPage = 2;
    pane.PreviewFile(tif);
    EXPECT_EQ(pane.PMultiMedia1->Picture().size(), QSize(3, 2));
    EXPECT_EQ(pane.PMultiMedia1->Picture().pixel(1, 1), qRgb(0, 0, 255));
    pane.PMultiMedia1->TiffPage = 9; // clamped to the last page
    pane.PreviewFile(tif);
    EXPECT_EQ(pane.PMultiMedia1->Picture().size(), QSize(3, 2));

    pane.StretchBtn->click();
    EXPECT_TRUE(pane.PMultiMedia1->Stretch());
}

TEST_F(PreviewPaneTest, DamagedPicturesAreRefusedWithTheLibrarysText) {
    Fixture("truncated.pcx", "C:\\CUT.PCX");
    Fixture("run_overflows.pcx", "C:\\RUNS.PCX");
    Fixture("huge_declared.pcx", "C:\\HUGE.PCX");
    ws.MakeFile("C:\\SMALL.BMP", std::string(49, 'B'));
    ws.MakeFile("C:\\NOT.PNG", std::string(400, 'x'));
    ws.MakeFile("C:\\PHOTO.PCD", std::string(4000, 'x'));
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\CUT.PCX", "The picture file is damaged or incomplete."},
        {"C:\\RUNS.PCX", "The picture file is damaged or incomplete."},
        {"C:\\HUGE.PCX", "The picture is too large to be shown."},
        {"C:\\SMALL.BMP", "The file is too small to hold a picture."},
        {"C:\\NOT.PNG", "The picture format is not supported."},
        {"C:\\PHOTO.PCD", "The picture format is not supported."},
    };
    // A good picture is loaded first, so each failure must clear both the picture and the
    // information line.
    pane.PreviewFile(Fixture("vga_8bit_palette.pcx", "C:\\GOOD.PCX"));
    for (const auto& [name, text] : cases) {
        TDialogScript script;
        QString seen;
        // Each failure raises one dialog; the script records its texts and closes it with OK.
        script.Expect({}, [&](QDialog& d) {
            seen = TDialogScript::Texts(d);
            TDialogScript::Click(d, "OK");
        });
        pane.PreviewFile(name);
        script.Done();
        EXPECT_TRUE(seen.contains(QString::fromStdString(text))) << name << ": " << seen.toStdString();
        EXPECT_TRUE(pane.PMultiMedia1->Picture().isNull()) << name;
        EXPECT_EQ(pane.InfoLabel->text(), "") << name;
    }
}

TEST_F(PreviewPaneTest, CancelDuringADecodeLeavesThePaneEmpty) {
    // A large picture with varied pixels makes the JPEG decode long enough for the queued Cancel
    // click to be handled during it.
    QImage big(1200, 900, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            big.setPixel(x, y, qRgb(x * 7, y * 13, x ^ y));
    ASSERT_TRUE(big.save(QString::fromStdString(ws.Host("C:\\BIG.JPG")), "JPG"));
    TDialogScript script;
    QString seen;
    script.Expect({}, [&](QDialog& d) {
        seen = TDialogScript::Texts(d);
        TDialogScript::Click(d, "OK");
    });
    // The user presses Cancel while the picture loads (the press waits in the event queue).
    QTimer::singleShot(0, pane.CancelBtn, [&] { pane.CancelBtn->click(); });
    pane.PreviewFile("C:\\BIG.JPG");
    script.Done();
    EXPECT_TRUE(seen.contains("cancelled")) << seen.toStdString();
    EXPECT_TRUE(pane.PMultiMedia1->Picture().isNull());
    EXPECT_EQ(pane.Gauge1->value(), 0);
    EXPECT_TRUE(Shown(pane.StretchBtn));
    EXPECT_FALSE(Shown(pane.CancelBtn));
    EXPECT_FALSE(Shown(pane.Panel4));
    // The next file starts with the request cleared.
    pane.PreviewFile("C:\\BIG.JPG");
    EXPECT_EQ(pane.PMultiMedia1->Picture().size(), QSize(1200, 900));
    EXPECT_EQ(pane.InfoLabel->text(), "  1200 x 900 x 16M");
}

TEST_F(PreviewPaneTest, MovingTextMovesAndGivesBackTheBackground) {
    ws.MakeFile("C:\\NEWS.SCM", "/fc|255/fh|-20/fn|Sans/fs|/ft|1000/bc|65280/sp|2/sm|Hello there/eo|");
    // The colour before loading is kept to check that the moving text hands it back later.
    const QColor before = pane.PMultiMedia1->viewport()->palette().color(QPalette::Window);
    pane.PreviewFile("C:\\NEWS.SCM");
    TPMultiMedia& m = *pane.PMultiMedia1;
    ASSERT_TRUE(m.MovingText());
    EXPECT_EQ(m.viewport()->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_FALSE(Shown(pane.Panel4)); // loaded: no progress bar, Stretch instead
    EXPECT_TRUE(Shown(pane.StretchBtn));
    const int startX = m.MovingTextX();
    // Horizontal text starts at the viewport's right edge, and two steps move it two pixels to the
    // left.
    EXPECT_EQ(startX, m.viewport()->width());
    m.StepMovingText();
    m.StepMovingText();
    EXPECT_EQ(m.MovingTextX(), startX - 2);
    // The loop steps until X jumps back above startX - 2, capped at 5000 steps, which happens when
    // the text restarts at the right edge.
    for (int i = 0; i < 5000 && m.MovingTextX() <= startX - 2; ++i)
        m.StepMovingText();
    EXPECT_EQ(m.MovingTextX(), m.viewport()->width()); // started again at the right edge

    ws.MakeFile("C:\\RISE.CMS",
                "unused\r\n0\r\n-12\r\nSans\r\n0\r\n0000\r\n16777215\r\n0\r\nfirst\r\nsecond\r\n");
    pane.PreviewFile("C:\\RISE.CMS");
    ASSERT_TRUE(m.MovingText());
    EXPECT_EQ(m.MovingTextY(), m.viewport()->height());
    EXPECT_EQ(m.MovingTextLine(), 0);
    for (int i = 0; i < 5000 && m.MovingTextLine() == 0; ++i)
        m.StepMovingText();
    EXPECT_EQ(m.MovingTextLine(), 1);
    EXPECT_EQ(m.MovingTextY(), m.viewport()->height());

    // Loading a picture stops the moving text and restores the saved background colour.
    pane.PreviewFile(Fixture("vga_8bit_palette.pcx", "C:\\PIC.PCX"));
    EXPECT_FALSE(m.MovingText());
    EXPECT_EQ(m.viewport()->palette().color(QPalette::Window), before);
}

TEST_F(PreviewPaneTest, SoundOpensThePlayerBarWithoutProgressOrStretch) {
    ws.MakeFile("C:\\DING.WAV", WavFixture(0.1, false));
    // The player opens without starting, and Panel4 and Panel10 stay hidden.
    pane.PreviewFile("C:\\DING.WAV");
    EXPECT_TRUE(Shown(pane.Panel8));
    EXPECT_TRUE(Shown(pane.MIMediaPlayer1));
    EXPECT_TRUE(pane.MIMediaPlayer1->IsOpen());
    EXPECT_FALSE(pane.MIMediaPlayer1->Playing()); // the file window does not start it
    EXPECT_FALSE(Shown(pane.Panel4));
    EXPECT_FALSE(Shown(pane.Panel10));
    // Release closes the player so the file is no longer held.
    pane.Release();
    EXPECT_FALSE(pane.MIMediaPlayer1->IsOpen());
    // An administrator's list without "wav" plays nothing.
    ASSERT_EQ(Plat::WritePrivateProfileString("mci extensions", "avi", "avivideo", "win.ini"), 0u);
    pane.PreviewFile("C:\\DING.WAV");
    EXPECT_FALSE(pane.MIMediaPlayer1->IsOpen());
}

} // namespace

namespace {

class ImageLibTest : public WorkspaceTest {};

TEST_F(ImageLibTest, StartupNotesTheProgramName) {
    // Startup stores the program's name under App Name in the profile, lower-cased and without its
    // folder or extension.
    ImageLibStartup("/opt/thistle/bin/Brookwyn.Exe");
    EXPECT_EQ(Plat::GetPrivateProfileString("ImageLib Twain", "App Name", "", "iltwain.ini"), "brookwyn");
}

} // namespace
