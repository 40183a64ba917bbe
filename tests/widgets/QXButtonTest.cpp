// The drawn button: every style painted, the pressed-state rules, captions, icons, patterns and the
// drawer pictures. Pictures are rendered into images and their pixels checked.
//
// THISTLE_SHOTS=folder also writes the sheet of every style (released and pressed) there, for a
// person to look at.
#include "QXButton.h"

#include "Wait.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Fills the image with the background first, so anything the widget leaves unpainted shows that
// colour. It then renders the widget and its children on top.
QImage Render(QWidget& w, QColor background = QColor(0xC0, 0xC0, 0xC0)) {
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(background);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Bounding box of every matching pixel. It stays an empty QRect if none match, since uniting with
// an empty rectangle gives the other one.
QRect BoxOf(const QImage& image, const std::function<bool(QRgb)>& match) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// Builds a mouse event and delivers it directly. A release carries no held buttons, while a press
// or double click reports the given button as held.
void Send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// A drawer as the drawer bar makes one.
void MakeDrawer(TQXButton& b) {
    // 58 by 50 matches the size of the drawer pictures.
    b.resize(58, 50);
    b.SetColor(QColor(0xC0, 0xC0, 0xC0));
    b.SetBtnStyle(qxBitMap);
    b.SetBitMapDown(CabinetPicture("FileOpen"));
    b.SetBitMapUp(CabinetPicture("FileClose"));
    // A red pen with width 0 draws no outline until the width is raised.
    b.SetPenColor(QColor(255, 0, 0));
    b.SetPenWidth(0);
    b.SetTextAlign(qxCenter);
}

// A white rectangle without outline with a sharp 14-pixel font, for measuring its caption's ink.
void MakeTextButton(TQXButton& b, QSize size) {
    b.resize(size);
    b.SetBtnStyle(qxRectangle);
    b.SetColor(Qt::white);
    b.SetPenWidth(0);
    QFont f = b.font();
    f.setPixelSize(14);
    // No antialiasing keeps every pixel either dark or background, so the gray threshold finds the
    // ink exactly.
    f.setStyleStrategy(QFont::NoAntialias);
    b.SetFont(f);
}

} // namespace

TEST(QXButton, DefaultsAreThoseOfTheControl) {
    TQXButton b;
    EXPECT_EQ(b.size(), QSize(65, 65));
    EXPECT_EQ(b.BtnStyle(), qx3DBorder);
    EXPECT_EQ(b.TextAlign(), qxLeft);
    EXPECT_EQ(b.Color(), QColor(0, 0, 255));
    EXPECT_EQ(b.Color2(), QColor(255, 255, 255));
    EXPECT_EQ(b.PenColor(), QColor(0, 0, 0));
    EXPECT_EQ(b.Pen().width(), 1);
    EXPECT_EQ(b.Pattern(), 0);
    EXPECT_FALSE(b.ShowIcon());
    EXPECT_EQ(b.NumGlyphs(), 1);
    // A glyph count of 0 is raised to 1.
    b.SetNumGlyphs(0);
    EXPECT_EQ(b.NumGlyphs(), 1);
    // Patterns above 7 are held at 7.
    b.SetPattern(12);
    EXPECT_EQ(b.Pattern(), 7);
}

