// The installer's dialogs driven as a user would, through RunInstall: the licence, the destination
// (a malformed one only beeps), the two work dialogs (Cancel asks first), the program group and its
// shortcut and menu entry, the uninstall entry and the last question; and the uninstaller's dialog.
#include "SetupForms.h"
#include "InstallFixture.h"
#include "UninstallForm.h"

#include "Balloon.h"
#include "DesktopEntry.h"
#include "DialogScript.h"
#include "MessageDialogs.h"
#include "Profile.h"
#include "Registry.h"
#include "ShellLink.h"
#include "Sound.h"
#include "Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The destination the dialog offers when nothing else is given.
const std::string kDefaultDest = "C:\\Program Files\\Thistlebrook";
const std::string kEntry = "Software\\microsoft\\windows\\currentversion\\uninstall\\Thistlebrook";

// The prompt of a message dialog; any other dialog gives an empty string.
std::string BalloonText(QDialog& d) {
    auto* message = qobject_cast<TMessageDialog*>(&d);
    return message ? message->Prompt->Caption().toStdString() : std::string();
}

// Checks that Next stays disabled until the licence is accepted, then ticks Accept and goes on. A
// failed ASSERT_NE leaves the responder at once.
void AcceptLicence(QDialog& d) {
    auto* licence = qobject_cast<TLicenceDialog*>(&d);
    ASSERT_NE(licence, nullptr);
    EXPECT_FALSE(licence->NextButton->isEnabled()) << "nothing goes on before the licence is accepted";
    licence->Accept->setChecked(true);
    licence->NextButton->click();
}

// A work dialog: its work runs once it is on the screen and closes it.
TModalResponder LetWork(QString* text = nullptr) {
    // Copies the dialog's texts while it is on the screen, then waits up to 20000 for the work to
    // close it itself; the responder clicks nothing.
    return [text](QDialog& d) {
        if (text) *text = TDialogScript::Texts(d);
        EXPECT_TRUE(WaitFor([&] { return !d.isVisible(); }, 20000)) << "the work never ended";
    };
}

// Takes the balloon text before clicking, as the click closes the dialog.
TModalResponder Press(const QString& button, std::string* said = nullptr) {
    return [=](QDialog& d) {
        if (said) *said = BalloonText(d);
        TDialogScript::Click(d, button);
    };
}

// An empty string when the key cannot be opened.
std::string Value(Plat::THive hive, const std::string& key, const std::string& name) {
    Plat::TRegKey k;
    std::string v;
    if (Plat::RegRoot(hive).OpenKey(key, k) == 0) k.QueryValue(name, v);
    return v;
}

// Each test starts with a one-volume set packed and a state made for its installer.
class SetupForms : public InstallFixture {
protected:
    void SetUp() override {
        // The base SetUp comes first, so XDG_DATA_HOME already points into the workspace when the
        // set is packed.
        InstallFixture::SetUp();
        state = NewInstallState(Pack("C:\\SET", 1));
    }
    TInstallState state;
};

} // namespace

