// The directory and file selectors, driven through the modal responder on a workspace: where they
// start, typed locations (wildcards, folders created on request, refusals), the OK rules, filters
// and details, the lock-down (barred drives, paths that reach into a barred drive's folder, hidden
// types) and their settings.
#include "Dirsel.h"
#include "Filesel.h"

#include "Balloon.h"
#include "ChildServices.h"
#include "DialogScript.h"
#include "Drives.h"
#include "ErrorReport.h"
#include "FileOps.h"
#include "Help.h"
#include "HelpWindow.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "ModalResult.h"
#include "Registry.h"
#include "Sound.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Config sections that the directory and file selectors read their settings from. The tests store
// values here before a dialog opens and read them back after it closes.
constexpr const char* kDirSection = "Thistlebrook\\Dir Browser";
constexpr const char* kFileSection = "Thistlebrook\\File Browser";
// An all-false barred-drive set, for runs where the caller bars no drive.
const TBarredDrives kNoneBarred{};

// A dynamic_cast on a reference throws std::bad_cast when the dialog handed to a script step is of
// another type, so a step that meets the wrong dialog fails the test instead of going on.
TDirSelectorDialog& DirDialog(QDialog& d) {
    return dynamic_cast<TDirSelectorDialog&>(d);
}
TFileSelectorDialog& FileDialog(QDialog& d) {
    return dynamic_cast<TFileSelectorDialog&>(d);
}

// Compares both names upper-cased, so a test can ask for "NOTES.TXT" whatever case the list shows.
// Returns -1 when no entry matches; the tests check that with EXPECT_LT(..., 0) to prove an entry
// is absent.
int Row(const TFileListModel& l, const std::string& name) {
    for (int i = 0; i < l.Count(); ++i)
        if (Plat::UpperCase(l.EntryName(i)) == Plat::UpperCase(name)) return i;
    return -1;
}

// Used only to print the whole list when an expectation about a listed drive fails.
std::vector<std::string> Names(const TFileListModel& l) {
    std::vector<std::string> out;
    for (int i = 0; i < l.Count(); ++i)
        out.push_back(l.EntryName(i));
    return out;
}

// Makes the named row current, as a click on it does.
void Pick(TTreeFileList& l, const std::string& name) {
    // An ASSERT inside a void helper ends only this helper, not the calling test, so a missing
    // name skips the pick and the caller's own checks then fail.
    const int row = Row(l, name);
    ASSERT_GE(row, 0) << name;
    // Setting the index alone does not run the dialog's reaction. UserSelectionChanged is what
    // updates the caption and the name box.
    l.SetItemIndex(row);
    l.UserSelectionChanged();
}

std::string Text(const QLineEdit* e) {
    return e->text().toStdString();
}

// The next dialog is the alert titled `title` saying `text`; it is confirmed.
void ExpectAlert(TDialogScript& script, const std::string& title, const std::string& text) {
    // The alert opens modally while the triggering click is still running, so this step must be
    // registered before that click.
    script.Expect(QString::fromStdString(title), [text](QDialog& d) {
        auto* alert = qobject_cast<TAlertDialog*>(&d);
        ASSERT_NE(alert, nullptr);
        // The expectation is written in the raw message form, with its '\r' breaks, and passed
        // through MessageText before comparing, as the creation question in the typed-location
        // cases is.
        EXPECT_EQ(alert->Prompt->Caption(), MessageText(text));
        d.accept();
    });
}

// A value stored before a selector runs is what the selector reads when it opens.
void Store(const std::string& section, const std::string& name, const std::string& value) {
    WriteConfigString(section, name, value);
}

// Fixture with a small C: tree: C:\WORK holds four files of different types and the folder SUB,
// and C:\TEMP holds a.txt and b.ini.
class SelectorTest : public WorkspaceTest {
protected:
    void SetUp() override {
        ws.MakeFile("C:\\WORK\\notes.txt", "n");
        ws.MakeFile("C:\\WORK\\report.doc", "r");
        ws.MakeFile("C:\\WORK\\tool.exe", "e");
        ws.MakeFile("C:\\WORK\\run.bat", "b");
        ws.MakeDir("C:\\WORK\\SUB");
        ws.MakeFile("C:\\TEMP\\a.txt", "a");
        ws.MakeFile("C:\\TEMP\\b.ini", "b");
        // Returns 0 on success. Selectors started with an empty folder open in this current
        // folder, C:\WORK.
        ASSERT_EQ(Plat::SetCurrentDirectory("C:\\WORK"), 0u);
        // The title of the error and question dialogs, kept so that script steps can expect those
        // dialogs by title.
        title = ErrorTitle();
    }
    std::string title;
};

// ---------------------------------------------------------------- directory selector

