// The main window's file commands through the real main window, file windows, handlers and dialogs:
// copy and move between two file windows (F8, F7, drops), the replace question's answers, delete to
// the Trash and for good, wiping, and the refusals.
#include "FileOpWindow.h"
#include "Main.h"
#include "ScriptedMainForm.h"

#include "DialogScript.h"
#include "HostPath.h"
#include "QXSpeedButton.h"
#include "Rename.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Two file windows: C:\SRC (active) with ONE.TXT, TWO.TXT and FOLDER\INNER.TXT, and C:\DST.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the data directory that the Trash lives under into the workspace, so a delete to
        // the Trash writes below TrashDir() and not into the user's own Trash; TearDown unsets it
        // again.
        setenv("XDG_DATA_HOME", (ws.Root() + "/xdg-data").c_str(), 1);
        ws.MakeFile("C:\\SRC\\FOLDER\\INNER.TXT", "inner");
        ws.MakeFile("C:\\SRC\\ONE.TXT", "one");
        ws.MakeFile("C:\\SRC\\TWO.TXT", "two two");
        ws.MakeDir("C:\\DST");
        TWindowedFileOpUi::ShowAfterMs = 0;
        form = std::make_unique<TScriptedSelectorForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        // Both windows are opened before any test step; src is opened last and is activated below
        // anyway, because F8, F7 and Delete act on the active window's selection.
        dst = form->OpenFileWindow({.Directory = "C:\\DST"});
        src = form->OpenFileWindow({.Directory = "C:\\SRC"});
        ASSERT_TRUE(src && dst);
        Activate(src);
    }
    void TearDown() override {
        // The form and its windows are destroyed first, then the shared file-window host is
        // replaced with a default one, so the next test starts from an empty host.
        form.reset();
        FileWindowHost() = TFileWindowHost{};
        unsetenv("XDG_DATA_HOME");
    }
    void Activate(TChildForm* w) {
        // Looks for the MDI subwindow that wraps `w`; if none does, the active subwindow stays as
        // it was and only the wait below runs.
        for (QMdiSubWindow* sub : form->ClientArea->subWindowList())
            if (sub->widget() == w) form->ClientArea->setActiveSubWindow(sub);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // A linear scan that upper-cases each listed name before comparing, so callers pass upper-case
    // names and match any case on disk (a listed "uno.txt" matches "UNO.TXT"); -1 means not
    // listed.
    static int Row(TChildForm* w, const std::string& name) {
        const TTreeFileList& l = *w->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::UpperCase(l.EntryName(i)) == name) return i;
        return -1;
    }
    // Selects exactly the named entries; the first is the focused one.
    static void Select(TChildForm* w, std::initializer_list<const char*> names) {
        TTreeFileList& l = *w->TreeFileList1;
        // Clearing first makes the selection exactly the named entries, whatever an earlier step
        // left selected.
        l.ClearSelection();
        bool first = true;
        for (const char* n : names) {
            const int r = Row(w, n);
            ASSERT_GE(r, 0) << n << " is not listed";
            l.SetSelected(r, true);
            if (first) l.MakeCurrent(r);
            first = false;
        }
        // Announced once, after all rows are set, so the window sees the whole selection at once
        // and not one row at a time.
        l.UserSelectionChanged();
    }
    // Waits until the window lists (or no longer lists) `name`.
    static bool Listed(TChildForm* w, const std::string& name, bool listed = true) {
        // qWaitFor processes events while it polls, which lets a watcher's reread arrive; it gives
        // up after 5000 ms and then returns false.
        return QTest::qWaitFor([&] { return (Row(w, name) >= 0) == listed; }, 5000);
    }
    // A key pressed in the main window (given the keyboard back after the dialogs of the last step).
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // A dialog of the previous step may still hold activation, and the key click only reaches
        // the form's shortcuts once the form is the active window.
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), static_cast<Qt::Key>(key), mods);
    }
    std::string TrashDir() const { return ws.Root() + "/xdg-data/Trash"; }

    TWorkspace ws;
    std::unique_ptr<TScriptedSelectorForm> form;
    TChildForm *src = nullptr, *dst = nullptr;
};