// Every style, released and pressed, on one sheet: each draws something of its own (only qxClear
// draws nothing without a caption), and every style but qxClear and qxBitMap without pictures looks
// different pressed. The sheet is written out for a person when THISTLE_SHOTS is set.
TEST(QXButton, EveryStylePaintsItsOwnLook) {
    // Two columns 80 wide, released and pressed, and one 70-high row per style, with a 5-pixel
    // margin.
    QImage sheet(2 * 80 + 10, kBtnStyleCount * 70 + 10, QImage::Format_ARGB32);
    sheet.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter sp(&sheet);
    std::vector<QImage> released;
    for (int s = 0; s < kBtnStyleCount; ++s) {
        TQXButton b;
        b.resize(74, 60);
        b.SetBtnStyle(static_cast<TBtnStyle>(s));
        b.SetColor(QColor(0x30, 0x60, 0xC0));
        b.SetColor2(QColor(0xF0, 0xE0, 0x80));
        if (s == qxBitMap) {
            b.SetBitMapUp(CabinetPicture("FileClose"));
            b.SetBitMapDown(CabinetPicture("FileOpen"));
        }
        // The bare picture is taken before the caption is set, so styles are compared by their own
        // drawing alone.
        const QImage bare = Render(b);
        // The caption is the style's name without its first two characters, at most seven long.
        b.SetCaption(QString::fromLatin1(BtnStyleName(static_cast<TBtnStyle>(s))).mid(2, 7));
        const QImage up = Render(b);
        // The press lands near the middle of the 74 by 60 button, which is inside the ellipse
        // styles too.
        Send(b, QEvent::MouseButtonPress, QPoint(37, 30), Qt::LeftButton);
        ASSERT_TRUE(b.Pressed()) << BtnStyleName(static_cast<TBtnStyle>(s));
        const QImage down = Render(b);
        Send(b, QEvent::MouseButtonRelease, QPoint(37, 30), Qt::LeftButton);
        EXPECT_FALSE(b.Pressed());
        sp.drawImage(5, 5 + s * 70, up);
        sp.drawImage(85, 5 + s * 70, down);
        QImage blank(bare.size(), QImage::Format_ARGB32);
        blank.fill(QColor(0xC0, 0xC0, 0xC0));
        if (s == qxClear)
            EXPECT_EQ(bare, blank) << "qxClear draws nothing but its caption";
        else
            EXPECT_NE(bare, blank) << BtnStyleName(static_cast<TBtnStyle>(s));
        EXPECT_NE(up, down) << BtnStyleName(static_cast<TBtnStyle>(s)) << " looks the same pressed";
        // Each style's bare picture must differ from every style drawn before it.
        for (size_t other = 0; other < released.size(); ++other)
            EXPECT_NE(bare, released[other]) << BtnStyleName(static_cast<TBtnStyle>(s)) << " looks like "
                                             << BtnStyleName(static_cast<TBtnStyle>(other));
        released.push_back(bare);
    }
    sp.end();
    if (const char* folder = std::getenv("THISTLE_SHOTS")) {
        QDir().mkpath(folder);
        // The sheet is saved only when the variable names a folder, and that folder is created
        // first.
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(folder) + "/qxbutton-styles.png"));
    }
}

TEST(QXButton, TildeSplitsTheCaptionIntoLinesCentredAsABlock) {
    TQXButton b;
    MakeTextButton(b, QSize(100, 80));
    b.SetTextAlign(qxCenter);
    b.SetCaption("Files~Two");
    // Dark pixels count as caption ink.
    auto ink = [](QRgb c) { return qGray(c) < 100; };
    const QRect both = BoxOf(Render(b), ink);
    b.SetCaption("Files");
    const QRect one = BoxOf(Render(b), ink);
    ASSERT_FALSE(both.isEmpty());
    // Two lines of a 14-pixel font make the ink more than 8 pixels taller than one line.
    EXPECT_GT(both.height(), one.height() + 8) << "two lines are drawn";
    // The block is centred: as much room above as below (within a pixel or two of the font's descent).
    EXPECT_NEAR(both.top(), 80 - 1 - both.bottom(), 4);
    // Horizontally the block is centred on the 100-pixel width.
    EXPECT_NEAR(both.center().x(), 50, 3);
}

TEST(QXButton, AmpersandUnderlinesAndIsNotMeasured) {
    EXPECT_EQ(StripAccelerator("&Open"), "Open");
    // A doubled ampersand stays as one literal ampersand, while a single one is removed.
    EXPECT_EQ(StripAccelerator("Save && &Quit"), "Save & Quit");
    TQXButton b;
    MakeTextButton(b, QSize(120, 40));
    b.SetCaption("Home");
    auto ink = [](QRgb c) { return qGray(c) < 100; };
    const QRect plain = BoxOf(Render(b), ink);
    b.SetCaption("&Home");
    const QRect marked = BoxOf(Render(b), ink);
    EXPECT_NEAR(plain.left(), marked.left(), 1) << "the & takes no room";
    EXPECT_NEAR(plain.right(), marked.right(), 1) << "the & takes no room";
    // The marker underlines the next letter, which pushes the ink's lowest row down.
    EXPECT_GT(marked.bottom(), plain.bottom()) << "the H is underlined";
}

