// The access policy at work: what the Allow flags take away (toolbar, menus, button panels, context
// menu) and that a command taken away cannot be reached another way (shortcut, routed menu entry,
// drop, context menu); the barred drives that follow the drive-access list; the preferences gate.
#include "Policy.h"

#include "Balloon.h"
#include "DialogScript.h"
#include "EncryptPass.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "QXSpeedButton.h"
#include "StandInServices.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TAccessPolicy AllFalse() {
    TAccessPolicy p;
    for (const TAllowFlag& f : kAllowFlags)
        p.*f.flag = false;
    return p;
}

// A second fixed drive D: beside the workspace's C: and A:.
std::string SpareDrive() {
    return "D:=" + ProcessScratchFolder("d") + ",3,SPARE";
}

// A store that hands the form a policy and a drive-access list, as the registry would.
struct TPolicyStore : TSettingsStore {
    TAccessPolicy policy;
    std::array<bool, 26> access;
    std::string storedSetupPassword;
    TPolicyStore() { access.fill(true); }
    void LoadSettings(TMainForm& f) override {
        f.Policy = policy;
        f.DriveAccess = access;
        f.Settings.StoredSetupPassword = storedSetupPassword;
    }
    void SaveSettings(TMainForm&) override {}
};

class PolicyTest : public ::testing::Test {
protected:
    PolicyTest() : ws(SpareDrive()) {}
    void SetUp() override {
        ws.MakeDir("C:\\WORK");
        ws.MakeFile("C:\\WORK\\NOTE.TXT", "note");
        ws.MakeFile("C:\\WORK\\DATA.BIN", "data");
        Plat::SetCurrentDirectory("C:\\WORK");
        form = std::make_unique<TMainForm>();
        form->SetSettingsStore(&store);
    }
    void TearDown() override {
        form.reset();
        FileWindowHost() = TFileWindowHost{};
    }
    // Loads the store's policy by showing the main window.
    void Start() {
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // The visible entries of a menu (separators as "-"), as the user sees them.
    static std::vector<std::string> Shown(QMenu* menu) {
        std::vector<std::string> list;
        for (QAction* a : menu->actions())
            if (a->isVisible()) list.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        return list;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& caption) {
        return std::find(list.begin(), list.end(), caption) != list.end();
    }
    // Selects the entry named `name` in the window's list.
    static void Select(TChildForm* w, const std::string& name) {
        TTreeFileList& l = *w->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::UpperCase(l.EntryName(i)) == name) {
                l.SetItemIndex(i);
                l.SetSelected(i, true);
                w->UpdateButtons();
                return;
            }
        FAIL() << name << " is not listed";
    }
    TWorkspace ws;
    TPolicyStore store;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(PolicyTest, EveryFlagFalseLeavesAFileWindowWithoutButtonBarAndNoNewCommand) {
    store.policy = AllFalse();
    Start();
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Panel1->isHidden());
    for (QWidget* panel : {w->EditPanel, w->DelPanel, w->RenamePanel, w->MovePanel, w->CopyPanel,
                           w->UnzipPanel, w->ZipPanel, w->DirPanel, w->InfoPanel})
        EXPECT_TRUE(panel->isHidden()) << panel->objectName().toStdString();
    // The New command is one of the things taken away.
    const size_t before = form->FileWindows().size();
    EXPECT_EQ(form->newBtnClick(), nullptr);
    EXPECT_EQ(form->FileWindows().size(), before);
    // The toolbar keeps no button; the file list hides system files and offers no context menu.
    for (QWidget* panel : {form->NewPanel, form->RunPanel, form->SearchPanel, form->SetupPanel})
        EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(w->TreeFileList1->ShowSystemFiles());
    EXPECT_FALSE(FileWindowHost().Policy.AllowPopup);
}

TEST_F(PolicyTest, WithoutNewAndRunTheToolbarShowsOnlySearchAndSetup) {
    store.policy.AllowNew = store.policy.AllowRun = false;
    Start();
    EXPECT_FALSE(form->Panel1->isHidden());
    std::vector<std::string> shown;
    for (QWidget* panel : {form->NewPanel, form->RunPanel, form->SearchPanel, form->SetupPanel})
        if (!panel->isHidden()) shown.push_back(panel->objectName().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"SearchPanel", "SetupPanel"}));

    // "&Show Button Bar" hides the whole bar and brings it back.
    form->ShowBarItem->trigger();
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_FALSE(form->Settings.ShowBar);
    form->ShowBarItem->trigger();
    EXPECT_FALSE(form->Panel1->isHidden());
}

