// The archive commands through the real main window, file windows, handlers and dialogs: archive
// windows (opening, listing with the masks), extracting (unzip, copy and move out, drops), the
// password, overwrite and disk questions, deleting, renaming and adding items, and creating
// archives (compression choices, folders, passwords, self-extracting).
#include "Main.h"
#include "ScriptedMainForm.h"

#include "AbZipKit.h"
#include "DialogScript.h"
#include "Guard.h"
#include "HostPath.h"
#include "NewZip.h"
#include "Passdlg.h"
#include "PeerTools.h"
#include "QXSpeedButton.h"
#include "RefusedPasswords.h"
#include "Rename.h"
#include "SetZipDetails.h"
#include "Wait.h"
#include "WinPath.h"
#include "Workspace.h"
#include "ZipProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;

// Each step advances `seed` by a multiply-and-add and keeps the bits from 16 up, truncated to one
// char. The same `n` and `seed` give the same bytes, so the spanned-set test can compare extracted
// files with strings it builds again. Seeds 1 and 2 give different contents.
std::string RandomBytes(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    return s;
}

// Runs `cmd` with bash under a 60-second timeout, with no input and all output discarded. `cmd` is
// put inside single quotes. The result is the exit status, or -1 when the process did not exit
// normally.
int Shell(const std::string& cmd) {
    const int rc = std::system(("timeout 60 bash -c '" + cmd + "' </dev/null >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Each test gets a workspace with C:\WORK and C:\OUT, and a scripted main form that is shown and
// active. Tests change settings on the form and on the global file window host, and the fixture
// resets both.
class ArchiveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.MakeDir("C:\\WORK");
        ws.MakeDir("C:\\OUT");
        form = std::make_unique<TScriptedSelectorForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // The form and its windows go first, while the host still has the test's settings. The host is
    // then replaced by a default one, so masks, policies or drive flags set by one test never
    // reach the next.
    void TearDown() override {
        form.reset();
        FileWindowHost() = TFileWindowHost{};
    }
    // An archive made with the engine from name -> contents; items in `secret` with `password`.
    void MakeZip(const std::string& archive, const std::map<std::string, std::string>& items,
                 const std::string& password = {}, const std::set<std::string>& secret = {}) {
        // Each call stages its files under a new folder (C:\STAGE1, C:\STAGE2, ...). Repeated
        // calls, such as the password test's retry loop, therefore never pick up files staged for
        // an earlier archive.
        const std::string stage = "C:\\STAGE" + std::to_string(++stages_);
        for (const auto& [name, bytes] : items) {
            std::string win = name;
            // Names are given with '/' as they are stored in the archive, but workspace paths need
            // backslashes.
            std::replace(win.begin(), win.end(), '/', '\\');
            ws.MakeFile(Plat::WinJoin(stage, win), bytes);
        }
        TAbZipKit kit;
        kit.SetFileName(archive);
        kit.BaseDirectory = stage;
        // There are two passes, each setting `Password` and then adding and saving its own items.
        // The first pass uses no password for items outside `secret`; the second uses `password`
        // for those inside it. The result mixes plain and encrypted items. With an empty `secret`,
        // the second pass adds nothing.
        for (bool encrypted : {false, true}) {
            kit.Password = encrypted ? password : std::string();
            for (const auto& [name, bytes] : items) {
                // `count` is 0 or 1, so an item is added in exactly one pass. For example, with
                // secret {"S1.TXT"}, S1.TXT goes in with the password and PLAIN.TXT without it.
                if (secret.count(name) != static_cast<size_t>(encrypted)) continue;
                std::string win = name;
                std::replace(win.begin(), win.end(), '/', '\\');
                // The name is relative to `BaseDirectory`, so SUB\B.TXT staged under C:\STAGE1 is
                // listed in the window as "SUB/B.TXT".
                kit.AddMatching(win, 0);
            }
            kit.SaveChanges();
        }
        kit.SetFileName("");
    }
    // Stored names of an archive, as the engine reads it.
    static std::vector<std::string> ItemsOf(const std::string& archive) {
        TAbZipKit kit;
        kit.SetFileName(archive);
        std::vector<std::string> names;
        for (int i = 0; i < kit.ItemCount(); ++i)
            names.push_back(kit.ItemAt(i)->FileName);
        kit.SetFileName("");
        std::sort(names.begin(), names.end());
        return names;
    }
    // In an archive window a row is matched by its stored name (case kept, '/' separators). In a
    // directory window it is matched by its upper-cased name, so callers pass "BOOK.ZIP" or
    // "DOCS". Returns -1 when the name is not listed.
    static int Row(TChildForm* w, const std::string& name) {
        const TTreeFileList& l = *w->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            if ((l.IsZipFile() ? l.ZipEntryName(i) : Plat::UpperCase(l.EntryName(i))) == name) return i;
        return -1;
    }
    // Reads `ZipEntryName` for every row, so it is used only on archive windows.
    static std::vector<std::string> Listed(TChildForm* w) {
        std::vector<std::string> names;
        const TTreeFileList& l = *w->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            names.push_back(l.ZipEntryName(i));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Clears the old selection and selects each named row, making the first one current.
    // `UserSelectionChanged` then lets the window react as to a user's choice; for example, the
    // first test checks that unZipBtn and DelBtn are enabled after Select. A name that is not
    // listed fails the test and leaves Select early.
    static void Select(TChildForm* w, std::initializer_list<const char*> names) {
        TTreeFileList& l = *w->TreeFileList1;
        l.ClearSelection();
        bool first = true;
        for (const char* n : names) {
            const int r = Row(w, n);
            ASSERT_GE(r, 0) << n << " is not listed";
            l.SetSelected(r, true);
            if (first) l.MakeCurrent(r);
            first = false;
        }
        l.UserSelectionChanged();
    }
    TChildForm* DirWindow(const std::string& dir) { return form->OpenFileWindow({.Directory = dir}); }
    // Opens the archive as a double-click on it in a window on its folder does.
    TChildForm* ArchiveWindow(const std::string& archive) {
        TChildForm* dir = DirWindow(Plat::WinParent(archive));
        EXPECT_TRUE(dir);
        if (!dir) return nullptr;
        const size_t before = form->FileWindows().size();
        Select(dir, {Plat::UpperCase(Plat::WinFileName(archive)).c_str()});
        GuardHandler([&] { dir->TreeFileList1DblClick(); });
        const std::vector<TChildForm*> windows = form->FileWindows();
        EXPECT_EQ(windows.size(), before + 1) << "no archive window opened";
        return windows.size() == before + 1 ? windows.back() : nullptr;
    }
    // Queues one answer for one "Password Required" dialog, so a test queues one call per prompt
    // it expects, in order. An empty `password` means Cancel. Otherwise the test checks that OK
    // stays disabled until something is typed, then enters the password and confirms.
    static void AnswerPassword(TDialogScript& script, const std::string& password) {
        script.Expect("Password Required", [password](QDialog& d) {
            auto& p = dynamic_cast<TPasswordDlg&>(d);
            EXPECT_EQ(p.Prompt->text().toStdString(), kArchivePasswordPrompt);
            if (password.empty()) {
                p.CancelBtn->click();
                return;
            }
            EXPECT_FALSE(p.OKBtn->isEnabled()) << "OK waits for an entry";
            p.Password->setText(QString::fromStdString(password));
            p.OKBtn->click();
        });
    }

    TWorkspace ws;
    std::unique_ptr<TScriptedSelectorForm> form;
    // Counts MakeZip calls to name each stage folder.
    int stages_ = 0;
};

// ---------------------------------------------------------------- archive windows

TEST_F(ArchiveCommandsTest, DoubleClickOpensAnArchiveWindowListedWithTheMasks) {
    // ".BAK|" is the host's mask of hidden types, so OLD.BAK must not be listed.
    MakeZip("C:\\WORK\\BOOK.ZIP",
            {{"A.TXT", "alpha"}, {"OLD.BAK", "old"}, {"SUB/B.TXT", "beta"}, {"C.DOC", "c"}});
    FileWindowHost().FileExtMask = ".BAK|";
    TChildForm* w = ArchiveWindow("C:\\WORK\\BOOK.ZIP");
    ASSERT_TRUE(w);
    TTreeFileList& l = *w->TreeFileList1;
    EXPECT_TRUE(l.IsZipFile());
    EXPECT_EQ(l.ArchiveName, "C:\\WORK\\BOOK.ZIP");
    EXPECT_EQ(w->windowTitle().toStdString(), "C:\\WORK\\BOOK.ZIP");
    EXPECT_EQ(Listed(w), (std::vector<std::string>{"A.TXT", "C.DOC", "SUB/B.TXT"}))
        << ".BAK is a hidden type";
    // The sizes add up to 10 bytes: "alpha" (5) + "beta" (4) + "c" (1). After the *.TXT mask
    // below, they add up to 9 (5 + 4).
    EXPECT_EQ(w->StatusLabel->text().toStdString(), "        Selected 0 items (0) from 3 items (10)");
    // The tree view, new folder, parent and edit commands have no meaning inside an archive and
    // are expected to be disabled there.
    for (QWidget* b : {static_cast<QWidget*>(w->TreeViewBtn), static_cast<QWidget*>(w->mkDirBtn),
                       static_cast<QWidget*>(w->ParentBtn), static_cast<QWidget*>(w->EditBtn)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    Select(w, {"A.TXT"});
    EXPECT_TRUE(w->unZipBtn->isEnabled());
    EXPECT_TRUE(w->DelBtn->isEnabled());

    // Enter in the mask box lists again with the new mask; the status line follows.
    w->FileMaskBox->setEditText("*.TXT");
    QTest::keyClick(w->FileMaskBox, Qt::Key_Return);
    EXPECT_EQ(Listed(w), (std::vector<std::string>{"A.TXT", "SUB/B.TXT"}));
    EXPECT_EQ(w->StatusLabel->text().toStdString(), "        Selected 0 items (0) from 2 items (9)");
}

TEST_F(ArchiveCommandsTest, AFileThatIsNoArchiveIsToldAndLeavesNoWindow) {
    // The content starts with the two letters an archive starts with, but is not one. The open
    // must fail on the archive's structure, not on its first bytes.
    ws.MakeFile("C:\\WORK\\FAKE.ZIP", "PK this is not an archive at all");
    TChildForm* dir = DirWindow("C:\\WORK");
    Select(dir, {"FAKE.ZIP"});
    TDialogScript script;
    QString said;
    // Accepts the next dialog, whatever its title, and keeps its text for the check below.
    script.Expect("", [&](QDialog& d) {
        said = TDialogScript::Texts(d);
        d.accept();
    });
    GuardHandler([&] { dir->TreeFileList1DblClick(); });
    script.Done();
    EXPECT_TRUE(said.contains("Invalid file - not a PKZip file")) << said.toStdString();
    // A hidden subwindow may remain, but no visible one may be an archive window.
    for (QMdiSubWindow* sub : form->ClientArea->subWindowList())
        EXPECT_FALSE(sub->isVisible() &&
                     qobject_cast<TChildForm*>(sub->widget())->TreeFileList1->IsZipFile());
    // The failed open must not have written to the file.
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\FAKE.ZIP"), "PK this is not an archive at all");
}

TEST_F(ArchiveCommandsTest, ItemsMadeOnUnixShowTheirMsDosAttributesOnly) {
    // The test needs the zip tool on the host.
    REQUIRE_PEER_TOOLS("zip");
    // Info-ZIP on Unix keeps the file's mode in the high word of the attributes and no MS-DOS ones.
    ws.MakeFile("C:\\STAGE\\PLAIN.TXT", "plain");
    ws.MakeFile("C:\\STAGE\\LOCKED.TXT", "locked");
    // chmod 444 makes LOCKED.TXT read-only before zip records its mode.
    ASSERT_EQ(Shell("cd " + ws.Host("C:\\STAGE") + " && chmod 444 LOCKED.TXT && zip -q " +
                    ws.Host("C:\\WORK") + "/UNIX.ZIP PLAIN.TXT LOCKED.TXT"),
              0);
    TChildForm* w = ArchiveWindow("C:\\WORK\\UNIX.ZIP");
    ASSERT_TRUE(w);
    const TTreeFileList& l = *w->TreeFileList1;
    ASSERT_EQ(Listed(w), (std::vector<std::string>{"LOCKED.TXT", "PLAIN.TXT"}));
    // PLAIN.TXT shows no attribute letters and LOCKED.TXT shows "R". The read-only flag is taken
    // from the file's mode, and nothing else is read from the attributes.
    EXPECT_EQ(FileEntry::AttrLetters(l.ZipEntryAttr(Row(w, "PLAIN.TXT"))), "");
    EXPECT_EQ(FileEntry::AttrLetters(l.ZipEntryAttr(Row(w, "LOCKED.TXT"))), "R");
}

TEST_F(ArchiveCommandsTest, TheLockDownKeepsArchivesShut) {
    MakeZip("C:\\WORK\\BOOK.ZIP", {{"A.TXT", "alpha"}});
    TChildForm* dir = DirWindow("C:\\WORK");
    // With archives disallowed, the double-click must open nothing, so the directory window stays
    // the only file window.
    form->Policy.AllowArchive = false;
    Select(dir, {"BOOK.ZIP"});
    dir->TreeFileList1DblClick();
    EXPECT_EQ(form->FileWindows().size(), 1u) << "archive browsing is taken away";
    form->Policy.AllowArchive = true;

    // Extracting into a barred drive is refused before anything is written.
    TChildForm* w = ArchiveWindow("C:\\WORK\\BOOK.ZIP");
    ASSERT_TRUE(w);
    Select(w, {"A.TXT"});
    // Index 0 is drive A:. It is barred on the form and disallowed in the host, and `Answer` is
    // the destination given at the directory prompt.
    form->BarredDrives[0] = true; // A:
    FileWindowHost().DriveAllowed[0] = false;
    TDialogScript script;
    QString said;
    script.Expect("", [&](QDialog& d) {
        said = TDialogScript::Texts(d);
        d.accept();
    });
    form->Answer = "A:\\";
    w->copyBtn->click();
    script.Done();
    EXPECT_TRUE(said.contains("You do not have access to drive A:")) << said.toStdString();
    EXPECT_FALSE(ws.Exists("A:\\A.TXT"));
}

// Details are chosen for one archive window, and the same choice becomes the default kept in
// `TempTree` for archive windows opened later.
TEST_F(ArchiveCommandsTest, ArchiveDetailsChooseTheColumnsOfTheWindowAndOfNewOnes) {
    MakeZip("C:\\WORK\\BOOK.ZIP", {{"A.TXT", "alpha"}});
    TChildForm* w = ArchiveWindow("C:\\WORK\\BOOK.ZIP");
    ASSERT_TRUE(w);
    TDialogScript script;
    script.Expect("Set Archive File Details", [](QDialog& d) {
        auto& f = dynamic_cast<TSetZipDetailsForm&>(d);
        // Every box is cleared first, so only the two set below are expected as chosen columns.
        for (QCheckBox* c : {f.CheckBox2, f.CheckBox3, f.CheckBox4, f.CheckBox5, f.CheckBox1, f.CheckBox6})
            c->setChecked(false);
        f.CheckBox3->setChecked(true); // original size
        f.CheckBox5->setChecked(true); // date
        f.OKBtn->click();
    });
    form->ChooseArchiveDetails(*w);
    script.Done();
    // `zdName` is expected although only CheckBox3 and CheckBox5 end up checked: the name column
    // stays whatever the boxes say.
    const uint32_t expected = 1u << zdName | 1u << zdOrigSize | 1u << zdDate;
    EXPECT_EQ(w->TreeFileList1->ZipDetails().Bits(), expected);
    EXPECT_EQ(form->TempTree->ZipDetails().Bits(), expected) << "new archive windows inherit them";
    // A width of 0 means the compressed-size column is hidden. The original-size column has a
    // width, and the header panel is shown because columns remain.
    EXPECT_EQ(w->Header->sectionSize(zdCompSize), 0);
    EXPECT_GT(w->Header->sectionSize(zdOrigSize), 0);
    EXPECT_FALSE(w->HeaderPanel->isHidden());
}

// ---------------------------------------------------------------- extracting

TEST_F(ArchiveCommandsTest, UnzipFromADirectoryWindowTakesTheListsMask) {
    MakeZip("C:\\WORK\\BOOK.ZIP", {{"A.TXT", "alpha"}, {"SUB/B.TXT", "beta"}, {"C.DOC", "c"}});
    TChildForm* dir = DirWindow("C:\\WORK");
    // BOOK.ZIP must match the mask to be listed and selected at all. *.TXT also limits which items
    // are extracted, so C.DOC stays in the archive.
    dir->FileMaskBox->setEditText("*.TXT *.ZIP");
    QTest::keyClick(dir->FileMaskBox, Qt::Key_Return);
    Select(dir, {"BOOK.ZIP"});
    ASSERT_TRUE(dir->unZipBtn->isEnabled());
    form->Answer = "C:\\OUT";
    dir->unZipBtn->click();
    // `Prompts` records each directory prompt the form showed, so exactly one prompt was asked.
    EXPECT_EQ(form->Prompts, std::vector<std::string>{"Enter a directory to Extract the Zip files to"});
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\A.TXT"), "alpha");
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\SUB\\B.TXT"), "beta") << "the stored path is kept";
    EXPECT_FALSE(ws.Exists("C:\\OUT\\C.DOC"));
}

TEST_F(ArchiveCommandsTest, NoToOverwriteKeepsTheFileAndGoesOn) {
    MakeZip("C:\\WORK\\BOOK.ZIP", {{"A.TXT", "alpha"}, {"B.TXT", "beta"}});
    ws.MakeFile("C:\\OUT\\A.TXT", "mine");
    TChildForm* w = ArchiveWindow("C:\\WORK\\BOOK.ZIP");
    ASSERT_TRUE(w);
    Select(w, {"A.TXT", "B.TXT"});
    form->Answer = "C:\\OUT";
    TDialogScript script;
    // Only A.TXT exists in C:\OUT, so exactly one question is expected. Saying No skips that item,
    // but B.TXT is still extracted.
    script.Expect("File already exists", [](QDialog& d) {
        EXPECT_TRUE(
            TDialogScript::Texts(d).contains("C:\\OUT\\A.TXT already exists on the system, Overwrite?"));
        TDialogScript::Click(d, "No");
    });
    w->copyBtn->click();
    script.Done();
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\A.TXT"), "mine");
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\B.TXT"), "beta");

    // The second run selects only A.TXT and answers Yes, so the file on disk is replaced with the
    // archive's contents.
    TDialogScript yes;
    yes.Expect("File already exists", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
    Select(w, {"A.TXT"});
    w->copyBtn->click();
    yes.Done();
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\A.TXT"), "alpha");
}

TEST_F(ArchiveCommandsTest, MovingOutLeavesTheArchiveOneItemShorter) {
    MakeZip("C:\\WORK\\BOOK.ZIP", {{"A.TXT", "alpha"}, {"B.TXT", "beta"}});
    ws.MakeFile("C:\\OUT\\B.TXT", "mine");
    TChildForm* w = ArchiveWindow("C:\\WORK\\BOOK.ZIP");
    ASSERT_TRUE(w);
    Select(w, {"A.TXT"});
    form->Answer = "C:\\OUT";
    // A move extracts the item and then deletes it from the archive. Both the window's list and
    // the file on disk are checked.
    w->MoveBtn->click();
    EXPECT_EQ(form->Prompts.back(), "Enter a directory to move the selected files to");
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\A.TXT"), "alpha");
    EXPECT_EQ(Listed(w), std::vector<std::string>{"B.TXT"});
    EXPECT_EQ(ItemsOf("C:\\WORK\\BOOK.ZIP"), std::vector<std::string>{"B.TXT"});

    // An item that was not written out stays in the archive.
    TDialogScript script;
    script.Expect("File already exists", [](QDialog& d) { TDialogScript::Click(d, "No"); });
    Select(w, {"B.TXT"});
    w->MoveBtn->click();
    script.Done();
    EXPECT_EQ(ItemsOf("C:\\WORK\\BOOK.ZIP"), std::vector<std::string>{"B.TXT"});
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\B.TXT"), "mine");
}

TEST_F(ArchiveCommandsTest, PasswordsAreAskedAndACancelSkipsOnlyThatItem) {
    // The archive is removed and rebuilt until PasswordsRefused reports that "wrong" is refused.
    // The wrong-password step below can then count on a second prompt. Each round starts from no
    // file, so items are not added to an earlier build.
    do {
        fs::remove(ws.Host("C:\\WORK\\SAFE.ZIP"));
        MakeZip("C:\\WORK\\SAFE.ZIP",
                {{"PLAIN.TXT", "open"}, {"S1.TXT", "secret one"}, {"S2.TXT", "secret two"}}, "pw",
                {"S1.TXT", "S2.TXT"});
    } while (!PasswordsRefused("C:\\WORK\\SAFE.ZIP", std::vector<std::string>{"wrong"}));
    TChildForm* w = ArchiveWindow("C:\\WORK\\SAFE.ZIP");
    ASSERT_TRUE(w);
    form->Answer = "C:\\OUT";
    {
        // Cancel at every prompt: one prompt per encrypted item, the rest is extracted.
        TDialogScript script;
        // Two cancels answer the two prompts, one for each of S1.TXT and S2.TXT. PLAIN.TXT needs
        // no password and is extracted anyway.
        AnswerPassword(script, "");
        AnswerPassword(script, "");
        Select(w, {"PLAIN.TXT", "S1.TXT", "S2.TXT"});
        w->unZipBtn->setEnabled(true);
        form->UnzipSelection(*w);
        script.Done();
        EXPECT_EQ(ws.ReadFile("C:\\OUT\\PLAIN.TXT"), "open");
        EXPECT_FALSE(ws.Exists("C:\\OUT\\S1.TXT"));
        EXPECT_FALSE(ws.Exists("C:\\OUT\\S2.TXT"));
    }
    {
        // A wrong password is asked again; the right one opens this item and the next.
        TDialogScript script;
        // "wrong" gets a second prompt for S1.TXT, and "pw" answers it. S2.TXT asks nothing,
        // because the accepted password is reused within the same command.
        AnswerPassword(script, "wrong");
        AnswerPassword(script, "pw");
        Select(w, {"S1.TXT", "S2.TXT"});
        form->UnzipSelection(*w);
        script.Done();
        EXPECT_EQ(ws.ReadFile("C:\\OUT\\S1.TXT"), "secret one");
        EXPECT_EQ(ws.ReadFile("C:\\OUT\\S2.TXT"), "secret two");
    }
    {
        // Each command starts without a password.
        TDialogScript script;
        // S1.TXT exists from the previous block, so the overwrite question comes before the
        // password prompt. The prompt is still asked, which shows the password from the last
        // command was not kept.
        script.Expect("File already exists", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
        AnswerPassword(script, "pw");
        Select(w, {"S1.TXT"});
        form->UnzipSelection(*w);
        script.Done();
    }
}

TEST_F(ArchiveCommandsTest, NamesThatWouldLeaveTheFolderAreRefusedWithAMessage) {
    // Written byte by byte, as a hostile tool would.
    {
        TAbZipKit kit;
        ws.MakeFile("C:\\STAGEX\\GOOD.TXT", "good");
        ws.MakeFile("C:\\STAGEX\\EVIL.TXT", "evil");
        kit.SetFileName("C:\\WORK\\EVIL.ZIP");
        kit.BaseDirectory = "C:\\STAGEX";
        kit.AddMatching("GOOD.TXT", 0);
        kit.AddMatching("EVIL.TXT", 0);
        // Index 1 is EVIL.TXT, the second item added. Its stored name is changed to climb two
        // levels up. The ASSERT below checks the stored names before any window reads them.
        kit.RenameItem(kit.ItemAt(1), "../../EVIL.TXT");
        kit.SetFileName("");
    }
    ASSERT_EQ(ItemsOf("C:\\WORK\\EVIL.ZIP"), (std::vector<std::string>{"../../EVIL.TXT", "GOOD.TXT"}));
    TChildForm* w = ArchiveWindow("C:\\WORK\\EVIL.ZIP");
    ASSERT_TRUE(w);
    ws.MakeDir("C:\\OUT\\IN");
    // From C:\OUT\IN, "../../EVIL.TXT" would resolve to C:\EVIL.TXT, so the checks below look at
    // every folder on that path.
    form->Answer = "C:\\OUT\\IN";
    TDialogScript script;
    QString said;
    // The refusal message names the item and gives the reason, and GOOD.TXT from the same
    // selection is still extracted.
    script.Expect("Archive", [&](QDialog& d) {
        said = TDialogScript::Texts(d);
        d.accept();
    });
    Select(w, {"../../EVIL.TXT", "GOOD.TXT"});
    w->copyBtn->click();
    script.Done();
    EXPECT_TRUE(said.contains("../../EVIL.TXT")) << said.toStdString();
    EXPECT_TRUE(said.contains("leads out of the destination folder")) << said.toStdString();
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\IN\\GOOD.TXT"), "good");
    EXPECT_FALSE(ws.Exists("C:\\EVIL.TXT"));
    EXPECT_FALSE(ws.Exists("C:\\OUT\\EVIL.TXT"));
    EXPECT_FALSE(ws.Exists("C:\\OUT\\IN\\EVIL.TXT"));
}

// ---------------------------------------------------------------- changing an archive

TEST_F(ArchiveCommandsTest, DeleteAndRenameChangeTheArchiveAndItsWindow) {
    MakeZip("C:\\WORK\\BOOK.ZIP", {{"A.TXT", "alpha"}, {"B.TXT", "beta"}, {"C.TXT", "gamma"}});
    TChildForm* w = ArchiveWindow("C:\\WORK\\BOOK.ZIP");
    ASSERT_TRUE(w);
    Select(w, {"A.TXT", "C.TXT"});
    // Deleting two of the three items must leave only B.TXT, both in the window and in the file.
    w->DelBtn->click();
    EXPECT_EQ(Listed(w), std::vector<std::string>{"B.TXT"});
    EXPECT_EQ(ItemsOf("C:\\WORK\\BOOK.ZIP"), std::vector<std::string>{"B.TXT"});

    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        auto& r = dynamic_cast<TRenameOneDialog&>(d);
        // A backslash typed in the new name is stored as '/', so the item becomes "DOCS/BETA.TXT".
        r.FName2->setText("DOCS\\BETA.TXT");
        r.OkButton->click();
    });
    Select(w, {"B.TXT"});
    w->RenameBtn->click();
    script.Done();
    EXPECT_EQ(Listed(w), std::vector<std::string>{"DOCS/BETA.TXT"});
    EXPECT_EQ(ItemsOf("C:\\WORK\\BOOK.ZIP"), std::vector<std::string>{"DOCS/BETA.TXT"});

    // A name that climbs out is no name inside the archive.
    TDialogScript bad;
    // The first "Rename" dialog gets a name that climbs out of the archive. The second dialog with
    // the same title is the refusal, and accepting it leaves the stored name unchanged.
    bad.Expect("Rename", [](QDialog& d) {
        auto& r = dynamic_cast<TRenameOneDialog&>(d);
        r.FName2->setText("../X.TXT");
        r.OkButton->click();
    });
    bad.Expect("Rename", [](QDialog& d) { d.accept(); });
    Select(w, {"DOCS/BETA.TXT"});
    w->RenameBtn->click();
    bad.Done();
    EXPECT_EQ(ItemsOf("C:\\WORK\\BOOK.ZIP"), std::vector<std::string>{"DOCS/BETA.TXT"});
}

TEST_F(ArchiveCommandsTest, DropsAddToAnArchiveAndExtractFromOne) {
    MakeZip("C:\\WORK\\BOOK.ZIP", {{"A.TXT", "alpha"}});
    ws.MakeFile("C:\\SRC\\NEW.TXT", "new");
    ws.MakeFile("C:\\SRC\\DIR\\IN.TXT", "in");
    TChildForm* src = DirWindow("C:\\SRC");
    TChildForm* w = ArchiveWindow("C:\\WORK\\BOOK.ZIP");
    ASSERT_TRUE(src && w);
    // With `ConfirmArchive` set, dropping files on an archive window asks before adding.
    FileWindowHost().ConfirmArchive = true;
    Select(src, {"NEW.TXT", "DIR"});
    TDialogScript script;
    script.Expect("Confirm Archive", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("Add selected files to Archive?"));
        TDialogScript::Click(d, "Yes");
    });
    // Dropping the source list on the archive window adds the selection. The folder DIR goes in
    // with its contents, under "DIR/IN.TXT".
    w->TreeFileList1DragDrop(*src->TreeFileList1, -1, false, false);
    script.Done();
    EXPECT_EQ(Listed(w), (std::vector<std::string>{"A.TXT", "DIR/IN.TXT", "NEW.TXT"}));

    TChildForm* out = DirWindow("C:\\OUT");
    Select(w, {"DIR/IN.TXT", "NEW.TXT"});
    // Dropping archive items on a directory window extracts them with their stored paths. It
    // copies rather than moves, so the archive still has all three items.
    out->TreeFileList1DragDrop(*w->TreeFileList1, -1, false, false);
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\DIR\\IN.TXT"), "in");
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\NEW.TXT"), "new");
    EXPECT_EQ(ItemsOf("C:\\WORK\\BOOK.ZIP"), (std::vector<std::string>{"A.TXT", "DIR/IN.TXT", "NEW.TXT"}));
}

// ---------------------------------------------------------------- creating archives

class ArchiveCreateTest : public ArchiveCommandsTest {
protected:
    void SetUp() override {
        ArchiveCommandsTest::SetUp();
        // ONE.TXT is 3000 identical bytes, so deflating shrinks it. The "best fit" method is then
        // expected to choose deflate.
        ws.MakeFile("C:\\WORK\\ONE.TXT", std::string(3000, 'a'));
        ws.MakeFile("C:\\WORK\\DOCS\\D1.TXT", "document one");
        ws.MakeFile("C:\\WORK\\DOCS\\DEEP\\D2.TXT", "document two");
        ws.MakeFile("C:\\WORK\\PICS\\P1.BMP", "picture");
        dir = DirWindow("C:\\WORK");
        ASSERT_TRUE(dir);
    }
    // Answers "Create ZIP Archive" with `name`, the method and the password (set when not empty).
    static void AnswerCreate(TDialogScript& script, const std::string& name, int method = 0,
                             const std::string& password = {}, bool boxChecked = false, bool sfx = false) {
        script.Expect("Create ZIP Archive", [=](QDialog& d) {
            auto& f = dynamic_cast<TZipCreateForm&>(d);
            EXPECT_EQ(f.FName->text().toStdString(), "C:\\WORK\\Untitled.ZIP");
            f.FName->setText(QString::fromStdString(name));
            f.ComboBox1->setCurrentIndex(method);
            if (!password.empty()) QTest::keyClicks(f.Edit1, QString::fromStdString(password));
            EXPECT_EQ(f.PasswordBox->isChecked(), !password.empty()) << "typing checks the box";
            if (boxChecked) f.PasswordBox->setChecked(true);
            f.UnfurloBtn->setChecked(sfx);
            f.OKBtn->click();
        });
    }
    // Returns 0xFFFF when no item has `name`. `*encrypted` is written only for a matching item,
    // and with duplicate names the last match wins.
    static uint16_t MethodOf(const std::string& archive, const std::string& name, bool* encrypted = nullptr) {
        TAbZipKit kit;
        kit.SetFileName(archive);
        uint16_t method = 0xFFFF;
        for (int i = 0; i < kit.ItemCount(); ++i)
            if (kit.ItemAt(i)->FileName == name) {
                method = kit.ItemAt(i)->CompressionMethod;
                if (encrypted) *encrypted = kit.ItemAt(i)->IsEncrypted();
            }
        kit.SetFileName("");
        return method;
    }
    // Each peer tool that is installed must test the archive with exit status 0, using `password`
    // when one was given. A tool that is not installed is skipped.
    void ExpectPeersPass(const std::string& archive, const std::string& password = {}) {
        const std::string host = ws.Host(archive);
        if (PeerToolPresent("unzip"))
            EXPECT_EQ(Shell("unzip -tq " + (password.empty() ? "" : "-P " + password + " ") + host), 0)
                << archive;
        if (PeerToolPresent("7z")) EXPECT_EQ(Shell("7z t -p" + password + " " + host), 0) << archive;
    }
    TChildForm* dir = nullptr;
};

TEST_F(ArchiveCreateTest, FilesAndFoldersGoInUnderTheirNamesAndPassThePeers) {
    Select(dir, {"ONE.TXT", "DOCS", "PICS"});
    TDialogScript script;
    // A name ending in .TXT is given, to show that the archive is still written as BACKUP.ZIP.
    AnswerCreate(script, "C:\\WORK\\BACKUP.TXT");
    dir->ZipBtn->click();
    script.Done();
    ASSERT_TRUE(ws.Exists("C:\\WORK\\BACKUP.ZIP")) << "the extension becomes .ZIP";
    EXPECT_FALSE(ws.Exists("C:\\WORK\\BACKUP.TXT"));
    EXPECT_EQ(ItemsOf("C:\\WORK\\BACKUP.ZIP"),
              (std::vector<std::string>{"DOCS/D1.TXT", "DOCS/DEEP/D2.TXT", "ONE.TXT", "PICS/P1.BMP"}));
    EXPECT_EQ(MethodOf("C:\\WORK\\BACKUP.ZIP", "ONE.TXT"), cmDeflated) << "best fit deflates what shrinks";
    EXPECT_GE(Row(dir, "BACKUP.ZIP"), 0) << "the windows are refreshed";
    ExpectPeersPass("C:\\WORK\\BACKUP.ZIP");
    // Nothing of the work is left beside it.
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(ws.Host("C:\\WORK")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 2u);
}

TEST_F(ArchiveCreateTest, AFolderGoesInWithoutWhatTheLockDownHides) {
    ws.MakeFile("C:\\WORK\\DOCS\\.SECRET", "dot file");
    ws.MakeFile("C:\\WORK\\DOCS\\.CACHE\\C.TXT", "in a hidden folder");
    ws.MakeFile("C:\\WORK\\DOCS\\TOOL.EXE", "hidden type");
    // Each call opens a new window on C:\WORK and archives DOCS from it under the settings then in
    // force.
    const auto zipDocs = [&](const std::string& archive) {
        TChildForm* w = DirWindow("C:\\WORK");
        Select(w, {"DOCS"});
        TDialogScript script;
        AnswerCreate(script, archive);
        w->ZipBtn->click();
        script.Done();
        return ItemsOf(archive);
    };
    // Shown files go in, all of them.
    EXPECT_EQ(zipDocs("C:\\WORK\\ALL.ZIP"),
              (std::vector<std::string>{"DOCS/.CACHE/C.TXT", "DOCS/.SECRET", "DOCS/D1.TXT",
                                        "DOCS/DEEP/D2.TXT", "DOCS/TOOL.EXE"}));
    // Hidden from the user: neither the hidden files and folders nor the hidden types.
    form->Policy.AllowHidden = false;
    // Hiding is turned off on both the form and the file window host. The .EXE mask adds a hidden
    // type, so the dot file, the contents of .CACHE and TOOL.EXE all stay out.
    FileWindowHost().Policy.AllowHidden = false;
    FileWindowHost().FileExtMask = ".EXE|";
    EXPECT_EQ(zipDocs("C:\\WORK\\SOME.ZIP"), (std::vector<std::string>{"DOCS/D1.TXT", "DOCS/DEEP/D2.TXT"}));
}

TEST_F(ArchiveCreateTest, MethodsPasswordsAndTheOverwriteQuestion) {
    struct TCase {
        const char* name;
        int method;
        const char* password;
        bool boxChecked;
        uint16_t expectMethod;
        bool expectEncrypted;
    };
    // BOXONLY checks the password box without typing anything and must give an unencrypted
    // archive. LOCKED must be encrypted, and the peer tools get its password to test it.
    const TCase cases[] = {
        {"C:\\WORK\\STORED.ZIP", 2, "", false, cmStored, false},
        {"C:\\WORK\\DEFLATE.ZIP", 1, "", false, cmDeflated, false},
        {"C:\\WORK\\BOXONLY.ZIP", 0, "", true, cmDeflated, false},
        {"C:\\WORK\\LOCKED.ZIP", 2, "s3cret", false, cmStored, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        Select(dir, {"ONE.TXT"});
        TDialogScript script;
        AnswerCreate(script, c.name, c.method, c.password, c.boxChecked);
        dir->ZipBtn->click();
        script.Done();
        bool encrypted = false;
        EXPECT_EQ(MethodOf(c.name, "ONE.TXT", &encrypted), c.expectMethod);
        EXPECT_EQ(encrypted, c.expectEncrypted);
        ExpectPeersPass(c.name, c.password);
    }

    // An archive of that name is replaced only when the user says so.
    const std::string before = ws.ReadFile("C:\\WORK\\STORED.ZIP");
    Select(dir, {"DOCS"});
    TDialogScript no;
    AnswerCreate(no, "C:\\WORK\\STORED.ZIP");
    no.Expect("Archive Files", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("already exists, Overwrite?"));
        TDialogScript::Click(d, "No");
    });
    dir->ZipBtn->click();
    no.Done();
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\STORED.ZIP"), before);

    TDialogScript yes;
    Select(dir, {"DOCS"});
    AnswerCreate(yes, "C:\\WORK\\STORED.ZIP");
    yes.Expect("Archive Files", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
    dir->ZipBtn->click();
    yes.Done();
    // Answering Yes replaces the archive instead of adding to it: ONE.TXT from the old STORED.ZIP
    // is gone.
    EXPECT_EQ(ItemsOf("C:\\WORK\\STORED.ZIP"), (std::vector<std::string>{"DOCS/D1.TXT", "DOCS/DEEP/D2.TXT"}));
}

TEST_F(ArchiveCreateTest, ASelfExtractingArchiveOpensAsAnArchiveAndExtractsItself) {
    Select(dir, {"ONE.TXT", "DOCS"});
    TDialogScript script;
    AnswerCreate(script, "C:\\WORK\\SETUP.ZIP", 0, "", false, true);
    dir->ZipBtn->click();
    script.Done();
    // With the self-extracting option, SETUP.EXE is written beside SETUP.ZIP.
    ASSERT_TRUE(ws.Exists("C:\\WORK\\SETUP.EXE"));
    const auto stub = fs::file_size(ProgramDir() + "/Unfurlo.Exe");
    // The sizes add up exactly: the .EXE is the stub followed by the whole archive, and the engine
    // still reads the .EXE as an archive.
    EXPECT_EQ(fs::file_size(ws.Host("C:\\WORK\\SETUP.EXE")),
              stub + fs::file_size(ws.Host("C:\\WORK\\SETUP.ZIP")));
    EXPECT_EQ(ItemsOf("C:\\WORK\\SETUP.EXE"),
              (std::vector<std::string>{"DOCS/D1.TXT", "DOCS/DEEP/D2.TXT", "ONE.TXT"}));
    const std::string out = ws.Host("C:\\SFXOUT");
    // Running the .EXE with a destination folder must extract the items with their paths.
    EXPECT_EQ(Shell(ws.Host("C:\\WORK\\SETUP.EXE") + " " + out), 0);
    EXPECT_TRUE(fs::exists(out + "/DOCS/DEEP/D2.TXT"));
    // The test accepts an unzip exit status of 0 or 1.
    if (PeerToolPresent("unzip")) EXPECT_LE(Shell("unzip -tq " + ws.Host("C:\\WORK\\SETUP.EXE")), 1);
}

// Disks of a spanned set kept outside the removable drive A:, inserted when asked for.
struct TDiskShelf {
    std::string shelf, slot; // host folder of the disks, host path of the archive on A:
    std::vector<std::string> disks;
    std::vector<std::string> asked; // the requests, in order
    bool cancel = false;            // Cancel at the next disk request
    // A "Blank disk" request moves the current file in the drive to the next shelf entry (disk1,
    // disk2, ...), which empties the drive. A "last disk" request inserts the highest-numbered
    // disk. Any other request is read for its number. For example, "Please insert the disk 1 of
    // the spanned disk set." splits at "disk " into "1 of the spanned ", whose first word is "1",
    // so disk 1 is inserted.
    void Answer(QDialog& d) {
        const QString text = TDialogScript::Texts(d);
        asked.push_back(text.toStdString());
        if (cancel) return TDialogScript::Click(d, "Cancel");
        if (text.contains("Blank disk")) {
            disks.push_back(shelf + "/disk" + std::to_string(disks.size() + 1));
            fs::rename(slot, disks.back());
        } else if (text.contains("last disk")) {
            Insert(disks.size());
        } else {
            const int n = text.section("disk ", 1).section(' ', 0, 0).toInt();
            Insert(static_cast<size_t>(n));
        }
        TDialogScript::Click(d, "Ok");
    }
    // `number` counts from 1. `at` throws when no such disk is on the shelf.
    void Insert(size_t number) {
        fs::remove(slot);
        fs::copy_file(disks.at(number - 1), slot);
    }
};

TEST_F(ArchiveCreateTest, ASpannedArchiveAsksForDisksAndReadsBack) {
    // 1,000,000 + 900,000 random bytes give data that deflate cannot shrink, so it cannot fit on
    // one disk.
    const std::string r1 = RandomBytes(1000000, 1), r2 = RandomBytes(900000, 2);
    ws.MakeFile("C:\\WORK\\BIG\\R1.BIN", r1);
    ws.MakeFile("C:\\WORK\\BIG\\R2.BIN", r2);
    TDiskShelf disks{ws.Root() + "/shelf", ws.Host("A:\\BIG.ZIP")};
    fs::create_directories(disks.shelf);
    // BIG was made after the window opened in SetUp, so the test waits until the window lists it.
    ASSERT_TRUE(WaitFor([&] { return Row(dir, "BIG") >= 0; })) << "the window follows its folder";
    Select(dir, {"BIG"});
    TDialogScript create;
    AnswerCreate(create, "A:\\BIG.ZIP");
    // Disk requests are answered from the shelf; every other dialog goes to the script (which
    // puts its own answerer back when it ends).
    const TModalResponder scripted = SetModalResponder(nullptr);
    SetModalResponder([&](QDialog& d) { d.windowTitle() == "Archive..." ? disks.Answer(d) : scripted(d); });
    dir->ZipBtn->click();
    create.Done();
    // Exactly one blank-disk request was answered. The first disk is on the shelf and the second
    // is still in the drive.
    ASSERT_EQ(disks.disks.size(), 1u) << "1.9 MB take two disks of 1.44 MB";
    EXPECT_TRUE(QString::fromStdString(disks.asked.at(0))
                    .contains("The Archive file will not fit in the space provided"));
    // The last disk goes onto the shelf too; the drive is empty.
    disks.disks.push_back(disks.shelf + "/disk2");
    fs::rename(disks.slot, disks.disks.back());
    disks.Insert(2);

    // Read back through an archive window: the disks are asked for as the engine needs them.
    TChildForm* w = ArchiveWindow("A:\\BIG.ZIP");
    ASSERT_TRUE(w);
    EXPECT_EQ(Listed(w), (std::vector<std::string>{"BIG/R1.BIN", "BIG/R2.BIN"}));
    // Only the requests made while extracting are checked.
    disks.asked.clear();
    Select(w, {"BIG/R1.BIN", "BIG/R2.BIN"});
    form->Answer = "C:\\OUT";
    w->copyBtn->click();
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\BIG\\R1.BIN"), r1);
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\BIG\\R2.BIN"), r2);
    ASSERT_FALSE(disks.asked.empty());
    // The first request is for the last disk. Disk 1 must also be asked for, but the order of the
    // other requests is not checked.
    EXPECT_TRUE(QString::fromStdString(disks.asked.front())
                    .contains("Please insert the last disk of spanned disk set."));
    EXPECT_TRUE(std::any_of(disks.asked.begin(), disks.asked.end(), [](const std::string& t) {
        return t.find("Please insert the disk 1 of the spanned disk set.") != std::string::npos;
    }));

    // Cancel on a disk request ends the command quietly, and nothing of it stays open.
    fs::remove(ws.Host("C:\\OUT\\BIG\\R1.BIN"));
    fs::remove(ws.Host("C:\\OUT\\BIG\\R2.BIN"));
    disks.asked.clear();
    // Cancel on the first request must end the copy after exactly one request. It must write
    // nothing and leave no progress form or busy cursor behind.
    disks.cancel = true;
    w->copyBtn->click();
    EXPECT_EQ(disks.asked.size(), 1u);
    EXPECT_FALSE(ws.Exists("C:\\OUT\\BIG\\R1.BIN"));
    EXPECT_TRUE(form->findChildren<TZipProgressForm*>().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    SetModalResponder(scripted);
}

} // namespace