TEST_F(FileCommandsTest, F8CopiesAndF7MovesTheSelectionIntoAnotherWindowsFolder) {
    // The scripted form gives this directory as its answer to the prompt instead of a user;
    // Prompts records each prompt text, and the check below expects exactly one.
    form->Answer = "C:\\DST";
    Select(src, {"ONE.TXT", "FOLDER"});
    Key(Qt::Key_F8);
    EXPECT_EQ(form->Prompts, std::vector<std::string>{"Enter a directory to copy the selected files to"});
    EXPECT_EQ(ws.ReadFile("C:\\DST\\ONE.TXT"), "one");
    EXPECT_EQ(ws.ReadFile("C:\\DST\\FOLDER\\INNER.TXT"), "inner");
    EXPECT_EQ(ws.ReadFile("C:\\SRC\\ONE.TXT"), "one");
    EXPECT_TRUE(Listed(dst, "ONE.TXT")) << "the other window follows through its watcher";
    EXPECT_TRUE(Listed(dst, "FOLDER"));

    Select(src, {"TWO.TXT"});
    Key(Qt::Key_F7);
    EXPECT_EQ(ws.ReadFile("C:\\DST\\TWO.TXT"), "two two");
    EXPECT_FALSE(ws.Exists("C:\\SRC\\TWO.TXT"));
    // Row is read at once and not through Listed: the window that ran the command needs no
    // watcher.
    EXPECT_LT(Row(src, "TWO.TXT"), 0) << "the active window is read again at once";
    EXPECT_TRUE(Listed(dst, "TWO.TXT"));
}

TEST_F(FileCommandsTest, ADropCopiesAndWithCtrlMoves) {
    Select(src, {"ONE.TXT"});
    Activate(dst);
    // Drops src's selection onto dst's list with -1 as the row; with false as the third argument
    // the drop copies, and the second drop below passes true and moves.
    dst->TreeFileList1DragDrop(*src->TreeFileList1, -1, false, false);
    EXPECT_EQ(ws.ReadFile("C:\\DST\\ONE.TXT"), "one");
    EXPECT_TRUE(ws.Exists("C:\\SRC\\ONE.TXT"));
    EXPECT_GE(Row(dst, "ONE.TXT"), 0);

    Select(src, {"TWO.TXT", "FOLDER"});
    dst->TreeFileList1DragDrop(*src->TreeFileList1, -1, true, false);
    EXPECT_EQ(ws.ReadFile("C:\\DST\\FOLDER\\INNER.TXT"), "inner");
    EXPECT_FALSE(ws.Exists("C:\\SRC\\TWO.TXT"));
    EXPECT_FALSE(ws.Exists("C:\\SRC\\FOLDER"));
    // After Activate(dst), src is no longer the active window, so its removal is waited for
    // through its watcher.
    EXPECT_TRUE(Listed(src, "TWO.TXT", false));
}

// Two files meet two files of the same names; the answers decide which survive.
TEST_F(FileCommandsTest, EachAnswerToTheReplaceQuestion) {
    struct TCase {
        std::vector<QString> answers;
        const char *one, *two;
    };
    // Worked case: {"Yes", "No"} replaces ONE.TXT with "one" and keeps TWO.TXT as "old two";
    // "Cancel" on the first question leaves both old files.
    const TCase cases[] = {
        {{"Yes", "No"}, "one", "old two"},
        {{"No", "Yes"}, "old1", "two two"},
        {{"Yes to All"}, "one", "two two"},
        {{"Cancel"}, "old1", "old two"},
    };
    form->Answer = "C:\\DST";
    for (const TCase& c : cases) {
        // The old files are written again for each case, because the case before may have replaced
        // them; the source files stay, since F8 copies.
        ws.MakeFile("C:\\DST\\ONE.TXT", "old1");
        ws.MakeFile("C:\\DST\\TWO.TXT", "old two");
        Select(src, {"ONE.TXT", "TWO.TXT"});
        TDialogScript script;
        QString first;
        for (const QString& a : c.answers)
            script.Expect("Confirm File Replace", [&, a](QDialog& d) {
                if (first.isEmpty()) first = TDialogScript::Texts(d);
                TDialogScript::Click(d, a);
            });
        Key(Qt::Key_F8);
        script.Done();
        EXPECT_EQ(ws.ReadFile("C:\\DST\\ONE.TXT"), c.one) << c.answers.front().toStdString();
        EXPECT_EQ(ws.ReadFile("C:\\DST\\TWO.TXT"), c.two) << c.answers.front().toStdString();
        // Both files are described: the one there (4 bytes) and the one coming (3 bytes).
        EXPECT_TRUE(first.contains("4 bytes") && first.contains("3 bytes")) << first.toStdString();
        EXPECT_TRUE(first.contains("modified")) << first.toStdString();
    }
}