// Each flag alone takes exactly its own entries out of the menus.
TEST_F(PolicyTest, MenuRuleHidesEachFlagsEntries) {
    struct TCase {
        bool TAccessPolicy::*flag;
        std::vector<std::string> hidden;
    };
    const TCase cases[] = {
        {&TAccessPolicy::AllowCopy, {"&Copy..."}},
        {&TAccessPolicy::AllowMove, {"&Move..."}},
        {&TAccessPolicy::AllowDelete, {"&Delete"}},
        {&TAccessPolicy::AllowRename, {"Re&name..."}},
        {&TAccessPolicy::AllowSearch, {"S&earch..."}},
        {&TAccessPolicy::AllowArchive, {"&Archive..."}},
        {&TAccessPolicy::AllowRun, {"&Run..."}},
        {&TAccessPolicy::AllowEdit, {"Create New &Text File"}},
        {&TAccessPolicy::AllowNew, {"&New"}},
        {&TAccessPolicy::AllowFormat, {"&Format Disk..."}},
        {&TAccessPolicy::AllowDiskCopy, {"&Copy Disk...", "&Split file across Drive..."}},
        {&TAccessPolicy::AllowEncrypt, {"&Encrypt file", "&Decrypt file"}},
        {&TAccessPolicy::AllowNewDir, {"Ma&ke Directory..."}},
        {&TAccessPolicy::AllowAttrib, {"&Info...", "Change &File Date/Time"}},
        // These take nothing from the menus.
        {&TAccessPolicy::AllowSetup, {}},
        {&TAccessPolicy::AllowHidden, {}},
        {&TAccessPolicy::AllowPopup, {}},
    };
    auto everything = [&] {
        std::vector<std::string> all;
        for (QMenu* m : {form->FileMenu, form->DiskMenu, form->WindowMenu})
            for (const std::string& c : Shown(m))
                if (c != "-") all.push_back(c);
        return all;
    };
    const std::vector<std::string> full = everything();
    for (const TCase& c : cases) {
        form->Policy = TAccessPolicy{};
        form->Policy.*c.flag = false;
        form->PublishPolicy();
        std::vector<std::string> missing;
        for (const std::string& caption : full)
            if (!Has(everything(), caption)) missing.push_back(caption);
        EXPECT_EQ(missing, c.hidden);
    }
}

TEST_F(PolicyTest, MenuRuleSeparators) {
    struct TCase {
        bool info, diskCopy, format;
        bool separatorAfterDate, separatorBeforeDriveInfo;
    };
    const TCase cases[] = {
        {true, true, true, true, true},
        {false, false, false, false, false},
        {false, true, false, false, true},
        {true, false, true, true, true},
    };
    auto separatorAfter = [](QMenu* menu, const char* caption) {
        const QList<QAction*> a = menu->actions();
        for (qsizetype i = 0; i + 1 < a.size(); ++i)
            if (a.at(i)->text() == QLatin1String(caption))
                return a.at(i + 1)->isSeparator() && a.at(i + 1)->isVisible();
        return false;
    };
    auto separatorBefore = [](QMenu* menu, const char* caption) {
        const QList<QAction*> a = menu->actions();
        for (qsizetype i = 1; i < a.size(); ++i)
            if (a.at(i)->text() == QLatin1String(caption))
                return a.at(i - 1)->isSeparator() && a.at(i - 1)->isVisible();
        return false;
    };
    for (const TCase& c : cases) {
        form->Policy = TAccessPolicy{};
        form->Policy.AllowAttrib = c.info;
        form->Policy.AllowDiskCopy = c.diskCopy;
        form->Policy.AllowFormat = c.format;
        form->PublishPolicy();
        EXPECT_EQ(separatorAfter(form->FileMenu, "Change &File Date/Time"), c.separatorAfterDate);
        EXPECT_EQ(separatorBefore(form->DiskMenu, "Drive &Information"), c.separatorBeforeDriveInfo);
    }
}

// With Copy taken away, neither F8, nor the routed entry, nor the window's own button handler, nor a
// list-to-list drop copies anything; with Copy allowed the same shortcut does reach the command.
TEST_F(PolicyTest, ACommandTakenAwayRunsByNoOtherWay) {
    TStandInServices services;
    std::vector<std::string> copies;
    services.OnCopyOrMoveSelection = [&](TTreeFileList& source, const std::string& target, bool move) {
        copies.push_back(std::string(move ? "move " : "copy ") + source.Directory() + " -> " + target);
    };
    services.OnRunDirectorySelector = [](const std::string&, std::string& dir) {
        dir = "D:\\";
        return true;
    };
    Start();
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    form->ClientArea->setActiveSubWindow(form->ClientArea->subWindowList().back());
    Select(w, "NOTE.TXT");
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    QTest::keyClick(form.get(), Qt::Key_F8);
    ASSERT_EQ(copies, std::vector<std::string>{"copy C:\\WORK -> D:\\"})
        << "the shortcut should work while allowed";
    copies.clear();

    store.policy.AllowCopy = false;
    form->Policy.AllowCopy = false;
    form->PublishPolicy();
    form->ApplyPolicyToFileWindows();
    Select(w, "NOTE.TXT");
    QTest::keyClick(form.get(), Qt::Key_F8);
    for (QAction* a : form->FileMenu->actions())
        if (a->text() == "&Copy...") a->trigger();
    w->copyBtn->click();
    TChildForm* other = form->OpenFileWindow({.Directory = "D:\\"});
    ASSERT_NE(other, nullptr);
    other->TreeFileList1DragDrop(*w->TreeFileList1, -1, false, false);
    EXPECT_TRUE(copies.empty()) << copies.front();
    // A move is its own flag: still allowed.
    other->TreeFileList1DragDrop(*w->TreeFileList1, -1, true, false);
    EXPECT_EQ(copies, std::vector<std::string>{"move C:\\WORK -> D:\\"});
}

