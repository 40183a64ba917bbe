// The password prompt in both its modes, and the start-up check of the main window: a stored
// start-up password is asked at first showing, accepted in any case, and a refused answer shuts the
// program down through its ordinary close.
#include "Password.h"
#include "Balloon.h"
#include "DialogScript.h"
#include "EncryptPass.h"
#include "Help.h"
#include "HelpWindow.h"
#include "HostPath.h"
#include "MachinePolicyFile.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "Passdlg.h"
#include "PasswordHash.h"
#include "Registry.h"
#include "Workspace.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Throws when the dialog shown is some other one, so a responder stops at once instead of going on
// through a null pointer.
TPasswordDlg& Dlg(QDialog& d) {
    auto* dlg = qobject_cast<TPasswordDlg*>(&d);
    if (!dlg) throw std::runtime_error("not the password dialog");
    return *dlg;
}

// Gives a text no expectation uses when the dialog is not an alert, so EXPECT_EQ reports the wrong
// dialog as a plain text mismatch.
QString AlertText(QDialog& d) {
    auto* alert = qobject_cast<TAlertDialog*>(&d);
    return alert ? alert->Prompt->Caption() : QString("(not an alert)");
}

// Expects the alert titled `title` with `text`, and closes it.
void ExpectAlert(TDialogScript& script, const QString& title, const QString& text) {
    script.Expect(title, [text](QDialog& d) {
        EXPECT_EQ(AlertText(d), text);
        d.accept();
    });
}

// Types `entry` (letters beyond ASCII, which the test keyboard lacks, are inserted) and presses "OK".
TModalResponder Answer(const QString& entry) {
    // ASCII characters are typed through real key events, so the field's text changes and the OK
    // button follows them. For "ärger", 'ä' is inserted and "rger" is typed. OK is clicked last,
    // which closes the dialog.
    return [entry](QDialog& d) {
        for (QChar c : entry)
            if (c.unicode() < 128)
                QTest::keyClicks(Dlg(d).Password, QString(c));
            else
                Dlg(d).Password->insert(QString(c));
        TDialogScript::Click(d, "OK");
    };
}

// Uses isHidden rather than isVisible because it reflects only the widget's own state. The callers
// check the padlocks after OK has closed the dialog, and by then isVisible would be false for
// every child.
bool Visible(QLabel* picture) {
    return !picture->isHidden();
}

} // namespace

// While the field is empty, OK is disabled, so Return leaves the dialog open. One typed letter
// enables OK, and Backspace disables it again. Cancel makes AskPassword return false.
TEST(PasswordDlg, ShowsItsPromptAndKeepsOkDisabledWhileTheFieldIsEmpty) {
    TDialogScript script;
    script.Expect("Password Required", [](QDialog& d) {
        TPasswordDlg& p = Dlg(d);
        EXPECT_TRUE(TDialogScript::Texts(d).contains(
            "As you know, in order to access this option you must first enter the correct password."));
        EXPECT_EQ(p.PasswordLabel->text(), "&Password:");
        EXPECT_EQ(p.PasswordLabel->buddy(), p.Password);
        EXPECT_EQ(p.Password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(p.Password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, p.Password),
                  '*');
        EXPECT_TRUE(Visible(p.LockOpen));
        EXPECT_FALSE(Visible(p.LockClosed));
        EXPECT_TRUE(p.OKBtn->isDefault());

        EXPECT_FALSE(p.OKBtn->isEnabled());
        QTest::keyClick(p.Password, Qt::Key_Return); // the disabled default button does nothing
        EXPECT_TRUE(d.isVisible());
        QTest::keyClicks(p.Password, "x");
        EXPECT_TRUE(p.OKBtn->isEnabled());
        QTest::keyClick(p.Password, Qt::Key_Backspace);
        EXPECT_FALSE(p.OKBtn->isEnabled());
        TDialogScript::Click(d, "Cancel");
    });
    EXPECT_FALSE(AskPassword("SECRET"));
    script.Done();
}

// Both padlocks are 32 by 40, which is 1280 pixels each. The closed one must have more than 300
// fully opaque pixels, so an empty or nearly empty drawing fails.
TEST(PasswordDlg, PadlockPicturesAreDrawnAndDiffer) {
    const QImage open = LockOpenPicture().toImage(), closed = LockClosedPicture().toImage();
    EXPECT_EQ(open.size(), QSize(32, 40));
    EXPECT_EQ(closed.size(), QSize(32, 40));
    EXPECT_NE(open, closed);
    int opaque = 0;
    for (int y = 0; y < closed.height(); ++y)
        for (int x = 0; x < closed.width(); ++x)
            opaque += qAlpha(closed.pixel(x, y)) == 255;
    EXPECT_GT(opaque, 300); // a body and a shackle, not an empty picture
}

