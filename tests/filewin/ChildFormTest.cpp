// The file window: button states, status line, caption, navigation, view switches, select-all,
// drops, the button operations and the watcher wiring, on a workspace folder.
#include "Child.h"

#include "Balloon.h"
#include "CreateDir.h"
#include "DialogScript.h"
#include "Files.h"
#include "Help.h"
#include "HelpWindow.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "QXSpeedButton.h"
#include "Registry.h"
#include "Rename.h"
#include "StandInServices.h"
#include "Wait.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// A file window on C:\DATA with seven files of 10,000 bytes together (one an archive) and two folders.
class ChildFormTest : public WorkspaceTest {
protected:
    // Saves the process-wide file window host before anything changes it, because tests overwrite
    // its fields or, as CommandsWithoutTheirServiceSaySo does, the whole host, and TearDown puts
    // it back. The seven files come to 1000 + 2500 + 1500 + 1500 + 1500 + 1000 + 1000 = 10,000
    // bytes. With SUB and DOCS they make the "9 items (10,000)" that every status line expectation
    // ends with.
    void SetUp() override {
        saved = FileWindowHost();
        ws.MakeDir("C:\\DATA\\SUB");
        ws.MakeFile("C:\\DATA\\SUB\\inner.txt", "i");
        ws.MakeDir("C:\\DATA\\DOCS");
        ws.MakeFile("C:\\DATA\\a.txt", std::string(1000, 'a'));
        ws.MakeFile("C:\\DATA\\b.txt", std::string(2500, 'b'));
        ws.MakeFile("C:\\DATA\\c.doc", std::string(1500, 'c'));
        ws.MakeFile("C:\\DATA\\d.doc", std::string(1500, 'd'));
        ws.MakeFile("C:\\DATA\\e.bmp", std::string(1500, 'e'));
        ws.MakeFile("C:\\DATA\\f.ini", std::string(1000, 'f'));
        // 998 bytes of filler plus CRLF make exactly 1000, so this file adds a round 1000 to the
        // 10,000 total like the other small files.
        ws.MakeFile("C:\\DATA\\notes.zip", std::string(1000 - 2, 'z') + "\r\n");
        w = std::make_unique<TChildForm>();
        w->resize(640, 400);
        // The directory is set before the watcher starts, so the watcher follows C:\DATA. Tests
        // such as ClosingStopsTheWatcherQuietly expect a current watch link to exist as soon as
        // SetUp returns.
        l().SetDirectory("C:\\DATA");
        w->WatchDirectoryForChanges();
    }
    void TearDown() override {
        // The window is destroyed before the saved host is restored, so while it shuts down it
        // still sees the host settings the test gave it.
        w.reset();
        FileWindowHost() = saved;
    }
    TTreeFileList& l() { return *w->TreeFileList1; }
    // Compares names upper-cased, so a test may write "a:" for a drive row or "SUB" whatever case
    // the list shows. When nothing matches it records a failure but still returns -1, so the test
    // goes on and reports later mismatches too.
    int Row(const std::string& name) {
        for (int i = 0; i < l().Count(); ++i)
            if (Plat::UpperCase(l().EntryName(i)) == Plat::UpperCase(name)) return i;
        ADD_FAILURE() << "no row " << name;
        return -1;
    }
    // Unlike Row, this is an exact-case test that records no failure. That suits WaitFor polls,
    // where the row is expected to be missing until the watcher refreshes the list.
    bool HasRow(const std::string& name) {
        for (int i = 0; i < l().Count(); ++i)
            if (l().EntryName(i) == name) return true;
        return false;
    }
    // Returns the first row whose kind letter matches, or -1. The tests use 'D' for the parent
    // row, 'C' for the root row and 'B' for drive rows, as their case descriptions name them.
    int RowOfKind(char kind) {
        for (int i = 0; i < l().Count(); ++i)
            if (l().EntryKind(i) == kind) return i;
        return -1;
    }
    // Selects the named rows; the first one is made current.
    void Select(std::initializer_list<const char*> names) {
        // Clears first so a selection left by an earlier case cannot add to the counts or button
        // states of this one.
        l().ClearSelection();
        bool first = true;
        for (const char* n : names) {
            int r = Row(n);
            l().SetSelected(r, true);
            // Only the first named row becomes current. Button states depend on the current row,
            // so in {"SUB", "a.txt"} the folder is current and the file is only selected.
            if (first) l().MakeCurrent(r);
            first = false;
        }
        // Called once at the end, as after a user click, so the status line and buttons are
        // recomputed from the finished selection and not once per row.
        l().UserSelectionChanged();
    }
    std::string Status() { return w->StatusLabel->text().toStdString(); }

    TFileWindowHost saved;
    TStandInServices services;
    std::unique_ptr<TChildForm> w;
};

// An alert expected by its title, with its text kept.
void ExpectAlert(TDialogScript& script, const QString& title, std::string* text = nullptr) {
    // Accepts any dialog with this title; an empty title is passed by tests that do not care about
    // it. The text is copied only when the dialog is a TAlertDialog and a destination was given.
    script.Expect(title, [text](QDialog& d) {
        if (auto* a = qobject_cast<TAlertDialog*>(&d); a && text) *text = a->Prompt->Caption().toStdString();
        d.accept();
    });
}

// Answers the next context menu: its captions (separators as "-") are kept and the item `choose` is
// picked (none: the menu is closed).
void AnswerMenu(std::vector<std::string>& captions, const QString& choose = {}) {
    // Queued on a zero timer because the menu only exists after the caller goes on to trigger it.
    // The timer fires from the event loop that runs while the menu is up, and the references stay
    // valid because the caller waits for that call to return.
    QTimer::singleShot(0, [&captions, choose] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no context menu";
            return;
        }
        QAction* pick = nullptr;
        for (QAction* a : menu->actions()) {
            captions.push_back(a->isSeparator() ? "-" : a->text().toStdString());
            // Matches the exact caption including its mnemonic ampersand, so a test must pass
            // "&Open", not "Open". All captions are recorded before any pick, so the full menu can
            // still be checked.
            if (!a->isSeparator() && a->text() == choose) pick = a;
        }
        // With no match, which includes the default empty `choose`, the menu is closed without
        // running any action, so only its captions are observed.
        if (!pick) {
            menu->close();
            return;
        }
        // Makes the item active and presses Return, so the action runs as it would for a user.
        menu->setActiveAction(pick);
        QTest::keyClick(menu, Qt::Key_Return);
    });
}

} // namespace

// ---------------------------------------------------------------- rules

