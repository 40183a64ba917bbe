// "&Encrypt file" and "&Decrypt file" through the real main window, its Disk menu, the real
// password dialog and a real file window.
#include "CryptFile.h"
#include "EncryptPassForm.h"
#include "Main.h"

#include "DiskMenuFixture.h"

#include "DialogScript.h"
#include "Help.h"
#include "HelpWindow.h"
#include "ListRows.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include "Wait.h"

#include <gtest/gtest.h>

namespace {

// A file window on C:\WORK with A.TXT, B.TXT, a 5-byte C.TXT and the folder SUB.
class CryptCommandsTest : public DiskMenuTest {
protected:
    void SetUp() override {
        ws.MakeFile("C:\\WORK\\A.TXT", "first file");
        ws.MakeFile("C:\\WORK\\B.TXT", std::string(300000, 'b'));
        ws.MakeFile("C:\\WORK\\C.TXT", "five!");
        ws.MakeFile("C:\\WORK\\SUB\\IN.TXT", "inside");
        OpenWork();
    }
    int Row(const std::string& name) const { return RowOf(*w->TreeFileList1, name); }
    void Select(std::initializer_list<const char*> names) { SelectRows(*w->TreeFileList1, names); }
    void Choose(const char* objectName) { ChooseDiskEntry(objectName); }
    static TEncryptPassForm& Form(QDialog& d) { return dynamic_cast<TEncryptPassForm&>(d); }
};

std::string Encrypted(const std::string& plain, const std::string& password, int choice) {
    std::string x = plain;
    TByteStreamCipher(CryptSeed(password)).Crypt(reinterpret_cast<uint8_t*>(x.data()), x.size());
    return x + CryptTrailer(choice);
}

} // namespace

TEST_F(CryptCommandsTest, EncryptAndDecryptTheSelectionFromTheDiskMenu) {
    form->Settings.Encrypt = 4;
    Select({"A.TXT", "SUB", "C.TXT", "B.TXT"});
    TDialogScript script;
    script.Expect("Encrypt Files", [](QDialog& d) {
        TEncryptPassForm& f = Form(d);
        EXPECT_EQ(f.Label2->text(), "Please enter the password that you wish to use for Encryption.");
        EXPECT_TRUE(f.LockOpen->isVisibleTo(&f));
        EXPECT_FALSE(f.LockClosed->isVisibleTo(&f));
        EXPECT_FALSE(f.OKBtn->isEnabled());
        EXPECT_EQ(f.Password->echoMode(), QLineEdit::Normal) << "the characters show as typed";
        EXPECT_NE(f.Password->toolTip().indexOf("casual eyes"), -1);
        EXPECT_NE(TDialogScript::Texts(d).indexOf("not strong"), -1);
        QTest::keyClicks(f.Password, "Sesame");
        EXPECT_TRUE(f.OKBtn->isEnabled());
        TDialogScript::Click(d, "OK");
    });
    Choose("Encryptfile1");
    script.Done();
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\A.TXT"), Encrypted("first file", "Sesame", 4));
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\B.TXT"), Encrypted(std::string(300000, 'b'), "Sesame", 4));
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\C.TXT").size(), 5u + 13u);
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\SUB\\IN.TXT"), "inside") << "a folder is skipped, not entered";
    EXPECT_EQ(w->TreeFileList1->EntrySize(Row("A.TXT")), 10 + 13) << "the list is read again";

    // Decrypting with the password in lower case; A.TXT decrypted already by hand is skipped.
    ASSERT_EQ(CryptFile("C:\\WORK\\A.TXT", "SESAME", false), coDone);
    // The watcher re-reads the list for that change; a selection made before it arrives would be
    // made on the old list.
    ASSERT_TRUE(WaitFor([&] { return w->TreeFileList1->EntrySize(Row("A.TXT")) == 10; }));
    Select({"A.TXT", "B.TXT", "C.TXT"});
    script.Expect("Decrypt Files", [](QDialog& d) {
        TEncryptPassForm& f = Form(d);
        EXPECT_EQ(f.Label2->text(), "Please enter the password that you wish to use for Decryption.");
        EXPECT_FALSE(f.LockOpen->isVisibleTo(&f));
        EXPECT_TRUE(f.LockClosed->isVisibleTo(&f));
        QTest::keyClicks(f.Password, "sesame");
        QTest::keyClick(f.Password, Qt::Key_Return);
    });
    Choose("Decryptfile1");
    script.Done();
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\A.TXT"), "first file");
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\B.TXT"), std::string(300000, 'b'));
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\C.TXT"), "five!");
}

TEST_F(CryptCommandsTest, CancelHelpAndTheRefusals) {
    Select({"A.TXT"});
    TDialogScript script;
    script.Expect("Encrypt Files", [](QDialog& d) {
        TDialogScript::Click(d, "Help");
        EXPECT_EQ(LastHelpTopic(), 213);
        if (THelpWindow* help = HelpWindowOpened()) help->close(); // not over the next tests
        QTest::keyClicks(Form(d).Password, "x");
        TDialogScript::Click(d, "Cancel");
    });
    Choose("Encryptfile1");
    script.Expect("Decrypt Files", [](QDialog& d) {
        TDialogScript::Click(d, "Help");
        EXPECT_EQ(LastHelpTopic(), 214);
        if (THelpWindow* help = HelpWindowOpened()) help->close(); // not over the next tests
        TDialogScript::Click(d, "Cancel");
    });
    Choose("Decryptfile1");
    script.Done();
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\A.TXT"), "first file");

    // Taken away by the policy: the entries are hidden and the command does nothing.
    form->Policy.AllowEncrypt = false;
    emit form->DiskMenu->aboutToShow();
    EXPECT_FALSE(form->DiskMenu->findChild<QAction*>("Encryptfile1")->isVisible());
    form->EncryptSelection(true);
    EXPECT_TRUE(script.Seen().size() == 2u) << "no dialog came";

    // An error ends the command at that file with the report; files before it stay done.
    form->Policy.AllowEncrypt = true;
    ASSERT_EQ(Plat::SetFileAttributes("C:\\WORK\\B.TXT", Plat::faReadOnly), 0u);
    Select({"A.TXT", "B.TXT", "C.TXT"});
    script.Expect("Encrypt Files", [](QDialog& d) {
        QTest::keyClicks(Form(d).Password, "pw");
        TDialogScript::Click(d, "OK");
    });
    script.Expect("", [](QDialog& d) {
        EXPECT_NE(TDialogScript::Texts(d).indexOf("ccess"), -1) << TDialogScript::Texts(d).toStdString();
        d.reject();
    });
    Choose("Encryptfile1");
    script.Done();
    EXPECT_TRUE(HasCryptTrailer("C:\\WORK\\A.TXT"));
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\B.TXT"), std::string(300000, 'b'));
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\C.TXT"), "five!");
}