TEST_F(SetupForms, DefaultsInstallIntoProgramFilesWithTheShortcutInTheProgramsFolder) {
    // The user's Programs shell folder is set to C:\PROGRAMS; that is where the group's shortcut
    // is looked for below.
    Plat::TRegKey folders;
    ASSERT_EQ(
        Plat::RegRoot(Plat::hkCurrentUser)
            .CreateKey("Software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders", folders),
        0);
    ASSERT_EQ(folders.SetValue("programs", "C:\\PROGRAMS"), 0);
    // A rename list left from before; after the setup it holds only its header.
    ws.MakeFile(state.RenameList, "[Rename]\r\nC:\\OLD.EXE=C:\\OLD.$$$\r\n");
    QString joining, unpacking;
    std::string question;
    TDialogScript script;
    // The dialogs must come in this order, with these titles; each responder plays the user's part
    // in one.
    script.Expect("Licence Agreement", AcceptLicence)
        .Expect("Destination Directory",
                [](QDialog& d) {
                    auto* dest = qobject_cast<TDestinationDialog*>(&d);
                    ASSERT_NE(dest, nullptr);
                    EXPECT_EQ(dest->Edit104->text().toStdString(), kDefaultDest);
                    dest->OkButton->click();
                })
        .Expect("Please Stand By...", LetWork(&joining))
        .Expect("Please Stand By...", LetWork(&unpacking))
        .Expect("Program Group", Press("OK"))
        .Expect("Thistlebrook", Press("No", &question));
    // 0: the setup ran to its end and the last question was answered No.
    EXPECT_EQ(RunInstall(state), 0);
    script.Done();
    EXPECT_TRUE(joining.contains("Installing the Thistlebrook files."));
    EXPECT_TRUE(unpacking.contains("Uncompressing the Thistlebrook files."));
    EXPECT_EQ(question, "Thistlebrook has been successfully installed.\n\nDo you wish to run Thistlebrook?");
    EXPECT_EQ(ws.ReadFile(kDefaultDest + "\\Brookwyn.Exe"), mainBytes);
    EXPECT_EQ(ws.ReadFile(state.RenameList), "[Rename]\r\n") << "the list is made anew";

    Plat::TShellLink link;
    ASSERT_EQ(Plat::LoadShellLink("C:\\PROGRAMS\\Thistlebrook.LNK", link), 0);
    EXPECT_EQ(link.targetPath, kDefaultDest + "\\Brookwyn.Exe");
    EXPECT_EQ(link.workingDir, kDefaultDest);
    EXPECT_EQ(link.showCommand, 1);

    // The desktop's menu starts the installed program, its path with a blank and all.
    Plat::TDesktopEntry entry;
    ASSERT_EQ(Plat::LoadDesktopEntry(ws.Host("C:\\DATA\\applications\\thistlebrook.desktop"), entry), 0);
    EXPECT_EQ(entry.Value("Name"), "Thistlebrook");
    Plat::TDesktopCommand command;
    // No arguments given; the program comes back as one whole host path, the blank in "Program
    // Files" kept.
    ASSERT_EQ(Plat::DesktopEntryCommand(entry, {}, command), 0);
    EXPECT_EQ(command.program, ws.Host(kDefaultDest + "\\Brookwyn.Exe"));
    EXPECT_TRUE(command.args.empty());

    EXPECT_EQ(Value(Plat::hkLocalMachine, kEntry, "DisplayName"), "Thistlebrook");
    EXPECT_EQ(Value(Plat::hkLocalMachine, kEntry, "UnInstallString"), kDefaultDest + "\\Unmoorex.Exe");
}

TEST_F(SetupForms, AMalformedDestinationOnlyBeepsAnUnusableOneSaysWhyAndCancelEndsTheSetup) {
    int beeps = 0;
    std::string said, cannot;
    TDialogScript script;
    script.Expect("Licence Agreement", AcceptLicence)
        .Expect("Destination Directory",
                [&](QDialog& d) {
                    auto* dest = qobject_cast<TDestinationDialog*>(&d);
                    ASSERT_NE(dest, nullptr);
                    const int before = ExclamationCount();
                    // Four malformed entries, the lower-case drive letter among them: each only
                    // beeps and the dialog stays.
                    for (const char* typed : {"c:\\tools", "C", "\\TOOLS", "CC:\\TOOLS"}) {
                        dest->Edit104->setText(typed);
                        dest->OkButton->click();
                        EXPECT_TRUE(d.isVisible()) << typed;
                    }
                    // The beeps are counted as the rise in ExclamationCount, which is 4 when every
                    // entry beeped once.
                    beeps = ExclamationCount() - before;
                    // A file where the folder should be made: the dialog says why instead of
                    // beeping, and stays open.
                    ws.MakeFile("C:\\AFILE", "a file where a folder would go");
                    dest->Edit104->setText("C:\\AFILE\\SUB");
                    dest->OkButton->click(); // says why, and stays
                    EXPECT_TRUE(d.isVisible());
                    // Cancel leads to the Exit question, then to the closing message.
                    dest->CancelButton->click();
                })
        .Expect("Thistlebrook", Press("OK", &cannot))
        .Expect("Exit Thistlebrook", Press("Yes"))
        .Expect("Thistlebrook", Press("OK", &said));
    // 1: the setup was ended by the user.
    EXPECT_EQ(RunInstall(state), 1);
    script.Done();
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(cannot, "The folder C:\\AFILE\\SUB cannot be made or entered. Please enter another one.");
    EXPECT_EQ(said, "The Installation process has been terminated.");
    // None of the typed folders nor the default one was made.
    EXPECT_FALSE(ws.Exists("C:\\tools"));
    EXPECT_FALSE(ws.Exists(kDefaultDest));
    EXPECT_EQ(Value(Plat::hkLocalMachine, kEntry, "DisplayName"), "") << "nothing registered";
}

