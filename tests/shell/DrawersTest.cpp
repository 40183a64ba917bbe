// The drawer bar through the real main window: the first run's drawers, set-up mode and its tools,
// dragging, the drawer dialog, persistence, and what a click on a drawer opens.
#include "Drawers.h"

#include "DialogScript.h"
#include "Dirsel.h"
#include "Main.h"
#include "QXButton.h"
#include "QXSpeedButton.h"
#include "Registry.h"
#include "SetSpecial.h"
#include "Special.h"
#include "VelGraphic.h"
#include "Wait.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Builds one mouse event at the widget-local point `at`, with the global position mapped from it,
// and delivers it with QApplication::sendEvent, so the widget's handler has already run when Send
// returns. On a release the held-buttons set is empty because the button is no longer down; for a
// press, move or double click it holds only `button`.
void Send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                  Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// A press and a release at the same point (29, 25) with no move between them, so a drag handler
// sees no displacement. The point lies inside a drawer button, which the first-run test expects to
// be 58 by 50.
void Click(QWidget& w, Qt::MouseButton button = Qt::LeftButton) {
    Send(w, QEvent::MouseButtonPress, QPoint(29, 25), button);
    Send(w, QEvent::MouseButtonRelease, QPoint(29, 25), button);
}

// Each test gets a fresh main window that keeps its settings in the registry store, with C:\DRAWER
// (holding SUB and NOTE.TXT) and C:\OUTSIDE made in the workspace before the window is built.
class DrawersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.MakeDir("C:\\DRAWER\\SUB");
        ws.MakeFile("C:\\DRAWER\\NOTE.TXT", "n");
        ws.MakeDir("C:\\OUTSIDE");
        form = std::make_unique<TMainForm>();
        // The store is set before show(); DrawersPersistExactlyAsSaved sets the same store on its
        // second window so that the drawers written by the closed window are read back.
        form->SetSettingsStore(&RegistrySettingsStore());
        form->resize(800, 600);
        form->show();
        // The tests read DrawerList and the buttons only after FirstShowing() has turned false.
        EXPECT_TRUE(WaitFor([&] { return !form->FirstShowing(); }));
    }
    void TearDown() override { form.reset(); }

    TDrawerBar& Bar() { return *form->DrawerBar; }
    // Maps a position in DrawerList to the bar's button for that drawer; at() throws on a bad
    // index, so a wrong index fails the test instead of reading past the list.
    TQXButton& ButtonOf(size_t i) { return *Bar().Button(form->DrawerList.at(i)); }
    // The captions in DrawerList order, which ToolsKeepTheStackingOrder checks against the
    // stacking order of the buttons, back-most first.
    std::vector<std::string> Captions() {
        std::vector<std::string> c;
        for (const TDrawer& d : form->DrawerList)
            c.push_back(d.Record.Caption);
        return c;
    }
    // A drawer at `dir` with the given bars, made as set-up mode makes one and the dialog fills it.
    size_t AddDrawer(const std::string& caption, const std::string& dir, bool barDirs, bool barDrives,
                     bool barMask) {
        // Set-up mode is entered only if it is not on already, because SpeedButton6Click adds
        // nothing outside it (SetupModeShowsTheToolsAndTheSplitter checks this).
        if (!Bar().SetupMode()) Bar().EditBtnClick();
        Bar().SpeedButton6Click();
        // back() is the drawer just appended; its fields are written straight into the record
        // without going through the drawer dialog.
        TDrawerRecord& r = form->DrawerList.back().Record;
        r.Caption = caption;
        r.Directory = dir;
        r.OpenAtDirectory = true;
        r.BarDirectories = barDirs;
        r.BarDrives = barDrives;
        r.BarMask = barMask;
        // Leaving set-up mode makes a following Click open the drawer instead of selecting it.
        Bar().EditBtnClick();
        // The index of the new drawer, e.g. 2 for the first drawer added to the first-run bar of
        // Control and Printers.
        return form->DrawerList.size() - 1;
    }
    // Returns the file window only when exactly one is open, so a test expecting one window fails
    // on none and on two alike.
    TChildForm* OnlyWindow() {
        auto w = form->FileWindows();
        return w.size() == 1 ? w[0] : nullptr;
    }

    TWorkspace ws;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(DrawersTest, FirstRunShowsTheTwoDefaultDrawers) {
    ASSERT_EQ(Captions(), (std::vector<std::string>{"Control", "Printers"}));
    TQXButton& control = ButtonOf(0);
    TQXButton& printers = ButtonOf(1);
    EXPECT_TRUE(control.isVisible());
    EXPECT_EQ(control.Caption(), "Control");
    // Control sits 45 pixels below Printers; both are 58 by 50.
    EXPECT_EQ(control.geometry(), QRect(0, 45, 58, 50));
    EXPECT_EQ(printers.geometry(), QRect(0, 0, 58, 50));
    EXPECT_EQ(control.BtnStyle(), qxBitMap);
    EXPECT_EQ(control.Pen().width(), 0);
    EXPECT_EQ(control.PenColor(), QColor(255, 0, 0));
    EXPECT_EQ(control.TextAlign(), qxCenter);
    // Panel2 is shown only in set-up mode, as the next test checks.
    EXPECT_FALSE(Bar().Panel2->isVisible());
}