TEST(QXButton, AcceleratorClicksTheButton) {
    QWidget window;
    window.resize(200, 100);
    auto* b = new TQXButton(&window);
    b->SetCaption("&Drawer");
    int clicks = 0;
    b->OnClick = [&] { ++clicks; };
    window.show();
    window.activateWindow();
    // The Alt shortcut only reaches an active window, so the test waits for activation before
    // pressing Alt+D.
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &window; }));
    QTest::keyClick(&window, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST(QXButton, SpeedKeyIsShownAfterTheCaption) {
    TQXButton b;
    b.SetCaption("Open");
    b.SetSpeedKey(QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(b.DisplayCaption(), "Open");
    b.SetSpeedKeyOn(true);
    // Once the speed key is shown, the caption gets " = " and the key in the platform's native
    // wording.
    EXPECT_EQ(b.DisplayCaption(),
              "Open = " + QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText));
    b.SetSpeedKey(QKeySequence());
    // An empty key sequence shows the plain caption even with SpeedKeyOn still true.
    EXPECT_EQ(b.DisplayCaption(), "Open");
}

// Only a left press that is no double click, inside the button (inside the ellipse for the ellipse
// styles), presses it and raises OnMouseDown; a release always raises OnMouseUp.
TEST(QXButton, PressRules) {
    TQXButton b;
    MakeDrawer(b);
    int downs = 0, ups = 0;
    b.OnMouseDown = [&](QMouseEvent&) { ++downs; };
    b.OnMouseUp = [&](QMouseEvent&) { ++ups; };
    const QImage closed = Render(b);

    // The centre of the 58 by 50 drawer.
    Send(b, QEvent::MouseButtonPress, QPoint(29, 25), Qt::RightButton);
    EXPECT_FALSE(b.Pressed());
    EXPECT_EQ(Render(b), closed) << "a right press changes no picture";
    Send(b, QEvent::MouseButtonRelease, QPoint(29, 25), Qt::RightButton);
    EXPECT_EQ(downs, 0);
    // A right click raises OnMouseUp but not OnMouseDown.
    EXPECT_EQ(ups, 1);

    Send(b, QEvent::MouseButtonPress, QPoint(29, 25), Qt::LeftButton);
    EXPECT_TRUE(b.Pressed());
    EXPECT_EQ(downs, 1);
    // Pressed, the drawer style shows BitMapDown, the open drawer.
    EXPECT_NE(Render(b), closed) << "pressed, the drawer opens";
    Send(b, QEvent::MouseButtonRelease, QPoint(29, 25), Qt::LeftButton);
    EXPECT_FALSE(b.Pressed());
    EXPECT_EQ(Render(b), closed);
    EXPECT_EQ(ups, 2);

    Send(b, QEvent::MouseButtonDblClick, QPoint(29, 25), Qt::LeftButton);
    EXPECT_FALSE(b.Pressed()) << "a double click presses nothing";
    // The double click is remembered even though it presses nothing.
    EXPECT_TRUE(b.LastPressWasDouble());

    TQXButton e;
    e.resize(60, 60);
    e.SetBtnStyle(qx3DEllipse);
    int eDowns = 0;
    e.OnMouseDown = [&](QMouseEvent&) { ++eDowns; };
    // Point (2,2) of a 60 by 60 button lies outside its inscribed ellipse; the centre lies inside.
    Send(e, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
    EXPECT_FALSE(e.Pressed()) << "a corner lies outside the ellipse";
    EXPECT_EQ(eDowns, 0);
    Send(e, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton);
    Send(e, QEvent::MouseButtonPress, QPoint(30, 30), Qt::LeftButton);
    EXPECT_TRUE(e.Pressed());
    EXPECT_EQ(eDowns, 1);
}

// The drawer bar marks its current drawer with a 1-pixel red outline; width 0 draws none whatever
// the colour says.
TEST(QXButton, OutlineFollowsThePenWidth) {
    TQXButton b;
    MakeDrawer(b);
    const QRgb red = qRgb(255, 0, 0);
    auto frame = [&](const QImage& img) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, 0) == red) + (img.pixel(x, img.height() - 1) == red);
        for (int y = 1; y < img.height() - 1; ++y)
            n += (img.pixel(0, y) == red) + (img.pixel(img.width() - 1, y) == red);
        return n;
    };
    // Border pixels of a 58 by 50 image: the top and bottom rows give 58 each, and the side
    // columns without those rows give 48 each, 212 in all.
    const int edge = 2 * 58 + 2 * 48;
    EXPECT_EQ(frame(Render(b)), 0);
    b.SetPenWidth(1);
    const QImage marked = Render(b);
    EXPECT_EQ(frame(marked), edge);
    // The pixel just inside the corner is not red, so the frame is one pixel wide.
    EXPECT_NE(marked.pixel(1, 1), red) << "the frame is one pixel wide";
}