TEST_F(SetupForms, CancelWhileJoiningAsksFirstAndLeavesNothingBehind) {
    std::string said;
    bool cancelled = false;
    QTimer user;
    TDialogScript script;
    script.Expect("Licence Agreement", AcceptLicence)
        .Expect("Destination Directory",
                [&](QDialog& d) {
                    // A path whose parents do not exist yet.
                    qobject_cast<TDestinationDialog*>(&d)->Edit104->setText("C:\\NEW\\DEEP\\PLACE");
                    TDialogScript::Click(d, "OK");
                    // The user's click on Cancel, delivered as soon as the joining dialog shows.
                    QObject::connect(&user, &QTimer::timeout, [&] {
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (auto* work = qobject_cast<TWorkDialog*>(w); work && work->isVisible()) {
                                user.stop();
                                cancelled = true;
                                work->CancelButton->click();
                            }
                    });
                    user.start(0);
                })
        .Expect("Exit Thistlebrook", Press("Yes"))
        .Expect("Please Stand By...", LetWork())
        .Expect("Thistlebrook", Press("OK", &said));
    EXPECT_EQ(RunInstall(state), 1);
    script.Done();
    EXPECT_EQ(said, "The Installation process has been terminated.");
    EXPECT_TRUE(cancelled);
    // The parents were made even though the installation stopped.
    EXPECT_TRUE(ws.Exists("C:\\NEW\\DEEP\\PLACE")) << "missing parents are made";
    EXPECT_TRUE(Names("C:\\NEW\\DEEP\\PLACE").empty()) << "no joined file, no program";
}

TEST_F(SetupForms, CancellingTheGroupStillRegistersTheUninstallerAndAsksToRun) {
    TDialogScript script;
    script.Expect("Licence Agreement", AcceptLicence)
        .Expect("Destination Directory", Press("OK"))
        .Expect("Please Stand By...", LetWork())
        .Expect("Please Stand By...", LetWork())
        .Expect("Program Group", Press("Cancel"))
        .Expect("Thistlebrook", Press("No"));
    EXPECT_EQ(RunInstall(state), 0);
    script.Done();
    EXPECT_EQ(Value(Plat::hkLocalMachine, kEntry, "UnInstallString"), kDefaultDest + "\\Unmoorex.Exe");
    // No shortcut was made, so no Shortcut value is stored in the uninstall entry.
    EXPECT_EQ(Value(Plat::hkLocalMachine, kEntry, "Shortcut"), "");
    EXPECT_TRUE(Names("C:\\DATA\\applications").empty()) << "no shortcut, no menu entry";
}