TEST_F(ChildFormTest, ButtonStatesFollowTheCurrentEntryAndTheSelection) {
    // Each case changes the window's list and gives the states expected afterwards. The cases run
    // in order on one window, so a case's arrangement has to undo whatever the case before it
    // left.
    struct TCase {
        const char* what;
        std::function<void()> arrange;
        TChildButtonStates expected;
    };
    // The base every expected state starts from: TreeView, mkDir and View on, root and Parent set
    // to `v`, and every other flag left as TChildButtonStates is default-built.
    auto dir = [](bool v) {
        TChildButtonStates s;
        s.TreeView = s.mkDir = s.View = true;
        s.root = s.Parent = v;
        return s;
    };
    TChildButtonStates none = dir(true);
    TChildButtonStates dirAndFile = dir(true);
    dirAndFile.Zip = dirAndFile.copy = dirAndFile.Move = dirAndFile.Del = dirAndFile.Rename =
        dirAndFile.Info = true;
    TChildButtonStates oneFile = dirAndFile;
    oneFile.Edit = true;
    // Differs from oneFile in two ways: an archive offers unZip where a plain file offers Zip, and
    // it still gets Edit and the other file operations.
    TChildButtonStates oneArchive = dir(true);
    oneArchive.unZip = oneArchive.Edit = oneArchive.copy = oneArchive.Move = oneArchive.Del =
        oneArchive.Rename = oneArchive.Info = true;
    TChildButtonStates parentRow = dir(true);
    TChildButtonStates rootDir = dir(false);
    rootDir.Info = true; // the current row is a drive
    // "a drive root" changes the directory to C:\, so it is kept last; the cases before it all
    // rely on rows of C:\DATA.
    const TCase cases[] = {
        {"nothing current",
         [&] {
             l().ClearSelection();
             l().MakeCurrent(-1);
         },
         none},
        {"a directory and a file, the directory current",
         [&] {
             Select({"SUB", "a.txt"});
         },
         dirAndFile},
        {"one text file", [&] { Select({"a.txt"}); }, oneFile},
        {"one archive", [&] { Select({"notes.zip"}); }, oneArchive},
        {"the parent row",
         [&] {
             l().ClearSelection();
             l().MakeCurrent(RowOfKind('D'));
         },
         parentRow},
        {"a drive root",
         [&] {
             l().SetDirectory("C:\\");
             l().ClearSelection();
             l().MakeCurrent(RowOfKind('B'));
         },
         rootDir},
    };
    for (const TCase& c : cases) {
        c.arrange();
        // Checks the pure rule on the list first, then that UpdateButtons carries two of its flags
        // onto the real buttons.
        EXPECT_EQ(ChildButtonStates(l()), c.expected) << c.what;
        w->UpdateButtons();
        EXPECT_EQ(w->copyBtn->isEnabled(), c.expected.copy) << c.what;
        EXPECT_EQ(w->rootBtn->isEnabled(), c.expected.root) << c.what;
    }
}

TEST_F(ChildFormTest, ArchiveViewDisablesTheFolderButtons) {
    // The archive view is built in memory: the list is cleared, marked as a zip list and filled
    // with two items, so no archive is read from disk.
    TTreeFileList& z = l();
    z.Clear();
    z.SetIsZipFile(true);
    z.AddZipItem('F', "one.txt", 10, 20, 0, 0);
    z.AddZipItem('F', "two.txt", 10, 30, 0, 0);
    z.SetSelected(0, true);
    z.MakeCurrent(0);
    TChildButtonStates s = ChildButtonStates(z);
    // With one archive item current, the folder and view buttons and Edit are all expected off,
    // while extracting, copying and deleting stay on.
    EXPECT_FALSE(s.TreeView || s.mkDir || s.View || s.Info || s.root || s.Parent || s.Edit);
    EXPECT_TRUE(s.unZip && s.copy && s.Del);
    z.SetSelected(1, true);
    s = ChildButtonStates(z);
    EXPECT_TRUE(s.Zip);    // more than one selected
    EXPECT_FALSE(s.unZip); // only exactly one
}

TEST_F(ChildFormTest, StatusLineCountsTheSelection) {
    struct TCase {
        std::initializer_list<const char*> selected;
        const char* text;
    };
    // Sizes of the selected files: b.txt is 2,500; a.txt plus b.txt is 1000 + 2500 = 3,500. SUB,
    // a.txt and c.doc is 0 + 1000 + 1500 = 2,500, since the folder counts as an item but adds no
    // bytes.
    const TCase cases[] = {
        {{}, "        Selected 0 items (0) from 9 items (10,000)"},
        {{"b.txt"}, "        Selected 1 items (2,500) from 9 items (10,000)"},
        {{"a.txt", "b.txt"}, "        Selected 2 items (3,500) from 9 items (10,000)"},
        {{"SUB", "a.txt", "c.doc"}, "        Selected 3 items (2,500) from 9 items (10,000)"},
    };
    for (const TCase& c : cases) {
        // An empty initializer list cannot go through Select, so the no-selection case clears the
        // list and signals the change itself.
        if (c.selected.size() == 0) {
            l().ClearSelection();
            l().UserSelectionChanged();
        } else {
            Select(c.selected);
        }
        EXPECT_EQ(Status(), c.text);
    }
}