TEST_F(FileCommandsTest, DeleteSendsToTheTrashOrDeletesForGood) {
    // With DeleteKey false the delete goes to the Trash; with it true further down the files are
    // removed for good.
    form->Settings.DeleteKey = false;
    Select(src, {"ONE.TXT"});
    TDialogScript script;
    script.Expect("Confirm File Delete", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("Recycle Bin"));
        TDialogScript::Click(d, "Yes");
    });
    Key(Qt::Key_Delete, Qt::ControlModifier);
    script.Done();
    EXPECT_FALSE(ws.Exists("C:\\SRC\\ONE.TXT"));
    EXPECT_LT(Row(src, "ONE.TXT"), 0);
    // The Trash keeps the data under files/ and a .trashinfo record under info/, as the
    // freedesktop Trash layout has it.
    std::ifstream trashed(TrashDir() + "/files/ONE.TXT");
    std::string bytes((std::istreambuf_iterator<char>(trashed)), {});
    EXPECT_EQ(bytes, "one");
    EXPECT_TRUE(std::filesystem::exists(TrashDir() + "/info/ONE.TXT.trashinfo"));

    // For good and without a question.
    form->Settings.DeleteKey = true;
    // ConfirmDel false removes the question, so no script is set and any dialog would be
    // unexpected.
    form->Settings.ConfirmDel = false;
    Select(src, {"TWO.TXT", "FOLDER"});
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(ws.Exists("C:\\SRC\\TWO.TXT"));
    EXPECT_FALSE(ws.Exists("C:\\SRC\\FOLDER"));
    EXPECT_FALSE(std::filesystem::exists(TrashDir() + "/files/TWO.TXT"));
}