TEST_F(SelectorTest, DirSelectorStartsInTheCurrentFolderListsFoldersOnlyAndReturnsTheChoice) {
    TDialogScript script;
    // The title passed to RunDirectorySelector below is the caption this step waits for. The step
    // runs while the dialog is modal.
    script.Expect("Enter a directory to copy the selected files to", [](QDialog& d) {
        TDirSelectorDialog& s = DirDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        EXPECT_EQ(Text(s.LocationBox), "C:\\WORK");
        EXPECT_TRUE(s.TreeViewBtn->isVisible());
        EXPECT_FALSE(s.NormViewBtn->isVisible());
        EXPECT_EQ(s.TreeViewBtn->toolTip(), "Change file list from normal view to tree view");
        // The dialog opens at least 449 wide and cannot be shrunk below 449x275.
        EXPECT_GE(s.width(), 449);
        EXPECT_EQ(s.minimumSize(), QSize(449, 275));
        EXPECT_TRUE(s.OkButton->isDefault());
        // Drives, root, parent and folders; no files.
        EXPECT_GE(Row(l, "C: [TESTDISK]"), 0);
        EXPECT_GE(Row(l, "A:"), 0);
        EXPECT_GE(Row(l, "SUB"), 0);
        EXPECT_LT(Row(l, "notes.txt"), 0);
        // The listed folder is watched from the start; TheListedFolderIsWatched checks that
        // changes on disk appear.
        EXPECT_TRUE(s.Watch().Watching());

        // Enter in the list opens the current folder; the caption and the location follow.
        Pick(l, "SUB");
        l.setFocus();
        // Return in the list opens the picked folder. It also changes the process's current
        // folder, which the next check reads.
        QTest::keyClick(&l, Qt::Key_Return);
        EXPECT_EQ(l.Directory(), "C:\\WORK\\SUB");
        EXPECT_EQ(Plat::GetCurrentDirectory(), "C:\\WORK\\SUB");
        EXPECT_EQ(Text(s.LocationBox), "C:\\WORK\\SUB");
        // With the parent entry current, the caption still names the listed folder, C:\WORK\SUB.
        Pick(l, "..");
        EXPECT_EQ(s.windowTitle(), "C:\\WORK\\SUB");
        // With the focus on OK rather than in the list, OK returns the listed folder instead of
        // opening the current entry. DirSelectorOkRules shows OK inside the list.
        s.OkButton->setFocus();
        s.OkButton->click();
    });
    // dir starts empty, so the selector opens in the current folder; on OK it receives the chosen
    // folder.
    std::string dir;
    EXPECT_TRUE(
        RunDirectorySelector("Enter a directory to copy the selected files to", dir, false, kNoneBarred));
    EXPECT_EQ(dir, "C:\\WORK\\SUB");
    script.Done();
}

