// The drawer bar: set-up mode, the drawer tools, dragging, the move pad, the splitter, and opening a
// drawer.
#include "Drawers.h"

#include "Art.h"
#include "ErrorReport.h"
#include "FileOps.h"
#include "Guard.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "QXButton.h"
#include "QXSpeedButton.h"
#include "SetSpecial.h"
#include "Special.h"
#include "VelGraphic.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

// Only the left and top edges are checked: a place past the right or bottom is accepted, and
// FitSurface then grows the surface so the drawer stays reachable by scrolling.
bool DrawerPlaceAllowed(QPoint topLeft) {
    return topLeft.x() >= 0 && topLeft.y() >= 0;
}

namespace {

// Each tool is a flat 26 by 24 button that never takes keyboard focus, so clicking a tool leaves
// focus where it was.
QToolButton* Tool(QWidget* parent, const char* name, const QString& text, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(QString::fromLatin1(hint));
    b->setAutoRaise(true);
    b->setFixedSize(26, 24);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TDrawerBar::TDrawerBar(TMainForm& form, QWidget* setupPanel, QHBoxLayout* body)
    : QObject(&form), form_(form) {
    // The tool strip starts hidden and is shown only in set-up mode; it goes first in the set-up
    // panel only when that panel's layout is a box layout.
    Panel2 = new QWidget(setupPanel);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* grid = new QHBoxLayout(Panel2);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    SpeedButton6 = Tool(Panel2, "SpeedButton6", QStringLiteral("+"), "Add another file cabinet drawer");
    DelCabBtn = Tool(Panel2, "DelCabBtn", QStringLiteral("\u2212"), "Remove selected file cabinet drawer");
    CabBackBtn = Tool(Panel2, "CabBackBtn", QStringLiteral("Back"),
                      "Set file cabinet drawer behind all other drawers");
    CabFrontBtn = Tool(Panel2, "CabFrontBtn", QStringLiteral("Front"),
                       "Set file cabinet drawer in front of all other drawers");
    EditCabBtn = Tool(Panel2, "EditCabBtn", QStringLiteral("Edit"), "Edit selected file cabinet");
    // The three word-labelled tools are widened to 38 while keeping the height of 24.
    for (QToolButton* b : {CabBackBtn, CabFrontBtn, EditCabBtn})
        b->setFixedWidth(38);
    QXStar1 = new TQXStar(Panel2);
    QXStar1->setObjectName(QStringLiteral("QXStar1"));
    QXStar1->SetCaption(QStringLiteral("Move selected file Cabinet"));
    QXStar1->setFixedSize(44, 44);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton6, DelCabBtn, CabBackBtn, CabFrontBtn,
                                                      EditCabBtn, QXStar1})
        grid->addWidget(w);
    Panel2->hide();
    if (auto* l = qobject_cast<QBoxLayout*>(setupPanel->layout())) l->insertWidget(0, Panel2);

    // The splitter is a 4-pixel red strip placed in `body` just before FilePanel; its mouse events
    // reach SplitterEvent through this object's event filter.
    Panel3 = new QWidget(form.centralWidget());
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedWidth(4);
    Panel3->setAutoFillBackground(true);
    QPalette red = Panel3->palette();
    red.setColor(QPalette::Window, QColor(255, 0, 0));
    Panel3->setPalette(red);
    Panel3->setCursor(Qt::SizeHorCursor);
    Panel3->hide();
    Panel3->installEventFilter(this);
    body->insertWidget(body->indexOf(form.FilePanel), Panel3);

    // The scroll box does not size the surface: drawers are placed with absolute moves, and
    // FitSurface alone sets its size, again whenever the viewport is resized.
    Surface = new QWidget;
    Surface->setObjectName(QStringLiteral("DrawerSurface"));
    Surface->setAutoFillBackground(false);
    form.ScrollBox1->setWidgetResizable(false);
    form.ScrollBox1->setWidget(Surface);
    form.ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Surface->installEventFilter(this);
    viewport_ = form.ScrollBox1->viewport();
    viewport_->installEventFilter(this);
    // The outline is a child of the surface, so its geometry uses the same coordinates as a drawer
    // record's Left and Top.
    outline_ = new QRubberBand(QRubberBand::Rectangle, Surface);
    moveTimer_ = new QTimer(this);
    moveTimer_->setInterval(100);