// A second name of the file keeps its blocks after the delete: they hold what the wiping wrote.
TEST_F(FileCommandsTest, WipingOverwritesTheFileBeforeItIsDeletedAndOnlyAfterTheQuestion) {
    ws.MakeFile("C:\\SRC\\SECRET.TXT", std::string(3000, 's'));
    const std::string keep = ws.Root() + "/secret-blocks";
    // Both names are inside the workspace root, where a hard link can be made; a nonzero result
    // stops the test before anything is deleted.
    ASSERT_EQ(link(ws.Host("C:\\SRC\\SECRET.TXT").c_str(), keep.c_str()), 0);
    ASSERT_TRUE(Listed(src, "SECRET.TXT")); // the window's watcher has read the new file
    form->Settings.WipeFiles = true;
    // Whatever the number of passes, the blocks must end up holding the character '0' in all 3000
    // bytes.
    form->Settings.WipeNum = 3;
    auto blocks = [&] {
        std::ifstream in(keep, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };

    Select(src, {"SECRET.TXT"});
    TDialogScript no;
    no.Expect("Confirm File Delete", [](QDialog& d) { TDialogScript::Click(d, "No"); });
    src->DelBtn->click();
    no.Done();
    // Compared with == inside EXPECT_TRUE so that a failure does not print two 3000-byte strings;
    // the check after the wipe prints only the first 40 bytes.
    EXPECT_TRUE(blocks() == std::string(3000, 's')) << "declined: nothing is wiped";

    TDialogScript yes;
    yes.Expect("Confirm File Delete", [](QDialog& d) {
        // The question must be the file-operation question dialog; a failed cast ends only this
        // lambda, and the ASSERT guards against a null dereference below.
        auto* q = qobject_cast<TFileOpQuestionDialog*>(&d);
        ASSERT_NE(q, nullptr);
        // isVisibleTo asks whether the label would show with its dialog, which holds while the
        // dialog is still being answered.
        EXPECT_TRUE(q->NoteLabel->isVisibleTo(q));
        EXPECT_TRUE(q->toolTip().contains("copy-on-write")) << q->toolTip().toStdString();
        TDialogScript::Click(d, "Yes");
    });
    Select(src, {"SECRET.TXT"});
    src->DelBtn->click();
    yes.Done();
    EXPECT_FALSE(ws.Exists("C:\\SRC\\SECRET.TXT"));
    EXPECT_TRUE(blocks() == std::string(3000, '0')) << blocks().substr(0, 40);
}

TEST_F(FileCommandsTest, CopyingAFolderIntoItselfIsRefusedWithAMessage) {
    // The target lies inside the folder being copied, which the copy refuses.
    form->Answer = "C:\\SRC\\FOLDER\\DEEPER";
    Select(src, {"FOLDER"});
    TDialogScript script;
    QString text;
    script.Expect("", [&](QDialog& d) {
        text = TDialogScript::Texts(d);
        // Rejecting closes the message without choosing anything, and the check below proves
        // DEEPER was not created.
        d.reject();
    });
    Key(Qt::Key_F8);
    script.Done();
    EXPECT_TRUE(text.contains("subfolder")) << text.toStdString();
    EXPECT_FALSE(ws.Exists("C:\\SRC\\FOLDER\\DEEPER"));
}

// The services refuse silently what the policy takes away, however they are reached.
TEST_F(FileCommandsTest, ServicesRefuseWhatThePolicyTakesAway) {
    form->Policy.AllowCopy = form->Policy.AllowMove = form->Policy.AllowDelete = form->Policy.AllowRename =
        false;
    // The four switches are published before any call, so each service sees the reduced policy.
    form->PublishPolicy();
    Select(src, {"ONE.TXT"});
    // The services are called directly, not through keys or buttons, with true as the last
    // argument, and each must do nothing and ask nothing.
    form->CopyOrMoveSelection(*src->TreeFileList1, "C:\\DST", false);
    form->CopyOrMoveSelection(*src->TreeFileList1, "C:\\DST", true);
    form->DeleteSelection(*src->TreeFileList1, true);
    form->RunFileOperation(foRename, {"C:\\SRC\\ONE.TXT"}, "C:\\SRC\\X.TXT", true);
    form->RunFileOperation(foDelete, {"C:\\SRC\\ONE.TXT"}, "", true);
    // One check per service: the source stays, and neither the copy nor the rename target exists.
    EXPECT_TRUE(ws.Exists("C:\\SRC\\ONE.TXT"));
    EXPECT_FALSE(ws.Exists("C:\\DST\\ONE.TXT"));
    EXPECT_FALSE(ws.Exists("C:\\SRC\\X.TXT"));
}

TEST_F(FileCommandsTest, RenameInAFileWindowGoesThroughTheFileOperation) {
    Select(src, {"ONE.TXT"});
    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        // The reference dynamic_cast throws std::bad_cast if another dialog titled "Rename" comes
        // up, and that fails the test.
        auto& r = dynamic_cast<TRenameOneDialog&>(d);
        r.FName2->setText("UNO.TXT");
        r.OkButton->click();
    });
    src->RenameBtn->click();
    script.Done();
    EXPECT_EQ(ws.ReadFile("C:\\SRC\\UNO.TXT"), "one");
    // Checked at once, because the renaming window is the active one.
    EXPECT_GE(Row(src, "UNO.TXT"), 0);
}

} // namespace