TEST_F(DrawersTest, SetupModeShowsTheToolsAndTheSplitter) {
    EXPECT_EQ(form->EditBtn->text(), "Setup");
    Bar().EditBtnClick();
    EXPECT_TRUE(Bar().SetupMode());
    EXPECT_EQ(form->EditBtn->text(), "Done");
    EXPECT_TRUE(Bar().Panel2->isVisible());
    EXPECT_TRUE(Bar().Panel3->isVisible());
    EXPECT_EQ(Bar().SpeedButton6->toolTip(), "Add another file cabinet drawer");
    EXPECT_FALSE(Bar().DelCabBtn->isEnabled()) << "nothing selected yet";
    // Adding enables the remove tool because the new drawer becomes the selected one.
    Bar().SpeedButton6Click();
    EXPECT_TRUE(Bar().DelCabBtn->isEnabled());
    EXPECT_EQ(ButtonOf(2).Pen().width(), 1) << "the new drawer is selected and marked";
    // The splitter widens the bar by what it is dragged to the left.
    QWidget& splitter = *Bar().Panel3;
    // The splitter is pressed at x 2 and moved to x -38, 40 pixels to the left, so the panel
    // should grow by about 40; the 8 pixels of slack allow for rounding in the resize.
    const int before = form->FilePanel->width();
    Send(splitter, QEvent::MouseButtonPress, QPoint(2, 10), Qt::LeftButton);
    QMouseEvent drag(QEvent::MouseMove, QPointF(-38, 10), splitter.mapToGlobal(QPointF(-38, 10)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&splitter, &drag);
    Send(splitter, QEvent::MouseButtonRelease, QPoint(-38, 10), Qt::LeftButton);
    EXPECT_NEAR(form->FilePanel->width(), before + 40, 8);
    Bar().EditBtnClick();
    EXPECT_EQ(form->EditBtn->text(), "Setup");
    EXPECT_FALSE(Bar().Panel2->isVisible());
    EXPECT_FALSE(Bar().Panel3->isVisible());
    // Leaving set-up mode drops the selection mark (pen width back to 0) but keeps the selected
    // index.
    EXPECT_EQ(ButtonOf(2).Pen().width(), 0) << "the mark goes";
    EXPECT_EQ(Bar().SelectedIndex(), 2) << "the selection stays";
    // Outside set-up mode adding does nothing.
    Bar().SpeedButton6Click();
    // Still three drawers: Control, Printers and the one added in set-up mode.
    EXPECT_EQ(form->DrawerList.size(), 3u);
}

// Add, select, front, back and remove, checked against the stacking order of DrawerList.
TEST_F(DrawersTest, ToolsKeepTheStackingOrder) {
    Bar().EditBtnClick();
    Bar().SpeedButton6Click();
    form->DrawerList.back().Record.Caption = "A";
    // A copy of the new drawer's record, to check its defaults: no folder, no special folder, no
    // bars, mask *.* and face 29.
    const TDrawerRecord added = form->DrawerList.back().Record;
    EXPECT_TRUE(added.Directory.empty());
    EXPECT_FALSE(added.OpenAtDirectory);
    EXPECT_EQ(added.SpecialFolder, 0);
    EXPECT_FALSE(added.BarDirectories || added.BarDrives || added.BarMask);
    EXPECT_EQ(added.Mask, "*.*");
    EXPECT_EQ(added.Face, 29);
    // The new drawer appears at the bar's origin.
    EXPECT_EQ(ButtonOf(2).pos(), QPoint(0, 0));

    // One tool press: `select` is the index to select first (-1 clears the selection), `tool` a
    // TDrawerBar member called through `.*`, and `after` the caption order expected afterwards.
    // E.g. "front" with Control selected in {Control, Printers, A} moves it last, giving
    // {Printers, A, Control}; "back" then with A (index 1) moves it first.
    struct TStep {
        const char* what;
        int select;
        void (TDrawerBar::*tool)();
        std::vector<std::string> after;
    } const steps[] = {
        {"front on the front-most", 2, &TDrawerBar::CabFrontBtnClick, {"Control", "Printers", "A"}},
        {"back on the back-most", 0, &TDrawerBar::CabBackBtnClick, {"Control", "Printers", "A"}},
        {"front", 0, &TDrawerBar::CabFrontBtnClick, {"Printers", "A", "Control"}},
        {"back", 1, &TDrawerBar::CabBackBtnClick, {"A", "Printers", "Control"}},
        {"without selection", -1, &TDrawerBar::CabFrontBtnClick, {"A", "Printers", "Control"}},
        {"remove", 1, &TDrawerBar::DelCabBtnClick, {"A", "Control"}},
    };
    for (const TStep& s : steps) {
        Bar().Select(s.select);
        (Bar().*s.tool)();
        EXPECT_EQ(Captions(), s.after) << s.what;
        // The widgets stack as the list says: the last one is on top.
        const QWidgetList kids = Bar().Surface->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        std::vector<QWidget*> order;
        for (QWidget* k : kids)
            if (qobject_cast<TQXButton*>(k)) order.push_back(k);
        std::vector<QWidget*> expected;
        for (const TDrawer& d : form->DrawerList)
            expected.push_back(d.Button.get());
        EXPECT_EQ(order, expected) << s.what;
    }
    // The remove step leaves nothing selected, so the drawer dialog tool is off.
    EXPECT_EQ(Bar().SelectedIndex(), -1);
    EXPECT_FALSE(Bar().EditCabBtn->isEnabled());
    // Removing index 0 twice takes away A and then Control, the last two drawers.
    Bar().Select(0);
    Bar().DelCabBtnClick();
    Bar().Select(0);
    Bar().DelCabBtnClick();
    EXPECT_TRUE(form->DrawerList.empty()) << "removing the only drawer leaves an empty bar";
    // On an empty bar every tool that works on a selected drawer is disabled, the move pad
    // included.
    for (QWidget* w : std::initializer_list<QWidget*>{Bar().EditCabBtn, Bar().CabFrontBtn, Bar().CabBackBtn,
                                                      Bar().DelCabBtn, Bar().QXStar1})
        EXPECT_FALSE(w->isEnabled());
}

TEST_F(DrawersTest, DraggingPlacesAndSelects) {
    Bar().EditBtnClick();
    // Printers starts at (0, 0), as the first-run test shows.
    TQXButton& printers = ButtonOf(1);
    // Released without a move: stays, selected.
    Click(printers);
    EXPECT_EQ(printers.pos(), QPoint(0, 0));
    EXPECT_EQ(Bar().SelectedIndex(), 1);
    EXPECT_EQ(printers.Pen().width(), 1);
    // Moved by (3, 120): placed there.
    Send(printers, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    EXPECT_EQ(printers.Pen().width(), 0) << "the mark goes while dragging";
    QMouseEvent move(QEvent::MouseMove, QPointF(13, 130), printers.mapToGlobal(QPointF(13, 130)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&printers, &move);
    Send(printers, QEvent::MouseButtonRelease, QPoint(13, 130), Qt::LeftButton);
    EXPECT_EQ(printers.pos(), QPoint(3, 120));
    EXPECT_EQ(form->DrawerList[1].Record.Left, 3);
    EXPECT_EQ(form->DrawerList[1].Record.Top, 120);
    // Above the bar's top: the outline is not there, the drawer stays.
    Send(printers, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    QMouseEvent up(QEvent::MouseMove, QPointF(10, -200), printers.mapToGlobal(QPointF(10, -200)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&printers, &up);
    Send(printers, QEvent::MouseButtonRelease, QPoint(10, -200), Qt::LeftButton);
    EXPECT_EQ(printers.pos(), QPoint(3, 120));
    // A click on the empty bar selects nothing.
    Send(*Bar().Surface, QEvent::MouseButtonPress, QPoint(40, 400), Qt::LeftButton);
    EXPECT_EQ(Bar().SelectedIndex(), -1);
    EXPECT_EQ(printers.Pen().width(), 0);
}

TEST_F(DrawersTest, MovePadAcceleratesTheSelectedDrawer) {
    Bar().EditBtnClick();
    Bar().Select(1);
    TQXStar& pad = *Bar().QXStar1;
    // Four pixels inside the pad's right edge at half its height, i.e. on the right arm.
    const QPoint right(pad.width() - 4, pad.height() / 2);
    Send(pad, QEvent::MouseButtonPress, right, Qt::LeftButton);
    // Held down, the pad moves the drawer by growing steps; Left reaching 6 = 1 + 2 + 3 means at
    // least three steps have run.
    ASSERT_TRUE(WaitFor([&] { return form->DrawerList[1].Record.Left >= 1 + 2 + 3; }));
    Send(pad, QEvent::MouseButtonRelease, right, Qt::LeftButton);
    const int left = form->DrawerList[1].Record.Left;
    // The release may land one or two steps later, so 10 (one more step of 4) and 15 (another of
    // 5) are accepted as well.
    EXPECT_TRUE(left == 6 || left == 10 || left == 15) << left << " is no sum of growing steps";
    EXPECT_EQ(ButtonOf(1).x(), left);
    EXPECT_EQ(form->DrawerList[1].Record.Top, 0);
    // Up from the top edge: the drawer stays on the bar.
    const QPoint upArm(pad.width() / 2, 3);
    Send(pad, QEvent::MouseButtonPress, upArm, Qt::LeftButton);
    ProcessEventsFor(250);
    Send(pad, QEvent::MouseButtonRelease, upArm, Qt::LeftButton);
    EXPECT_EQ(form->DrawerList[1].Record.Top, 0);
    // Released, nothing moves any more.
    ASSERT_TRUE(DrainQueued(form.get()));
    ProcessEventsFor(250);
    EXPECT_EQ(form->DrawerList[1].Record.Left, left);
}

// The right-button release in set-up mode opens the dialog; OK without changes keeps everything,
// "Transparent" included; the fields written back.
TEST_F(DrawersTest, DrawerDialogShowsAndWritesTheRecord) {
    // Face 0 and an empty mask go in before the dialog opens: face 0 shows as FaceTransparent and
    // the empty mask as *.*, so after OK the record differs from `before` only in Mask.
    form->DrawerList[0].Record.Face = 0;
    form->DrawerList[0].Record.Mask = "";
    const TDrawerRecord before = form->DrawerList[0].Record;
    Bar().EditBtnClick();
    {
        TDialogScript script;
        script.Expect("Special File Folder", [](QDialog& d) {
            auto& f = static_cast<TSetSpecialForm&>(d);
            EXPECT_TRUE(f.FaceTransparent->isChecked());
            EXPECT_TRUE(f.RadioButton2->isChecked());
            EXPECT_EQ(f.ComboBox1->currentText(), "Control Panel");
            EXPECT_EQ(f.ComboBox1->count(), 17);
            EXPECT_EQ(f.MaskEdit->text(), "*.*");
            d.accept();
        });
        // A right-button click on a drawer in set-up mode opens its dialog.
        Click(ButtonOf(0), Qt::RightButton);
        script.Done();
    }
    TDrawerRecord kept = before;
    kept.Mask = "*.*";
    EXPECT_EQ(form->DrawerList[0].Record, kept);
    // Face 0 gives the button the qxClear style.
    EXPECT_EQ(ButtonOf(0).BtnStyle(), qxClear);
    {
        TDialogScript script;
        script.Expect("Special File Folder", [](QDialog& d) {
            auto& f = static_cast<TSetSpecialForm&>(d);
            // Each control fills one field, checked below: Edit1 the directory, RadioButton1
            // OpenAtDirectory, Edit2 the caption, the three check controls the directory, drive
            // and mask bars, and FacePlain face 1, which gives the qx3DBorder style.
            f.Edit1->setText("C:\\DRAWER");
            f.RadioButton1->setChecked(true);
            f.Edit2->setText("Reports");
            f.AccessDirBtn->setChecked(true);
            f.accessDriveBtn->setChecked(true);
            f.CheckBox1->setChecked(true);
            f.MaskEdit->setText("*.txt");
            f.FacePlain->setChecked(true);
            d.accept();
        });
        // EditDrawer returns true on OK and false on Cancel, as the end of this test checks.
        EXPECT_TRUE(Bar().EditDrawer(0));
        script.Done();
    }
    const TDrawerRecord& r = form->DrawerList[0].Record;
    EXPECT_EQ(r.Directory, "C:\\DRAWER");
    EXPECT_TRUE(r.OpenAtDirectory && r.BarDirectories && r.BarDrives && r.BarMask);
    EXPECT_EQ(r.Caption, "Reports");
    EXPECT_EQ(r.Mask, "*.txt");
    EXPECT_EQ(r.Face, 1);
    EXPECT_EQ(ButtonOf(0).BtnStyle(), qx3DBorder);
    EXPECT_EQ(ButtonOf(0).Caption(), "Reports");
    // Cancel changes nothing.
    TDialogScript script;
    script.Expect("Special File Folder", [](QDialog& d) {
        static_cast<TSetSpecialForm&>(d).Edit2->setText("Changed");
        d.reject();
    });
    EXPECT_FALSE(Bar().EditDrawer(0));
    script.Done();
    EXPECT_EQ(form->DrawerList[0].Record.Caption, "Reports");
}

TEST_F(DrawersTest, BrowseFillsTheDirectoryAndChoosesIt) {
    // The dialog is built and loaded from the default Control drawer without being shown; only its
    // Browse handler is driven.
    TSetSpecialForm dialog(form.get());
    dialog.LoadFrom(DefaultControlDrawer());
    TDialogScript script;
    script.Expect("Enter a directory to view", [](QDialog& d) {
        auto& s = dynamic_cast<TDirSelectorDialog&>(d);
        s.LocationBox->setFocus();
        s.LocationBox->setText("C:\\DRAWER\\SUB");
        s.OkButton->setFocus(Qt::MouseFocusReason);
        s.OkButton->click();
    });
    dialog.BrowseBtnClick();
    script.Done();
    // toUpper makes the comparison ignore the case the selector gives back.
    EXPECT_EQ(dialog.Edit1->text().toUpper(), "C:\\DRAWER\\SUB");
    // A browsed folder also chooses the "open at directory" button.
    EXPECT_TRUE(dialog.RadioButton1->isChecked());
}

// Order, bars, face and position come back exactly as saved.
TEST_F(DrawersTest, DrawersPersistExactlyAsSaved) {
    // Barred becomes index 2 and Open index 3; AddDrawer leaves set-up mode, so it is entered
    // again before the back tool.
    AddDrawer("Barred", "C:\\DRAWER", true, true, true);
    AddDrawer("Open", "C:\\OUTSIDE", false, false, false);
    form->DrawerList[2].Record.Left = 3;
    form->DrawerList[2].Record.Top = 140;
    form->DrawerList[3].Record.Face = 0;
    form->DrawerList[3].Record.Mask = "*.txt *.doc";
    Bar().Select(3);
    Bar().EditBtnClick();
    // Sending Open to the back moves it to the front of DrawerList, giving the order checked at
    // the end.
    Bar().CabBackBtnClick();
    std::vector<TDrawerRecord> saved;
    for (const TDrawer& d : form->DrawerList)
        saved.push_back(d.Record);
    // The first window is closed and destroyed before the second is made, so the second can only
    // get its drawers from the store.
    form->close();
    form.reset();
    form = std::make_unique<TMainForm>();
    form->SetSettingsStore(&RegistrySettingsStore());
    form->show();
    ASSERT_TRUE(WaitFor([&] { return !form->FirstShowing(); }));
    ASSERT_EQ(form->DrawerList.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        EXPECT_EQ(form->DrawerList[i].Record, saved[i]) << i;
        // Each button is placed at the Left and Top of its saved record, e.g. Barred at (3, 140).
        EXPECT_EQ(ButtonOf(i).pos(), QPoint(saved[i].Left, saved[i].Top));
    }
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Open", "Control", "Printers", "Barred"}));
}

TEST_F(DrawersTest, ClickingADrawerOpensItsBarredWindow) {
    const size_t i = AddDrawer("Locked", "C:\\DRAWER", true, true, true);
    form->DrawerList[i].Record.Mask = "*.txt";
    // Outside set-up mode a click opens the drawer: one file window on its folder, with folder and
    // drive changes refused because both bars are set.
    Click(ButtonOf(i));
    TChildForm* w = OnlyWindow();
    ASSERT_NE(w, nullptr);
    TTreeFileList& l = *w->TreeFileList1;
    EXPECT_EQ(l.Directory(), "C:\\DRAWER");
    EXPECT_FALSE(l.DirChangeAllowed);
    EXPECT_FALSE(l.DriveChangeAllowed);
    EXPECT_EQ(l.FileMask(), "*.txt");
    EXPECT_FALSE(w->FileMaskBox->isVisibleTo(w)) << "the mask bar hides the mask box";
    for (int k = 0; k < l.Count(); ++k)
        EXPECT_NE(l.EntryKind(k), 'B') << "a drawer that bars drives lists no drives";
    // A double click opens one window, not two.
    Send(ButtonOf(i), QEvent::MouseButtonDblClick, QPoint(29, 25), Qt::LeftButton);
    Send(ButtonOf(i), QEvent::MouseButtonRelease, QPoint(29, 25), Qt::LeftButton);
    EXPECT_EQ(form->FileWindows().size(), 1u);
}

TEST_F(DrawersTest, DrawerWithoutItsFolderSaysSoAndOpensNothing) {
    // C:\NOWHERE is never made, so the click must report the missing folder by name and open
    // nothing.
    const size_t i = AddDrawer("Gone", "C:\\NOWHERE", true, false, false);
    TDialogScript script;
    script.Expect("File Cabinet", [](QDialog& d) {
        EXPECT_NE(TDialogScript::Texts(d).indexOf("C:\\NOWHERE"), -1);
        d.accept();
    });
    Click(ButtonOf(i));
    script.Done();
    EXPECT_TRUE(form->FileWindows().empty());
}

// The user's places of this test: HOME and the XDG folders in the workspace, set back afterwards.
class TUserPlaces {
public:
    // Saves whichever of HOME and the two XDG variables are set, then points HOME at `home` and
    // clears the XDG ones.
    explicit TUserPlaces(const std::string& home) {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
    }
    // Both XDG variables are cleared first, so any that were unset before stay unset, then each
    // saved value is set back.
    ~TUserPlaces() {
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_DATA_HOME");
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DrawersTest, SpecialFolderTwoOpensTheDesktopTree) {
    ws.MakeFile("C:\\USER\\Desktop\\PLAN.TXT", "p");
    ws.MakeFile("C:\\USER\\Desktop\\.hidden", "h");
    // With HOME on C:\USER, the tree's desktop files are expected from C:\USER\Desktop.
    TUserPlaces places(ws.Host("C:\\USER"));
    // Hidden files are turned off and the policy published, so .hidden must not appear in the
    // tree.
    form->Policy.AllowHidden = false;
    form->PublishPolicy();
    TDrawerRecord& r = form->DrawerList[0].Record;
    // With OpenAtDirectory off and SpecialFolder 2, the click opens a special-folder window, not a
    // file window.
    r.OpenAtDirectory = false;
    r.SpecialFolder = 2;
    Click(ButtonOf(0));
    auto subs = form->ClientArea->subWindowList();
    ASSERT_EQ(subs.size(), 1);
    auto* special = qobject_cast<TSpecialForm*>(subs[0]->widget());
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->windowTitle(), "Windows Special Folder");
    TSystemTreeView& tree = *special->SystemTreeView1;
    EXPECT_EQ(tree.RootFolder(), Plat::rfDesktop);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* top = tree.topLevelItem(0);
    EXPECT_EQ(top->text(0), "Desktop");
    QStringList names;
    for (int k = 0; k < top->childCount(); ++k)
        names << top->child(k)->text(0);
    EXPECT_TRUE(names.contains("My Computer")) << names.join(",").toStdString();
    EXPECT_TRUE(names.contains("Recycle Bin"));
    EXPECT_TRUE(names.contains("PLAN.TXT")) << "the desktop folder's files";
    EXPECT_FALSE(names.contains(".hidden"));
    EXPECT_EQ(tree.indentation(), 19);
    // My Computer lists the drives of the table.
    QTreeWidgetItem* computer = top->child(static_cast<int>(names.indexOf("My Computer")));
    // My Computer's children are filled on request by Populate; the workspace drive C: shows with
    // its label.
    tree.Populate(computer);
    QStringList drives;
    for (int k = 0; k < computer->childCount(); ++k)
        drives << computer->child(k)->text(0);
    EXPECT_TRUE(drives.contains("C: [TESTDISK]")) << drives.join(",").toStdString();
}

// ---------------------------------------------------------------- the lock of a barred drawer

namespace {

// A barred drawer's window on C:\DRAWER, which holds links that lead out of it (a folder link to
// C:\OUTSIDE and a file link to the secret beside it).
class BarredDrawerTest : public DrawersTest {
protected:
    // C:\DRAWER gets three links: ESCAPE to the folder C:\OUTSIDE, PEEK.TXT to the file
    // C:\OUTSIDE\SECRET.TXT, and INNER to C:\DRAWER\SUB. The drawer bars folder changes only.
    void SetUp() override {
        DrawersTest::SetUp();
        ws.MakeFile("C:\\OUTSIDE\\SECRET.TXT", "s");
        std::filesystem::create_directory_symlink(ws.Host("C:\\OUTSIDE"), ws.Host("C:\\DRAWER") + "/ESCAPE");
        std::filesystem::create_symlink(ws.Host("C:\\OUTSIDE\\SECRET.TXT"),
                                        ws.Host("C:\\DRAWER") + "/PEEK.TXT");
        std::filesystem::create_directory_symlink(ws.Host("C:\\DRAWER\\SUB"),
                                                  ws.Host("C:\\DRAWER") + "/INNER");
        const size_t i = AddDrawer("Locked", "C:\\DRAWER", true, false, false);
        Click(ButtonOf(i));
        window = OnlyWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(List().Directory(), "C:\\DRAWER");
    }
    TTreeFileList& List() { return *window->TreeFileList1; }
    // The entry of kind 'D' is recorded as "..", the parent entry; the others by their full path.
    std::vector<std::string> Paths() {
        std::vector<std::string> p;
        for (int k = 0; k < List().Count(); ++k)
            p.push_back(List().EntryKind(k) == 'D' ? ".." : List().EntryPath(k));
        return p;
    }
    // Every entry lies in C:\DRAWER or below, and none is a link leading out.
    void ExpectOnlyInside(const char* way) {
        // The prefix carries the trailing backslash, so a sibling such as C:\DRAWER2 fails;
        // upper-casing makes the check ignore case.
        for (const std::string& p : Paths()) {
            const std::string up = Plat::UpperCase(p);
            EXPECT_TRUE(up == ".." || up.rfind("C:\\DRAWER\\", 0) == 0) << way << ": " << p;
            EXPECT_EQ(up.find("ESCAPE"), std::string::npos) << way;
            EXPECT_EQ(up.find("PEEK"), std::string::npos) << way;
            EXPECT_EQ(up.find("SECRET"), std::string::npos) << way;
        }
    }
    TChildForm* window = nullptr;
};

} // namespace

TEST_F(BarredDrawerTest, NoButtonNoEntryAndNoTreeLeadsOut) {
    ExpectOnlyInside("home");
    // At the drawer's folder both the parent and the root buttons are off.
    EXPECT_FALSE(window->ParentBtn->isEnabled());
    EXPECT_FALSE(window->rootBtn->isEnabled());
    for (const std::string& p : Paths())
        EXPECT_NE(p, "..") << "no parent entry at home";
    EXPECT_NE(std::find(Paths().begin(), Paths().end(), "C:\\DRAWER\\INNER"), Paths().end())
        << "a link that stays inside is kept";

    // The buttons' handlers themselves refuse, enabled or not.
    window->ParentBtnClick();
    EXPECT_EQ(List().Directory(), "C:\\DRAWER");
    window->rootBtnClick();
    EXPECT_EQ(List().Directory(), "C:\\DRAWER");

    // Into the sub-folder and back by "..", but not beyond.
    List().SetDirectory("C:\\DRAWER\\SUB");
    ASSERT_EQ(List().Directory(), "C:\\DRAWER\\SUB");
    window->UpdateButtons();
    EXPECT_TRUE(window->ParentBtn->isEnabled()) << "below the home the parent is open";
    EXPECT_FALSE(window->rootBtn->isEnabled());
    List().SetDirectory("..");
    EXPECT_EQ(List().Directory(), "C:\\DRAWER");
    List().SetDirectory("..");
    EXPECT_EQ(List().Directory(), "C:\\DRAWER");
    List().SetDirectory("\\");
    EXPECT_EQ(List().Directory(), "C:\\DRAWER");

    // The tree starts at the drawer's folder.
    window->TreeViewBtn->click();
    ASSERT_TRUE(List().TreeView());
    ExpectOnlyInside("tree view");
    EXPECT_GT(List().Count(), 0);
    List().SetDirectory("..");
    List().SetDirectory("\\");
    ExpectOnlyInside("tree view after .. and \\");
    window->NormViewBtn->click();
}

TEST_F(BarredDrawerTest, TypedPathsLinksAndMasksStayInside) {
    // Typed folders and links that lead out.
    for (const char* typed : {"C:\\OUTSIDE", "..\\OUTSIDE", "C:\\DRAWER\\ESCAPE", "ESCAPE", "A:\\", "C:\\"}) {
        List().SetDirectory(typed);
        EXPECT_EQ(List().Directory(), "C:\\DRAWER") << typed;
        EXPECT_NE(List().SetDirAndMask("", typed), 0u) << typed;
        EXPECT_EQ(List().Directory(), "C:\\DRAWER") << typed;
        EXPECT_FALSE(List().DirectoryAllowed(typed)) << typed;
    }
    // INNER is a link too, but it ends inside the drawer, so it is allowed.
    EXPECT_TRUE(List().DirectoryAllowed("C:\\DRAWER\\SUB"));
    EXPECT_TRUE(List().DirectoryAllowed("C:\\DRAWER\\INNER"));
    // A mask that names another folder lists nothing of it.
    for (const char* mask : {"..\\OUTSIDE\\*.*", "C:\\OUTSIDE\\*", "../OUTSIDE/*", "ESCAPE\\*"}) {
        // The mask is applied by the box's exit handler; a mask naming another folder must list
        // nothing from it.
        window->FileMaskBox->setEditText(QString::fromLatin1(mask));
        window->FileeditMaskBoxExit();
        ExpectOnlyInside(mask);
    }
    window->FileMaskBox->setEditText("*.*");
    window->FileeditMaskBoxExit();
    ExpectOnlyInside("*.*");
    // A new folder typed outside is refused and not made.
    for (const char* typed : {"..\\MADE", "C:\\MADE", "ESCAPE\\MADE"}) {
        TDialogScript script;
        // The first dialog takes the typed name; the second, accepted by 742, is the refusal,
        // after which nothing exists outside.
        script.Expect("Create Directory Folder", [&](QDialog& d) {
            d.findChild<QLineEdit*>("Edit1")->setText(QString::fromLatin1(typed));
            d.accept();
        });
        script.Expect("", [](QDialog& d) { d.accept(); }); // the refusal
        window->mkDirBtn->click();
        script.Done();
    }
    EXPECT_FALSE(ws.Exists("C:\\MADE"));
    EXPECT_FALSE(ws.Exists("C:\\OUTSIDE\\MADE"));
}

TEST_F(BarredDrawerTest, FilesDroppedFromOutsideAreRefused) {
    TDialogScript script;
    script.Expect("", [](QDialog& d) {
        EXPECT_NE(TDialogScript::Texts(d).indexOf("SECRET.TXT"), -1);
        d.accept();
    });
    // A file from outside dropped on the window brings a message naming it.
    window->FilesDropped({"C:\\OUTSIDE\\SECRET.TXT"}, window->EditBtn->mapToGlobal(QPoint(3, 3)));
    script.Done();
}

TEST_F(DrawersTest, DrawerThatBarsDrivesListsNoDrivesAndKeepsItsDrive) {
    // Only drives are barred: another drive is refused, while another folder on C: opens, and the
    // mask box stays visible because the mask bar is off.
    const size_t i = AddDrawer("Drive", "C:\\DRAWER", false, true, false);
    Click(ButtonOf(i));
    TChildForm* w = OnlyWindow();
    ASSERT_NE(w, nullptr);
    TTreeFileList& l = *w->TreeFileList1;
    for (int k = 0; k < l.Count(); ++k)
        EXPECT_NE(l.EntryKind(k), 'B');
    l.SetDirectory("A:\\");
    EXPECT_EQ(l.Directory(), "C:\\DRAWER");
    l.SetDirectory("C:\\OUTSIDE");
    EXPECT_EQ(l.Directory(), "C:\\OUTSIDE") << "other folders of its drive stay open";
    EXPECT_TRUE(w->FileMaskBox->isVisibleTo(w));
}