TEST(QXButton, PatternFillsWithColor2AndTransparentLetsTheBackgroundThrough) {
    TQXButton b;
    b.resize(40, 40);
    b.SetBtnStyle(qxRectangle);
    b.SetPenWidth(0);
    b.SetColor(QColor(0, 0, 255));
    b.SetColor2(QColor(0, 255, 0));
    b.SetPattern(2); // a line every fourth row
    QImage img = Render(b);
    // Row 8 keeps Color, and row 9 carries a pattern line in Color2.
    EXPECT_EQ(img.pixel(10, 8), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(10, 9), qRgb(0, 255, 0));
    // Transparent shows the background where the pattern would draw Color2; Color still fills the
    // rest.
    b.SetTransparent(true);
    img = Render(b, QColor(200, 10, 10));
    EXPECT_EQ(img.pixel(10, 8), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(10, 9), qRgb(200, 10, 10));
    // Pattern 7 leaves row 9 showing the background too.
    b.SetPattern(7);
    img = Render(b, QColor(200, 10, 10));
    EXPECT_EQ(img.pixel(10, 9), qRgb(200, 10, 10)) << "pattern 7 fills nothing";
}

TEST(QXButton, IconFromAFileAndBesideTheCaption) {
    QTemporaryDir dir;
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 255));
    const QString png = dir.filePath("first.png");
    ASSERT_TRUE(picture.save(png));
    TQXButton b;
    b.resize(100, 40);
    b.SetBtnStyle(qxRectangle);
    b.SetColor(Qt::white);
    // A picture path loads the icon and turns ShowIcon on.
    b.SetAniIcon(png);
    EXPECT_TRUE(b.ShowIcon());
    ASSERT_FALSE(b.Icon().isNull());
    const QRect icon = BoxOf(Render(b), [](QRgb c) { return c == qRgb(255, 0, 255); });
    // The default 1-pixel outline plus 6 pixels puts the icon's first column at x = 7. The icon is
    // also vertically centred on the 40-pixel height.
    EXPECT_EQ(icon.left(), 1 + 6) << "6 pixels from the inner left edge";
    EXPECT_NEAR(icon.center().y(), 20, 1);

    TQXButton ani;
    // An .ani path turns ShowIcon on but leaves Icon null.
    ani.SetAniIcon(dir.filePath("moving.ani"));
    EXPECT_TRUE(ani.ShowIcon());
    EXPECT_TRUE(ani.Icon().isNull()) << "animated cursors are not loaded";
}

TEST(QXButton, DrawerPicturesShowAClosedAndAnOpenDrawer) {
    const QPixmap open = CabinetPicture("FileOpen"), closed = CabinetPicture("FileClose");
    ASSERT_EQ(open.size(), QSize(58, 50));
    ASSERT_EQ(closed.size(), QSize(58, 50));
    EXPECT_NE(open.toImage(), closed.toImage());
    // An unknown picture name gives a null pixmap.
    EXPECT_TRUE(CabinetPicture("Other").isNull());
    if (const char* folder = std::getenv("THISTLE_SHOTS")) {
        // Both pictures side by side, scaled three times and 10 pixels apart.
        QImage both(2 * 58 * 3 + 10, 50 * 3, QImage::Format_ARGB32);
        both.fill(QColor(0xC0, 0xC0, 0xC0));
        QPainter p(&both);
        p.drawPixmap(QRect(0, 0, 58 * 3, 50 * 3), closed);
        p.drawPixmap(QRect(58 * 3 + 10, 0, 58 * 3, 50 * 3), open);
        p.end();
        EXPECT_TRUE(both.save(QString::fromLocal8Bit(folder) + "/drawer-pictures.png"));
    }
}