// Files dropped from the desktop on a button whose command is taken away are not acted on, even
// where the button would be found under the mouse.
TEST_F(PolicyTest, DropsOnAButtonTakenAwayDoNothing) {
    TStandInServices services;
    std::vector<std::string> operations;
    services.OnRunFileOperation = [&](TFileOperation op, const std::vector<std::string>& from,
                                      const std::string&, bool) {
        operations.push_back(std::to_string(op) + " " + from.front());
    };
    store.policy.AllowDelete = false;
    Start();
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    w->resize(600, 400);
    w->DelPanel->show(); // as if the bar still showed it
    const QPoint onDelete = w->DelBtn->mapToGlobal(w->DelBtn->rect().center());
    EXPECT_EQ(w->DropButtonAt(onDelete), nullptr);
    w->FilesDropped({"C:\\WORK\\NOTE.TXT"}, onDelete);
    EXPECT_TRUE(operations.empty());
    EXPECT_TRUE(ws.Exists("C:\\WORK\\NOTE.TXT"));
}

// The context menu of an entry loses what the policy takes away.
TEST_F(PolicyTest, ContextMenuFollowsTheListPermissions) {
    auto captions = [](const TTreeFileList& l, const std::string& path) {
        std::vector<std::string> list;
        for (const Plat::TShellMenuItem& it : l.ShellMenuOffered(path))
            if (!it.command.empty()) list.push_back(it.caption);
        return list;
    };
    struct TCase {
        bool TAccessPolicy::*flag;
        const char* path;
        const char* caption;
    };
    const TCase cases[] = {
        {&TAccessPolicy::AllowEdit, "C:\\WORK\\NOTE.TXT", "&Open"},
        {&TAccessPolicy::AllowAttrib, "C:\\WORK\\NOTE.TXT", "P&roperties"},
        {&TAccessPolicy::AllowDelete, "C:\\WORK\\NOTE.TXT", "&Delete"},
        {&TAccessPolicy::AllowRename, "C:\\WORK\\NOTE.TXT", "Rena&me"},
        {&TAccessPolicy::AllowFormat, "A:\\", "&Format..."},
        {&TAccessPolicy::AllowDiskCopy, "A:\\", "Cop&y Disk..."},
        // A cut or copied file is moved or copied by a paste in another program.
        {&TAccessPolicy::AllowMove, "C:\\WORK\\NOTE.TXT", "Cu&t"},
        {&TAccessPolicy::AllowCopy, "C:\\WORK\\NOTE.TXT", "&Copy"},
    };
    Start();
    for (const TCase& c : cases) {
        TAccessPolicy p;
        TTreeFileList list;
        ApplyListRights(p, false, list);
        EXPECT_TRUE(Has(captions(list, c.path), c.caption)) << c.caption;
        p.*c.flag = false;
        ApplyListRights(p, false, list);
        const std::vector<std::string> offered = captions(list, c.path);
        EXPECT_FALSE(Has(offered, c.caption)) << c.caption;
        EXPECT_FALSE(offered.empty()); // the rest stays
    }
    // A window restored at start opens entries only when running programs is allowed as well.
    TAccessPolicy noRun;
    noRun.AllowRun = false;
    TTreeFileList list;
    ApplyListRights(noRun, true, list);
    EXPECT_FALSE(list.MenuRights[0]);
    ApplyListRights(noRun, false, list);
    EXPECT_TRUE(list.MenuRights[0]);
}