    auto guard = [](auto fn) { return [fn] { GuardHandler(fn); }; };
    connect(SpeedButton6, &QToolButton::clicked, this, guard([this] { SpeedButton6Click(); }));
    connect(DelCabBtn, &QToolButton::clicked, this, guard([this] { DelCabBtnClick(); }));
    connect(CabBackBtn, &QToolButton::clicked, this, guard([this] { CabBackBtnClick(); }));
    connect(CabFrontBtn, &QToolButton::clicked, this, guard([this] { CabFrontBtnClick(); }));
    connect(EditCabBtn, &QToolButton::clicked, this, guard([this] { EditCabBtnClick(); }));
    connect(moveTimer_, &QTimer::timeout, this, guard([this] { MoveStep(); }));
    // A left press with a drawer selected resets both speeds and starts the 100 ms timer. Each
    // tick adds one to the speed, so three ticks to the left move the drawer 1 + 2 + 3 = 6 pixels.
    QXStar1->OnMouseDown = [this](QMouseEvent& e) {
        if (e.button() != Qt::LeftButton || !selected_) return;
        speedX_ = speedY_ = 0;
        moveTimer_->start();
    };
    QXStar1->OnMouseUp = [this](QMouseEvent&) {
        speedX_ = speedY_ = 0;
        moveTimer_->stop();
    };
    // Nothing is selected yet, so every drawer tool starts disabled.
    ToolsRule();
}

// ---------------------------------------------------------------- drawers and their buttons

TQXButton* TDrawerBar::Button(const TDrawer& drawer) const {
    // The static_cast relies on every button being a TQXButton, which is how Rebuild creates them.
    return static_cast<TQXButton*>(drawer.Button.get());
}

// Finds the drawer by comparing the owned button pointers; returns -1 when no drawer holds
// `button`.
int TDrawerBar::IndexOf(const TQXButton* button) const {
    for (size_t i = 0; i < form_.DrawerList.size(); ++i)
        if (form_.DrawerList[i].Button.get() == button) return static_cast<int>(i);
    return -1;
}

int TDrawerBar::SelectedIndex() const {
    return IndexOf(selected_);
}

// Face 0 gives the clear style and 1 the bordered style; any other value, such as the default 29,
// gives the bitmap style.
void TDrawerBar::ShowRecord(TDrawer& d) {
    TQXButton* b = Button(d);
    b->SetCaption(QString::fromStdString(d.Record.Caption));
    b->SetBtnStyle(d.Record.Face == 0 ? qxClear : d.Record.Face == 1 ? qx3DBorder : qxBitMap);
    b->move(d.Record.Left, d.Record.Top);
    b->setAccessibleName(QString::fromStdString(d.Record.Caption));
}

// A pen width of 0 draws no outline; Mark switches it to 1, so the red pen appears only as the
// selection mark.
void DecorateDrawerButton(TQXButton& b) {
    b.resize(kDrawerWidth, kDrawerHeight);
    b.SetColor(QColor(0xC0, 0xC0, 0xC0));
    b.SetBitMapDown(CabinetPicture(QStringLiteral("FileOpen")));
    b.SetBitMapUp(CabinetPicture(QStringLiteral("FileClose")));
    b.SetPenWidth(0);
    b.SetPenColor(QColor(255, 0, 0));
    b.SetTextAlign(qxCenter);
}

void TDrawerBar::Wire(TQXButton* b) {
    b->OnMouseDown = [this, b](QMouseEvent& e) { GuardHandler([&] { DrawerMouseDown(b, e); }); };
    b->OnMouseMove = [this, b](QMouseEvent& e) { GuardHandler([&] { DrawerMouseMove(b, e); }); };
    b->OnMouseUp = [this, b](QMouseEvent& e) { GuardHandler([&] { DrawerMouseUp(b, e); }); };
}

// Only drawers without a button get one, so existing buttons survive a second call. Font, stacking
// and surface size are then reapplied to all drawers.
void TDrawerBar::Rebuild() {
    for (TDrawer& d : form_.DrawerList) {
        if (d.Button) continue;
        auto* b = new TQXButton(Surface);
        b->setObjectName(QStringLiteral("Drawer"));
        DecorateDrawerButton(*b);
        d.Button.reset(b);
        ShowRecord(d);
        Wire(b);
        b->show();
    }
    ApplyFont();
    Restack();
    FitSurface();
}