TEST_F(SelectorTest, DirSelectorCancelEscapeAndHelp) {
    TDialogScript script;
    // Both runs share the title "Pick". The script hands them to these two steps in the order the
    // steps were registered.
    script.Expect("Pick", [](QDialog& d) { TDialogScript::Click(d, "Cancel"); });
    script.Expect("Pick", [&](QDialog& d) {
        DirDialog(d).HelpButton->click();
        // Help opens topic 210 and leaves the dialog open; Escape then dismisses it the way Cancel
        // does.
        EXPECT_EQ(LastHelpTopic(), 210);
        if (THelpWindow* help = HelpWindowOpened()) help->close(); // not over the next tests
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // A cancelled run leaves dir as the caller passed it, here C:\TEMP.
    std::string dir = "C:\\TEMP";
    EXPECT_FALSE(RunDirectorySelector("Pick", dir, false, kNoneBarred));
    EXPECT_FALSE(RunDirectorySelector("Pick", dir, false, kNoneBarred));
    EXPECT_EQ(dir, "C:\\TEMP");
    script.Done();
}

// The location box, left with a typed text: each case types one text and presses OK in the box.
TEST_F(SelectorTest, DirSelectorTypedLocations) {
    // A plain file named FILE, so that "C:\FILE\SUB" asks for a folder beneath a file and its
    // creation fails.
    ws.MakeFile("C:\\FILE", "not a folder");
    struct TCase {
        const char* typed;
        bool offerCreate;
        int answer;        // to the creation question; 0: no question expected
        const char* alert; // empty: none
        bool closes;
        const char* dir; // the list's folder afterwards
    } cases[] = {
        {"C:\\TEMP\\*.TXT", false, 0, "", false, "C:\\TEMP"},
        {"c:\\temp", false, 0, "", false, "C:\\temp"},
        {"C:\\NOPE", false, 0,
         "C:\\NOPE\ris not a valid location! A location must\rpoint to an existing DOS directory.", false,
         "C:\\WORK"},
        {"C:\\NEW\\DEEP\\ER", true, mrYes, "", true, "C:\\NEW\\DEEP\\ER"},
        {"C:\\NOT\\MADE", true, mrNo,
         "C:\\NOT\\MADE\ris not a valid location! A location must\rpoint to an existing DOS directory.",
         false, "C:\\WORK"},
        {"C:\\FILE\\SUB", true, mrYes, "", false, "C:\\WORK"},
    };
    // Cases: a folder with *.TXT moves the list to C:\TEMP and stays open. "c:\temp" comes out as
    // "C:\temp", the drive upper-cased and the rest as typed. C:\NOPE without creation offered
    // draws the alert and leaves the list on C:\WORK. Yes creates all of C:\NEW\DEEP\ER and
    // closes. No gives the same alert as a missing folder. C:\FILE\SUB with Yes reports the
    // failure and stays open.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset for each case, because a case that moves the list also moves the current folder.
        ASSERT_EQ(Plat::SetCurrentDirectory("C:\\WORK"), 0u);
        TDialogScript script;
        script.Expect("Pick", [&](QDialog& d) {
            TDirSelectorDialog& s = DirDialog(d);
            // The creation question is registered inside the dialog step, before the click that
            // raises it, and is answered with the case's modal result, mrYes or mrNo.
            if (c.answer)
                script.Expect(QString::fromStdString(title), [&](QDialog& q) {
                    auto* ask = qobject_cast<TAskUserDialog*>(&q);
                    ASSERT_NE(ask, nullptr);
                    EXPECT_EQ(
                        ask->Prompt->Caption(),
                        MessageText(std::string(c.typed) + "\rdoes not exist! Do you want to create it?"));
                    q.done(c.answer);
                });
            // For C:\FILE\SUB, Yes leads to a second dialog: the failure alert, checked only by
            // its opening words.
            if (std::string(c.typed) == "C:\\FILE\\SUB")
                script.Expect(QString::fromStdString(title), [](QDialog& a) {
                    EXPECT_TRUE(qobject_cast<TAlertDialog*>(&a)->Prompt->Caption().startsWith(
                        "Unable to create directory.\n\n"));
                    a.accept();
                });
            // An empty alert string means no alert is expected, so nothing is registered.
            if (*c.alert) ExpectAlert(script, title, c.alert);
            s.LocationBox->setFocus();
            s.LocationBox->setText(c.typed);
            s.OkButton->click();
            EXPECT_EQ(s.TreeFileList1->Directory(), c.dir);
            if (!c.closes) {
                EXPECT_TRUE(s.isVisible());
                // After an alert or a creation question, the focus returns to the location box for
                // correcting. A location taken without any question moves the focus to the list.
                EXPECT_EQ(s.focusWidget(), *c.alert || c.answer ? static_cast<QWidget*>(s.LocationBox)
                                                                : static_cast<QWidget*>(s.TreeFileList1));
                // Dialogs that stay open are rejected, so that RunDirectorySelector returns false
                // and matches closes == false.
                d.reject();
            }
        });
        std::string dir;
        // Returns true only when the dialog closed with a folder, so dir is checked only in that
        // case.
        EXPECT_EQ(RunDirectorySelector("Pick", dir, c.offerCreate, kNoneBarred), c.closes);
        if (c.closes) {
            EXPECT_EQ(dir, c.dir);
        }
        script.Done();
    }
    // The Yes case created every missing level. The No case left nothing behind, not even the
    // first level, C:\NOT.
    EXPECT_TRUE(ws.Exists("C:\\NEW\\DEEP\\ER"));
    EXPECT_FALSE(ws.Exists("C:\\NOT"));
}

TEST_F(SelectorTest, DirSelectorOkRules) {
    TDialogScript script;
    script.Expect("Pick", [](QDialog& d) {
        TDirSelectorDialog& s = DirDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        // OK in the list: as a double-click.
        Pick(l, "SUB");
        l.setFocus();
        // With the focus in the list, OK opens the current folder entry instead of closing the
        // dialog.
        s.OkButton->click();
        EXPECT_EQ(l.Directory(), "C:\\WORK\\SUB");
        // Elsewhere with an empty location: a beep, and the dialog stays.
        s.HelpButton->setFocus();
        s.LocationBox->clear();
        const int beeps = ExclamationCount();
        s.OkButton->click();
        EXPECT_EQ(ExclamationCount(), beeps + 1);
        EXPECT_TRUE(s.isVisible());
        // The focus is still on Help, so OK takes the typed location and closes, returning
        // C:\WORK\SUB.
        s.LocationBox->setText("C:\\WORK\\SUB");
        s.OkButton->click();
    });
    std::string dir;
    EXPECT_TRUE(RunDirectorySelector("Pick", dir, false, kNoneBarred));
    EXPECT_EQ(dir, "C:\\WORK\\SUB");
    script.Done();
}

// ---------------------------------------------------------------- the lock-down

// D: is barred by the caller; E: lies inside C:'s host folder and is barred by the stored drive
// access; C:\TOD is a link into D:'s folder.
class SelectorLockTest : public SelectorTest {
protected:
    // Maps the host folder d as D:, maps a folder inside C:'s host tree as E:, and adds a symlink
    // C:\TOD into d. Drive3 and Drive4 store "0" for D: and E:;
    // TheStoredDriveAccessWinsOverTheCallersList shows that Drive3 governs D:.
    void SetUp() override {
        SelectorTest::SetUp();
        namespace fs = std::filesystem;
        // E: maps to c/MEDIA/USB, which is the same folder C: reaches as C:\MEDIA\USB.
        const std::string d = ws.Root() + "/d", e = ws.Root() + "/c/MEDIA/USB";
        fs::create_directories(d + "/SECRET");
        fs::create_directories(e + "/SECRET");
        // The link sits in C:'s host folder under the name TOD, so C:\TOD\SECRET names D:'s SECRET
        // folder through C:.
        fs::create_symlink(d, ws.Host("C:\\TOD"));
        // Adds D: and E: entries to the drive table taken from the environment, then reloads the
        // table so the platform layer sees them.
        const std::string table = std::string(getenv("THISTLEBROOK_DRIVES")) + ";D:=" + d + ";E:=" + e;
        setenv("THISTLEBROOK_DRIVES", table.c_str(), 1);
        Plat::ReloadDriveTable();
        // The barred set is indexed from A: = 0, so index 3 is D:.
        barred['D' - 'A'] = true;
        Store("Thistlebrook", "Drive3", "0");
        Store("Thistlebrook", "Drive4", "0");
    }
    TBarredDrives barred{};
};

TEST_F(SelectorLockTest, NoWayIntoABarredDrive) {
    // Every way in: D: directly, bare E:, the link and a folder under it, E:'s folder reached
    // through C:, and ".." or forward-slash paths that lead into the link. Each must raise an
    // alert and leave the list on C:\WORK.
    const char* refused[] = {"D:\\",
                             "D:\\SECRET",
                             "E:",
                             "C:\\TOD",
                             "C:\\TOD\\SECRET",
                             "C:\\MEDIA\\USB\\SECRET",
                             "C:\\WORK\\..\\TOD\\SECRET\\*.*",
                             "C:\\WORK\\../TOD/*.*"};
    TDialogScript script;
    script.Expect("Pick", [&](QDialog& d) {
        TDirSelectorDialog& s = DirDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        EXPECT_LT(Row(l, "D:"), 0);
        EXPECT_LT(Row(l, "E:"), 0);
        for (const char* typed : refused) {
            SCOPED_TRACE(typed);
            // The alert names only the folder part as SplitLocation yields it, without any
            // trailing mask.
            const std::string folder = SplitLocation(typed).Folder;
            ExpectAlert(script, title, InvalidLocationText(folder));
            s.LocationBox->setFocus();
            s.LocationBox->setText(typed);
            s.OkButton->click();
            EXPECT_EQ(l.Directory(), "C:\\WORK");
        }
        // Nor is anything created there when creation is offered.
        ExpectAlert(script, title, InvalidLocationText("C:\\TOD\\NEWDIR"));
        s.LocationBox->setText("C:\\TOD\\NEWDIR");
        s.OkButton->click();
        // A folder entry that is a link into D: does not open either.
        ASSERT_EQ(l.SetDirAndMask("", "C:\\"), 0u);
        Pick(l, "TOD");
        s.TreeFileList1DblClick();
        EXPECT_EQ(l.Directory(), "C:\\");
        d.reject();
    });
    std::string dir;
    // The caller bars D: here and offers creation.
    EXPECT_FALSE(RunDirectorySelector("Pick", dir, true, barred));
    script.Done();
    // Checked on the host side: nothing named NEWDIR appeared in D:'s host folder.
    EXPECT_FALSE(std::filesystem::exists(ws.Root() + "/d/NEWDIR"));
}

TEST_F(SelectorLockTest, TheStoredDriveAccessWinsOverTheCallersList) {
    // The stored "1" for D: overrides the caller's barred list, so D: is listed and D:\SECRET
    // opens.
    Store("Thistlebrook", "Drive3", "1");
    TDialogScript script;
    script.Expect("Pick", [](QDialog& d) {
        TDirSelectorDialog& s = DirDialog(d);
        EXPECT_GE(Row(*s.TreeFileList1, "D:"), 0) << ::testing::PrintToString(Names(*s.TreeFileList1));
        s.LocationBox->setFocus();
        s.LocationBox->setText("D:\\SECRET");
        s.OkButton->click();
        EXPECT_EQ(s.TreeFileList1->Directory(), "D:\\SECRET");
        d.reject();
    });
    std::string dir;
    EXPECT_FALSE(RunDirectorySelector("Pick", dir, false, barred));
    script.Done();
}

TEST_F(SelectorLockTest, FileSelectorStartsOnAnAllowedDriveAndRefusesBarredNames) {
    TDialogScript script;
    script.Expect("Open", [&](QDialog& d) {
        TFileSelectorDialog& s = FileDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        // Started on a barred drive: the first allowed one from C: on.
        EXPECT_EQ(l.Directory(), "C:\\");
        // A mask may not carry a folder past the checks either.
        ExpectAlert(script, "Invalid Location", InvalidLocationText("C:\\WORK\\..\\TOD"));
        s.LocationBox->setFocus();
        s.LocationBox->setText("C:\\WORK\\../TOD/*.*");
        s.OkButton->click();
        // The refused location also leaves the mask at *.*.
        EXPECT_EQ(l.FileMask(), "*.*");
        // Names typed into the file-name box are checked too, including a relative one that climbs
        // out of C:\WORK through "..".
        for (const char* name : {"D:\\SECRET\\x.txt", "C:\\TOD\\x.txt", "..\\TOD\\SECRET\\x.txt"}) {
            SCOPED_TRACE(name);
            ASSERT_EQ(l.SetDirAndMask("", "C:\\WORK"), 0u);
            // FullWinPath resolves relative names against the current folder, so that folder is
            // reset for each name. The expected alert names everything before the last backslash
            // of the full path.
            Plat::SetCurrentDirectory("C:\\WORK");
            const std::string full = Plat::FullWinPath(name);
            ExpectAlert(script, "Invalid Location", InvalidLocationText(full.substr(0, full.rfind('\\'))));
            s.FName->setText(name);
            // The focus is put on Help so that OK acts on the file name rather than on the list or
            // the location box.
            s.HelpButton->setFocus();
            s.OkButton->click();
            EXPECT_TRUE(s.isVisible());
        }
        d.reject();
    });
    std::string dir = "D:\\SECRET", mask, name;
    EXPECT_FALSE(RunFileSelector("Open", dir, mask, "", barred, true, false, name));
    script.Done();
}

// ---------------------------------------------------------------- file selector

TEST_F(SelectorTest, FileSelectorStartsWithTheCurrentFolderDefaultFiltersAndTheProposedName) {
    // A stored list of hidden types in the same ".EXT|" form as the caller's ".EXE|" below. Both
    // apply, hiding tool.exe and run.bat.
    Store("Thistlebrook", "FileExtMask", ".BAT|");
    TDialogScript script;
    script.Expect("Select a File to Open", [](QDialog& d) {
        TFileSelectorDialog& s = FileDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        EXPECT_EQ(l.Directory(), "C:\\WORK");
        EXPECT_EQ(Text(s.LocationBox), "C:\\WORK");
        EXPECT_EQ(l.FileMask(), "*.*");
        EXPECT_EQ(Text(s.FilterBox), "*.*");
        // The proposed name passed in appears in the name box, which has the focus.
        EXPECT_EQ(Text(s.FName), "draft.txt");
        EXPECT_EQ(s.focusWidget(), s.FName);
        EXPECT_EQ(s.minimumSize(), QSize(526, 300));
        // Files of the caller's and the stored hidden types are not listed; no "NEW" entry.
        EXPECT_GE(Row(l, "NOTES.TXT"), 0);
        EXPECT_LT(Row(l, "TOOL.EXE"), 0);
        EXPECT_LT(Row(l, "RUN.BAT"), 0);
        EXPECT_LT(Row(l, "NEW"), 0);
        EXPECT_FALSE(s.Preview->isVisible());
        EXPECT_FALSE(s.HeaderPanel->isVisible());
        // With no stored FileMask entries, the list holds a default entry built from the starting
        // mask plus four built-in groups. Each entry carries its masks as item data.
        ASSERT_EQ(s.FilterList->count(), 5);
        const char* const expected[][2] = {{"Default (*.*)", "*.*"},
                                           {"All Files", "*.*"},
                                           {"Programs", "*.EXE *.COM *.BAT *.PIF *.LNK"},
                                           {"Documents", "*.DOC *.TXT *.WRI"},
                                           {"INI Files", "*.INI"}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(s.FilterList->itemText(i), expected[i][0]);
            EXPECT_EQ(s.FilterList->itemData(i).toString(), expected[i][1]);
        }
        // A file picked in the list fills the name with its full path.
        Pick(l, "NOTES.TXT");
        // The picked file fills the name box with its full path, in the list's upper case.
        EXPECT_EQ(Text(s.FName), "C:\\WORK\\NOTES.TXT");
        // A double-click on a file does nothing.
        s.TreeFileList1DblClick();
        EXPECT_TRUE(s.isVisible());
        s.FName->setText("draft.txt");
        s.FName->setFocus();
        // OK with a relative name returns it joined to the listed folder, C:\WORK\draft.txt; dir
        // and mask come back as the list had them.
        s.OkButton->click();
    });
    std::string dir, mask, name = "draft.txt";
    // ".EXE|" is the caller's list of hidden types; true sets that a name is required.
    EXPECT_TRUE(RunFileSelector("Select a File to Open", dir, mask, ".EXE|", kNoneBarred, true, true, name));
    EXPECT_EQ(name, "C:\\WORK\\draft.txt");
    EXPECT_EQ(dir, "C:\\WORK");
    EXPECT_EQ(mask, "*.*");
    script.Done();
}

TEST_F(SelectorTest, FileSelectorLocationWithWildcardsMovesAndTakesTheMask) {
    TDialogScript script;
    script.Expect("Open", [&](QDialog& d) {
        TFileSelectorDialog& s = FileDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        s.LocationBox->setFocus();
        s.LocationBox->setText("C:\\TEMP\\*.TXT");
        s.OkButton->click();
        EXPECT_EQ(l.Directory(), "C:\\TEMP");
        EXPECT_EQ(l.FileMask(), "*.TXT");
        EXPECT_EQ(Text(s.FilterBox), "*.TXT");
        EXPECT_GE(Row(l, "A.TXT"), 0);
        // b.ini does not match *.TXT, so it is not listed.
        EXPECT_LT(Row(l, "B.INI"), 0);
        // Once a wildcard location is taken, the focus moves to the list.
        EXPECT_EQ(s.focusWidget(), s.TreeFileList1);
        // A location that does not exist: the alert, the focus back in the box, the list stays.
        ExpectAlert(script, "Invalid Location", InvalidLocationText("C:\\GONE"));
        s.LocationBox->setFocus();
        s.LocationBox->setText("C:\\GONE\\*.DOC");
        s.OkButton->click();
        EXPECT_EQ(l.Directory(), "C:\\TEMP");
        EXPECT_EQ(l.FileMask(), "*.TXT");
        EXPECT_EQ(s.focusWidget(), s.LocationBox);
        TDialogScript::Click(d, "Cancel");
    });
    // Folder and mask come back whatever the result.
    std::string dir = "C:\\WORK", mask = "*.DOC", name;
    EXPECT_FALSE(RunFileSelector("Open", dir, mask, "", kNoneBarred, true, false, name));
    EXPECT_EQ(dir, "C:\\TEMP");
    EXPECT_EQ(mask, "*.TXT");
    script.Done();
}

TEST_F(SelectorTest, FileSelectorFilters) {
    // Stored filters are read as FileMask0, FileMask1 and so on, in "caption|masks" form, and
    // reading stops at the first missing index. So FileMask3 never appears, and the built-in
    // groups are not added: the default plus two entries make 3.
    Store(kFileSection, "FileMask0", "Text|*.TXT");
    Store(kFileSection, "FileMask1", "Settings|*.INI *.CFG");
    Store(kFileSection, "FileMask3", "Never|*.X"); // after the first missing one
    TDialogScript script;
    script.Expect("Open", [](QDialog& d) {
        TFileSelectorDialog& s = FileDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        ASSERT_EQ(s.FilterList->count(), 3);
        // The default entry is built from the caller's mask, *.DOC, which also filters the list at
        // the start.
        EXPECT_EQ(s.FilterList->itemText(0), "Default (*.DOC)");
        EXPECT_EQ(s.FilterList->itemText(2), "Settings");
        EXPECT_GE(Row(l, "REPORT.DOC"), 0);
        EXPECT_LT(Row(l, "NOTES.TXT"), 0);
        // Chosen from the open list: applied at once, the list gets the focus.
        s.FilterList->setCurrentIndex(1);
        // Calls the change handler directly, as a choice in the open list does; the mask applies
        // at once.
        s.FilterListChange(1);
        EXPECT_EQ(l.FileMask(), "*.TXT");
        EXPECT_EQ(Text(s.FilterBox), "*.TXT");
        EXPECT_EQ(s.focusWidget(), s.TreeFileList1);
        // Stepped to with the keyboard in the closed list: shown, taken only by OK.
        s.FilterList->setFocus();
        // Down in the closed list only shows the next entry's masks in the box. OK with the focus
        // on the list then applies them and keeps the dialog open.
        QTest::keyClick(s.FilterList, Qt::Key_Down);
        EXPECT_EQ(Text(s.FilterBox), "*.INI *.CFG");
        EXPECT_EQ(l.FileMask(), "*.TXT");
        s.OkButton->click();
        EXPECT_EQ(l.FileMask(), "*.INI *.CFG");
        EXPECT_TRUE(s.isVisible());
        // A mask typed into the box.
        s.FilterBox->setFocus();
        s.FilterBox->setText("*.EXE");
        // A mask typed into the filter box applies on OK in the same way. TOOL.EXE appears because
        // no hidden types were passed here.
        s.OkButton->click();
        EXPECT_EQ(l.FileMask(), "*.EXE");
        EXPECT_GE(Row(l, "TOOL.EXE"), 0);
        d.reject();
    });
    std::string dir, mask = "*.DOC", name;
    EXPECT_FALSE(RunFileSelector("Open", dir, mask, "", kNoneBarred, true, false, name));
    // Even after a reject, the mask last applied comes back to the caller.
    EXPECT_EQ(mask, "*.EXE");
    script.Done();
}

TEST_F(SelectorTest, FileSelectorOkRules) {
    struct TCase {
        bool nameRequired;
        const char* typed;
        bool closes;
        const char* name; // returned
    } cases[] = {
        {true, "", false, ""},
        {false, "", true, ""},
        {true, "new.txt", true, "C:\\WORK\\new.txt"},
        {true, "SUB\\x.txt", true, "C:\\WORK\\SUB\\x.txt"},
        {true, "C:\\TEMP\\a.txt", true, "C:\\TEMP\\a.txt"},
    };
    // Cases: with a name required, an empty box beeps and stays open; without one, it closes
    // returning "". Relative names are joined to C:\WORK, even into SUB, and a full path comes
    // back as typed.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_EQ(Plat::SetCurrentDirectory("C:\\WORK"), 0u);
        TDialogScript script;
        script.Expect("Save File as...", [&](QDialog& d) {
            TFileSelectorDialog& s = FileDialog(d);
            // The list shows a NEW entry only when no name is required.
            EXPECT_EQ(Row(*s.TreeFileList1, "NEW") >= 0, !c.nameRequired);
            s.FName->setText(c.typed);
            s.HelpButton->setFocus();
            const int beeps = ExclamationCount();
            s.OkButton->click();
            EXPECT_EQ(s.isVisible(), !c.closes);
            if (!c.closes) {
                EXPECT_EQ(ExclamationCount(), beeps + 1);
                d.reject();
            }
        });
        // name starts as "old", so a close with an empty box must replace it with "".
        std::string dir, mask, name = "old";
        EXPECT_EQ(RunFileSelector("Save File as...", dir, mask, "", kNoneBarred, c.nameRequired, false, name),
                  c.closes);
        if (c.closes) {
            EXPECT_EQ(name, c.name);
        }
        script.Done();
    }
}

