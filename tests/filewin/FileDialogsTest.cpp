// The rename and new-directory dialogs, driven through the modal responder.
#include "Balloon.h"
#include "CreateDir.h"
#include "DialogScript.h"
#include "Help.h"
#include "HelpWindow.h"
#include "InOutError.h"
#include "MessageDialogs.h"
#include "Rename.h"
#include "Workspace.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Casts the dialog the script hands over to the rename dialog; a reference dynamic_cast throws
// std::bad_cast if some other dialog came up, so the wrong window fails the test instead of having
// its fields read.
TRenameOneDialog& Rename(QDialog& d) {
    return dynamic_cast<TRenameOneDialog&>(d);
}

} // namespace

// FName1 shows the old name read-only, and FName2 starts as an unselected, focused copy. Ok is
// enabled and default only while FName2 is not empty. When the dialog is accepted, AskNewName
// returns true and writes FName2 back into the name.
TEST(RenameDialog, OkFollowsTheToFieldAndConfirms) {
    std::string name = "REPORT.TXT";
    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        TRenameOneDialog& r = Rename(d);
        EXPECT_EQ(r.FName1->text(), "REPORT.TXT");
        EXPECT_TRUE(r.FName1->isReadOnly());
        EXPECT_EQ(r.FName2->text(), "REPORT.TXT");
        EXPECT_FALSE(r.FName2->hasSelectedText());
        EXPECT_EQ(d.focusWidget(), r.FName2);
        // A name too long for the disk is kept whole, to be refused, never cut to fit.
        EXPECT_GT(r.FName2->maxLength(), 1000);
        EXPECT_TRUE(r.OkButton->isEnabled());
        EXPECT_TRUE(r.OkButton->isDefault());

        // Clearing the To field takes away both Ok's enabled state and its default role; one typed
        // letter gives both back, so they follow the field's emptiness from keystroke to
        // keystroke.
        r.FName2->clear();
        EXPECT_FALSE(r.OkButton->isEnabled());
        EXPECT_FALSE(r.OkButton->isDefault());
        QTest::keyClicks(r.FName2, "N");
        EXPECT_TRUE(r.OkButton->isEnabled());
        EXPECT_TRUE(r.OkButton->isDefault());
        QTest::keyClicks(r.FName2, "OTES.TXT");
        // Return only accepts because Ok became the default button again after the typing above.
        QTest::keyClick(&d, Qt::Key_Return); // the default button
    });
    EXPECT_TRUE(AskNewName(name));
    EXPECT_EQ(name, "NOTES.TXT");
    script.Done();
}

// The three expectations are used in order by the three AskNewName calls below: Cancel, then
// Escape, then a dialog opened on an empty name.
TEST(RenameDialog, CancelEscapeAndEmptyNameLeaveTheNameAlone) {
    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        Rename(d).FName2->setText("OTHER");
        TDialogScript::Click(d, "Cancel");
    });
    script.Expect("Rename", [](QDialog& d) {
        Rename(d).FName2->setText("OTHER");
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    script.Expect("Rename", [](QDialog& d) {
        // Starting from an empty name "Ok" is disabled from the first filling on.
        EXPECT_FALSE(Rename(d).OkButton->isEnabled());
        d.reject();
    });
    std::string name = "KEEP.TXT";
    // FName2 was set to "OTHER" before each rejection, yet the name stays unchanged: a rejected
    // dialog writes nothing back.
    EXPECT_FALSE(AskNewName(name));
    EXPECT_FALSE(AskNewName(name));
    EXPECT_EQ(name, "KEEP.TXT");
    std::string empty;
    EXPECT_FALSE(AskNewName(empty));
    script.Done();
}

// The first call opens help (topic 201) and then cancels. In the second, a throw from inside the
// dialog is caught by the caller, which shows the error report as a further dialog.
TEST(RenameDialog, HelpAndFailuresAreReported) {
    TWorkspace ws;
    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        TDialogScript::Click(d, "Help");
        EXPECT_EQ(LastHelpTopic(), 201);
        if (THelpWindow* help = HelpWindowOpened()) help->close(); // not over the next tests
        TDialogScript::Click(d, "Cancel");
    });
    // A failure while the dialog is up is shown through the error report; the answer is "no".
    script.Expect("Rename", [](QDialog&) { throw EInOutError(Plat::kErrAccessDenied); });
    // An empty title matches the error report, whose text begins with the access-denied message.
    script.Expect("", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).startsWith("Access denied!"));
        d.accept();
    });
    std::string name = "A.TXT";
    EXPECT_FALSE(AskNewName(name));
    EXPECT_FALSE(AskNewName(name));
    EXPECT_EQ(name, "A.TXT");
    script.Done();
}

// Edit1 starts with the path passed in, and Return accepts it into the path. Cancel and Escape
// both return false and leave the path as it was, even after Edit1 has been edited.
TEST(DirForm, AsksForTheFolderToCreate) {
    TDialogScript script;
    script.Expect("Create Directory Folder", [](QDialog& d) {
        auto& f = dynamic_cast<TDirForm&>(d);
        EXPECT_EQ(f.Edit1->text(), "C:\\DATA\\");
        EXPECT_TRUE(f.OkButton->isDefault());
        EXPECT_TRUE(TDialogScript::Texts(d).contains("they will also be created."));
        f.Edit1->setText("C:\\DATA\\NEW\\SUB");
        QTest::keyClick(&d, Qt::Key_Return);
    });
    script.Expect("Create Directory Folder", [](QDialog& d) {
        dynamic_cast<TDirForm&>(d).Edit1->setText("C:\\ELSEWHERE");
        TDialogScript::Click(d, "Cancel");
    });
    script.Expect("Create Directory Folder", [](QDialog& d) {
        TDialogScript::Click(d, "Help");
        EXPECT_EQ(LastHelpTopic(), 209);
        if (THelpWindow* help = HelpWindowOpened()) help->close(); // not over the next tests
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    std::string path = "C:\\DATA\\";
    EXPECT_TRUE(AskNewDirectory(path));
    EXPECT_EQ(path, "C:\\DATA\\NEW\\SUB");
    // After the cancel the path still holds the earlier accepted value, not the "C:\\ELSEWHERE"
    // typed before Cancel.
    EXPECT_FALSE(AskNewDirectory(path));
    EXPECT_EQ(path, "C:\\DATA\\NEW\\SUB");
    EXPECT_FALSE(AskNewDirectory(path));
    script.Done();
}