// The comparison ignores case in both directions and beyond ASCII, as the "ÄRGER" and "ärger" pair
// shows. The closed padlock must be showing once OK has been pressed.
TEST(PasswordDlg, TheRightPasswordIsAcceptedInAnyCaseAndClosesTheLock) {
    const struct {
        const char* expected;
        const char* typed;
    } cases[] = {{"SECRET", "secret"}, {"SECRET", "SeCrEt"}, {"secret", "SECRET"}, {"ÄRGER", "ärger"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TDialogScript script;
        script.Expect("Password Required", [&](QDialog& d) {
            Answer(QString::fromUtf8(c.typed))(d);
            EXPECT_TRUE(Visible(Dlg(d).LockClosed));
            EXPECT_FALSE(Visible(Dlg(d).LockOpen));
        });
        EXPECT_TRUE(AskPassword(c.expected));
        script.Done();
    }
}

// Each entry misses by one letter, one extra letter, a leading space or a digit for a letter. So
// neither trimming nor prefix matching may pass them. A single wrong try brings the "Whoops!"
// alert and false, with no second prompt.
TEST(PasswordDlg, AWrongPasswordIsRefusedWithTheAlertAfterOneAttempt) {
    for (const char* typed : {"SECRE", "SECRETS", " SECRET", "S3CRET"}) {
        SCOPED_TRACE(typed);
        TDialogScript script;
        script.Expect("Password Required", [typed](QDialog& d) {
            Answer(typed)(d);
            EXPECT_FALSE(Visible(Dlg(d).LockClosed));
        });
        ExpectAlert(script, "Whoops!", "That's not the correct password!");
        EXPECT_FALSE(AskPassword("SECRET"));
        script.Done();
    }
}

// The three AskPassword calls use the three scripted responders in order. Cancel and Escape return
// false even with the right password typed. Help records topic 224 and leaves the prompt open, so
// Cancel is still needed to close it.
TEST(PasswordDlg, CancelEscapeAndHelp) {
    TWorkspace ws;
    TDialogScript script;
    script.Expect("Password Required", [](QDialog& d) {
        QTest::keyClicks(Dlg(d).Password, "SECRET");
        TDialogScript::Click(d, "Cancel");
    });
    script.Expect("Password Required", [](QDialog& d) {
        QTest::keyClicks(Dlg(d).Password, "SECRET");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    script.Expect("Password Required", [](QDialog& d) {
        TDialogScript::Click(d, "Help");
        EXPECT_EQ(LastHelpTopic(), 224);
        if (THelpWindow* help = HelpWindowOpened()) help->close(); // not over the next tests
        TDialogScript::Click(d, "Cancel");
    });
    EXPECT_FALSE(AskPassword("SECRET"));
    EXPECT_FALSE(AskPassword("SECRET"));
    EXPECT_FALSE(AskPassword("SECRET"));
    script.Done();
}

// Anything typed is accepted and written to `entry` exactly as typed, case and space included. A
// cancelled prompt returns false and leaves `entry` with its previous value, "any Thing".
TEST(PasswordDlg, AcceptAnyEntryModeTakesWhateverIsTypedUnderItsOwnPrompt) {
    const std::string prompt =
        "This archive file was encrypted using a password, please enter the correct password below.";
    TDialogScript script;
    script.Expect("Password Required", [&](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains(QString::fromStdString(prompt)));
        EXPECT_FALSE(TDialogScript::Texts(d).contains("As you know"));
        EXPECT_FALSE(Dlg(d).OKBtn->isEnabled());
        Answer("any Thing")(d);
    });
    script.Expect("Password Required", [](QDialog& d) {
        QTest::keyClicks(Dlg(d).Password, "other");
        TDialogScript::Click(d, "Cancel");
    });
    std::string entry = "before";
    EXPECT_TRUE(AskPasswordEntry(prompt, entry));
    EXPECT_EQ(entry, "any Thing");
    EXPECT_FALSE(AskPasswordEntry(prompt, entry));
    EXPECT_EQ(entry, "any Thing");
    script.Done();
}

// ---------------------------------------------------------------- the start-up check

namespace {

// The program's own set-up: the registry store and the start-up check, over a workspace whose
// registry an administrator's script filled.
class StartupPassword : public ::testing::Test {
protected:
    // Every test starts with C:\WORK as the current directory inside the workspace.
    void SetUp() override {
        ws.MakeDir("C:\\WORK");
        Plat::SetCurrentDirectory("C:\\WORK");
    }
    void TearDown() override { form.reset(); }
    // The password is asked at the window's first showing, so the store and the check are set up
    // before show(). Calling Start again replaces the previous form, which destroys that window.
    void Start() {
        form = std::make_unique<TMainForm>();
        form->SetSettingsStore(&RegistrySettingsStore());
        InstallStartupPasswordCheck(*form);
        form->show();
    }
    // Creates the key if it is missing; 0 is the success result that every registry call here
    // checks for.
    static Plat::TRegKey Product() {
        Plat::TRegKey key;
        EXPECT_EQ(Plat::RegRoot(Plat::hkCurrentUser).CreateKey("Software\\Galdermoor\\Thistlebrook", key), 0);
        return key;
    }
    // FMDLL holds the stored start-up password in the form the check reads.
    static void Store(const std::string& value) { ASSERT_EQ(Product().SetValue("FMDLL", value), 0); }
    // The settings were written back: the main window's bounds are saved at every close.
    static bool SettingsSaved() {
        std::string bounds;
        return Product().QueryValue("FMWindow", bounds) == 0;
    }
    TWorkspace ws;
    std::unique_ptr<TMainForm> form;
};

// This alert follows every refused start, whatever the cause of the refusal.
const QString kShutDown = "You have entered an incorrect password.\nThe File Manager will be shut down.";

} // namespace

// The value is stored scrambled and typed in lower case. The window stays open, so nothing has
// closed it and its bounds are not yet saved.
TEST_F(StartupPassword, TheRightPasswordInLowerCaseLetsTheUserIn) {
    for (const char* password : {"SECRET", "PW12"}) { // PW12 is kept in the escaped form
        SCOPED_TRACE(password);
        Store(ScramblePassword(password));
        TDialogScript script;
        script.Expect("Password Required", Answer(QString(password).toLower()));
        Start();
        script.Done();
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(SettingsSaved());
    }
}

// An empty value and a value whose first byte is NUL, with bytes after it, both count as no
// password. Neither opens any dialog, and the window shows as usual.
TEST_F(StartupPassword, NoStoredPasswordAsksNothing) {
    for (const std::string& value : {std::string(), std::string("\0tail", 5)}) {
        Store(value);
        TDialogScript script; // any dialog would fail the test
        Start();
        script.Done();
        EXPECT_TRUE(script.Seen().empty());
        EXPECT_TRUE(form->isVisible());
    }
}

// The three ways to refuse are Cancel, a wrong answer, and a stored value the check cannot read.
// The unreadable value is reported by an alert with an empty title. Each round must then end with
// the shut-down alert, a hidden window and FMWindow written back, which shows the ordinary close
// ran.
TEST_F(StartupPassword, ARefusedStartShutsDownWithTheSettingsSaved) {
    const std::function<void(TDialogScript&)> refusals[] = {
        [](TDialogScript& s) {
            s.Expect("Password Required", [](QDialog& d) { TDialogScript::Click(d, "Cancel"); });
        },
        [](TDialogScript& s) {
            s.Expect("Password Required", Answer("secrets"));
            ExpectAlert(s, "Whoops!", "That's not the correct password!");
        },
        [](TDialogScript& s) { // a damaged value keeps the program shut
            s.Expect("", [](QDialog& d) {
                EXPECT_EQ(AlertText(d), "Invalid file format");
                d.accept();
            });
        },
    };
    // Each stored value pairs with the refusal of the same index. "1234" is the damaged one.
    const std::string stored[] = {ScramblePassword("SECRET"), ScramblePassword("SECRET"), "1234"};
    for (size_t i = 0; i < std::size(refusals); ++i) {
        SCOPED_TRACE(i);
        // Removes the bounds saved by the previous round, so SettingsSaved checks only this
        // round's close.
        Product().DeleteValue("FMWindow"); // from the previous round
        ASSERT_FALSE(SettingsSaved());
        Store(stored[i]);
        TDialogScript script;
        refusals[i](script);
        ExpectAlert(script, "Invalid Password", kShutDown);
        Start();
        script.Done();
        EXPECT_FALSE(form->isVisible());
        EXPECT_TRUE(SettingsSaved());
    }
}

// The machine policy's start-up password is a hash: the user's own scrambled password no longer
// opens the program, the machine's does (in any case), and the user's settings keep their own value.
TEST_F(StartupPassword, TheMachinesHashedPasswordWinsOverTheUsers) {
    // The policy file holds the hash of "Machine9". The user's own scrambled "USER" stays in the
    // registry, but typing "user" is refused.
    TMachinePolicyFile policy(ws.Host("C:\\policy.reg"), {{"FMDLL", HashPassword("Machine9")}});
    Store(ScramblePassword("USER"));
    {
        TDialogScript script;
        script.Expect("Password Required", Answer("user"));
        ExpectAlert(script, "Whoops!", "That's not the correct password!");
        ExpectAlert(script, "Invalid Password", kShutDown);
        Start();
        script.Done();
        EXPECT_FALSE(form->isVisible());
    }
    std::string kept;
    ASSERT_EQ(Product().QueryValue("FMDLL", kept), 0);
    EXPECT_EQ(kept, ScramblePassword("USER")); // the hash was not written over it
    // A second start with the machine's password in lower case opens the program. This confirms
    // that the hash check also ignores case.
    TDialogScript script;
    script.Expect("Password Required", Answer("machine9"));
    Start();
    script.Done();
    EXPECT_TRUE(form->isVisible());
}
