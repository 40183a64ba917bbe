// The launcher, the run dialog and the association dialogs through the real main window: a program
// that records how it was started (its folder, show mode and arguments) stands for the programs.
#include "Launch.h"
#include "Associate.h"
#include "Main.h"
#include "ScriptedMainForm.h"
#include "SetAssociate.h"

#include "Balloon.h"
#include "DialogScript.h"
#include "FileOps.h"
#include "HelpWindow.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "Registry.h"
#include "ShellExecute.h"
#include "ShellLink.h"
#include "Wait.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A shell script that appends one record per start to the file named by LAUNCH_LOG: the physical
// working folder (pwd -P resolves links, which is why expectations go through Real()), the show
// mode from the environment, one arg= line per argument, then an end line. The braces group all
// printf calls so the record is appended with a single redirection, and Recorded() waits for the
// end line.
const char* kRecorder =
    "#!/bin/sh\n"
    "{ printf 'cwd=%s\\n' \"$(pwd -P)\"; printf 'show=%s\\n' \"$THISTLEBROOK_SHOWCMD\";"
    " for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; printf 'end\\n'; } >> \"$LAUNCH_LOG\"\n";

// Every test gets a main window whose settings store bars D:, with confirm-before-run off, HOME
// moved into the workspace and a recorder program on C:\APPS and on D:.
class LaunchTest : public ::testing::Test {
protected:
    // The drive spec maps D: onto a scratch folder labelled SPARE, next to the workspace's own
    // drives, so a barred drive exists that really holds a program.
    LaunchTest() : ws("D:=" + ProcessScratchFolder("launchd") + ",3,SPARE") {}
    void SetUp() override {
        // Whatever a broken launcher might run, it finds no real home folder to harm.
        home = ws.Root() + "/home-of-user";
        // Any start that wrongly runs in or deletes from HOME hits this folder; the canary file is
        // checked in TearDown.
        std::filesystem::create_directories(home);
        std::ofstream(home + "/canary") << "still here";
        // HOME may be unset, in which case an empty string is kept and written back in TearDown.
        oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home.c_str(), 1);
        log = ws.Root() + "/launch.log";
        // Set before any start so every launched program inherits it; the recorder appends to this
        // path.
        setenv("LAUNCH_LOG", log.c_str(), 1);
        // The script is started directly through its #! line, so it must be executable; the same
        // holds for the copy on D:.
        recorder = ws.MakeFile("C:\\APPS\\RECORD.SH", kRecorder);
        ::chmod(recorder.c_str(), 0755);
        // A real program on the barred drive, so the refused-drive case would leave a record if
        // the bar were not kept.
        const std::string onD = ProcessScratchFolder("launchd") + "/RECORD.SH";
        std::ofstream(onD) << kRecorder;
        ::chmod(onD.c_str(), 0755);
        ws.MakeDir("C:\\WORK");
        // The index counts from A: (MainCommandsTest uses index 0 for A:), so 3 is D:.
        store.access[3] = false; // D: barred
        // The store is attached before show() so the window starts with D: barred; making it the
        // active window gives dialogs and menu commands a target.
        form = std::make_unique<TMainForm>();
        form->SetSettingsStore(&store);
        form->show();
        QApplication::setActiveWindow(form.get());
        // With confirmation off, double-clicking starts at once; only
        // WithConfirmRunTheRunDialogAsksFirst turns it back on.
        SetConfirmRun(false);
    }
    void TearDown() override {
        // The window is destroyed and the shared host reset before HOME is restored, so extension
        // masks and confirm settings do not carry into the next test.
        form.reset();
        FileWindowHost() = TFileWindowHost{};
        setenv("HOME", oldHome.c_str(), 1);
        EXPECT_TRUE(std::filesystem::exists(home + "/canary"));
    }
    // The flag lives both in the window's settings and in the shared file-window host, and both
    // are set so either reader sees the same value.
    void SetConfirmRun(bool on) {
        form->Settings.ConfirmRun = on;
        FileWindowHost().ConfirmRun = on;
    }
    // Writes the open command directly under the extension key, with no file-type key in between;
    // the association dialog lists this form too (see .BMP below).
    static void Associate(const std::string& ext, const std::string& command) {
        Plat::TRegKey key;
        ASSERT_EQ(Plat::RegRoot(Plat::hkClassesRoot).CreateKey(ext + "\\shell\\open\\command", key), 0u);
        ASSERT_EQ(key.SetValue("", command), 0u);
    }
    // Yields an empty string while no start has created the log yet.
    std::string LogText() const {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The lines of the next recorded start (waits for it), then the log is emptied.
    std::vector<std::string> Recorded() {
        // Polls for up to 5000 ms; on timeout the EXPECT fails but the lines read so far are still
        // returned. All records since the last call are returned, so a one-record expectation also
        // proves that no other start happened in between.
        EXPECT_TRUE(WaitFor([&] { return LogText().find("end\n") != std::string::npos; }, 5000))
            << "the program never ran";
        std::vector<std::string> lines;
        std::istringstream in(LogText());
        for (std::string l; std::getline(in, l);)
            if (l != "end") lines.push_back(l);
        // Removing the log makes the next call wait for a new start instead of matching this one.
        std::filesystem::remove(log);
        return lines;
    }
    // Canonical host path, to compare with pwd -P; it throws if the path does not exist.
    std::string Real(const std::string& winPath) const {
        return std::filesystem::canonical(ws.Host(winPath)).string();
    }
    // Opens a new file window on C:\WORK on each call and makes the named row both current and
    // selected, so a double-click acts on it. The window is returned even when no row matches,
    // after the failure is recorded.
    TChildForm* WindowWith(const std::string& name) {
        TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
        EXPECT_NE(w, nullptr);
        TTreeFileList& l = *w->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::SameName(l.EntryName(i), name)) {
                l.SetItemIndex(i);
                l.SetSelected(i, true);
                return w;
            }
        ADD_FAILURE() << "no row " << name;
        return w;
    }
    // Compares the caption exactly, mnemonic ampersand included.
    QAction* FileMenuEntry(const char* caption) const {
        for (QAction* a : form->FileMenu->actions())
            if (a->text() == QLatin1String(caption)) return a;
        ADD_FAILURE() << "no entry " << caption;
        return nullptr;
    }

    // Declared first, so the workspace outlives the main window, which is destroyed in TearDown
    // anyway.
    TWorkspace ws;
    TDriveStore store;
    std::unique_ptr<TMainForm> form;
    std::string home, oldHome, log, recorder;
};

} // namespace

