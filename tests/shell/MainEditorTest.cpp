// The text editor through the real main window: a file window's Edit button and "Create New Text
// File" open editor windows, which the Window menu lists, which save through the file selector,
// which ask about unsaved text at shutdown and keep their wrap choice in the main window's settings.
#include "EditFile.h"
#include "Main.h"
#include "OvcEditor.h"
#include "ScriptedMainForm.h"

#include "DialogScript.h"
#include "Filesel.h"
#include "Find.h"
#include "HostPath.h"
#include "QXSpeedButton.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class MainEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.MakeFile("C:\\WORK\\NOTES.TXT", "first line\r\nsecond line\r\n");
        ws.MakeFile("A:\\FLOPPY.TXT", "on a floppy\r\n");
        // The assertion treats a zero return as success; the archive and system bits set here are
        // the ones the first test expects to survive an editor save.
        ASSERT_EQ(Plat::SetFileAttributes("C:\\WORK\\NOTES.TXT", Plat::faArchive | Plat::faSysFile), 0u);
        Plat::SetCurrentDirectory("C:\\WORK");
        store.access[0] = false; // A: is barred
        form = std::make_unique<TMainForm>();
        form->SetSettingsStore(&store);
        form->show();
        QApplication::setActiveWindow(form.get());
        w = form->OpenFileWindow({.Directory = "C:\\WORK"});
        ASSERT_NE(w, nullptr);
        // NOTES.TXT carries the system attribute, so the list has to show system files and be
        // reloaded before Select can find it.
        w->TreeFileList1->SetShowSystemFiles(true);
        w->TreeFileList1->ReloadList();
    }
    void TearDown() override {
        // Clearing the modified flag on every visible editor keeps the form's destruction from
        // raising the unsaved-text question when no dialog script is waiting to answer it.
        for (TEditForm* e : Editors())
            e->FileEditor->SetModified(false);
        form.reset();
        // The file-window host is shared beyond one form, so it is reset here; otherwise a policy
        // published by one test, such as AllowEdit off, would carry into the next.
        FileWindowHost() = TFileWindowHost{};
    }
    // Editors are found among top-level windows by class name, and only visible ones count, so an
    // editor that has been closed drops out of the list.
    static std::vector<TEditForm*> Editors() {
        std::vector<TEditForm*> found;
        for (QWidget* e : TopLevelWindowsOfClass("TEDITFORM"))
            if (e->isVisible()) found.push_back(static_cast<TEditForm*>(e));
        return found;
    }
    // Matches the caption exactly, ampersand included; when nothing matches it records a non-fatal
    // failure and returns null.
    QAction* Entry(QMenu* menu, const char* caption) const {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(caption)) return a;
        ADD_FAILURE() << "no entry " << caption;
        return nullptr;
    }
    // Entry names are upper-cased before the comparison, so name must be given in upper case;
    // every matching row is selected and made current, then UserSelectionChanged reports the
    // change as a user's selection would.
    void Select(const char* name) {
        TTreeFileList& l = *w->TreeFileList1;
        l.ClearSelection();
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::UpperCase(l.EntryName(i)) == name) {
                l.SetSelected(i, true);
                l.MakeCurrent(i);
            }
        l.UserSelectionChanged();
    }

    TWorkspace ws;
    TDriveStore store;
    std::unique_ptr<TMainForm> form;
    TChildForm* w = nullptr;
};

