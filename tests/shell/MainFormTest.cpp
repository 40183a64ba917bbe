// The main window: the New command and its drive fall-back, opening file windows from the template,
// the drive menus, the Window menu's editor items, window commands, first showing and shutdown.
#include "Main.h"

#include "Balloon.h"
#include "DialogScript.h"
#include "EditFile.h"
#include "Help.h"
#include "HelpWindow.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "PreviewPane.h"
#include "QXSpeedButton.h"
#include "Search.h"
#include "Wait.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

// The editor window (the real one, its close logged) and a stand-in for the search window, found
// by their class names. No Q_OBJECT in the editor's subclass: its class name stays "TEditForm".
class TLoggedEditForm : public TEditForm {
public:
    // Only a pointer to the log is kept, so the log must outlive the window.
    TLoggedEditForm(std::vector<std::string>* log, const QString& title) : log_(log) {
        setWindowTitle(title);
    }

protected:
    // The entry is logged before the base class handles the close, so every close attempt is
    // recorded in order.
    void closeEvent(QCloseEvent* e) override {
        log_->push_back("close " + windowTitle().toStdString());
        TEditForm::closeEvent(e);
    }
    std::vector<std::string>* log_;
};

// The real search window; no Q_OBJECT either, so its class name stays "TSearchForm".
class TLoggedSearchForm : public TSearchForm {
public:
    // As with the editor, only the log pointer is kept, and the search window is built against the
    // given main form.
    TLoggedSearchForm(TMainForm& main, std::vector<std::string>* log, const QString& title)
        : TSearchForm(main), log_(log) {
        setWindowTitle(title);
    }

protected:
    // Logs before delegating, just as the editor subclass does.
    void closeEvent(QCloseEvent* e) override {
        log_->push_back("close " + windowTitle().toStdString());
        TSearchForm::closeEvent(e);
    }
    std::vector<std::string>* log_;
};