TEST_F(LaunchTest, DoubleClickingADocumentOpensItInItsAssociatedProgram) {
    // %1 stands for the document; the expected record shows it replaced by the document's host
    // path as one argument.
    Associate(".LOG", "C:\\APPS\\RECORD.SH %1");
    // The name holds a semicolon, spaces and a tilde; it arrives as a single unchanged argument,
    // which shows that no shell splits or expands it.
    const std::string doc = ws.MakeFile("C:\\WORK\\a; rm -rf ~.log", "x");
    TChildForm* w = WindowWith("a; rm -rf ~.log");
    TDialogScript script; // no dialog may come
    w->TreeFileList1DblClick();
    // A document starts in its own folder; show=1 is the value recorded when nothing asks for
    // minimized or maximized.
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=1", "arg=" + doc};
    EXPECT_EQ(Recorded(), expected);
    script.Done();
}

TEST_F(LaunchTest, WithConfirmRunTheRunDialogAsksFirst) {
    SetConfirmRun(true);
    const std::string doc = ws.MakeFile("C:\\WORK\\NOTES.log", "x");
    // A quoted program path followed by a fixed argument before %1: both reach the program, in
    // order.
    Associate(".LOG", "\"C:\\APPS\\RECORD.SH\" -open %1");
    TChildForm* w = WindowWith("NOTES.log");
    TDialogScript script;
    script.Expect("Run Program", [&](QDialog& d) {
        auto& f = dynamic_cast<TLaunchForm&>(d);
        // The dialog offers the document itself, not the associated command line.
        EXPECT_TRUE(Plat::SameName(f.Command->text().toStdString(), "C:\\WORK\\NOTES.log"))
            << f.Command->text().toStdString();
        EXPECT_FALSE(f.MinimizeBox->isChecked());
        EXPECT_FALSE(f.MaximizeBox->isChecked());
        // Clicking "Run Minimized" twice leaves "Run Maximized" checked.
        f.MinimizeBox->click();
        EXPECT_TRUE(f.MinimizeBox->isChecked());
        EXPECT_FALSE(f.MaximizeBox->isChecked());
        f.MinimizeBox->click();
        EXPECT_FALSE(f.MinimizeBox->isChecked());
        EXPECT_TRUE(f.MaximizeBox->isChecked());
        f.OKBtn->click();
    });
    w->TreeFileList1DblClick();
    script.Done();
    // The run dialog stores what it ran as the last program.
    EXPECT_TRUE(Plat::SameName(form->Settings.LastProgram, "C:\\WORK\\NOTES.log"));
    // With Run Maximized left checked, the recorded show value is 3 instead of the 1 of a normal
    // start.
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=3", "arg=-open",
                                               "arg=" + doc};
    EXPECT_EQ(Recorded(), expected);
}

