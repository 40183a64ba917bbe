// The selectors through the real program: a file window's Copy button asks for its destination in
// the directory selector, which keeps to the drives the administrator left.
#include "Dirsel.h"
#include "ScriptedMainForm.h"

#include "Balloon.h"
#include "DialogScript.h"
#include "ErrorReport.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "QXSpeedButton.h"
#include "Wait.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Returns the first row whose upper-cased name equals name, or -1 when there is none, so name must
// be in upper case.
int Row(const TFileListModel& l, const std::string& name) {
    for (int i = 0; i < l.Count(); ++i)
        if (Plat::UpperCase(l.EntryName(i)) == name) return i;
    return -1;
}

class MainSelectorsTest : public ::testing::Test {
protected:
    // The workspace adds D:, labelled SPARE, beside the standard drives.
    MainSelectorsTest() : ws("D:=" + ProcessScratchFolder("d") + ",3,SPARE") {}
    void SetUp() override {
        ws.MakeFile("C:\\WORK\\NOTE.TXT", "note");
        ws.MakeDir("C:\\DEST");
        Plat::SetCurrentDirectory("C:\\WORK");
        // Drive3 = 0: D: is disabled, in the form's list and in the store the selector reads.
        store.access[3] = false;
        WriteConfigString("Thistlebrook", "Drive3", "0");
        // The form is created after the store and configuration mark D: disabled, so both the form
        // and the selector see the barred drive.
        form = std::make_unique<TMainForm>();
        form->SetSettingsStore(&store);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override {
        form.reset();
        // The shared file-window host is reset so state published by this form does not reach
        // later tests.
        FileWindowHost() = TFileWindowHost{};
    }
    TWorkspace ws;
    TDriveStore store;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(MainSelectorsTest, TheCopyButtonAsksForTheDestinationInTheSelector) {
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    TTreeFileList& l = *w->TreeFileList1;
    const int note = Row(l, "NOTE.TXT");
    ASSERT_GE(note, 0);
    // NOTE.TXT is made current and selected, and UpdateButtons refreshes the buttons so the Copy
    // button acts on it.
    l.SetItemIndex(note);
    l.SetSelected(note, true);
    w->UpdateButtons();

    TDialogScript script;
    script.Expect("Enter a directory to copy the selected files to", [&](QDialog& d) {
        auto& s = dynamic_cast<TDirSelectorDialog&>(d);
        // The selector's list shows C: with its label but leaves out the disabled D:.
        EXPECT_GE(Row(*s.TreeFileList1, "C: [TESTDISK]"), 0);
        EXPECT_LT(Row(*s.TreeFileList1, "D: [SPARE]"), 0);
        // This alert is registered inside the selector's handler, so it is expected only after OK
        // is clicked with "D:\" in the box.
        script.Expect(QString::fromStdString(ErrorTitle()), [](QDialog& a) {
            EXPECT_EQ(qobject_cast<TAlertDialog*>(&a)->Prompt->Caption(),
                      MessageText(InvalidLocationText("D:\\")));
            a.accept();
        });
        s.LocationBox->setFocus();
        s.LocationBox->setText("D:\\");
        s.OkButton->click();
        // After the refused location, the list stays at C:\WORK; Cancel then ends the copy, and
        // the check below confirms nothing was copied.
        EXPECT_EQ(s.TreeFileList1->Directory(), "C:\\WORK");
        TDialogScript::Click(d, "Cancel");
    });
    w->copyBtn->click();
    script.Done();
    EXPECT_FALSE(ws.Exists("C:\\DEST\\NOTE.TXT"));
}

TEST_F(MainSelectorsTest, TheDestinationChosenInTheSelectorReceivesTheCopy) {
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    TTreeFileList& l = *w->TreeFileList1;
    const int note = Row(l, "NOTE.TXT");
    ASSERT_GE(note, 0);
    l.SetItemIndex(note);
    l.SetSelected(note, true);
    w->UpdateButtons();

    TDialogScript script;
    script.Expect("Enter a directory to copy the selected files to", [&](QDialog& d) {
        auto& s = dynamic_cast<TDirSelectorDialog&>(d);
        s.LocationBox->setFocus();
        s.LocationBox->setText("C:\\DEST");
        // A click on OK takes the focus from the box first (which moves the list there), then accepts.
        s.OkButton->setFocus(Qt::MouseFocusReason);
        s.OkButton->click();
    });
    w->copyBtn->click();
    script.Done();
    // The copy can land after the click returns, so WaitFor polls until the file appears.
    ASSERT_TRUE(WaitFor([&] { return ws.Exists("C:\\DEST\\NOTE.TXT"); })) << "the copy never arrived";
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\NOTE.TXT"), "note");
    EXPECT_TRUE(ws.Exists("C:\\WORK\\NOTE.TXT")); // copied, not moved
}
