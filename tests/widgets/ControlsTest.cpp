// The small controls: pictures are rendered into images and their pixels checked; mouse and drag
// events are sent as the platform would send them.
#include "Balloon.h"
#include "Label3D.h"
#include "QXSpeedButton.h"
#include "VelGraphic.h"
#include "VelListBox.h"
#include "Wait.h"
#include "WaitForm.h"

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Only DrawChildren is passed and not DrawWindowBackground, so the widget's own background is not
// painted. Pixels the widget leaves alone keep the fill colour, which the tests compare against.
QImage Render(QWidget& w, QColor background = Qt::transparent) {
    QImage image(w.size(), QImage::Format_ARGB32);
    image.fill(background);
    w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The bounding box of the pixels of one colour (ignoring antialiased blends).
QRect BoxOf(const QImage& image, QRgb colour) {
    // A union of 1x1 rects. It stays empty when no pixel has exactly that colour, which the
    // callers check.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    return box;
}

// The button that changed is Left for a press or release and none for a move; held is the button
// state after the event. sendEvent delivers the event at once, so the widget's state can be read
// right after.
void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

} // namespace

TEST(Label3D, LightAndShadowCopiesSwapWhenLowered) {
    // Antialiasing is turned off below, so the face and both copies come out in exact colours that
    // BoxOf can find.
    TLabel3D label(QStringLiteral("\u2588")); // a full block: every glyph pixel is solid
    QFont f = label.font();
    f.setPixelSize(20);
    f.setStyleStrategy(QFont::NoAntialias);
    label.setFont(f);
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label.setPalette(pal);
    label.resize(40, 40);
    label.setAlignment(Qt::AlignCenter);
    label.SetOffset(2);

    // Returns how far the white copy's top-left and the black copy's bottom-right sit from the
    // face.
    auto shifts = [&] {
        const QImage img = Render(label);
        const QRect face = BoxOf(img, qRgb(0, 0, 255));
        const QRect white = BoxOf(img, qRgb(255, 255, 255)), black = BoxOf(img, qRgb(0, 0, 0));
        EXPECT_FALSE(face.isEmpty());
        // The face covers the middle of each copy, so only the outer edges are visible.
        return std::make_pair(white.topLeft() - face.topLeft(), black.bottomRight() - face.bottomRight());
    };
    label.SetLabelStyle(lsRaised);
    auto [whiteRaised, blackRaised] = shifts();
    // Raised: white 2 px up-left and black 2 px down-right, matching the SetOffset(2) above.
    EXPECT_EQ(whiteRaised, QPoint(-2, -2));
    EXPECT_EQ(blackRaised, QPoint(2, 2));

    label.SetLabelStyle(lsLowered);
    const QImage img = Render(label);
    const QRect face = BoxOf(img, qRgb(0, 0, 255));
    EXPECT_EQ(BoxOf(img, qRgb(255, 255, 255)).bottomRight() - face.bottomRight(), QPoint(2, 2))
        << "lowered: the white copy goes down-right";
    EXPECT_EQ(BoxOf(img, qRgb(0, 0, 0)).topLeft() - face.topLeft(), QPoint(-2, -2))
        << "lowered: the black copy goes up-left";
}