TEST(ChildRules, HeaderSectionsTakeTheirDefaultsWhenMissing) {
    struct TCase {
        const char* value;
        std::array<int, 5> widths;
    };
    // Fields may be split by spaces or commas. Missing fields take the defaults 58, 152, 80, 80,
    // 80 in order. In the last case, the quoted "1 2" is expected to read as 12, "x" as 0, and the
    // empty field to be dropped, so 7 lands third.
    const TCase cases[] = {
        {"", {58, 152, 80, 80, 80}},
        {"10 20 30 40 50", {10, 20, 30, 40, 50}},
        {"10,20", {10, 20, 80, 80, 80}},
        {"\"1 2\",x,,7", {12, 0, 7, 80, 80}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseHeaderSections(c.value), c.widths) << c.value;
}

TEST_F(ChildFormTest, LoadDefaultsSizesTheArchiveHeaderFromTheConfiguration) {
    Plat::TRegKey key;
    ASSERT_EQ(Plat::RegRoot(Plat::hkCurrentUser).CreateKey("Software\\Galdermoor\\ChildWin", key), 0u);
    key.SetValue("Sections", "60,70 90");
    TChildForm fresh;
    // From "60,70 90": three widths are given and the last two sections fall back to their default
    // of 80.
    const int expected[] = {60, 70, 90, 80, 80};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(fresh.Header->sectionSize(i), expected[i]) << i;
}

// ---------------------------------------------------------------- navigation and views

TEST_F(ChildFormTest, DoubleClickNavigatesAndSetsTheCaption) {
    struct TCase {
        const char* start;
        std::function<int()> row;
        const char* directory;
    };
    // Each case starts from its own directory and makes a row current. The rows are a folder, the
    // parent row (one level up), the root row (straight to C:\) and a drive row, which goes to
    // that drive's root A:\.
    const TCase cases[] = {
        {"C:\\DATA", [&] { return Row("SUB"); }, "C:\\DATA\\SUB"},
        {"C:\\DATA\\SUB", [&] { return RowOfKind('D'); }, "C:\\DATA"},
        {"C:\\DATA\\SUB", [&] { return RowOfKind('C'); }, "C:\\"},
        {"C:\\DATA", [&] { return Row("a:"); }, "A:\\"},
    };
    for (const TCase& c : cases) {
        l().SetDirectory(c.start);
        l().ClearSelection();
        l().MakeCurrent(c.row());
        w->TreeFileList1DblClick();
        // After double-clicking, the list, the window caption and the process's current directory
        // must all name the new folder. The watcher must be running again for the folder just
        // entered.
        EXPECT_EQ(l().Directory(), c.directory) << c.start;
        EXPECT_EQ(w->windowTitle().toStdString(), c.directory);
        EXPECT_EQ(Plat::GetCurrentDirectory(), c.directory);
        ASSERT_TRUE(w->Watch().Watching());
    }
}

// The parent row entered with the Return key instead of a double click. After going up, the folder
// just left (SUB) must be the current row.
TEST_F(ChildFormTest, DotDotShowsTheParentWithTheFolderJustLeftCurrent) {
    l().SetDirectory("C:\\DATA\\SUB");
    l().MakeCurrent(RowOfKind('D'));
    QTest::keyClick(&l(), Qt::Key_Return);
    EXPECT_EQ(l().Directory(), "C:\\DATA");
    EXPECT_EQ(w->windowTitle(), "C:\\DATA");
    ASSERT_GE(l().ItemIndex(), 0);
    EXPECT_EQ(l().EntryName(l().ItemIndex()), "SUB");
}

TEST_F(ChildFormTest, FileRowsGoToTheLauncherOrTheArchiveService) {
    std::vector<std::string> launched, opened;
    // Each launch records the path, with "?" when the launcher is told to confirm and "!" when
    // not, so the effect of the ConfirmRun switch shows in the recorded strings.
    services.OnLaunch = [&](const std::string& p, bool confirm) {
        launched.push_back(p + (confirm ? "?" : "!"));
    };
    services.OnOpenArchiveWindow = [&](const std::string& p) { opened.push_back(p); };
    Select({"a.txt"});
    w->TreeFileList1DblClick();
    // With ConfirmRun off, the second double click on the same file is expected to reach the
    // launcher without confirmation.
    FileWindowHost().ConfirmRun = false;
    w->TreeFileList1DblClick();
    Select({"notes.zip"});
    w->TreeFileList1DblClick();
    // The exact name both times: the launcher tests types without case, and twins in case differ.
    EXPECT_EQ(launched, (std::vector<std::string>{"C:\\DATA\\a.txt?", "C:\\DATA\\a.txt!"}));
    EXPECT_EQ(opened, std::vector<std::string>{"C:\\DATA\\notes.zip"});
    // Opening the archive goes to the archive service and does not change the directory this
    // window shows.
    EXPECT_EQ(l().Directory(), "C:\\DATA");
}

TEST_F(ChildFormTest, RootAndParentButtons) {
    l().SetDirectory("C:\\DATA\\SUB");
    w->ParentBtnClick();
    EXPECT_EQ(l().Directory(), "C:\\DATA");
    EXPECT_EQ(w->windowTitle(), "C:\\DATA");
    w->rootBtnClick();
    EXPECT_EQ(l().Directory(), "C:\\");
    // At a drive root the window has nowhere further up to go, so both the root and the parent
    // buttons are expected disabled.
    EXPECT_FALSE(w->rootBtn->isEnabled());
    EXPECT_FALSE(w->ParentBtn->isEnabled());
}

TEST_F(ChildFormTest, TreeSwitchAndBack) {
    TTreeFileList temp;
    // The host's template tree is expected to follow the window's view switches: both lists turn
    // tree view on and off together.
    FileWindowHost().TempTree = &temp;
    w->show();
    w->TreeViewBtnClick();
    EXPECT_TRUE(l().TreeView());
    EXPECT_TRUE(temp.TreeView());
    EXPECT_TRUE(w->NormViewBtn->isVisible());
    EXPECT_FALSE(w->TreeViewBtn->isVisible());
    EXPECT_EQ(l().Directory(), "C:\\DATA");
    // The tree holds the path down to the folder and the folder's own entries.
    bool sawSub = false, sawFile = false;
    for (int i = 0; i < l().Count(); ++i) {
        // In tree view the path down to the folder shows as rows of kind 'E' (SUB, matched by full
        // path). The folder's own files keep kind 'F'.
        sawSub |= l().TreeEntryKind(i) == 'E' && Plat::UpperCase(l().EntryPath(i)) == "C:\\DATA\\SUB";
        sawFile |= l().TreeEntryKind(i) == 'F' && l().EntryName(i) == "a.txt";
    }
    EXPECT_TRUE(sawSub && sawFile);

    w->NormViewBtnClick();
    EXPECT_FALSE(l().TreeView());
    EXPECT_FALSE(temp.TreeView());
    // Returning to the normal view must reset the tree depth to 0, or a later tree switch would
    // start from a stale level.
    EXPECT_EQ(l().TreeLevel, 0);
    EXPECT_TRUE(w->TreeViewBtn->isVisible());
    EXPECT_FALSE(w->NormViewBtn->isVisible());
    EXPECT_GE(Row("a.txt"), 0);
}

// Select All works as a toggle. The first press selects exactly the rows of kind 'F', which drops
// the folder SUB that was selected before; the second press selects nothing.
TEST_F(ChildFormTest, SelectAllSelectsTheFilesAndThenNothing) {
    Select({"SUB"});
    w->SelectAllBtnClick();
    int files = 0;
    for (int i = 0; i < l().Count(); ++i) {
        EXPECT_EQ(l().Selected(i), l().EntryKind(i) == 'F') << l().EntryName(i);
        files += l().EntryKind(i) == 'F';
    }
    EXPECT_EQ(l().SelCount(), files);
    EXPECT_TRUE(w->copyBtn->isEnabled());
    EXPECT_TRUE(w->EditBtn->isEnabled());
    // All seven files, 10,000 bytes, are selected, out of the nine items counting the two folders.
    EXPECT_EQ(Status(), "        Selected 7 items (10,000) from 9 items (10,000)");
    w->SelectAllBtnClick();
    EXPECT_EQ(l().SelCount(), 0);
    EXPECT_FALSE(w->copyBtn->isEnabled());
    EXPECT_FALSE(w->ZipBtn->isEnabled());
}

TEST_F(ChildFormTest, SelectAllInTreeViewTakesOnlyTheFolderOwnFiles) {
    l().SetDirectory("C:\\DATA");
    w->TreeViewBtnClick();
    // Open SUB as well, so its file is in the tree.
    for (int i = 0; i < l().Count(); ++i)
        if (Plat::UpperCase(l().EntryPath(i)) == "C:\\DATA\\SUB") {
            l().MakeCurrent(i);
            w->TreeFileList1DblClick();
            break;
        }
    l().SetDirectory("C:\\DATA\\SUB");
    l().SetDirectory("C:\\DATA");
    l().RebuildTree();
    w->SelectAllBtnClick();
    // Checks every selected row against IsSelectAllFile. inner.txt belongs to SUB, not to C:\DATA
    // itself, so it must stay unselected even though it is in the tree.
    ASSERT_GT(l().SelCount(), 0);
    for (int i = 0; i < l().Count(); ++i)
        if (l().Selected(i)) {
            EXPECT_TRUE(IsSelectAllFile(l(), i)) << l().EntryPath(i);
        }
    for (int i = 0; i < l().Count(); ++i)
        if (l().EntryName(i) == "inner.txt") {
            EXPECT_FALSE(l().Selected(i));
        }
}

TEST_F(ChildFormTest, MaskBoxAndKeys) {
    w->show();
    int deletes = 0;
    // Counts delete requests. The key in the list must arrive without noConfirm, so the user is
    // still asked before anything is deleted.
    services.OnDeleteSelection = [&](TTreeFileList&, bool noConfirm) {
        EXPECT_FALSE(noConfirm);
        ++deletes;
    };
    w->FileMaskBox->setFocus();
    w->FileMaskBox->setEditText("*.txt");
    // Return in the mask box's line edit applies the typed mask to the list.
    QTest::keyClick(w->FileMaskBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(l().FileMask(), "*.txt");
    for (int i = 0; i < l().Count(); ++i)
        if (l().EntryKind(i) == 'F') {
            // substr(1) works only because every .txt file in C:\DATA has a one-letter name, such
            // as "a.txt", which becomes ".TXT".
            EXPECT_EQ(Plat::UpperCase(l().EntryName(i)).substr(1), ".TXT");
        }
    // Delete typed in the mask box edits the mask; in the list it presses the delete button.
    QTest::keyClick(w->FileMaskBox->lineEdit(), Qt::Key_Delete);
    EXPECT_EQ(deletes, 0);
    Select({"a.txt"});
    l().setFocus();
    QTest::keyClick(&l(), Qt::Key_Delete);
    EXPECT_EQ(deletes, 1);
}

TEST_F(ChildFormTest, ANewWindowTypesIntoTheListAndAnEmptyMaskIsEveryFile) {
    TChildForm fresh;
    fresh.resize(640, 400);
    fresh.TreeFileList1->SetDirectory("C:\\DATA");
    fresh.show();
    fresh.activateWindow();
    // The focus check is only meaningful once the window has really been activated, so it waits
    // for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fresh));
    EXPECT_EQ(QApplication::focusWidget(), fresh.TreeFileList1);
    // Typing "b" in the list moves the current row to the first name starting with it, b.txt.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
    EXPECT_EQ(fresh.TreeFileList1->EntryName(fresh.TreeFileList1->ItemIndex()), "b.txt");
    EXPECT_EQ(fresh.FileMaskBox->currentText(), "*.*");

    // The mask box emptied and left: the list shows every file again, and the box says so.
    fresh.FileMaskBox->setEditText("*.txt");
    // Calls the handler for leaving the mask box directly; the mask is applied on leaving, not on
    // each keystroke.
    fresh.FileeditMaskBoxExit();
    ASSERT_EQ(fresh.TreeFileList1->FileMask(), "*.txt");
    fresh.FileMaskBox->setEditText("");
    // An emptied mask is replaced by "*.*" in both the list and the box, and all nine entries come
    // back.
    fresh.FileeditMaskBoxExit();
    EXPECT_EQ(fresh.TreeFileList1->FileMask(), "*.*");
    EXPECT_EQ(fresh.FileMaskBox->currentText(), "*.*");
    EXPECT_EQ(fresh.TreeFileList1->ListCount(), 9);
}

TEST_F(ChildFormTest, HelpButtonOpensTheTopicOfTheView) {
    TDialogScript script;
    w->SpeedButton1Click(); // the help window, no dialog
    script.Done();
    // Each view opens its own help topic and its own page in the help window: the file view here,
    // the archive view below.
    EXPECT_EQ(LastHelpTopic(), 207);
    ASSERT_NE(HelpWindowOpened(), nullptr);
    EXPECT_EQ(HelpWindowOpened()->Browser->CurrentPage(), QStringLiteral("filewindow.html"));
    // The list turns into an archive list by being cleared and marked as a zip list, with no
    // archive opened.
    l().Clear();
    l().SetIsZipFile(true);
    w->SpeedButton1Click();
    script.Done();
    EXPECT_EQ(LastHelpTopic(), 206);
    EXPECT_EQ(HelpWindowOpened()->Browser->CurrentPage(), QStringLiteral("archivewindow.html"));
    HelpWindowOpened()->close(); // it would lie over the windows of the next tests
}

TEST_F(ChildFormTest, HeaderSizingReachesTheListAndTheTemplate) {
    TTreeFileList temp;
    FileWindowHost().TempTree = &temp;
    // With only name, size and attributes shown, the header panel is visible and the unshown date
    // column has width 0.
    w->ApplyFileDetails({fdName, fdSize, fdAttr});
    EXPECT_FALSE(w->HeaderPanel->isHidden());
    EXPECT_EQ(w->Header1->sectionSize(fdDate), 0);
    EXPECT_EQ(w->Header1->sectionSize(fdSize), l().FileColumnWidth(fdSize));
    // Resizing a section of the file header must reach both the window's list and the host's
    // template tree.
    w->Header1->resizeSection(fdSize, 99);
    EXPECT_EQ(l().FileColumnWidth(fdSize), 99);
    EXPECT_EQ(temp.FileColumnWidth(fdSize), 99);
    // The archive header (Header) sizes the archive columns through the same route as the file
    // header (Header1) sizes the file columns.
    w->Header->resizeSection(zdCompSize, 44);
    EXPECT_EQ(l().ZipColumnWidth(zdCompSize), 44);
    EXPECT_EQ(temp.ZipColumnWidth(zdCompSize), 44);
    // With the name as the only column the header panel is hidden.
    w->ApplyFileDetails({fdName});
    EXPECT_TRUE(w->HeaderPanel->isHidden());
}

// ---------------------------------------------------------------- drops

TEST(ChildRules, DropTargets) {
    // Drop targets are worked out on a bare list model with no window, so the rule can be checked
    // for every kind of row.
    TWorkspace ws;
    ws.MakeDir("C:\\DATA\\SUB");
    ws.MakeFile("C:\\DATA\\x.zip", "z");
    ws.MakeFile("C:\\DATA\\x.txt", "t");
    TFileListModel m;
    m.SetDirectory("C:\\DATA");
    auto row = [&](const std::string& name) {
        for (int i = 0; i < m.Count(); ++i)
            if (Plat::SameName(m.EntryName(i), name)) return i;
        return -1;
    };
    auto kind = [&](char k) {
        for (int i = 0; i < m.Count(); ++i)
            if (m.EntryKind(i) == k) return i;
        return -1;
    };
    struct TCase {
        const char* what;
        int index;
        bool same, alt;
        std::string path;
        bool archive;
    };
    // `same` is whether the drag comes from this same list; `alt` is whether Alt is held. An empty
    // Path means there is no drop target. A plain file row is no target from the own list and
    // gives the current directory from another list. Alt makes an archive row act like a plain
    // file.
    const TCase cases[] = {
        {"same list, empty space", -1, true, false, "", false},
        {"other list, empty space", -1, false, false, "C:\\DATA", false},
        {"same list, a folder", row("SUB"), true, false, "C:\\DATA\\sub", false},
        {"same list, a plain file", row("x.txt"), true, false, "", false},
        {"other list, a plain file", row("x.txt"), false, false, "C:\\DATA", false},
        {"an archive file", row("x.zip"), true, false, "C:\\DATA\\x.zip", true},
        {"Alt over an archive, same list", row("x.zip"), true, true, "", false},
        {"Alt over an archive, other list", row("x.zip"), false, true, "C:\\DATA", false},
        {"the parent row", kind('D'), true, false, "C:\\", false},
        {"the root row", kind('C'), true, false, "C:\\", false},
        {"a drive row", row("a:"), true, false, "A:\\", false},
    };
    for (const TCase& c : cases) {
        TDropTarget t = ChildDropTarget(m, c.index, c.same, c.alt);
        EXPECT_EQ(t.Path, c.path) << c.what;
        EXPECT_EQ(t.IsArchive, c.archive) << c.what;
    }
    // Tree view: a file row is stored under kind E, but it is no folder to drop into.
    m.SetTreeView(true);
    m.RebuildTree();
    for (int i = 0; i < m.Count(); ++i)
        if (m.TreeEntryKind(i) == 'F' && m.EntryName(i) == "x.txt") {
            EXPECT_TRUE(ChildDropTarget(m, i, true, false).Empty());
        }
}

TEST_F(ChildFormTest, ListDropsCopyMoveOrArchive) {
    TChildForm other;
    other.TreeFileList1->SetDirectory("C:\\DATA\\SUB");
    // The other window's list shows SUB with its first row selected, so drops from it carry a
    // selection.
    other.TreeFileList1->SetSelected(0, true);
    std::vector<std::string> calls;
    // Records which list the copy or move came from, whether it was a move, and where it went, so
    // one vector shows the order of all the drops.
    services.OnCopyOrMoveSelection = [&](TTreeFileList& src, const std::string& to, bool move) {
        calls.push_back((&src == other.TreeFileList1 ? "other " : "own ") +
                        std::string(move ? "move " : "copy ") + to);
    };
    services.OnAddToArchive = [&](TChildForm&, const std::string& arc, TTreeFileList&,
                                  const std::string& base) {
        calls.push_back("archive " + arc + " from " + base);
    };
    w->TreeFileList1DragDrop(l(), -1, false, false);         // own list, empty space: nothing
    w->TreeFileList1DragDrop(l(), Row("SUB"), false, false); // into a folder
    w->TreeFileList1DragDrop(l(), Row("SUB"), true, false);  // Ctrl: move
    // From another list, empty space means the folder this window shows, so this is a copy into
    // C:\DATA.
    w->TreeFileList1DragDrop(*other.TreeFileList1, -1, false, false);
    {
        TDialogScript script;
        // A drop on an archive row asks for confirmation first. Only the "Yes" answer yields an
        // archive call; "No" leaves no trace in `calls`.
        script.Expect("Confirm Archive", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
        w->TreeFileList1DragDrop(*other.TreeFileList1, Row("notes.zip"), false, false);
        script.Expect("Confirm Archive", [](QDialog& d) { TDialogScript::Click(d, "No"); });
        w->TreeFileList1DragDrop(*other.TreeFileList1, Row("notes.zip"), false, false);
        script.Done();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"own copy C:\\DATA\\SUB", "own move C:\\DATA\\SUB",
                                               "other copy C:\\DATA",
                                               "archive C:\\DATA\\notes.zip from C:\\DATA\\SUB"}));
}

TEST_F(ChildFormTest, ButtonDropsComeOnlyFromTheOwnList) {
    TChildForm other;
    int deletes = 0;
    services.OnDeleteSelection = [&](TTreeFileList& list, bool) {
        EXPECT_EQ(&list, &l());
        ++deletes;
    };
    Select({"a.txt"});
    w->UpdateButtons();
    // The window's own list is accepted with the flag false; the other window's list is refused
    // either way. A drop with no source list, meaning files from the desktop, is accepted only
    // with the flag true.
    EXPECT_TRUE(w->AcceptButtonDrop(w->TreeFileList1, false));
    EXPECT_FALSE(w->AcceptButtonDrop(other.TreeFileList1, false));
    EXPECT_FALSE(w->AcceptButtonDrop(other.TreeFileList1, true));
    EXPECT_TRUE(w->AcceptButtonDrop(nullptr, true)); // files from the desktop
    EXPECT_FALSE(w->AcceptButtonDrop(nullptr, false));
    // A drop from the other window's list onto the delete button is ignored; only the own list's
    // selection reaches the delete service.
    w->ButtonDropped(w->DelBtn, other.TreeFileList1, {}, {});
    EXPECT_EQ(deletes, 0);
    w->ButtonDropped(w->DelBtn, w->TreeFileList1, {}, {});
    EXPECT_EQ(deletes, 1);
}

TEST_F(ChildFormTest, DesktopDropsAreDecidedByTheButtonUnderThem) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    struct TOp {
        TFileOperation op;
        std::vector<std::string> from;
        std::string to;
    };
    std::vector<TOp> ops;
    services.OnRunFileOperation = [&](TFileOperation op, const std::vector<std::string>& from,
                                      const std::string& to, bool noConfirm) {
        EXPECT_FALSE(noConfirm);
        ops.push_back({op, from, to});
    };
    services.OnRunDirectorySelector = [](const std::string& prompt, std::string& dir) {
        EXPECT_EQ(prompt, "Enter a directory to copy the selected files to");
        dir = "C:\\DATA\\DOCS";
        return true;
    };
    // Drop points are in global coordinates, so each button's centre is mapped out of its own
    // coordinates.
    auto centre = [](QWidget* b) { return b->mapToGlobal(b->rect().center()); };
    const std::vector<std::string> files = {"C:\\DATA\\a.txt", "C:\\DATA\\b.txt"};

    w->FilesDropped(files, centre(w->copyBtn));
    w->FilesDropped(files, centre(w->DelBtn));
    w->FilesDropped(files, centre(w->TreeFileList1)); // elsewhere: nothing
    // With the delete panel hidden, its button's place no longer counts as a target, so only the
    // copy and the first delete reach the services.
    w->DelPanel->hide();
    w->FilesDropped(files, centre(w->DelBtn)); // a hidden button is no target
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].op, foCopy);
    EXPECT_EQ(ops[0].from, files);
    EXPECT_EQ(ops[0].to, "C:\\DATA\\DOCS");
    EXPECT_EQ(ops[1].op, foDelete);
    EXPECT_TRUE(w->Watch().Watching());

    // A name outside every drive is reported and ends the loop; what was collected still goes.
    w->DelPanel->show();
    ops.clear();
    {
        TDialogScript script;
        script.Expect("", [](QDialog& d) { d.accept(); });
        // The empty name in the middle is reported in a dialog and stops the loop. The delete
        // still goes ahead with what was collected before it, a.txt only.
        w->FilesDropped({"C:\\DATA\\a.txt", "", "C:\\DATA\\b.txt"}, centre(w->DelBtn));
        script.Done();
    }
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].from, std::vector<std::string>{"C:\\DATA\\a.txt"});

    // A drop event of file URLs on the window, where the copy button is. (Qt hands drop events only
    // to the target of a drag in progress, so the window's handler is called directly.)
    struct TDropProbe : TChildForm {
        using TChildForm::dropEvent;
    } probe;
    probe.resize(640, 400);
    probe.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
    probe.TreeFileList1->SetDirectory("C:\\DATA");
    ops.clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(ws.Host("C:\\DATA\\f.ini")))});
    // QDropEvent takes a position in the receiving widget's coordinates, so the copy button's
    // centre is mapped into the probe window, not to the screen.
    QDropEvent drop(QPointF(probe.copyBtn->mapTo(&probe, probe.copyBtn->rect().center())), Qt::CopyAction,
                    &data, Qt::LeftButton, Qt::NoModifier);
    probe.dropEvent(&drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(Plat::UpperCase(ops[0].from.at(0)), "C:\\DATA\\F.INI");
}