TEST_F(LaunchTest, TheRunButtonRunsATypedCommandWithoutAShell) {
    // The dialog opens with the last program filled in.
    form->Settings.LastProgram = "C:\\APPS\\OLD.EXE";
    TDialogScript script;
    script.Expect("Run Program", [&](QDialog& d) {
        auto& f = dynamic_cast<TLaunchForm&>(d);
        EXPECT_EQ(f.Command->text(), QStringLiteral("C:\\APPS\\OLD.EXE"));
        f.Command->clear();
        // An empty command disables OK.
        EXPECT_FALSE(f.OKBtn->isEnabled());
        // Double quotes group words into one argument, while backticks and $( ) are passed on as
        // plain text.
        f.Command->setText(QStringLiteral("C:\\APPS\\RECORD.SH \"a; rm -rf ~\" `id` $(id)"));
        EXPECT_TRUE(f.OKBtn->isEnabled());
        f.OKBtn->click();
    });
    form->RunBtn->click();
    script.Done();
    EXPECT_EQ(form->Settings.LastProgram, "C:\\APPS\\RECORD.SH \"a; rm -rf ~\" `id` $(id)");
    // A typed command starts in the program's own folder, C:\APPS, unlike a document, which starts
    // in the document's folder.
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\APPS"), "show=1", "arg=a; rm -rf ~",
                                               "arg=`id`", "arg=$(id)"};
    EXPECT_EQ(Recorded(), expected);
}

TEST_F(LaunchTest, RefusedCommandsDoNothingAndSayNothing) {
    // A mask naming .SH hides that type, and starting a hidden type is refused; the mask is
    // cleared again before the next case.
    FileWindowHost().FileExtMask = ".SH|";
    TDialogScript script; // no dialog may come
    EXPECT_FALSE(Launch("C:\\APPS\\RECORD.SH hidden-type", false, false));
    FileWindowHost().FileExtMask.clear();
    // Refused because the program lies on barred D:.
    EXPECT_FALSE(Launch("D:\\RECORD.SH barred-drive", false, false));
    // Refused because an argument names a path on barred D:, even though the program itself is
    // allowed.
    EXPECT_FALSE(Launch("C:\\APPS\\RECORD.SH D:\\X.TXT", false, false));
    // The policy takes effect only once published.
    form->Policy.AllowRun = false;
    form->PublishPolicy();
    EXPECT_FALSE(Launch("C:\\APPS\\RECORD.SH run-taken-away", false, false));
    // With running disallowed, neither the Run button nor the window's own Launch shows any dialog
    // or panel, and the run panel stays hidden.
    form->RunBtn->click();
    form->Launch("C:\\APPS\\RECORD.SH", true);
    EXPECT_TRUE(form->RunPanel->isHidden());
    form->Policy.AllowRun = true;
    form->PublishPolicy();
    // A start that is allowed: the only one that ran.
    EXPECT_TRUE(Launch("C:\\APPS\\RECORD.SH allowed", false, false));
    // Exactly one record: none of the refused starts above wrote to the log.
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\APPS"), "show=1", "arg=allowed"};
    EXPECT_EQ(Recorded(), expected);
    script.Done();
}

TEST_F(LaunchTest, AFailedStartShowsTheErrorAlert) {
    TDialogScript script;
    script.Expect("Error", [](QDialog& d) {
        EXPECT_EQ(qobject_cast<TAlertDialog*>(&d)->Prompt->Caption(),
                  MessageText(LaunchErrorText("C:\\APPS\\NOPE.EXE")));
        d.accept();
    });
    // Launch reports the failure as false after the alert is closed.
    EXPECT_FALSE(Launch("C:\\APPS\\NOPE.EXE", false, false));
    script.Done();
}