TEST_F(SelectorTest, FileSelectorDetailsAndEverySelectedFile) {
    // Stored widths are a comma list in column order. Fields given set the name and size columns;
    // missing ones keep the list's own widths, such as 70 for the date.
    Store(kFileSection, "DetailWidth", "200,80");
    TDialogScript script;
    script.Expect("Select a File to Split", [](QDialog& d) {
        TFileSelectorDialog& s = FileDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        EXPECT_EQ(l.FileColumnWidth(fdName), 200);
        EXPECT_EQ(l.FileColumnWidth(fdSize), 80);
        EXPECT_EQ(l.FileColumnWidth(fdDate), 70); // missing fields keep the list's own
        s.ShowDetail->click();
        EXPECT_TRUE(s.HeaderPanel->isVisible());
        // With details shown, the list carries all five columns and the header takes the list's
        // widths.
        EXPECT_EQ(l.FileDetails(), (TTreeFileDetails{fdName, fdSize, fdDate, fdTime, fdAttr}));
        EXPECT_EQ(s.Header->sectionSize(fdName), 200);
        EXPECT_EQ(s.Header->sectionSize(fdDate), 70);
        // Resizing a header section changes the list's column width, which is written back when
        // the dialog closes.
        s.Header->resizeSection(fdSize, 90);
        EXPECT_EQ(l.FileColumnWidth(fdSize), 90);
        s.ShowDetail->click();
        EXPECT_FALSE(s.HeaderPanel->isVisible());
        EXPECT_EQ(l.FileDetails(), TTreeFileDetails{fdName});

        // Selects two files and a folder, with NOTES.TXT current. The returned files hold only the
        // files, in list order, and name gets the current file.
        l.ClearSelection();
        for (const char* n : {"NOTES.TXT", "REPORT.DOC", "SUB"})
            l.SetSelected(Row(l, n), true);
        l.MakeCurrent(Row(l, "NOTES.TXT"));
        l.UserSelectionChanged();
        s.HelpButton->setFocus();
        s.OkButton->click();
    });
    std::string dir, mask, name;
    std::vector<TItemInfo> files;
    EXPECT_TRUE(
        RunFileSelector("Select a File to Split", dir, mask, "", kNoneBarred, true, false, name, files));
    std::vector<std::string> paths;
    for (const TItemInfo& f : files)
        paths.push_back(f.Path);
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\WORK\\NOTES.TXT", "C:\\WORK\\REPORT.DOC"}));
    EXPECT_EQ(name, "C:\\WORK\\NOTES.TXT");
    // All five widths are written back: 200, the resized 90, then the list's own 70, 90 and 45.
    // The hidden details are stored as "0".
    EXPECT_EQ(ReadConfigString(kFileSection, "DetailWidth", ""), "200,90,70,90,45");
    EXPECT_EQ(ReadConfigString(kFileSection, "ShowFileDetails", ""), "0");
    script.Done();
}