TEST_F(ChildFormTest, DragArmingOverTheSelection) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Four cursors are installed for the list to switch between. The test checks two of them: the
    // open hand over a selected row and the pointing hand over an unselected one.
    FileWindowHost().Cursors = {QCursor(Qt::ArrowCursor), QCursor(Qt::OpenHandCursor),
                                QCursor(Qt::PointingHandCursor), QCursor(Qt::ClosedHandCursor)};
    QWidget* vp = l().viewport();
    // A point 30 pixels in and 4 down from a row's top-left corner, so it falls inside that row.
    auto at = [&](const char* name) { return l().ItemRect(Row(name)).topLeft() + QPoint(30, 4); };
    Select({"a.txt", "b.txt", "c.doc"});
    QTest::mouseMove(vp, at("b.txt"));
    EXPECT_EQ(vp->cursor().shape(), Qt::OpenHandCursor);
    // Over the selection the status line shows the drag hint instead of the counts. Away from it
    // the counts return: a, b and c come to 1000 + 2500 + 1500 = 5,000.
    EXPECT_EQ(Status(), kDragHintText);
    QTest::mouseMove(vp, at("SUB"));
    EXPECT_EQ(vp->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Status(), "        Selected 3 items (5,000) from 9 items (10,000)");
    // A press on one of several selected entries keeps the selection (a drag may follow); released
    // without moving, it is an ordinary click.
    QTest::mousePress(vp, Qt::LeftButton, {}, at("b.txt"));
    EXPECT_EQ(l().SelCount(), 3);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at("b.txt"));
    EXPECT_EQ(l().SelCount(), 1);
    EXPECT_TRUE(l().Selected(Row("b.txt")));
}