TEST_F(SetupForms, TheUninstallerAsksAndKeepsTheUsersFilesAndSettingsUnlessTold) {
    struct TCase {
        const char* what;
        const char* button;
        bool settings;
        int result;
    };
    // Cancel returns 2 and removes nothing; Remove returns 0. The settings go only when their box
    // is ticked.
    const TCase cases[] = {
        {"kept", "Cancel", false, 2}, {"removed", "Remove", false, 0}, {"all", "Remove", true, 0}};
    const std::string settingsKey = "Software\\Galdermoor\\Thistlebrook";
    for (const TCase& c : cases) {
        // Answers Cancel to any disk request, and turns any failure into a test failure, so an
        // unattended install that asks or fails is caught.
        class TQuiet : public TInstallUi {
            void Percent(int) override {}
            void Pump() override {}
            bool AskDisk(int) override { return false; }
            void WrongDisk() override {}
            void Failure(const std::string& text) override { ADD_FAILURE() << text; }
        } quiet;
        // Each case installs again from the same packed installer, since the case before may have
        // removed everything.
        TInstallState s = NewInstallState(state.SelfPath);
        ASSERT_EQ(InstallUnattended(s, kDefaultDest, "Thistlebrook", quiet), 0) << c.what;
        ws.MakeFile(kDefaultDest + "\\NOTES.TXT", "the user's own");
        Plat::TRegKey settings;
        ASSERT_EQ(Plat::RegRoot(Plat::hkCurrentUser).CreateKey(settingsKey, settings), 0);
        ASSERT_EQ(settings.SetValue("AllowRun", "0"), 0);

        TDialogScript script;
        script.Expect("Remove Thistlebrook", [&](QDialog& d) {
            auto* dialog = qobject_cast<TUninstallDialog*>(&d);
            ASSERT_NE(dialog, nullptr);
            EXPECT_FALSE(dialog->Settings->isChecked()) << "the settings stay unless asked";
            dialog->Settings->setChecked(c.settings);
            TDialogScript::Click(d, c.button);
        });
        // A message follows only after a removal.
        if (c.result == 0) script.Expect("Thistlebrook", Press("OK"));
        EXPECT_EQ(RunUninstall("Thistlebrook", kDefaultDest), c.result) << c.what;
        script.Done();
        const bool removed = c.result == 0;
        EXPECT_EQ(ws.Exists(kDefaultDest + "\\Brookwyn.Exe"), !removed) << c.what;
        EXPECT_EQ(ws.Exists(Plat::GetWindowsDirectory() + "\\Help\\Brookwyn.HLP"), !removed) << c.what;
        EXPECT_EQ(Names("C:\\DATA\\applications").empty(), removed) << c.what;
        EXPECT_EQ(Value(Plat::hkLocalMachine, kEntry, "DisplayName").empty(), removed) << c.what;
        // The setting is gone only when the Settings box was ticked.
        EXPECT_EQ(Value(Plat::hkCurrentUser, settingsKey, "AllowRun").empty(), c.settings) << c.what;
        EXPECT_EQ(ws.ReadFile(kDefaultDest + "\\NOTES.TXT"), "the user's own") << c.what;
        // USER.LIB counts as the user's own and stays beside NOTES.TXT.
        if (removed)
            EXPECT_EQ(Names(kDefaultDest), (std::set<std::string>{"NOTES.TXT", "USER.LIB"}))
                << c.what << ": only what is the user's stays";
    }
    // Nothing registered (everything was removed above): a copy put there another way, such as a
    // package's, is not touched.
    ws.MakeFile(kDefaultDest + "\\Brookwyn.Exe", "a packaged program");
    // With nothing registered the uninstaller only explains, naming the package manager, and
    // returns 1; the file stays.
    TDialogScript script;
    script.Expect("Thistlebrook", [](QDialog& d) {
        EXPECT_NE(TDialogScript::Texts(d).indexOf("package manager"), -1);
        TDialogScript::Click(d, "OK");
    });
    EXPECT_EQ(RunUninstall("Thistlebrook", kDefaultDest), 1);
    script.Done();
    EXPECT_EQ(ws.ReadFile(kDefaultDest + "\\Brookwyn.Exe"), "a packaged program");
}