TEST_F(LaunchTest, AShortcutStartsInTheNearestExistingFolderAndMinimizeOnRunFollows) {
    Plat::TShellLink link;
    link.targetPath = "C:\\APPS\\RECORD.SH";
    link.arguments = "from-link";
    // This folder does not exist, so the start falls back to C:\WORK, the nearest folder that does
    // exist.
    link.workingDir = "C:\\WORK\\REMOVED";
    ASSERT_EQ(Plat::SaveShellLink("C:\\WORK\\REC.LNK", link), 0u);
    // With this setting the main window is minimized after a successful start, which the last
    // check shows.
    form->Settings.MinimizeOnRun = true;
    TChildForm* w = WindowWith("REC.LNK");
    w->TreeFileList1DblClick();
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=1", "arg=from-link"};
    EXPECT_EQ(Recorded(), expected);
    EXPECT_TRUE(form->isMinimized());
}

TEST_F(LaunchTest, AssociatingLogThroughTheDialogOpensLogFilesInThatProgram) {
    const std::string doc = ws.MakeFile("C:\\WORK\\DAY.LOG", "log");
    TDialogScript script;
    script.Expect("Associate", [&](QDialog& d) {
        auto& a = dynamic_cast<TAssociateDialog&>(d);
        // The table starts empty, so there is nothing to edit.
        EXPECT_FALSE(a.EditBtn->isEnabled());
        // Registered inside the outer handler, before AddBtn opens the edit dialog; a nested
        // dialog is expected only once the outer one is up.
        script.Expect("Add Association", [](QDialog& e) {
            auto& edit = dynamic_cast<TAssociateEditDialog&>(e);
            edit.FileExt->setText(QStringLiteral("log"));
            // An extension alone is not enough: OK stays disabled until a program is given.
            EXPECT_FALSE(edit.OKBtn->isEnabled());
            edit.AppPath->setText(QStringLiteral("\"C:\\APPS\\RECORD.SH\""));
            edit.OKBtn->click();
        });
        a.AddBtn->click();
        ASSERT_EQ(a.ListBox1->topLevelItemCount(), 1);
        // The list shows the extension upper-cased and without its dot, and the program exactly as
        // typed, quotes kept.
        EXPECT_EQ(a.ListBox1->topLevelItem(0)->text(0), QStringLiteral("LOG"));
        EXPECT_EQ(a.ListBox1->topLevelItem(0)->text(1), QStringLiteral("\"C:\\APPS\\RECORD.SH\""));
        a.DoneBtn->click();
    });
    FileMenuEntry("Ass&ociate...")->trigger();
    script.Done();
    std::string type, command;
    ASSERT_TRUE(Plat::ClassesRootAssociation(".log", type, command));
    // The stored command is the typed program with " %1" appended.
    EXPECT_EQ(command, "\"C:\\APPS\\RECORD.SH\" %1");
    WindowWith("DAY.LOG")->TreeFileList1DblClick();
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=1", "arg=" + doc};
    EXPECT_EQ(Recorded(), expected);
}

// "&Windows Help" shows the program's own page, even where a help file and a program for it exist:
// nothing is started for help. The next start recorded is the one asked for afterwards.
TEST_F(LaunchTest, WindowsHelpStartsNoProgram) {
    // A help file in the Windows HELP folder, plus a .HLP association to the recorder, so any
    // program started for help would leave a record.
    const std::string file = JoinPath(JoinPath(WindowsDir(), "HELP"), "windows.hlp");
    Plat::WinError error = 0;
    // ForceDirs creates every missing folder and reports through `error`.
    ForceDirs(ParentPath(file), error);
    ASSERT_EQ(error, 0u);
    // The file is written at the host path that the Windows path resolves to.
    std::ofstream(Plat::Resolve(file).host) << "help";
    Associate(".HLP", "C:\\APPS\\RECORD.SH %1");
    TDialogScript script; // no dialog at all
    form->WindowsHelpClick();
    script.Done();
    ASSERT_NE(HelpWindowOpened(), nullptr);
    // The help window shows its own desktop.html page instead of opening the help file.
    EXPECT_EQ(HelpWindowOpened()->Browser->CurrentPage(), QStringLiteral("desktop.html"));
    ws.MakeFile("C:\\WORK\\DAY.HLP", "x");
    WindowWith("DAY.HLP")->TreeFileList1DblClick();
    // Exactly one record, for DAY.HLP: windows.hlp was never passed to the associated program.
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=1",
                                               "arg=" + Real("C:\\WORK\\DAY.HLP")};
    EXPECT_EQ(Recorded(), expected);
}