void TDrawerBar::ApplyFont() {
    QFont f = Surface->font();
    f.setFamily(QString::fromStdString(form_.Settings.CabFontName));
    // A size of 0 or less keeps the surface font's own point size.
    if (form_.Settings.CabFontSize > 0) f.setPointSize(form_.Settings.CabFontSize);
    for (TDrawer& d : form_.DrawerList)
        if (d.Button) Button(d)->SetFont(f);
}

void TDrawerBar::Restack() {
    // The list is the stacking order, back-most first: raising each in turn leaves the last on top.
    for (TDrawer& d : form_.DrawerList)
        if (d.Button) d.Button->raise();
    // The outline is raised last so it stays above every drawer while one is dragged.
    outline_->raise();
}

// The surface is at least the viewport's size and reaches the bottom-right corner of the farthest
// drawer. For example, a drawer at Left 80 with width 58 has right() 137, so the surface becomes
// at least 138 wide.
void TDrawerBar::FitSurface() {
    QSize size = form_.ScrollBox1->viewport()->size();
    for (const TDrawer& d : form_.DrawerList)
        if (d.Button)
            size =
                size.expandedTo(QSize(d.Button->geometry().right() + 1, d.Button->geometry().bottom() + 1));
    Surface->resize(size);
}

void TDrawerBar::Mark(bool on) {
    if (selected_) selected_->SetPenWidth(on ? 1 : 0);
}

void TDrawerBar::ToolsRule() {
    const bool any = selected_ != nullptr;
    for (QWidget* w :
         std::initializer_list<QWidget*>{EditCabBtn, CabFrontBtn, CabBackBtn, DelCabBtn, QXStar1})
        w->setEnabled(any);
}

// The old mark is cleared before selected_ is replaced; an index outside the list leaves nothing
// selected.
void TDrawerBar::Select(int index) {
    Mark(false);
    selected_ = index >= 0 && index < static_cast<int>(form_.DrawerList.size())
                    ? Button(form_.DrawerList[static_cast<size_t>(index)])
                    : nullptr;
    Mark(true);
    ToolsRule();
}

// ---------------------------------------------------------------- the tools

void TDrawerBar::EditBtnClick() {
    // Without AllowSetup the Setup button does nothing. Leaving set-up mode keeps the selection
    // but hides its mark, and entering it shows the mark again.
    if (!form_.Policy.AllowSetup) return;
    setupMode_ = !setupMode_;
    if (!setupMode_)
        Mark(false); // the selection stays, its mark goes
    else
        Mark(true);
    Panel2->setVisible(setupMode_);
    form_.EditBtn->setText(setupMode_ ? QStringLiteral("Done") : QStringLiteral("Setup"));
    Panel3->setVisible(setupMode_);
}

void TDrawerBar::SpeedButton6Click() {
    if (!setupMode_) return;
    // A new drawer: at the top left, no caption, showing Control Panel, barring nothing.
    TDrawerRecord r = DefaultControlDrawer();
    r.Top = 0;
    r.Caption.clear();
    // Appending makes the new drawer the front-most. selected_ points at a button rather than a
    // list entry, so a reallocation of the list leaves it valid.
    form_.DrawerList.push_back(TDrawer{r, nullptr});
    Rebuild();
    Select(static_cast<int>(form_.DrawerList.size()) - 1);
}

void TDrawerBar::DelCabBtnClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    // selected_ is cleared before the erase destroys the button it points to.
    selected_ = nullptr;
    form_.DrawerList.erase(form_.DrawerList.begin() + i);
    ToolsRule();
    FitSurface();
}

void TDrawerBar::CabFrontBtnClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    auto& list = form_.DrawerList;
    // The selected drawer moves to the end, the front-most position: [A,B,C,D] with i = 1 becomes
    // [A,C,D,B].
    std::rotate(list.begin() + i, list.begin() + i + 1, list.end());
    Restack();
}