// ---------------------------------------------------------------- context menu

TEST_F(ChildFormTest, ContextMenuOfTheRootParentAndDriveRowsCannotActOnTheirFolders) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    int driveA = -1;
    for (int i = 0; i < l().Count(); ++i)
        if (l().EntryKind(i) == 'B' && Plat::UpperCase(l().EntryName(i)).starts_with("A:")) driveA = i;
    using V = std::vector<std::string>;
    const struct {
        int row;
        V captions;
    } cases[] = {
        {RowOfKind('C'), {"&Open", "-", "P&roperties"}},
        {RowOfKind('D'), {"&Open", "-", "P&roperties"}},
        {driveA, {"&Open", "-", "Cop&y Disk...", "&Format...", "-", "P&roperties"}},
        {Row("SUB"), {"&Open", "-", "Cu&t", "&Copy", "-", "&Delete", "Rena&me", "-", "P&roperties"}},
    };
    for (const auto& c : cases) {
        ASSERT_GE(c.row, 0);
        V captions;
        AnswerMenu(captions);
        // The right-button release opens the context menu that the AnswerMenu call just above has
        // queued itself to read.
        w->TreeFileList1MouseUp(Qt::RightButton, l().ItemRect(c.row).center());
        EXPECT_EQ(captions, c.captions) << l().EntryName(c.row);
    }
    // Open on ".." goes up in this window; the folder itself is untouched.
    V captions;
    AnswerMenu(captions, "&Open");
    w->TreeFileList1MouseUp(Qt::RightButton, l().ItemRect(RowOfKind('D')).center());
    EXPECT_EQ(l().Directory(), "C:\\");
    EXPECT_TRUE(ws.Exists("C:\\DATA\\a.txt"));
}