// ---------------------------------------------------------------- the association table

namespace {
// Each test writes the classes root through Set and builds the association dialog against it.
class AssociateTest : public WorkspaceTest {
protected:
    // Writes the default value of a classes-root key, creating the key path as needed.
    static void Set(const std::string& key, const std::string& value) {
        Plat::TRegKey k;
        ASSERT_EQ(Plat::RegRoot(Plat::hkClassesRoot).CreateKey(key, k), 0u);
        ASSERT_EQ(k.SetValue("", value), 0u);
    }
    static bool KeyExists(const std::string& key) {
        Plat::TRegKey k;
        return Plat::RegRoot(Plat::hkClassesRoot).OpenKey(key, k) == 0;
    }
    // Value-initialized, so no drive is barred to the dialog.
    TBarredDrives barred{};
};
} // namespace

TEST_F(AssociateTest, TheListShowsExtensionsWithACommandAndTheirProgramPart) {
    // .txt points to a file type whose key holds the command, while .BMP holds its command
    // directly, and .nocmd names a type with no command, so only two rows appear.
    Set(".txt", "txtfile");
    Set("txtfile\\shell\\open\\command", "\"C:\\Program Files\\Ed\\ED.EXE\" /o %1");
    Set(".BMP", "");
    Set(".BMP\\shell\\open\\command", "C:\\PAINT.EXE %1");
    Set(".nocmd", "nothing");
    TAssociateDialog d(barred);
    ASSERT_EQ(d.ListBox1->topLevelItemCount(), 2);
    // Rows are sorted by extension (BMP before TXT), and column 1 keeps only the program part: the
    // quoted path stays, and /o and %1 are dropped.
    EXPECT_EQ(d.ListBox1->topLevelItem(0)->text(0), QStringLiteral("BMP"));
    EXPECT_EQ(d.ListBox1->topLevelItem(0)->text(1), QStringLiteral("C:\\PAINT.EXE"));
    EXPECT_EQ(d.ListBox1->topLevelItem(1)->text(0), QStringLiteral("TXT"));
    EXPECT_EQ(d.ListBox1->topLevelItem(1)->text(1), QStringLiteral("\"C:\\Program Files\\Ed\\ED.EXE\""));
    // The row keeps the file type it was found through.
    EXPECT_EQ(d.List()[1].FileType, "txtfile");
}

TEST_F(AssociateTest, AddingReusesTheFileTypeOfTheSameProgramAndStoresTheExtensionUpperCased) {
    Set(".txt", "txtfile");
    Set("txtfile\\shell\\open\\command", "C:\\ED.EXE %1");
    Set(".cfg", "cfgfile");
    // A prefix match would wrongly reuse cfgfile for C:\ED.EXE, so the program must match exactly.
    Set("cfgfile\\shell\\open\\command", "C:\\EDITOR.EXE %1"); // begins with C:\ED, but another program
    TAssociateDialog d(barred);
    TDialogScript script;
    for (const char* program : {"C:\\ED.EXE", "C:\\NEW.EXE"})
        script.Expect("Add Association", [program](QDialog& e) {
            auto& edit = dynamic_cast<TAssociateEditDialog&>(e);
            // program[3] is 'E' for C:\ED.EXE and 'N' for C:\NEW.EXE, giving the extensions doc
            // and xyz.
            edit.FileExt->setText(program[3] == 'E' ? QStringLiteral("doc") : QStringLiteral("xyz"));
            edit.AppPath->setText(QString::fromLatin1(program));
            edit.OKBtn->click();
        });
    d.AddBtn->click();
    d.AddBtn->click();
    script.Done();
    std::string type, command;
    ASSERT_TRUE(Plat::ClassesRootAssociation(".DOC", type, command));
    // .DOC reuses txtfile because its program equals txtfile's.
    EXPECT_EQ(type, "txtfile");
    EXPECT_EQ(command, "C:\\ED.EXE %1");
    ASSERT_TRUE(Plat::ClassesRootAssociation(".XYZ", type, command));
    // A program with no existing type gets a type named after the extension itself.
    EXPECT_EQ(type, ".XYZ");
    EXPECT_EQ(command, "C:\\NEW.EXE %1");
    // TXT, CFG, DOC and XYZ.
    EXPECT_EQ(d.ListBox1->topLevelItemCount(), 4);
}