void TDrawerBar::CabBackBtnClick() {
    const int i = SelectedIndex();
    if (i < 0) return;
    auto& list = form_.DrawerList;
    // The selected drawer moves to the start, the back-most position: [A,B,C,D] with i = 2 becomes
    // [C,A,B,D].
    std::rotate(list.begin(), list.begin() + i, list.begin() + i + 1);
    Restack();
}

void TDrawerBar::EditCabBtnClick() {
    const int i = SelectedIndex();
    if (i >= 0) EditDrawer(i);
}

bool TDrawerBar::EditDrawer(int index) {
    if (index < 0 || index >= static_cast<int>(form_.DrawerList.size())) return false;
    TDrawer& d = form_.DrawerList[static_cast<size_t>(index)];
    TSetSpecialForm dialog(&form_);
    dialog.LoadFrom(d.Record);
    // The record is changed only when the dialog is accepted; ShowRecord then reapplies the
    // caption, style and place.
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    dialog.StoreTo(d.Record);
    ShowRecord(d);
    return true;
}

void TDrawerBar::SurfaceClicked() {
    Mark(false);
    selected_ = nullptr;
    ToolsRule();
}

// ---------------------------------------------------------------- dragging

void TDrawerBar::DrawerMouseDown(TQXButton* b, QMouseEvent& e) {
    // Outside set-up mode the press does nothing here, since a drawer opens on release. The global
    // press point and the drawer's place are kept because the button itself stays put while only
    // the outline moves.
    if (!setupMode_) return;
    Mark(false);
    dragging_ = true;
    downPoint_ = e.globalPosition().toPoint();
    origin_ = b->pos();
    outline_->hide();
}

void TDrawerBar::DrawerMouseMove(TQXButton* b, QMouseEvent& e) {
    if (!dragging_ || !setupMode_) return;
    // For example, with origin (10,20), a press at global (500,300) and the mouse now at
    // (470,340), the place is (-20,60). That place is refused, so the outline is hidden.
    const QPoint at = origin_ + (e.globalPosition().toPoint() - downPoint_);
    if (DrawerPlaceAllowed(at)) {
        outline_->setGeometry(QRect(at, b->size()));
        outline_->show();
        outline_->raise();
    } else {
        outline_->hide();
    }
}

void TDrawerBar::DrawerMouseUp(TQXButton* b, QMouseEvent& e) {
    const int index = IndexOf(b);
    // The destructor runs on every return path below, ending the drag, hiding the outline and
    // repainting every drawer.
    struct TAfter {
        TDrawerBar& bar;
        ~TAfter() {
            bar.dragging_ = false;
            bar.outline_->hide();
            for (TDrawer& d : bar.form_.DrawerList)
                if (d.Button) d.Button->update();
        }
    } after{*this};
    if (!setupMode_) {
        // A drawer opens only when the release is inside it and LastPressWasDouble is false.
        if (b->rect().contains(e.position().toPoint()) && !b->LastPressWasDouble()) OpenDrawer(index);
        return;
    }
    if (e.button() == Qt::RightButton) {
        EditDrawer(index);
        return;
    }
    // The outline is visible only after a move to an allowed place, so a plain click leaves the
    // drawer where it was and only selects it.
    if (outline_->isVisible()) {
        TDrawerRecord& r = form_.DrawerList[static_cast<size_t>(index)].Record;
        r.Left = outline_->x();
        r.Top = outline_->y();
        b->move(r.Left, r.Top);
        FitSurface();
    }
    Select(index);
}

// ---------------------------------------------------------------- the move pad

void TDrawerBar::MoveStep() {
    const int i = SelectedIndex();
    // The timer stops itself once the selection is gone or the pad is no longer pressed, even if
    // no mouse-up arrived.
    if (i < 0 || !QXStar1->IsPressed()) {
        moveTimer_->stop();
        speedX_ = speedY_ = 0;
        return;
    }
    switch (QXStar1->Direction()) {
    case TQXStar::sdLeft:
        --speedX_;
        break;
    case TQXStar::sdRight:
        ++speedX_;
        break;
    case TQXStar::sdUp:
        --speedY_;
        break;
    case TQXStar::sdDown:
        ++speedY_;
        break;
    // Any other direction leaves both speeds as they are, so the drawer keeps moving at its
    // current speed.
    default:
        break;
    }
    TDrawerRecord& r = form_.DrawerList[static_cast<size_t>(i)].Record;
    // A drawer never leaves the bar's surface on its left or top, where it could not be reached.
    r.Left = std::max(0, r.Left + speedX_);
    r.Top = std::max(0, r.Top + speedY_);
    selected_->move(r.Left, r.Top);
    FitSurface();
}