TEST_F(ChildFormTest, ContextMenuOpenStaysInsideTheProgram) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    std::vector<std::string> captions, launched;
    // Records the path, with "(asked)" when the launcher is told to confirm, so it shows that the
    // menu's Open asks first.
    services.OnLaunch = [&](const std::string& path, bool confirm) {
        launched.push_back(path + (confirm ? " (asked)" : ""));
    };
    AnswerMenu(captions, "&Open");
    w->TreeFileList1MouseUp(Qt::RightButton, l().ItemRect(Row("a.txt")).center());
    EXPECT_EQ(launched, std::vector<std::string>{"C:\\DATA\\a.txt (asked)"}) << "a file goes to the launcher";
    AnswerMenu(captions, "&Open");
    w->TreeFileList1MouseUp(Qt::RightButton, l().ItemRect(Row("SUB")).center());
    EXPECT_EQ(l().Directory(), "C:\\DATA\\SUB") << "a folder opens in this window";
    EXPECT_EQ(w->windowTitle(), "C:\\DATA\\SUB");
    // Without a launcher a file is not opened at all: the user is told so.
    services.OnLaunch = nullptr;
    TDialogScript script;
    ExpectAlert(script, "Not available");
    AnswerMenu(captions, "&Open");
    w->TreeFileList1MouseUp(Qt::RightButton, l().ItemRect(Row("inner.txt")).center());
    script.Done();
    // Still one launch: without a launcher, inner.txt only raised the "Not available" alert.
    EXPECT_EQ(launched.size(), 1u);
}

// ---------------------------------------------------------------- operations

