// The preferences dialog through the real main window: the menu command, the dialog, "OK" or
// "Cancel", then the policy and the look in force, in the open windows and after a restart.
#include "Setup.h"

#include "AbZipKit.h"
#include "AccessPolicy.h"
#include "DialogScript.h"
#include "Drawers.h"
#include "EncryptPass.h"
#include "HostPath.h"
#include "MachinePolicyFile.h"
#include "Main.h"
#include "Password.h"
#include "PasswordHash.h"
#include "QXButton.h"
#include "Registry.h"
#include "SetupColorGrid.h"
#include "Sound.h"
#include "Temp.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

const std::string kProduct = "Software\\Galdermoor\\Thistlebrook";

std::string Stored(const std::string& name) {
    Plat::TRegKey key;
    std::string data = "<missing>";
    if (Plat::RegRoot(Plat::hkCurrentUser).OpenKey(kProduct, key) == Plat::kErrSuccess)
        key.QueryValue(name, data);
    return data;
}

using TEdit = std::function<void(TSetupDialog&)>;

class SetupTest : public ::testing::Test {
protected:
    SetupTest() : ws("D:=" + ProcessScratchFolder("setup-d") + ",3,SPARE") {}
    void SetUp() override {
        ws.MakeFile("C:\\WORK\\NOTE.TXT", "note");
        ws.MakeFile("C:\\WORK\\DATA.BIN", "data");
        ws.MakeDir("C:\\WORK\\SUB");
        ws.MakeFile("C:\\WORK\\SUB\\INNER.DAT", "x");
        Plat::SetCurrentDirectory("C:\\WORK");
        Start();
    }
    void TearDown() override {
        form.reset();
        FileWindowHost() = TFileWindowHost{};
    }
    // The program started: every setting read from the store.
    void Start() {
        form = std::make_unique<TMainForm>();
        form->SetSettingsStore(&RegistrySettingsStore());
        InstallStartupPasswordCheck(*form);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // The program closed (every setting written) and started again.
    void Restart() {
        form->close();
        form.reset();
        Plat::SetCurrentDirectory("C:\\WORK");
        Start();
    }
    // The same, answering the start-up password.
    void RestartWith(const char* startupPassword) {
        TDialogScript script;
        script.Expect("Password Required", [&](QDialog& p) {
            QTest::keyClicks(p.findChild<QLineEdit*>(), startupPassword);
            TDialogScript::Click(p, "OK");
        });
        Restart();
        script.Done();
        ASSERT_TRUE(form->isVisible());
    }
    QAction* PreferencesEntry() const {
        for (QAction* a : form->OptionsMenu->actions())
            if (a->text() == QLatin1String("Set &Preferences...")) return a;
        ADD_FAILURE() << "no Set Preferences entry";
        return nullptr;
    }
    // "Set &Preferences..." from the menu; `edit` works on the real dialog and closes it.
    void Preferences(const TEdit& edit) {
        TDialogScript script;
        script.Expect("Preferences", [&](QDialog& d) { edit(dynamic_cast<TSetupDialog&>(d)); });
        PreferencesEntry()->trigger();
        script.Done();
    }
    static void Ok(TSetupDialog& d) { d.OKBtn->click(); }
    static void Cancel(TSetupDialog& d) { d.CancelBtn->click(); }
    static void Type(QLineEdit* field, const char* text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    static bool Listed(TChildForm* w, const std::string& name) {
        const TTreeFileList& l = *w->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::UpperCase(l.EntryName(i)) == name) return true;
        return false;
    }
    static QListWidgetItem* TypeItem(TSetupDialog& d, const char* type) {
        const auto found = d.OvcCheckList1->findItems(QString::fromLatin1(type), Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    TWorkspace ws;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// Typed letters become upper case and spaces are refused with the exclamation sound; each edit is
// the main window's password at once, and the lock pictures follow.
TEST_F(SetupTest, PasswordFieldsTakeUpperCaseRefuseSpacesAndActAtOnce) {
    Preferences([&](TSetupDialog& d) {
        EXPECT_FALSE(d.LockOpen->isHidden());
        EXPECT_TRUE(d.LockClosed->isHidden());
        const int beeps = ExclamationCount();
        Type(d.PasswordEdit, "se cret");
        EXPECT_EQ(d.PasswordEdit->text(), "SECRET");
        EXPECT_EQ(ExclamationCount(), beeps + 1);
        EXPECT_EQ(UnscramblePassword(form->Settings.StoredSetupPassword), "SECRET");
        EXPECT_FALSE(d.LockClosed->isHidden());
        EXPECT_TRUE(d.LockOpen->isHidden());
        Type(d.FMPassEdit, "Gate7");
        EXPECT_EQ(UnscramblePassword(form->Settings.StoredStartupPassword), "GATE7");
        EXPECT_FALSE(d.SafeClosed->isHidden());
        // As edited, also on "Cancel".
        Cancel(d);
    });
    EXPECT_EQ(UnscramblePassword(form->Settings.StoredSetupPassword), "SECRET");
    RestartWith("gate7");
    EXPECT_EQ(UnscramblePassword(form->Settings.StoredStartupPassword), "GATE7");
}

// "OK" refuses a password of one or two characters and stays open; an empty one removes it.
TEST_F(SetupTest, OkRefusesShortPasswordsAndAnEmptyOneRemovesIt) {
    form->Settings.StoredStartupPassword = ScramblePassword("OLDPASS");
    Preferences([&](TSetupDialog& d) {
        EXPECT_EQ(d.FMPassEdit->text(), "OLDPASS");
        for (const char* tooShort : {"a", "ab"}) {
            Type(d.FMPassEdit, tooShort);
            TDialogScript alert;
            alert.Expect("Invalid Password", [](QDialog& a) {
                EXPECT_TRUE(TDialogScript::Texts(a).contains("more than two characters"))
                    << TDialogScript::Texts(a).toStdString();
                a.accept();
            });
            d.OKBtn->click();
            alert.Done();
            EXPECT_TRUE(d.isVisible()) << tooShort;
            EXPECT_EQ(d.PageControl->currentIndex(), 1);
        }
        Type(d.FMPassEdit, "");
        Ok(d);
    });
    EXPECT_EQ(form->Settings.StoredStartupPassword, "");
    Restart();
    EXPECT_EQ(Stored("FMDLL"), "");
    // No start-up password asked: the program runs.
    EXPECT_TRUE(form->isVisible());
}

// The set-up password set in the dialog guards the dialog at the next start.
TEST_F(SetupTest, SetupPasswordGuardsThePreferencesAfterARestart) {
    Preferences([&](TSetupDialog& d) {
        Type(d.PasswordEdit, "admin1");
        Ok(d);
    });
    Restart();
    TDialogScript script;
    script.Expect("Password Required", [](QDialog& d) {
        QTest::keyClicks(d.findChild<QLineEdit*>(), "Admin1");
        TDialogScript::Click(d, "OK");
    });
    script.Expect("Preferences", [](QDialog& d) {
        EXPECT_EQ(dynamic_cast<TSetupDialog&>(d).PasswordEdit->text(), "ADMIN1");
        Cancel(dynamic_cast<TSetupDialog&>(d));
    });
    PreferencesEntry()->trigger();
    script.Done();
}

TEST_F(SetupTest, SystemTempPathInAnotherCaseChecksUseWindowsTemp) {
    form->Settings.TempDir = Plat::LowerCase(Plat::GetTempPath());
    Preferences([&](TSetupDialog& d) {
        EXPECT_TRUE(d.UseDOSTemp->isChecked());
        EXPECT_FALSE(d.TempDirBox->isEnabled());
        EXPECT_FALSE(d.TempDirBrowse->isEnabled());
        // Unchecked, the folder may be typed again; checked, the system's path fills the box.
        d.UseDOSTemp->click();
        EXPECT_TRUE(d.TempDirBox->isEnabled());
        Type(d.TempDirBox, "C:\\WORK\\SUB");
        Ok(d);
    });
    EXPECT_EQ(form->Settings.TempDir, "C:\\WORK\\SUB");
    Preferences([&](TSetupDialog& d) {
        EXPECT_FALSE(d.UseDOSTemp->isChecked());
        d.UseDOSTemp->click();
        EXPECT_EQ(d.TempDirBox->text().toStdString(), Plat::GetTempPath());
        Ok(d);
    });
    EXPECT_EQ(form->Settings.TempDir, Plat::GetTempPath());
}

// A temporary folder that does not exist, or lies on a disabled drive, is refused on "OK".
TEST_F(SetupTest, OkRefusesAnUnusableTempDirectory) {
    ws.MakeDir("A:\\TMP");
    form->DriveAccess[0] = false;
    for (const char* dir : {"C:\\NOWHERE", "A:\\TMP"}) {
        const std::string before = form->Settings.TempDir;
        Preferences([&](TSetupDialog& d) {
            Type(d.TempDirBox, dir);
            TDialogScript alert;
            alert.Expect("Temp Directory", [](QDialog& a) { a.accept(); });
            d.OKBtn->click();
            alert.Done();
            EXPECT_TRUE(d.isVisible());
            Cancel(d);
        });
        EXPECT_EQ(form->Settings.TempDir, before) << dir;
    }
}

// Hiding .TXT: the mask holds ".TXT|" and every open window stops listing such files at once.
TEST_F(SetupTest, HiddenTypeLeavesEveryOpenWindow) {
    Plat::TRegKey created;
    ASSERT_EQ(Plat::RegRoot(Plat::hkClassesRoot).CreateKey(".qqz", created), Plat::kErrSuccess);
    TChildForm* one = form->OpenFileWindow({.Directory = "C:\\WORK"});
    TChildForm* two = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(Listed(one, "NOTE.TXT"));
    Preferences([&](TSetupDialog& d) {
        // From the associations and from the desktop's MIME database.
        ASSERT_NE(TypeItem(d, ".QQZ"), nullptr);
        ASSERT_NE(TypeItem(d, ".TXT"), nullptr);
        EXPECT_EQ(TypeItem(d, ".TXT")->checkState(), Qt::Unchecked);
        TypeItem(d, ".TXT")->setCheckState(Qt::Checked);
        TypeItem(d, ".QQZ")->setCheckState(Qt::Checked);
        Ok(d);
    });
    EXPECT_NE(form->Settings.FileExtMask.find(".TXT|"), std::string::npos) << form->Settings.FileExtMask;
    EXPECT_NE(form->Settings.FileExtMask.find(".QQZ|"), std::string::npos) << form->Settings.FileExtMask;
    for (TChildForm* w : {one, two}) {
        EXPECT_FALSE(Listed(w, "NOTE.TXT"));
        EXPECT_TRUE(Listed(w, "DATA.BIN"));
    }
    // A new window too, and the list shows what is hidden checked.
    TChildForm* three = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(three, nullptr);
    EXPECT_FALSE(Listed(three, "NOTE.TXT"));
    Preferences([&](TSetupDialog& d) {
        EXPECT_EQ(TypeItem(d, ".TXT")->checkState(), Qt::Checked);
        Cancel(d);
    });
}

// A type hidden by hand that no list knows stays on offer, checked, and is kept by "OK".
TEST_F(SetupTest, UnknownHiddenTypeIsKept) {
    form->Settings.FileExtMask = ".ZQ9|";
    Preferences([&](TSetupDialog& d) {
        ASSERT_NE(TypeItem(d, ".ZQ9"), nullptr);
        EXPECT_EQ(TypeItem(d, ".ZQ9")->checkState(), Qt::Checked);
        Ok(d);
    });
    EXPECT_EQ(form->Settings.FileExtMask, ".ZQ9|");
}

// "Disable this drive" acts at once and is stored at once; "Cancel" keeps it; a window showing the
// drive is closed and no list offers it any more.
TEST_F(SetupTest, DisabledDriveStaysAfterCancelAndItsWindowCloses) {
    TChildForm* onD = form->OpenFileWindow({.Directory = "D:\\"});
    TChildForm* onC = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_TRUE(onD && onC);
    // An archive on D: shown in a window of its own.
    std::ofstream(ProcessScratchFolder("setup-d") + "/IN.TXT") << "inside";
    {
        TAbZipKit kit;
        kit.SetFileName("D:\\BOOK.ZIP");
        kit.BaseDirectory = "D:\\";
        kit.AddMatching("IN.TXT", 0);
        kit.SaveChanges();
        kit.SetFileName("");
    }
    form->OpenArchiveWindow("D:\\BOOK.ZIP");
    TChildForm* zipOnD = nullptr;
    for (TChildForm* w : form->FileWindows())
        if (w->TreeFileList1->IsZipFile()) zipOnD = w;
    ASSERT_NE(zipOnD, nullptr);
    Preferences([&](TSetupDialog& d) {
        const int index = d.ComboBox1->findText("D:");
        ASSERT_GE(index, 0);
        EXPECT_GE(d.ComboBox1->findText("C:"), 0);
        d.ComboBox1->setCurrentIndex(index);
        EXPECT_FALSE(d.DisableDriveBtn->isChecked());
        d.DisableDriveBtn->click();
        EXPECT_FALSE(form->DriveAccess[3]);
        EXPECT_EQ(Stored("Drive3"), "0");
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText("C:"));
        EXPECT_FALSE(d.DisableDriveBtn->isChecked());
        Cancel(d);
    });
    EXPECT_FALSE(form->DriveAccess[3]);
    EXPECT_TRUE(form->BarredDrives[3]);
    const std::vector<TChildForm*> open = form->FileWindows();
    EXPECT_EQ(std::count(open.begin(), open.end(), onD), 0);
    EXPECT_EQ(std::count(open.begin(), open.end(), zipOnD), 0);
    ASSERT_EQ(std::count(open.begin(), open.end(), onC), 1);
    EXPECT_FALSE(onC->TreeFileList1->DriveAllowed[3]);
    EXPECT_EQ(form->OpenFileWindow({.Directory = "D:\\"}), nullptr);
    Restart();
    EXPECT_FALSE(form->DriveAccess[3]);
    // And back: enabled in the dialog, the drive opens again.
    Preferences([&](TSetupDialog& d) {
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText("D:"));
        EXPECT_TRUE(d.DisableDriveBtn->isChecked());
        d.DisableDriveBtn->click();
        Ok(d);
    });
    EXPECT_EQ(Stored("Drive3"), "1");
    EXPECT_NE(form->OpenFileWindow({.Directory = "D:\\"}), nullptr);
}

// "Cancel" leaves every applied setting as it was.
TEST_F(SetupTest, CancelChangesNothingButPasswordsAndDrives) {
    const TAccessPolicy policy = form->Policy;
    const TMainSettings before = form->Settings;
    const QFont font = form->TempTree->font();
    const TTreeTextCase textCase = form->TempTree->TextCase();
    Preferences([&](TSetupDialog& d) {
        for (QCheckBox* box : d.AllowBoxes)
            box->setChecked(true);
        d.CopyMoveBtn->setChecked(false);
        d.WipeBtn->setChecked(true);
        d.SpinEdit1->setValue(9);
        d.SpinEdit2->setValue(31);
        d.TextCaseBox->setCurrentIndex(textCase == tcNone ? tcAuto : tcNone);
        d.ColorGrid->PickForeground(9);
        TypeItem(d, ".TXT")->setCheckState(Qt::Checked);
        Cancel(d);
    });
    EXPECT_EQ(form->Policy, policy);
    EXPECT_EQ(form->Settings.ConfirmCopy, before.ConfirmCopy);
    EXPECT_EQ(form->Settings.WipeFiles, before.WipeFiles);
    EXPECT_EQ(form->Settings.WipeNum, before.WipeNum);
    EXPECT_EQ(form->Settings.FileExtMask, before.FileExtMask);
    EXPECT_EQ(form->TempTree->font(), font);
    EXPECT_EQ(form->TempTree->TextCase(), textCase);
    EXPECT_FALSE(form->NewPanel->isHidden());
}

// Taking commands away: the toolbar, the menus and the open windows follow at once.
TEST_F(SetupTest, DisableBoxesTakeCommandsAway) {
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    Preferences([&](TSetupDialog& d) {
        EXPECT_FALSE(d.AllowBox("AllowDelete")->isChecked());
        d.AllowBox("AllowDelete")->setChecked(true);
        d.AllowBox("AllowCopy")->setChecked(true);
        d.AllowBox("AllowRun")->setChecked(true);
        Ok(d);
    });
    EXPECT_FALSE(form->Policy.AllowDelete);
    EXPECT_FALSE(form->Policy.AllowCopy);
    EXPECT_TRUE(form->Policy.AllowMove);
    EXPECT_TRUE(w->DelPanel->isHidden());
    EXPECT_TRUE(w->CopyPanel->isHidden());
    EXPECT_FALSE(w->MovePanel->isHidden());
    EXPECT_FALSE(w->TreeFileList1->MenuRights[2]);
    EXPECT_FALSE(form->TempTree->MenuRights[2]);
    EXPECT_TRUE(form->RunPanel->isHidden());
    Restart();
    EXPECT_FALSE(form->Policy.AllowDelete);
    EXPECT_FALSE(form->Policy.AllowCopy);
    EXPECT_FALSE(form->Policy.AllowRun);
}

// The look: colours from the grid, the font, the text case reach the template and every open
// window; the drawer font reaches every drawer.
TEST_F(SetupTest, LookReachesTemplateWindowsAndDrawers) {
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\WORK"});
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(form->DrawerList.empty());
    std::string family;
    Preferences([&](TSetupDialog& d) {
        // The preview starts with the template's colours: black on white.
        EXPECT_EQ(d.ColorGrid->ForegroundIndex(), 0);
        EXPECT_EQ(d.ColorGrid->BackgroundIndex(), 15);
        EXPECT_EQ(d.WindowTitle->text().toStdString(), d.TreeFileList1->Directory());
        d.ColorGrid->PickForeground(1);  // maroon
        d.ColorGrid->PickBackground(11); // yellow
        d.ElementList->setCurrentIndex(1);
        EXPECT_EQ(d.ColorGrid->ForegroundIndex(), 15); // white on blue
        EXPECT_EQ(d.ColorGrid->BackgroundIndex(), 12);
        d.ColorGrid->PickBackground(2); // green
        ASSERT_GE(d.ComboBox2->count(), 1);
        d.ComboBox2->setCurrentIndex(d.ComboBox2->count() - 1);
        family = d.ComboBox2->currentText().toStdString();
        d.SpinEdit2->setValue(14);
        d.TextCaseBox->setCurrentIndex(tcUpperCase);
        EXPECT_EQ(d.TreeFileList1->TextCase(), tcUpperCase);
        d.ComboBox3->setCurrentIndex(0);
        d.SpinEdit3->setValue(12);
        EXPECT_EQ(d.QXButton1->Font().pointSize(), 12);
        Ok(d);
    });
    for (const TTreeFileList* l :
         std::initializer_list<const TTreeFileList*>{form->TempTree, w->TreeFileList1}) {
        EXPECT_EQ(StoredFromColor(l->palette().color(QPalette::Active, QPalette::Text)), 0x000080);
        EXPECT_EQ(StoredFromColor(l->palette().color(QPalette::Active, QPalette::Base)), 0x00FFFF);
        EXPECT_EQ(StoredFromColor(l->HighlightBG()), 0x008000);
        EXPECT_EQ(l->font().family().toStdString(), family);
        EXPECT_EQ(l->font().pointSize(), 14);
        EXPECT_EQ(l->TextCase(), tcUpperCase);
    }
    EXPECT_EQ(form->Settings.CabFontSize, 12);
    for (const TDrawer& d : form->DrawerList)
        EXPECT_EQ(form->DrawerBar->Button(d)->Font().pointSize(), 12);
}

// The preview list opens a folder on a double-click, without moving the program's folder.
TEST_F(SetupTest, PreviewListOpensFolders) {
    Preferences([&](TSetupDialog& d) {
        TTreeFileList& l = *d.TreeFileList1;
        int sub = -1;
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::UpperCase(l.EntryName(i)) == "SUB") sub = i;
        ASSERT_GE(sub, 0);
        l.SetItemIndex(sub);
        emit l.DblClick();
        EXPECT_TRUE(Plat::UpperCase(l.Directory()).starts_with("C:\\WORK\\SUB")) << l.Directory();
        EXPECT_TRUE(d.WindowTitle->text().toUpper().startsWith("C:\\WORK\\SUB"));
        Cancel(d);
    });
    EXPECT_EQ(Plat::UpperCase(Plat::GetCurrentDirectory()), "C:\\WORK");
}

// A font the system does not have shows as the font standing in for it and stays stored as it is.
TEST_F(SetupTest, MissingFontShowsItsStandInAndIsKept) {
    form->Settings.CabFontName = "No Such Font Anywhere";
    Preferences([&](TSetupDialog& d) {
        EXPECT_GE(d.ComboBox2->currentIndex(), 0);
        EXPECT_GE(d.ComboBox3->currentIndex(), 0);
        d.SpinEdit3->setValue(10);
        Ok(d);
    });
    EXPECT_EQ(form->Settings.CabFontName, "No Such Font Anywhere");
    EXPECT_EQ(form->Settings.CabFontSize, 10);
}

// Every control goes to the store and comes back after a restart of the program.
TEST_F(SetupTest, EveryControlRoundTripsThroughARestart) {
    auto flip = [](TSetupDialog& d) {
        for (size_t i = 0; i < d.AllowBoxes.size(); ++i)
            d.AllowBoxes[i]->setChecked(i % 2 == 0);
        d.CopyMoveBtn->setChecked(false);
        d.DelRecycleBtn->setChecked(true);
        d.RunBtn->setChecked(false);
        d.ArchiveBtn->setChecked(false);
        d.DelKeyIsRecycle->setChecked(true);
        d.WipeBtn->setChecked(true);
        d.SpinEdit1->setValue(7);
        d.SpinEdit2->setValue(13);
        d.SpinEdit3->setValue(11);
        d.ComboBox3->setCurrentIndex(d.ComboBox3->count() - 1);
        d.TextCaseBox->setCurrentIndex(tcAuto);
        d.ColorGrid->PickForeground(4);
        d.ColorGrid->PickBackground(8);
        Type(d.TempDirBox, "C:\\WORK\\SUB");
        TypeItem(d, ".TXT")->setCheckState(Qt::Checked);
        Type(d.PasswordEdit, "abc");
        Type(d.FMPassEdit, "defg");
    };
    auto describe = [](TSetupDialog& d) {
        std::string text;
        for (QCheckBox* box : d.AllowBoxes)
            text += box->isChecked() ? '1' : '0';
        for (QAbstractButton* b :
             std::initializer_list<QAbstractButton*>{d.CopyMoveBtn, d.DelRecycleBtn, d.RunBtn, d.ArchiveBtn,
                                                     d.DelKeyIsDelete, d.WipeBtn, d.UseDOSTemp})
            text += b->isChecked() ? '1' : '0';
        for (QSpinBox* s : {d.SpinEdit1, d.SpinEdit2, d.SpinEdit3})
            text += " " + std::to_string(s->value());
        text += " " + d.ComboBox3->currentText().toStdString() + " " +
                std::to_string(d.TextCaseBox->currentIndex());
        text += " " + std::to_string(d.ColorGrid->ForegroundIndex()) + "/" +
                std::to_string(d.ColorGrid->BackgroundIndex());
        text += " " + d.TempDirBox->text().toStdString();
        text += " " + d.PasswordEdit->text().toStdString() + " " + d.FMPassEdit->text().toStdString();
        for (int i = 0; i < d.OvcCheckList1->count(); ++i)
            if (d.OvcCheckList1->item(i)->checkState() == Qt::Checked)
                text += " " + d.OvcCheckList1->item(i)->text().toStdString();
        return text;
    };
    std::string before;
    Preferences([&](TSetupDialog& d) {
        flip(d);
        before = describe(d);
        Ok(d);
    });
    RestartWith("DEFG");
    TDialogScript script;
    script.Expect("Password Required", [](QDialog& p) {
        QTest::keyClicks(p.findChild<QLineEdit*>(), "abc");
        TDialogScript::Click(p, "OK");
    });
    script.Expect("Preferences", [&](QDialog& d) {
        EXPECT_EQ(describe(dynamic_cast<TSetupDialog&>(d)), before);
        Cancel(dynamic_cast<TSetupDialog&>(d));
    });
    PreferencesEntry()->trigger();
    script.Done();
}

// A value the machine policy fixes shows shut, with the administrator named, and the dialog changes
// it neither in the program nor in the user's settings.
TEST_F(SetupTest, MachineFixedValuesAreShownShutAndKept) {
    TMachinePolicyFile policy(ws.Root() + "/policy.reg", {{"AllowDelete", "0"},
                                                          {"ConfirmCopy", "0"},
                                                          {"FileExtMask", ".EXE|"},
                                                          {"Drive3", "0"},
                                                          {"FMDllId", HashPassword("boss")}});
    Restart();
    TDialogScript script;
    script.Expect("Password Required", [](QDialog& p) {
        QTest::keyClicks(p.findChild<QLineEdit*>(), "boss");
        TDialogScript::Click(p, "OK");
    });
    script.Expect("Preferences", [&](QDialog& dialog) {
        auto& d = dynamic_cast<TSetupDialog&>(dialog);
        QCheckBox* del = d.AllowBox("AllowDelete");
        EXPECT_TRUE(del->isChecked());
        EXPECT_FALSE(del->isEnabled());
        EXPECT_TRUE(del->toolTip().contains("administrator"));
        EXPECT_TRUE(d.AllowBox("AllowCopy")->isEnabled());
        EXPECT_FALSE(d.CopyMoveBtn->isChecked());
        EXPECT_FALSE(d.CopyMoveBtn->isEnabled());
        EXPECT_FALSE(d.OvcCheckList1->isEnabled());
        ASSERT_NE(TypeItem(d, ".EXE"), nullptr);
        EXPECT_EQ(TypeItem(d, ".EXE")->checkState(), Qt::Checked);
        // The fixed password is a hash: never shown, the field shut, the lock closed.
        EXPECT_TRUE(d.PasswordEdit->text().isEmpty());
        EXPECT_FALSE(d.PasswordEdit->isEnabled());
        EXPECT_FALSE(d.LockClosed->isHidden());
        EXPECT_TRUE(d.FMPassEdit->isEnabled());
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText("D:"));
        EXPECT_TRUE(d.DisableDriveBtn->isChecked());
        EXPECT_FALSE(d.DisableDriveBtn->isEnabled());
        d.ComboBox1->setCurrentIndex(d.ComboBox1->findText("C:"));
        EXPECT_TRUE(d.DisableDriveBtn->isEnabled());
        // Even a control changed behind the dialog's back does not undo the policy.
        del->setChecked(false);
        d.AllowBox("AllowCopy")->setChecked(true);
        Ok(d);
    });
    PreferencesEntry()->trigger();
    script.Done();
    EXPECT_FALSE(form->Policy.AllowDelete);
    EXPECT_FALSE(form->Policy.AllowCopy);
    EXPECT_FALSE(form->Settings.ConfirmCopy);
    EXPECT_EQ(form->Settings.FileExtMask, ".EXE|");
    form->close();
    // The user's settings hold the user's own choices only.
    EXPECT_EQ(Stored("AllowCopy"), "0");
    for (const char* name : {"AllowDelete", "ConfirmCopy", "FileExtMask", "Drive3", "FMDllId"})
        EXPECT_NE(Stored(name), "0") << name;
    EXPECT_EQ(Stored("FMDllId").find("argon2"), std::string::npos);
}

TEST(SetupColorGrid, IndexOfAColourIsItsLastCellOrZero) {
    EXPECT_EQ(GridIndexOf(QColor(0, 0, 0)), 0);
    EXPECT_EQ(GridIndexOf(QColor(255, 0, 0)), 9);
    EXPECT_EQ(GridIndexOf(QColor(0, 0, 255)), 12);
    EXPECT_EQ(GridIndexOf(QColor(1, 2, 3)), 0);
}

TEST(SetupTypes, MaskEntriesSkipEmptyOnes) {
    EXPECT_EQ(MaskEntries(".EXE||.BAT|"), (std::vector<std::string>{".EXE", ".BAT"}));
    EXPECT_EQ(MaskEntries(".EXE"), (std::vector<std::string>{".EXE"}));
    EXPECT_TRUE(MaskEntries("").empty());
}