// A drive disabled in the drive-access list is barred everywhere from the start: the New command
// passes it by, no window opens on it (a restored one neither), and lists do not offer it.
TEST_F(PolicyTest, DisabledDrivesAreBarredFromTheStart) {
    store.access[2] = false; // C:
    Start();
    EXPECT_TRUE(form->BarredDrives[2]);
    EXPECT_FALSE(form->BarredDrives[3]);
    EXPECT_FALSE(FileWindowHost().DriveAllowed[2]);
    TChildForm* w = form->newBtnClick(); // the current directory is C:\WORK
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TreeFileList1->Directory(), "D:\\");
    EXPECT_FALSE(w->TreeFileList1->DriveAllowed[2]);
    const size_t before = form->FileWindows().size();
    EXPECT_EQ(form->OpenFileWindow({.Directory = "C:\\WORK", .Restored = true}), nullptr);
    EXPECT_EQ(form->FileWindows().size(), before);
    // The list does not go there either.
    w->TreeFileList1->SetDirectory("C:\\WORK");
    EXPECT_EQ(w->TreeFileList1->Directory(), "D:\\");
    // Nor through a folder of an allowed drive that leads into the barred one.
    const std::string link = ProcessScratchFolder("d") + "/INTO_C";
    std::filesystem::remove(link);
    std::filesystem::create_directory_symlink(ws.Host("C:\\WORK"), link);
    EXPECT_EQ(form->OpenFileWindow({.Directory = "D:\\INTO_C", .Restored = true}), nullptr);
    w->TreeFileList1->SetDirectory("D:\\INTO_C");
    EXPECT_EQ(w->TreeFileList1->Directory(), "D:\\");
    std::filesystem::remove(link);
    // No list of the program offers the drive: the Disk menu's drive lists neither.
    std::vector<std::string> info;
    for (QAction* a : form->DriveInfoMenu->actions())
        info.push_back(a->text().left(2).toStdString());
    EXPECT_EQ(info, (std::vector<std::string>{"A:", "D:"}));
    for (QAction* a : form->FormatMenu->actions())
        EXPECT_FALSE(a->text().startsWith("C:"));
}

// After the preferences: open windows take the new policy, the hidden file types and the drive
// flags; the toolbar and menus follow.
TEST_F(PolicyTest, ConfirmedPreferencesReachTheOpenWindows) {
    Start();
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    auto listed = [&](const std::string& name) {
        for (int i = 0; i < w->TreeFileList1->Count(); ++i)
            if (Plat::UpperCase(w->TreeFileList1->EntryName(i)) == name) return true;
        return false;
    };
    ASSERT_TRUE(listed("NOTE.TXT"));
    int opened = 0;
    form->OpenPreferences = [&] {
        ++opened;
        form->Policy.AllowDelete = form->Policy.AllowRun = false;
        form->Settings.FileExtMask = FileWindowHost().FileExtMask = ".TXT|";
        form->DriveAccess[3] = false;
        return true;
    };
    form->SetPreferencesClick();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(w->DelPanel->isHidden());
    EXPECT_FALSE(w->CopyPanel->isHidden());
    EXPECT_FALSE(w->TreeFileList1->MenuRights[2]);
    EXPECT_FALSE(listed("NOTE.TXT"));
    EXPECT_TRUE(listed("DATA.BIN"));
    EXPECT_FALSE(w->TreeFileList1->DriveAllowed[3]);
    EXPECT_TRUE(form->BarredDrives[3]);
    EXPECT_TRUE(form->RunPanel->isHidden());
    EXPECT_FALSE(Has(Shown(form->FileMenu), "&Delete"));
}

// The set-up password stands before the preferences; the bar rule runs whatever the answer.
TEST_F(PolicyTest, PreferencesGate) {
    struct TCase {
        const char* stored; // the set-up password in plain text; null: a damaged stored value
        const char* typed;  // null: no prompt expected
        bool opens;
    };
    const TCase cases[] = {
        {"", nullptr, true},
        {"SECRET", "secret", true},
        {"SECRET", "guess", false},
        {nullptr, nullptr, false},
    };
    Start();
    for (const TCase& c : cases) {
        form->Settings.StoredSetupPassword = c.stored ? ScramblePassword(c.stored) : std::string("short");
        form->Settings.ShowBar = false; // changed meanwhile; the bar rule must apply it afterwards
        int opened = 0;
        form->OpenPreferences = [&] {
            ++opened;
            return false;
        };
        TDialogScript script;
        if (c.typed)
            script.Expect("Password Required", [&](QDialog& d) {
                QTest::keyClicks(d.findChild<QLineEdit*>(), c.typed);
                TDialogScript::Click(d, "OK");
            });
        if (c.typed && !c.opens) script.Expect("Whoops!", [](QDialog& d) { d.accept(); });
        if (!c.stored) script.Expect("", [](QDialog& d) { d.accept(); }); // the error report
        form->SetPreferencesClick();
        script.Done();
        EXPECT_EQ(opened, c.opens ? 1 : 0)
            << (c.stored ? c.stored : "(damaged)") << " " << (c.typed ? c.typed : "");
        EXPECT_TRUE(form->Panel1->isHidden());
        form->Settings.ShowBar = true;
        form->BarVisibilityRule();
    }
}