TEST_F(ChildFormTest, CommandsWithoutTheirServiceSaySo) {
    // The whole host is emptied, so no service is available; TearDown restores the saved copy.
    FileWindowHost() = TFileWindowHost{};
    Select({"a.txt"});
    struct TCase {
        // A pointer to the window's button handler, so each case can press a different button on
        // the same window.
        void (TChildForm::*handler)();
        const char* command;
    };
    const TCase cases[] = {
        // Copy and move first ask for the destination: the directory selector is what is missing.
        {&TChildForm::copyBtnClick, "Select directory"},
        {&TChildForm::MoveBtnClick, "Select directory"},
        {&TChildForm::DelBtnClick, "Delete"},
        {&TChildForm::EditBtnClick, "Edit"},
        {&TChildForm::ZipBtnClick, "Archive"},
        {&TChildForm::unZipBtnClick, "Extract"},
    };
    for (const TCase& c : cases) {
        std::string text;
        TDialogScript script;
        ExpectAlert(script, "Not available", &text);
        (w.get()->*c.handler)();
        script.Done();
        // The alert must name the missing command in double quotes, for example "Delete".
        EXPECT_NE(text.find(std::string("\"") + c.command + "\""), std::string::npos) << text;
    }
}

TEST_F(ChildFormTest, CopyAsksForTheDirectoryAndHandsTheSelectionOver) {
    std::vector<std::string> seen;
    services.OnRunDirectorySelector = [&](const std::string& prompt, std::string& dir) {
        seen.push_back(prompt + "|" + dir);
        dir = "C:\\DATA\\DOCS";
        return true;
    };
    services.OnCopyOrMoveSelection = [&](TTreeFileList& src, const std::string& to, bool move) {
        EXPECT_EQ(&src, &l());
        seen.push_back((move ? "move " : "copy ") + to);
    };
    Select({"a.txt"});
    w->copyBtnClick();
    w->MoveBtnClick();
    // The copy prompt starts from an empty directory while the move prompt starts from C:\DATA.
    // Each is followed by its hand-over to the copy-or-move service.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Enter a directory to copy the selected files to|", "copy C:\\DATA\\DOCS",
                        "Enter a directory to move the selected files to|C:\\DATA", "move C:\\DATA\\DOCS"}));
}

// Each rename is one system file operation (4) from the full name to the full new name.
TEST_F(ChildFormTest, RenameRenamesEachSelectedEntryAndNoExtraReadFollows) {
    std::vector<std::string> requests;
    services.OnRunFileOperation = [&](TFileOperation op, const std::vector<std::string>& from,
                                      const std::string& to, bool) {
        requests.push_back(std::to_string(op) + " " + from.at(0) + " -> " + to);
        EXPECT_EQ(Plat::MoveFile(from.at(0), to), Plat::kErrSuccess);
    };
    int reads = 0;
    // Counts every start of a directory read of the list, so the reads caused by the rename can be
    // told apart from those caused by outside changes.
    l().OnSearchBegin = [&](TFileListModel&) { ++reads; };
    Select({"a.txt", "b.txt"});
    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        auto& r = dynamic_cast<TRenameOneDialog&>(d);
        r.FName2->setText("first.txt");
        r.OkButton->click();
    });
    script.Expect("Rename", [](QDialog& d) { d.reject(); }); // b.txt passed over
    w->RenameBtnClick();
    script.Done();
    EXPECT_EQ(requests, std::vector<std::string>{"4 C:\\DATA\\a.txt -> C:\\DATA\\first.txt"});
    EXPECT_TRUE(ws.Exists("C:\\DATA\\first.txt"));
    EXPECT_FALSE(ws.Exists("C:\\DATA\\a.txt"));
    EXPECT_TRUE(ws.Exists("C:\\DATA\\b.txt"));
    EXPECT_GE(Row("first.txt"), 0); // the window's own re-read
    // The watcher started after the rename sees nothing of it: the next read is the one for a later
    // change from outside (a read for the rename would come first).
    const int own = reads;
    ASSERT_TRUE(w->Watch().Watching());
    // Lets pending events settle before the outside change, so no read still owed to the rename is
    // counted as the outside one.
    ProcessEventsFor(100);
    ws.MakeFile("C:\\DATA\\outside.txt", "x");
    ASSERT_TRUE(WaitFor([&] { return HasRow("outside.txt"); }));
    // Handles whatever is still queued for the list before counting, so a late extra read cannot
    // be missed.
    ASSERT_TRUE(DrainQueued(&l()));
    EXPECT_EQ(reads, own + 1);
}

TEST_F(ChildFormTest, RenameRefusesANameWithASeparator) {
    Select({"a.txt"});
    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        auto& r = dynamic_cast<TRenameOneDialog&>(d);
        r.FName2->setText("SUB\\a.txt");
        r.OkButton->click();
    });
    script.Expect("", [](QDialog& d) { d.accept(); }); // the error report
    w->RenameBtnClick();
    script.Done();
    EXPECT_TRUE(ws.Exists("C:\\DATA\\a.txt"));
    EXPECT_FALSE(ws.Exists("C:\\DATA\\SUB\\a.txt"));
}

TEST_F(ChildFormTest, RenameRefusesNamesWindowsWouldRefuseWithoutChangingThem) {
    const struct {
        std::string name, text;
    } cases[] = {
        {std::string(300, 'n') + ".txt", "The filename or extension is too long."},
        {"..", "The filename, directory name, or volume label syntax is incorrect."},
        {"a:b", "The filename, directory name, or volume label syntax is incorrect."},
    };
    for (const auto& c : cases) {
        Select({"a.txt"});
        std::string text;
        TDialogScript script;
        script.Expect("Rename", [&](QDialog& d) {
            auto& r = dynamic_cast<TRenameOneDialog&>(d);
            r.FName2->setText(QString::fromStdString(c.name));
            // The name field must keep the text exactly as given, including 300-character and odd
            // names, so the refusal comes from the rename itself.
            EXPECT_EQ(r.FName2->text().toStdString(), c.name) << "the name is taken as typed";
            r.OkButton->click();
        });
        ExpectAlert(script, "", &text);
        w->RenameBtnClick();
        script.Done();
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_TRUE(ws.Exists("C:\\DATA\\a.txt")) << c.name;
    }
    // C:\DATA still holds its nine entries: no refused name created or renamed anything.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ws.Host("C:\\DATA")), {}), 9);
}

TEST_F(ChildFormTest, NewDirectoryRefusesBadNamesAndBarredDrivesBeforeTouchingTheDisk) {
    ws.MakeFile("A:\\SECRET.TXT", "s");
    // LINK is a folder link on C: pointing into drive A:. Paths through it must be refused like
    // paths on A: itself.
    std::filesystem::create_directory_symlink(ws.Host("A:\\"), ws.Host("C:\\DATA\\LINK"));
    // Bars drive A by the first slot of DriveAllowed (index 'A' - 'A', which is 0).
    FileWindowHost().DriveAllowed['A' - 'A'] = false;
    const std::string barred = "You do not have access to drive A:.";
    const std::string syntax = "The filename, directory name, or volume label syntax is incorrect.";
    const struct {
        std::string typed, text;
    } cases[] = {
        {"a:b", syntax},
        {"C:NEWREL", syntax},
        {"\\\\?\\C:\\QC", syntax},
        {"A:\\PWNED\\INSIDE", barred},
        {"A:\\SECRET.TXT", barred}, // an existing file: the same words as a missing one
        {"A:\\SECRET.TXT\\X", barred},
        {"LINK\\PWNED", barred}, // a link on C: into the barred drive
        {"C:\\DATA\\LINK\\PWNED", barred},
    };
    for (const auto& c : cases) {
        std::string text;
        TDialogScript script;
        script.Expect("", [&](QDialog& d) {
            auto& f = dynamic_cast<TDirForm&>(d);
            f.Edit1->setText(QString::fromStdString(c.typed));
            f.OkButton->click();
        });
        ExpectAlert(script, "", &text);
        w->mkDirBtn->click();
        script.Done();
        EXPECT_EQ(text, c.text) << c.typed;
    }
    EXPECT_FALSE(ws.Exists("A:\\PWNED"));
    EXPECT_FALSE(ws.Exists("C:\\QC"));
    // Ten entries: the nine from SetUp plus LINK, with nothing new. A: still holds only
    // SECRET.TXT, so no folder was made there either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ws.Host("C:\\DATA")), {}), 10);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ws.Host("A:\\")), {}), 1);
}