// ---------------------------------------------------------------- the splitter and the surface

bool TDrawerBar::SplitterEvent(QEvent* e) {
    auto mouse = [e] { return static_cast<QMouseEvent*>(e); };
    QWidget* central = form_.centralWidget();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (mouse()->button() != Qt::LeftButton) return false;
        splitDrag_ = true;
        // The line marker is created once, the first time, and reused for later drags.
        if (!splitLine_) splitLine_ = new QRubberBand(QRubberBand::Line, central);
        splitLine_->setGeometry(Panel3->x(), Panel3->y(), 5, Panel3->height());
        splitLine_->show();
        return true;
    case QEvent::MouseMove:
        if (!splitDrag_) return false;
        {
            const int x = Panel3->mapTo(central, mouse()->position().toPoint()).x();
            // Only while the line lies inside the window.
            if (x > 0 && x + 5 < central->width()) splitLine_->move(x, Panel3->y());
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (!splitDrag_) return false;
        splitDrag_ = false;
        splitLine_->hide();
        {
            const int right = form_.FilePanel->geometry().right() + 1;
            // The panel's new width is its right edge minus the line's x minus 6, kept between 8
            // and the window width less 60. For example, a right edge of 800 and the line at 600
            // give a width of 194.
            const int width = std::clamp(right - splitLine_->x() - 6, 8, std::max(8, central->width() - 60));
            form_.FilePanel->setFixedWidth(width);
            FitSurface();
        }
        return true;
    default:
        return false;
    }
}

bool TDrawerBar::eventFilter(QObject* watched, QEvent* e) {
    // Only mouse and resize events are ours: others come also while the main window is taken down.
    const QEvent::Type t = e->type();
    const bool mouse =
        t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease;
    // Only mouse events on the splitter are passed on; every other event on it goes through
    // unhandled.
    if (watched == Panel3) return mouse && SplitterEvent(e);
    if (watched == viewport_ && t == QEvent::Resize) {
        FitSurface();
        // The resize is not consumed, so the viewport still handles it itself.
        return false;
    }
    if (watched == Surface && t == QEvent::MouseButtonPress) {
        GuardHandler([&] { SurfaceClicked(); });
        // A press on the empty surface is consumed here and clears the selection.
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- opening a drawer

void TDrawerBar::OpenDrawer(int index) {
    if (index < 0 || index >= static_cast<int>(form_.DrawerList.size())) return;
    // The record is copied before the window or special folder is opened.
    const TDrawerRecord r = form_.DrawerList[static_cast<size_t>(index)].Record;
    if (!r.OpenAtDirectory) {
        OpenSpecialFolder(form_, r.SpecialFolder);
        return;
    }
    // A drawer whose folder is gone opens nothing: a window elsewhere would not be the drawer's.
    if (r.Directory.empty() || !DirExists(r.Directory)) {
        ShowAlert("File Cabinet", "The folder of this drawer, \"" + r.Directory +
                                      "\", does not exist. Set it up again in the drawer's settings.");
        return;
    }
    TFileWindowPlan plan;
    plan.Directory = r.Directory;
    plan.Mask = r.Mask.empty() ? "*.*" : r.Mask;
    // A drawer's window takes its columns and their widths from the template list TempTree; only
    // the place, mask and bars come from the drawer.
    plan.Details = form_.TempTree->FileDetails();
    for (int c = 0; c < 5; ++c)
        plan.Widths[static_cast<size_t>(c)] = form_.TempTree->FileColumnWidth(c);
    plan.BarDirectories = r.BarDirectories;
    plan.BarDrives = r.BarDrives;
    plan.BarMask = r.BarMask;
    // OpenFileWindow returns null when no window opens, and then nothing is clicked.
    if (TChildForm* child = form_.OpenFileWindow(plan)) child->ViewBtn->click();
}