TEST_F(AssociateTest, ReplacingAndDeletingAsk) {
    Set(".txt", "txtfile");
    Set("txtfile\\shell\\open\\command", "C:\\ED.EXE %1");
    // .log shares txtfile, so both extensions are listed with C:\ED.EXE.
    Set(".log", "txtfile");
    TAssociateDialog d(barred);
    ASSERT_EQ(d.ListBox1->topLevelItemCount(), 2);
    TDialogScript script;
    auto add = [&](const char* program) {
        script.Expect("Add Association", [program](QDialog& e) {
            auto& edit = dynamic_cast<TAssociateEditDialog&>(e);
            edit.FileExt->setText(QStringLiteral("LOG"));
            edit.AppPath->setText(QString::fromLatin1(program));
            edit.OKBtn->click();
        });
    };
    // Replacing an existing extension asks; No changes nothing, Yes replaces.
    add("C:\\VIEW.EXE");
    script.Expect("Associate", [](QDialog& q) {
        EXPECT_TRUE(TDialogScript::Texts(q).contains(QStringLiteral("already associated")));
        TDialogScript::Click(q, QStringLiteral("No"));
    });
    d.AddBtn->click();
    add("C:\\VIEW.EXE");
    script.Expect("Associate", [](QDialog& q) { TDialogScript::Click(q, QStringLiteral("Yes")); });
    d.AddBtn->click();
    std::string type, command;
    ASSERT_TRUE(Plat::ClassesRootAssociation(".LOG", type, command));
    // Only .LOG changes; the later check on .TXT shows that the shared txtfile command is left as
    // it was.
    EXPECT_EQ(command, "C:\\VIEW.EXE %1");
    // Deleting asks; deleting ".LOG" leaves ".TXT" its program.
    d.ListBox1->setCurrentItem(d.ListBox1->topLevelItem(0));
    EXPECT_TRUE(d.DeleteBtn->isEnabled());
    script.Expect("Delete Association", [](QDialog& q) {
        EXPECT_TRUE(TDialogScript::Texts(q).contains(QStringLiteral("Do you really want to delete")));
        TDialogScript::Click(q, QStringLiteral("Yes"));
    });
    d.DeleteBtn->click();
    script.Done();
    // The extension's key is removed, while the txtfile type used by .TXT stays.
    EXPECT_FALSE(KeyExists(".LOG"));
    ASSERT_TRUE(Plat::ClassesRootAssociation(".TXT", type, command));
    EXPECT_EQ(command, "C:\\ED.EXE %1");
    ASSERT_EQ(d.ListBox1->topLevelItemCount(), 1);
    // The edit dialog shows the extension fixed and the program part of the command.
    script.Expect("Edit Association", [](QDialog& e) {
        auto& edit = dynamic_cast<TAssociateEditDialog&>(e);
        EXPECT_EQ(edit.FileExt->text(), QStringLiteral("TXT"));
        EXPECT_TRUE(edit.FileExt->isReadOnly());
        EXPECT_EQ(edit.AppPath->text(), QStringLiteral("C:\\ED.EXE"));
        edit.AppPath->setText(QStringLiteral("C:\\ED2.EXE"));
        edit.OKBtn->click();
    });
    d.ListBox1->setCurrentItem(d.ListBox1->topLevelItem(0));
    d.EditBtn->click();
    script.Done();
    ASSERT_TRUE(Plat::ClassesRootAssociation(".TXT", type, command));
    EXPECT_EQ(command, "C:\\ED2.EXE %1");
    // After editing, the edited row is still the current one.
    EXPECT_EQ(d.ListBox1->currentItem(), d.ListBox1->topLevelItem(0));
}