TEST_F(ChildFormTest, FilesDroppedOnTheInfoButtonAreHeldToWhatTheListOffers) {
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    ws.MakeFile("A:\\SECRET.TXT", "s");
    ws.MakeFile("C:\\DATA\\.hidden", "h");
    FileWindowHost().DriveAllowed['A' - 'A'] = false;
    // With this extension mask and hidden files disallowed, f.ini and .hidden are expected to be
    // refused, as is anything on the barred drive A.
    l().FileExtMask = ".INI|";
    FileWindowHost().Policy.AllowHidden = false;
    w->UpdateButtons(); // the list hides system files now
    const QPoint info = w->InfoBtn->mapToGlobal(w->InfoBtn->rect().center());
    const struct {
        std::string path, text;
    } refused[] = {
        {"A:\\SECRET.TXT", "You do not have access to drive A:."},
        {"A:\\MISSING.TXT", "You do not have access to drive A:."},
        {"C:\\DATA\\f.ini", "You do not have access to \"f.ini\"."},
        {"C:\\DATA\\.hidden", "You do not have access to \".hidden\"."},
    };
    for (const auto& c : refused) {
        std::string text;
        TDialogScript script;
        ExpectAlert(script, "", &text); // no property sheet comes
        w->FilesDropped({c.path}, info);
        script.Done();
        EXPECT_EQ(text, c.text) << c.path;
    }
    TDialogScript script;
    // The allowed file gets its property sheet, which the script closes by rejecting it.
    script.Expect("b.txt Properties", [](QDialog& d) { d.reject(); });
    w->FilesDropped({"C:\\DATA\\b.txt"}, info);
    script.Done();
}

TEST_F(ChildFormTest, NewDirectoryIsCreatedAndTheListFollowsThroughTheWatcher) {
    TDialogScript script;
    script.Expect("", [](QDialog& d) {
        auto& f = dynamic_cast<TDirForm&>(d);
        // The new directory dialog opens filled with the window's current folder.
        EXPECT_EQ(f.Edit1->text(), "C:\\DATA");
        f.Edit1->setText("NEWDIR\\DEEP");
        f.OkButton->click();
    });
    w->mkDirBtnClick();
    script.Done();
    EXPECT_TRUE(ws.Exists("C:\\DATA\\NEWDIR\\DEEP"));
    // The window is not refreshed by hand; NEWDIR must appear through the watcher started in
    // SetUp.
    ASSERT_TRUE(WaitFor([&] { return HasRow("NEWDIR"); }));
}

TEST_F(ChildFormTest, AFileCreatedFromOutsideAppears) {
    std::ofstream(ws.Host("C:\\DATA\\outside.txt")) << "x";
    ASSERT_TRUE(WaitFor([&] { return HasRow("outside.txt"); }));
    // Watching goes on for the next change.
    ASSERT_TRUE(WaitFor([&] { return w->Watch().Watching() && !w->Watch().CurrentLink()->Ended; }, 3000));
}

TEST_F(ChildFormTest, TwoWindowsOnOneFolderFollowOutsideChanges) {
    TChildForm second;
    second.TreeFileList1->SetDirectory("C:\\DATA");
    second.WatchDirectoryForChanges();
    namespace fs = std::filesystem;
    const std::string dir = ws.Host("C:\\DATA");
    // With attrBit 0 only the name is checked; otherwise that attribute bit of the entry must also
    // be set. The chmod case checks bit 1.
    auto has = [](TTreeFileList& list, const std::string& name, uint32_t attrBit = 0) {
        for (int i = 0; i < list.Count(); ++i)
            if (list.EntryName(i) == name) return attrBit == 0 || (list.EntryAttr(i) & attrBit) != 0;
        return false;
    };
    struct TCase {
        const char* what;
        std::function<void()> act;
        std::function<bool(TTreeFileList&)> seen;
    };
    // The cases build on each other: mv renames the file that touch created, chmod and rm act on
    // the moved file. Their order is fixed.
    const TCase cases[] = {
        {"touch", [&] { std::ofstream(dir + "/touched.txt") << ""; },
         [&](TTreeFileList& x) { return has(x, "touched.txt"); }},
        {"mv", [&] { fs::rename(dir + "/touched.txt", dir + "/moved.txt"); },
         [&](TTreeFileList& x) { return has(x, "moved.txt") && !has(x, "touched.txt"); }},
        {"chmod a-w", [&] { fs::permissions(dir + "/moved.txt", fs::perms::all, fs::perm_options::remove); },
         [&](TTreeFileList& x) { return has(x, "moved.txt", 1); }},
        {"rm", [&] { fs::remove(dir + "/moved.txt"); },
         [&](TTreeFileList& x) { return !has(x, "moved.txt"); }},
    };
    for (const TCase& c : cases) {
        c.act();
        // Both windows must show each change, each through its own watcher, within 3 seconds.
        EXPECT_TRUE(WaitFor([&] { return c.seen(l()) && c.seen(*second.TreeFileList1); }, 3000)) << c.what;
        // Both watch again, and the late events of this change (a write after a create) are spent,
        // before the next change: a change made while a window restarts its watcher is not seen.
        for (TChildForm* x : {w.get(), &second}) {
            ASSERT_TRUE(WaitFor(
                [&] {
                    // A link counts as steady once it exists, has not ended, and is still the same
                    // link after 150 ms of event processing.
                    auto link = x->Watch().CurrentLink();
                    if (!link || link->Ended) return false;
                    ProcessEventsFor(150);
                    return x->Watch().CurrentLink() == link && !link->Ended;
                },
                3000));
        }
    }
}

TEST_F(ChildFormTest, ClosingStopsTheWatcherQuietly) {
    auto link = w->Watch().CurrentLink();
    ASSERT_TRUE(link);
    // Destroying the window must end its watch link within a second. The link must also report
    // that a stop was asked for.
    w.reset();
    ASSERT_TRUE(WaitFor([&] { return link->Ended.load(); }, 1000));
    EXPECT_TRUE(link->StopRequested());
}