TEST_F(MainEditorTest, TheEditButtonOpensTheFileWhichSavesInPlaceKeepingItsAttributes) {
    Select("NOTES.TXT");
    w->EditBtn->click();
    ASSERT_EQ(Editors().size(), 1u);
    TEditForm* e = Editors().front();
    EXPECT_TRUE(Plat::SameName(e->windowTitle().toStdString(), "C:\\WORK\\NOTES.TXT"));
    EXPECT_EQ(e->parentWidget(), form.get()) << "editor windows belong to the main window";
    EXPECT_EQ(e->FileEditor->Text().ParaCount(), 2);
    // WindowMenuPopup rebuilds the Window menu, and the new editor is expected to be its last
    // item.
    form->WindowMenuPopup();
    EXPECT_EQ(form->WindowMenu->actions().back()->text(), e->windowTitle());

    // The text ends with CRLF and holds two paragraphs, so Ctrl+End lands at the end of the
    // second; Return then starts a third, and the save writes "third line" followed by CRLF.
    QTest::keyClick(e->FileEditor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(e->FileEditor, Qt::Key_Return);
    QTest::keyClicks(e->FileEditor, "third line");
    e->SaveItem->trigger();
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\NOTES.TXT"), "first line\r\nsecond line\r\nthird line\r\n");
    uint32_t attr = 0;
    ASSERT_EQ(Plat::GetFileAttributes("C:\\WORK\\NOTES.TXT", attr), 0u);
    // Only the archive and system bits are compared, so any other bit the save sets does not
    // matter.
    EXPECT_EQ(attr & (Plat::faArchive | Plat::faSysFile), Plat::faArchive | Plat::faSysFile);
    EXPECT_TRUE(e->close()) << "a saved text closes without a question";
}

TEST_F(MainEditorTest, CreateNewTextFileAsksAtShutdownAndSavesUnderTheChosenName) {
    Entry(form->FileMenu, "Create New &Text File")->trigger();
    ASSERT_EQ(Editors().size(), 1u);
    TEditForm* e = Editors().front();
    EXPECT_EQ(e->windowTitle(), "UNTITLED.TXT");
    EXPECT_TRUE(e->Untitled);
    QTest::keyClicks(e->FileEditor, "a new note");

    // A wanted save that is cancelled keeps the program running.
    {
        TDialogScript script;
        script.Expect("Save", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
        // The dialogs must arrive in order: first the "Save" question about unsaved text, then the
        // file selector, whose rejection leaves close returning false.
        script.Expect("Save File as...", [](QDialog& d) { d.reject(); });
        EXPECT_FALSE(form->close());
        script.Done();
        EXPECT_EQ(Editors().size(), 1u);
    }
    TDialogScript script;
    script.Expect("Save", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
    script.Expect("Save File as...", [](QDialog& d) {
        auto& s = dynamic_cast<TFileSelectorDialog&>(d);
        // The name is typed into FName, which is given focus before OK is clicked.
        s.FName->setText("C:\\WORK\\NEW NOTE.TXT");
        s.FName->setFocus();
        s.OkButton->click();
    });
    EXPECT_TRUE(form->close());
    script.Done();
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\NEW NOTE.TXT"), "a new note\r\n");
}

TEST_F(MainEditorTest, TheWrapChoiceOfAClosedEditorIsTheMainWindowsWordWrapSetting) {
    // With WordWrap on, a new editor starts with wrap-to-window checked; switching it to
    // wrap-to-column and closing the editor must write false back to the setting.
    form->Settings.WordWrap = true;
    form->NewTextFileClick();
    TEditForm* e = Editors().front();
    EXPECT_TRUE(e->WrapWindowItem->isChecked());
    e->WrapColumnItem->trigger();
    EXPECT_TRUE(e->close());
    EXPECT_FALSE(form->Settings.WordWrap);
}

TEST_F(MainEditorTest, TheEditFlagAndTheBarredDrivesHoldForEditorWindows) {
    TDialogScript script;
    std::string said;
    // The message's texts are captured and the dialog dismissed; the test then looks for "drive
    // A:" among them.
    script.Expect("", [&](QDialog& d) {
        said = TDialogScript::Texts(d).toStdString();
        d.reject();
    });
    form->OpenEditor("A:\\FLOPPY.TXT");
    script.Done();
    EXPECT_NE(said.find("drive A:"), std::string::npos) << said;
    EXPECT_TRUE(Editors().empty());

    // Once AllowEdit is off and published, neither OpenEditor nor NewTextFileClick opens a window,
    // and FileMenuPopup hides the create entry.
    form->Policy.AllowEdit = false;
    form->PublishPolicy();
    form->OpenEditor("C:\\WORK\\NOTES.TXT");
    form->NewTextFileClick();
    EXPECT_TRUE(Editors().empty());
    form->FileMenuPopup();
    EXPECT_FALSE(Entry(form->FileMenu, "Create New &Text File")->isVisible());
}

} // namespace