namespace {

// Appends "load" and "save" to a shared log in call order, so a test can see when settings are
// read and written relative to window closes.
class TRecordingStore : public TSettingsStore {
public:
    explicit TRecordingStore(std::vector<std::string>* log) : log_(log) {}
    void LoadSettings(TMainForm&) override { log_->push_back("load"); }
    void SaveSettings(TMainForm&) override { log_->push_back("save"); }
    std::vector<std::string>* log_;
};

// Two more drives beside the workspace's C: and A: (a CD-ROM without a label, a fixed "SPARE"),
// in a folder removed when the tests end.
std::string ExtraDrives() {
    // Each entry reads letter=folder,number with an optional label; entries are separated by ';'.
    return "E:=" + ProcessScratchFolder("e") + ",3,SPARE;D:=" + ProcessScratchFolder("d") + ",5";
}

class MainFormTest : public ::testing::Test {
protected:
    // The workspace is built with the extra drives, so the drive menus and the New command's
    // fall-back see D: and E:.
    MainFormTest() : ws(ExtraDrives()) {}
    void SetUp() override {
        ws.MakeDir("C:\\WORK");
        Plat::SetCurrentDirectory("C:\\WORK");
        form = std::make_unique<TMainForm>();
        form->AboutBusyMs = 0;
    }
    void TearDown() override { form.reset(); }
    // Every action's text is collected, so a separator shows up as an empty caption.
    std::vector<std::string> Captions(QMenu* menu) {
        std::vector<std::string> list;
        for (QAction* a : menu->actions())
            list.push_back(a->text().toStdString());
        return list;
    }
    TWorkspace ws;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(MainFormTest, NewChoosesTheStartDirectoryWithItsDriveFallBack) {
    struct TCase {
        const char* cwd;
        std::vector<char> barred;
        const char* directory; // null: no window, the "Error" alert
    };
    // Each case is traced by drive: with C: barred, New falls back to D:\; with C: and D: barred,
    // to E:\; with C:, D: and E: all barred, no window opens and the alert appears. A lower-case
    // current directory still yields "C:\WORK".
    const TCase cases[] = {
        {"C:\\WORK", {}, "C:\\WORK"}, {"c:\\work", {}, "C:\\WORK"},
        {"C:\\WORK", {'C'}, "D:\\"},  {"C:\\WORK", {'C', 'D'}, "E:\\"},
        {"A:\\", {}, "A:\\"},         {"C:\\WORK", {'C', 'D', 'E'}, nullptr},
    };
    for (const TCase& c : cases) {
        // The same form serves every case, so the barred flags are cleared each time before this
        // case's drives are set.
        form->BarredDrives.fill(false);
        for (char d : c.barred)
            form->BarredDrives[static_cast<size_t>(d - 'A')] = true;
        Plat::SetCurrentDirectory(c.cwd);
        TDialogScript script;
        std::string text;
        // The "Error" dialog is expected only when no window should open; in every other case the
        // script expects no dialog at all.
        if (!c.directory)
            script.Expect("Error", [&](QDialog& d) {
                text = qobject_cast<TAlertDialog*>(&d)->Prompt->Caption().toStdString();
                d.accept();
            });
        // File windows pile up across the loop, so each case compares against the count taken
        // before its own click.
        const size_t before = form->FileWindows().size();
        TChildForm* w = form->newBtnClick();
        script.Done();
        if (!c.directory) {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(text, "You do not have access to any drives on the system");
            EXPECT_EQ(form->FileWindows().size(), before);
            continue;
        }
        ASSERT_NE(w, nullptr) << c.cwd;
        EXPECT_EQ(w->TreeFileList1->Directory(), c.directory) << c.cwd;
        EXPECT_EQ(w->windowTitle().toStdString(), c.directory);
        // A new window is expected to be watching its directory.
        EXPECT_TRUE(w->Watch().Watching());
        EXPECT_EQ(form->FileWindows().size(), before + 1);
    }
}

TEST_F(MainFormTest, NewCopiesTheTemplate) {
    TTreeFileList& t = *form->TempTree;
    t.SetFileDetails({fdName, fdSize});
    t.SetFileColumnWidth(fdSize, 77);
    t.SetTextCase(tcUpperCase);
    t.SetTreeView(true);
    // With AllowDelete off, the copy has MenuRights[2] cleared and its delete panel hidden, while
    // the copy panel stays.
    form->Policy.AllowDelete = false;
    TChildForm* w = form->newBtnClick();
    ASSERT_NE(w, nullptr);
    TTreeFileList& l = *w->TreeFileList1;
    EXPECT_EQ(l.FileDetails(), (TTreeFileDetails{fdName, fdSize}));
    EXPECT_EQ(l.FileColumnWidth(fdSize), 77);
    EXPECT_EQ(w->Header1->sectionSize(fdSize), 77);
    // The date column is not among the details, so its header section has zero width.
    EXPECT_EQ(w->Header1->sectionSize(fdDate), 0);
    EXPECT_FALSE(w->HeaderPanel->isHidden());
    EXPECT_EQ(l.TextCase(), tcUpperCase);
    EXPECT_TRUE(l.TreeView()); // the tree-view button was pressed
    EXPECT_FALSE(l.MenuRights[2]);
    EXPECT_TRUE(w->DelPanel->isHidden());
    EXPECT_FALSE(w->CopyPanel->isHidden());
    EXPECT_TRUE(w->PreviewVisible()); // the view button was pressed once
    EXPECT_EQ(l.FileMask(), "*.*");
}

TEST_F(MainFormTest, ButtonRuleHidesTheBarWhenNoPanelIsLeft) {
    TAccessPolicy none;
    // With every allow flag off, the button bar is hidden; turning AllowAttrib back on and
    // reapplying the rule shows the bar with only InfoPanel, while ZipPanel stays hidden.
    none.AllowEdit = none.AllowDelete = none.AllowRename = none.AllowMove = none.AllowCopy =
        none.AllowArchive = none.AllowNewDir = none.AllowAttrib = false;
    form->Policy = none;
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    EXPECT_TRUE(w->Panel1->isHidden());
    form->Policy.AllowAttrib = true;
    ApplyButtonRule(form->Policy, *w);
    EXPECT_FALSE(w->Panel1->isHidden());
    EXPECT_FALSE(w->InfoPanel->isHidden());
    EXPECT_TRUE(w->ZipPanel->isHidden());
}

TEST_F(MainFormTest, RestoredWindowTakesItsPlaceAndTheCurrentDirectory) {
    ws.MakeDir("C:\\WORK\\OLD");
    Plat::SetCurrentDirectory("C:\\");
    TFileWindowPlan plan;
    plan.Directory = "C:\\WORK\\OLD";
    plan.Mask = "*.txt";
    plan.Restored = true;
    plan.Left = 10;
    plan.Top = 20;
    plan.Width = 300;
    plan.Height = 200;
    plan.Widths = {100, -1, 60, -1, -1};
    TChildForm* w = form->OpenFileWindow(plan);
    EXPECT_EQ(Plat::GetCurrentDirectory(), "C:\\WORK\\OLD");
    EXPECT_EQ(w->TreeFileList1->FileMask(), "*.txt");
    EXPECT_EQ(w->FileMaskBox->currentText(), "*.txt");
    EXPECT_EQ(w->TreeFileList1->FileColumnWidth(0), 100);
    EXPECT_EQ(w->TreeFileList1->FileColumnWidth(2), 60);
    QMdiSubWindow* sub = form->ClientArea->subWindowList().back();
    // The plan's Left, Top, Width and Height become the sub-window's geometry inside the MDI area.
    EXPECT_EQ(sub->geometry(), QRect(10, 20, 300, 200));
    EXPECT_TRUE(w->HeaderPanel->isHidden()); // name only
}

TEST_F(MainFormTest, DriveMenus) {
    // A: removable; C: fixed "TESTDISK"; D: CD-ROM without a label; E: fixed "SPARE".
    EXPECT_EQ(Captions(form->DriveInfoMenu),
              (std::vector<std::string>{"A:", "C: [testdisk]", "D:", "E: [spare]"}));
    EXPECT_EQ(Captions(form->FormatMenu), std::vector<std::string>{"A:"});
}

TEST_F(MainFormTest, WindowMenuListsVisibleEditorsOnly) {
    std::vector<std::string> log;
    QMenu* menu = form->WindowMenu;
    form->WindowMenuPopup();
    // The menu holds twelve fixed entries ending in a separator; editor items are appended after
    // index 12.
    ASSERT_EQ(menu->actions().size(), 12);
    EXPECT_TRUE(menu->actions().back()->isSeparator());

    auto one = std::make_unique<TLoggedEditForm>(&log, "C:\\ONE.TXT");
    auto two = std::make_unique<TLoggedEditForm>(&log, "C:\\TWO.TXT");
    auto hidden = std::make_unique<TLoggedEditForm>(&log, "C:\\HIDDEN.TXT");
    TLoggedSearchForm search(*form, &log, "Search");
    // The hidden editor is never shown, and the search window is not an editor, so only ONE and
    // TWO are expected among the extra items.
    one->show();
    two->show();
    search.show();
    form->WindowMenuPopup();
    form->WindowMenuPopup(); // rebuilt, not added twice
    std::vector<std::string> extra;
    for (qsizetype i = 12; i < menu->actions().size(); ++i)
        extra.push_back(menu->actions().at(i)->text().toStdString());
    // The extra items are sorted because the test does not fix their order.
    std::sort(extra.begin(), extra.end());
    EXPECT_EQ(extra, (std::vector<std::string>{"C:\\ONE.TXT", "C:\\TWO.TXT"}));

    // With AllowNew off, the first entry keeps its caption but is hidden.
    form->Policy.AllowNew = false;
    form->WindowMenuPopup();
    EXPECT_FALSE(menu->actions().at(0)->isVisible());
    EXPECT_EQ(menu->actions().at(0)->text(), "&New");
}

TEST_F(MainFormTest, ShutdownClosesEditorsAndSearchesThenSaves) {
    std::vector<std::string> log;
    TRecordingStore store(&log);
    form->SetSettingsStore(&store);
    form->show();
    // The first show loads settings from the store.
    ASSERT_EQ(log, std::vector<std::string>{"load"});
    form->hide();
    form->show(); // shown again: no second load
    ASSERT_EQ(log.size(), 1u);
    auto* editor = new TLoggedEditForm(&log, "E1");
    auto* search = new TLoggedSearchForm(*form, &log, "S1"); // freed when it closes
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    search->show();
    // A file window is open as well, but it logs nothing, so the log holds only the editor and
    // search closes, followed by the final save.
    form->newBtnClick();
    EXPECT_TRUE(form->close());
    EXPECT_EQ(log, (std::vector<std::string>{"load", "close E1", "close S1", "save"}));
}

TEST_F(MainFormTest, LoadedPolicyHidesToolbarPanelsAndMenus) {
    struct TPolicyStore : TSettingsStore {
        void LoadSettings(TMainForm& f) override {
            f.Policy.AllowRun = false;
            f.Policy.AllowFormat = false;
            f.Policy.AllowHidden = false;
        }
        void SaveSettings(TMainForm&) override {}
    } store;
    form->SetSettingsStore(&store);
    form->show();
    EXPECT_TRUE(form->RunPanel->isHidden());
    EXPECT_FALSE(form->NewPanel->isHidden());
    EXPECT_FALSE(form->FormatMenu->menuAction()->isVisible());
    EXPECT_FALSE(FileWindowHost().Policy.AllowHidden);
    TChildForm* w = form->newBtnClick();
    EXPECT_FALSE(w->TreeFileList1->ShowSystemFiles());
    // The policy is restored and published because this fixture's TearDown does not reset the
    // shared file-window host.
    form->Policy = TAccessPolicy{};
    form->PublishPolicy();
}

TEST_F(MainFormTest, RefusedStartupPasswordShutsDown) {
    std::vector<std::string> log;
    TRecordingStore store(&log);
    form->SetSettingsStore(&store);
    // The password check is replaced by one that always refuses; settings are still loaded on show
    // and saved on shutdown.
    form->CheckStartupPassword = [] { return false; };
    TDialogScript script;
    std::string text;
    script.Expect("Invalid Password", [&](QDialog& d) {
        text = qobject_cast<TAlertDialog*>(&d)->Prompt->Caption().toStdString();
        d.accept();
    });
    form->show();
    script.Done();
    EXPECT_EQ(text, "You have entered an incorrect password.\nThe File Manager will be shut down.");
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(log, (std::vector<std::string>{"load", "save"}));
}

TEST_F(MainFormTest, WindowCommands) {
    form->resize(900, 600);
    form->show();
    // The window must be exposed before tiling, so the viewport rectangle used below has its real
    // size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TChildForm* a = form->OpenFileWindow({.Directory = "C:\\WORK"});
    TChildForm* b = form->OpenFileWindow({.Directory = "C:\\"});
    form->TileVertical();
    QList<QMdiSubWindow*> subs = form->ClientArea->subWindowList(QMdiArea::CreationOrder);
    const QRect area = form->ClientArea->viewport()->rect();
    // Tiling vertically places the two windows side by side; in an 800-pixel-wide viewport, the
    // first spans x 0 to 399 and the second starts at 400.
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
    EXPECT_EQ(subs[1]->geometry().left(), area.width() / 2);
    form->TileHorizontal();
    // Tiling horizontally stacks the two windows, each taking half the height.
    EXPECT_EQ(subs[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(subs[1]->geometry().top(), area.height() / 2);

    // Refresh All re-reads every window.
    ws.MakeFile("C:\\WORK\\fresh.txt", "x");
    // The watcher is stopped, so the new file can only reach the list through RefreshAll and not
    // through a change notice.
    a->Watch().Stop();
    form->RefreshAll();
    bool found = false;
    for (int i = 0; i < a->TreeFileList1->Count(); ++i)
        found |= a->TreeFileList1->EntryName(i) == "fresh.txt";
    EXPECT_TRUE(found);

    form->ClientArea->setActiveSubWindow(subs[1]);
    form->CloseActive();
    // Closing can finish after CloseActive returns, so WaitFor polls until only a is left.
    EXPECT_TRUE(WaitFor([&] { return form->FileWindows() == std::vector<TChildForm*>{a}; }));
    (void)b;
    form->CloseAll();
    EXPECT_TRUE(WaitFor([&] { return form->FileWindows().empty(); }));
}

TEST_F(MainFormTest, FilesDroppedOnTheFrameAreTakenAndIgnored) {
    QMimeData data;
    // The dropped file is made in C:\WORK; the test checks it still exists and that the drop
    // opened no window.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(ws.MakeFile("C:\\WORK\\x.txt", "x")))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Qt's notify hands drop events only to the target of a drag in progress: the event goes to the
    // window's own event handler, past notify.
    static_cast<QObject*>(form.get())->event(&drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(ws.Exists("C:\\WORK\\x.txt"));
    EXPECT_TRUE(form->FileWindows().empty());
}

TEST_F(MainFormTest, AboutBoxShowsTheProductAndVersion) {
    TDialogScript script;
    script.Expect("About...", [](QDialog& d) {
        // Texts gathers every text shown in the dialog, and the checks look for the product name
        // and the version line within it.
        const QString texts = TDialogScript::Texts(d);
        EXPECT_TRUE(texts.contains("Thistlebrook"));
        EXPECT_TRUE(texts.contains("Version: 2.0b\nJanuary 17, 1998"));
        d.accept();
    });
    form->AboutClick();
    script.Done();
    // The help topic opens in the help window rather than a dialog, and the topic number it
    // records is checked.
    form->HelpTopicClick(); // the help window, no dialog
    script.Done();
    EXPECT_EQ(LastHelpTopic(), 300);
    if (THelpWindow* help = HelpWindowOpened()) help->close(); // not over the next tests
}

// The enhanced view of a file window previews the current file through the main window's service,
// and the preview lets go of the file when asked (as before every file operation).
TEST_F(MainFormTest, FileWindowPreviewsTheCurrentFile) {
    ws.MakeFile("C:\\WORK\\NOTE.TXT", "hello\r\nworld");
    ws.MakeDir("C:\\WORK\\SUB");
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    // The preview pane sits inside the viewer panel, and ViewBtnClick shows it before any file is
    // picked.
    auto* pane = w->ViewerPanel->findChild<TPreviewPane*>();
    ASSERT_NE(pane, nullptr);
    w->ViewBtnClick();
    ASSERT_TRUE(w->PreviewVisible());
    TTreeFileList& l = *w->TreeFileList1;
    // Each pick selects a single entry by name, ignoring case, and reports the change as a user's
    // selection.
    auto pick = [&](const std::string& name) {
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::SameName(l.EntryName(i), name)) {
                l.ClearSelection();
                l.MakeCurrent(i);
                l.SetSelected(i, true);
                l.UserSelectionChanged();
                return;
            }
        ADD_FAILURE() << "no entry " << name;
    };
    pick("NOTE.TXT");
    ASSERT_TRUE(pane->TextViewer->IsOpen());
    // The CRLF splits the file into rows, so the first visible row is "hello".
    EXPECT_EQ(pane->TextViewer->VisibleRows().front(), "hello");
    EXPECT_TRUE(pane->HexBtn->isVisibleTo(w));
    pick("SUB"); // a folder leaves the preview as it was
    EXPECT_TRUE(pane->TextViewer->IsOpen());
    // Passing an empty name closes the preview's text viewer.
    form->PreviewFile(*w, "");
    EXPECT_FALSE(pane->TextViewer->IsOpen());
    Plat::TFile writer;
    // A zero return means the file opened for writing once the preview let go of it.
    EXPECT_EQ(writer.Open("C:\\WORK\\NOTE.TXT", Plat::faccWrite, Plat::fshReadWrite, Plat::fcOpenExisting),
              0u);
}