// The label is 60 px wide, so the move to x = 100 leaves it and the label shows raised. Coming
// back inside lowers it again, and the release raises it and fires OnMouseUp once.
TEST(Label3D, AsButtonFollowsThePressedMouse) {
    TLabel3D label(QStringLiteral("Drawer"));
    label.resize(60, 20);
    int ups = 0;
    label.OnMouseUp = [&](QMouseEvent&) { ++ups; };
    label.SetAsButton(true);
    SendMouse(label, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(label.LabelStyle(), lsLowered);
    SendMouse(label, QEvent::MouseMove, {100, 5}, Qt::LeftButton);
    EXPECT_EQ(label.LabelStyle(), lsRaised);
    SendMouse(label, QEvent::MouseMove, {10, 10}, Qt::LeftButton);
    EXPECT_EQ(label.LabelStyle(), lsLowered);
    SendMouse(label, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
    EXPECT_EQ(label.LabelStyle(), lsRaised);
    EXPECT_EQ(ups, 1);

    // With SetAsButton(false), a press no longer lowers the label, but OnMouseUp still fires,
    // which brings ups to 2.
    label.SetAsButton(false); // a plain label only passes the events on
    SendMouse(label, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    EXPECT_EQ(label.LabelStyle(), lsRaised);
    SendMouse(label, QEvent::MouseButtonRelease, {5, 5}, Qt::NoButton);
    EXPECT_EQ(ups, 2);
}

// The two diagonals of the 65x65 pad cut it into four triangles. (20,10) lies above both diagonals
// and so counts as up, while (10,20) lies below the main diagonal and counts as left.
TEST(QXStar, PressesAreClassifiedByTheDiagonals) {
    const struct {
        QPoint at;
        TQXStar::TDirection dir;
    } cases[] = {
        {{5, 32}, TQXStar::sdLeft},   {{60, 32}, TQXStar::sdRight}, {{32, 4}, TQXStar::sdUp},
        {{32, 60}, TQXStar::sdDown},  {{20, 10}, TQXStar::sdUp},    {{10, 20}, TQXStar::sdLeft},
        {{54, 44}, TQXStar::sdRight}, {{44, 54}, TQXStar::sdDown},
    };
    TQXStar star;
    ASSERT_EQ(star.size(), QSize(65, 65));
    EXPECT_EQ(star.Direction(), TQXStar::sdNone);
    int downs = 0;
    star.OnMouseDown = [&](QMouseEvent&) {
        ++downs;
        EXPECT_TRUE(star.IsPressed()) << "the direction is readable while the button is held";
    };
    for (const auto& c : cases) {
        SendMouse(star, QEvent::MouseButtonPress, c.at, Qt::LeftButton);
        EXPECT_EQ(star.Direction(), c.dir) << c.at.x() << "," << c.at.y();
        SendMouse(star, QEvent::MouseButtonRelease, c.at, Qt::NoButton);
        EXPECT_FALSE(star.IsPressed());
        EXPECT_EQ(star.Direction(), c.dir) << "the recorded direction stays after the release";
    }
    EXPECT_EQ(downs, int(std::size(cases)));
    // A wide pad splits by its own diagonals, not by a square's.
    EXPECT_EQ(TQXStar::DirectionAt({30, 5}, {100, 20}), TQXStar::sdUp);
    EXPECT_EQ(TQXStar::DirectionAt({10, 10}, {100, 20}), TQXStar::sdLeft);
}

// The middle (32,32) is 0x80 grey only while the pad is pressed, and the corner at (2,60) shows
// the silver face.
TEST(QXStar, PressedPadShowsTheGreyMiddle) {
    TQXStar star;
    const QImage up = Render(star);
    SendMouse(star, QEvent::MouseButtonPress, {32, 4}, Qt::LeftButton);
    const QImage down = Render(star);
    SendMouse(star, QEvent::MouseButtonRelease, {32, 4}, Qt::NoButton);
    EXPECT_EQ(down.pixel(32, 32), qRgb(0x80, 0x80, 0x80));
    EXPECT_NE(up.pixel(32, 32), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(up.pixel(2, 60), qRgb(0xC0, 0xC0, 0xC0)) << "silver face";
    // After the release, a new render must equal the unpressed one pixel for pixel.
    EXPECT_EQ(Render(star), up) << "a release repaints the pad unpressed";
}

TEST(VelImage, TileStretchCentreAndTransparency) {
    // A 2x2 picture: red, green / blue, and white at the bottom left (the transparent colour).
    QImage src(2, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(255, 0, 0));
    src.setPixel(1, 0, qRgb(0, 255, 0));
    src.setPixel(0, 1, qRgb(255, 255, 255));
    src.setPixel(1, 1, qRgb(0, 0, 255));
    TVelImage image;
    image.resize(6, 6);
    const QRgb grey = qRgb(9, 9, 9);
    // Rendering on grey shows which pixels the image leaves unpainted.
    auto draw = [&] { return Render(image, QColor(grey)); };

    EXPECT_EQ(draw().pixel(0, 0), grey) << "nothing without a picture";
    image.SetPicture(QPixmap::fromImage(src));
    QImage out = draw();
    EXPECT_EQ(out.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(2, 2), grey) << "plain: top left only";

    // Tiling repeats the picture every 2 px, so (4,4) copies (0,0), which is red, and (5,3) copies
    // (1,1), which is blue.
    image.SetTile(true);
    out = draw();
    EXPECT_EQ(out.pixel(4, 4), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(5, 3), qRgb(0, 0, 255));
    image.SetTile(false);

    // Stretching scales 2x2 to 6x6, 3 px per source pixel: (2,2) comes from (0,0) and (5,5) from
    // (1,1).
    image.SetStretch(true);
    out = draw();
    EXPECT_EQ(out.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(5, 5), qRgb(0, 0, 255));
    image.SetStretch(false);

    // Centring places the picture at ((6-2)/2, (6-2)/2), which is (2,2), so (1,1) stays grey.
    image.SetCenter(true);
    out = draw();
    EXPECT_EQ(out.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(out.pixel(1, 1), grey);

    image.SetTransparent(true);
    out = draw();
    // The white source pixel lands at (2,3) when centred.
    EXPECT_EQ(out.pixel(2, 3), grey) << "the bottom-left colour is left out";
    EXPECT_EQ(out.pixel(3, 3), qRgb(0, 0, 255));

    // AutoSize shrinks the widget to the picture's own 2x2 size.
    image.SetAutoSize(true);
    EXPECT_EQ(image.size(), QSize(2, 2));
}

TEST(Balloon, StemSideAndAccelerator) {
    TBalloon balloon;
    EXPECT_EQ(balloon.size(), QSize(65, 17));
    balloon.resize(120, 60);
    balloon.SetCaption("Hi");
    const QRgb paper = balloon.BackgroundColor.rgb();
    const struct {
        TStemPos pos;
        QPoint stemInside, stemOutside;
    } stems[] = {
        {spLeft, {9, 30}, {9, 20}},
        {spRight, {110, 30}, {110, 20}},
        {spTop, {60, 9}, {48, 9}},
        {spBottom, {60, 50}, {48, 50}},
    };
    // Rendered on red, any pixel equal to the paper colour was painted by the balloon. Each probe
    // inside the stem must be paper, the point beside it must not be, and the centre (60,30) is
    // always paper.
    for (const auto& s : stems) {
        balloon.StemPos = s.pos;
        const QImage img = Render(balloon, Qt::red);
        EXPECT_EQ(img.pixel(s.stemInside), paper) << "stem " << s.pos;
        EXPECT_NE(img.pixel(s.stemOutside), paper) << "beside the stem " << s.pos;
        EXPECT_EQ(img.pixel(60, 30), paper);
    }

    QWidget window;
    auto* b = new TBalloon(&window);
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    b->SetCaption("&Name");
    b->SetFocusControl(edit);
    other->setFocus();
    window.show();
    // Key clicks only reach the focus logic once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    // With ShowAccelChar off, Alt+N leaves the focus on other. Once it is on, the "&N" in the
    // caption moves the focus to the control given by SetFocusControl.
    EXPECT_EQ(QApplication::focusWidget(), other) << "without ShowAccelChar \"&\" is no accelerator";
    b->SetShowAccelChar(true);
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(VelListBox, ItemHeightsAndOwnerDrawing) {
    TVelListBox list;
    // For each font size, the item height is at least 18, even, and at least the font's line
    // height.
    for (int px : {8, 15, 17, 24, 31}) {
        QFont f = list.font();
        f.setPixelSize(px);
        list.setFont(f);
        const int h = list.ItemHeight();
        EXPECT_GE(h, 18);
        EXPECT_EQ(h % 2, 0);
        EXPECT_GE(h, list.fontMetrics().height());
    }
    list.addItems({"one", "two", "three"});
    list.resize(120, 150);
    EXPECT_EQ(list.visualItemRect(list.item(1)).height(), list.ItemHeight());

    std::vector<std::pair<int, bool>> drawn;
    list.SetExtendedDraw(true);
    // With extended draw on, each painted row is reported to OnDrawItem with its index and whether
    // it is selected. Only the current row, 1, counts as selected.
    list.OnDrawItem = [&](QPainter&, int index, const QRect&, bool selected) {
        drawn.push_back({index, selected});
    };
    list.setCurrentRow(1);
    list.show();
    Render(list);
    ASSERT_GE(drawn.size(), 3u);
    for (auto [index, selected] : drawn)
        EXPECT_EQ(selected, index == 1) << index;
    drawn.clear();
    // With ShowSelection off, no row is reported as selected, although the current row is still 1.
    list.SetShowSelection(false);
    Render(list);
    for (auto [index, selected] : drawn)
        EXPECT_FALSE(selected) << index;
    list.hide();
}

TEST(QXSpeedButton, TakesDropsWhenItsDragOverAccepts) {
    TQXSpeedButton button;
    button.resize(40, 24);
    QMimeData data;
    data.setData(kControlDragMime, "Drawer1");
    int dropped = 0;
    // The enter event is accepted only if OnDragOver sets accept, and here that needs the
    // kControlDragMime format.
    button.Drag.OnDragOver = [](QDragMoveEvent& e, bool& accept) {
        accept = e.mimeData()->hasFormat(kControlDragMime);
    };
    button.Drag.OnDragDrop = [&](QDropEvent& e) {
        EXPECT_EQ(e.mimeData()->data(kControlDragMime), "Drawer1");
        ++dropped;
    };
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &drop);
    EXPECT_EQ(dropped, 1);

    QMimeData text;
    text.setText("plain");
    // Plain text lacks that format, so OnDragOver refuses it and the enter event is not accepted.
    QDragEnterEvent refused(QPoint(5, 5), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(WaitForm, TheSecondImageBlinksWhileShown) {
    TWaitForm wait;
    EXPECT_EQ(wait.windowTitle(), "Split Files");
    EXPECT_TRUE(wait.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(wait.Interval(), 1000);
    EXPECT_EQ(wait.Label1->text(), "Please Wait - Splitting files in Progress");
    // A 20 ms interval lets the blink be seen well inside the 2 s waits below.
    wait.SetInterval(20);
    wait.show();
    const bool first = wait.Image2->isVisible();
    // Image2 must change its visibility and then change back, which is one full blink; Image1
    // stays shown throughout.
    ASSERT_TRUE(WaitFor([&] { return wait.Image2->isVisible() != first; }, 2000));
    ASSERT_TRUE(WaitFor([&] { return wait.Image2->isVisible() == first; }, 2000));
    EXPECT_TRUE(wait.Image1->isVisible());
    wait.hide();
    // Hiding the form stops Timer1, so the blinking ends.
    EXPECT_FALSE(wait.Timer1.isActive());
}