// ---------------------------------------------------------------- settings and watching

TEST_F(SelectorTest, SettingsAreReadAndWrittenBack) {
    // Window geometry as x,y,width,height; the dialog takes the size 500x330.
    Store(kDirSection, "WindowPos", "30,40,500,330");
    Store(kDirSection, "SelTreeView", "1");
    Store(kDirSection, "FontSize", "13");
    // Colour fields missing from a list count as 0, so "255,," gives red. For selected text, 255
    // is the red foreground and 65280 the green background.
    Store(kDirSection, "NormalText", "255,,");
    Store(kDirSection, "SelectedText", "255,65280");
    // An out-of-range TextCase of 9 ends up as tcNone in the directory selector. The file
    // section's own "0" gives lower case there.
    Store("Thistlebrook", "TextCase", "9");
    Store(kFileSection, "ShowFileDetails", "1");
    Store(kFileSection, "InvertFileList", "1");
    Store(kFileSection, "Preview", "1");
    Store(kFileSection, "SplitDir", "Horz");
    Store(kFileSection, "SplitPos", "123");
    Store(kFileSection, "TextCase", "0");
    TDialogScript script;
    script.Expect("Pick", [](QDialog& d) {
        TDirSelectorDialog& s = DirDialog(d);
        TTreeFileList& l = *s.TreeFileList1;
        EXPECT_EQ(s.size(), QSize(500, 330));
        EXPECT_TRUE(l.TreeView());
        EXPECT_TRUE(s.NormViewBtn->isVisible());
        EXPECT_FALSE(s.TreeViewBtn->isVisible());
        EXPECT_EQ(l.font().pointSize(), 13);
        EXPECT_EQ(l.palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_EQ(l.HighlightFG(), QColor(255, 0, 0));
        EXPECT_EQ(l.HighlightBG(), QColor(0, 255, 0));
        EXPECT_EQ(l.TextCase(), tcNone); // clamped
        // The tree shows the path down to the folder, expanded.
        EXPECT_GE(Row(l, "WORK"), 0);
        EXPECT_GE(Row(l, "SUB"), 0);
        s.NormViewBtn->click();
        EXPECT_FALSE(l.TreeView());
        EXPECT_TRUE(s.TreeViewBtn->isVisible());
        // The new size is written back on close even though the dialog is rejected.
        s.resize(520, 300);
        d.reject();
    });
    script.Expect("Open", [](QDialog& d) {
        TFileSelectorDialog& s = FileDialog(d);
        EXPECT_TRUE(s.ShowDetail->isChecked());
        EXPECT_TRUE(s.HeaderPanel->isVisible());
        EXPECT_EQ(s.TreeFileList1->ListOrder(), flInverted);
        EXPECT_EQ(s.TreeFileList1->TextCase(), tcLowerCase);
        EXPECT_GE(Row(*s.TreeFileList1, "notes.txt"), 0);
        s.ShowDetail->click();
        // The file selector stores its tree-view toggle as SelTreeView in its own section, apart
        // from the directory selector's.
        s.TreeViewBtn->click();
        d.reject();
    });
    std::string dir, mask, name;
    EXPECT_FALSE(RunDirectorySelector("Pick", dir, false, kNoneBarred));
    EXPECT_FALSE(RunFileSelector("Open", dir, mask, "", kNoneBarred, true, true, name));
    script.Done();
    // The directory selector stores normal view as "0", and WindowPos keeps the resized 520x300 as
    // its third and fourth tokens.
    EXPECT_EQ(ReadConfigString(kDirSection, "SelTreeView", ""), "0");
    const std::string pos = ReadConfigString(kDirSection, "WindowPos", "");
    EXPECT_EQ(NthToken(pos, 3, "") + "," + NthToken(pos, 4, ""), "520,300") << pos;
    EXPECT_EQ(ReadConfigString(kFileSection, "SelTreeView", ""), "1");
    EXPECT_EQ(ReadConfigString(kFileSection, "ShowFileDetails", ""), "0");
    EXPECT_EQ(ReadConfigString(kFileSection, "InvertFileList", ""), "1");
    // The preview's values are kept as they were.
    EXPECT_EQ(ReadConfigString(kFileSection, "Preview", ""), "1");
    EXPECT_EQ(ReadConfigString(kFileSection, "SplitDir", ""), "Horz");
    EXPECT_EQ(ReadConfigString(kFileSection, "SplitPos", ""), "123");
}

TEST_F(SelectorTest, HiddenFoldersShowOnlyWhileThePolicyAllows) {
    // A dot-name folder, listed as ".PRIVATE". ShowSystemFiles is on, so only the policy decides
    // whether it shows.
    ws.MakeDir("C:\\WORK\\.private");
    Store(kDirSection, "ShowSystemFiles", "1");
    for (bool allowHidden : {true, false}) {
        SCOPED_TRACE(allowHidden);
        // The policy belongs to the shared host, so it is saved and restored around each run to
        // leave the other tests unaffected.
        const TAccessPolicy saved = FileWindowHost().Policy;
        FileWindowHost().Policy.AllowHidden = allowHidden;
        TDialogScript script;
        script.Expect("Pick", [&](QDialog& d) {
            EXPECT_EQ(Row(*DirDialog(d).TreeFileList1, ".PRIVATE") >= 0, allowHidden);
            d.reject();
        });
        std::string dir;
        RunDirectorySelector("Pick", dir, false, kNoneBarred);
        script.Done();
        FileWindowHost().Policy = saved;
    }
}

TEST_F(SelectorTest, TheListedFolderIsWatched) {
    TDialogScript script;
    script.Expect("Pick", [&](QDialog& d) {
        TDirSelectorDialog& s = DirDialog(d);
        ws.MakeDir("C:\\WORK\\LATER");
        // The folder is made on disk after the dialog has opened. The list must show it within
        // three seconds through the watch, without any refresh by the test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Row(*s.TreeFileList1, "LATER") >= 0; }, 3000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.Watch().Watching(); }, 3000));
        d.reject();
    });
    std::string dir;
    RunDirectorySelector("Pick", dir, false, kNoneBarred);
    script.Done();
}

} // namespace
