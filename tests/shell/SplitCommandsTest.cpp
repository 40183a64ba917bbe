// "&Split file across Drive..." through the real main window, the real split dialog, the questions
// and the real Jointack.exe beside the program as the set's stub: to a fixed drive, over an existing
// set, and across the disks of the removable drive A:.
#include "Home.h"
#include "Main.h"
#include "Rejoin.h"
#include "SplitDisk.h"

#include "Balloon.h"
#include "DialogScript.h"
#include "DiskMenuFixture.h"
#include "HostPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Noise(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (char& c : s)
        c = char((seed = seed * 1103515245u + 12345u) >> 16);
    return s;
}

// Rejoins in-process and says nothing.
struct TQuietRejoinUi : TConsoleRejoinUi {
    void Report(const std::string&, bool) override {}
    void Run(const std::string&) override {}
};

// A file window on C:\WORK with TEXT.TXT, NOISE.BIN and the folder SUB.
class SplitCommandsTest : public DiskMenuTest {
protected:
    void SetUp() override {
        ws.MakeFile("C:\\WORK\\TEXT.TXT", std::string(300000, 't') + "end");
        ws.MakeFile("C:\\WORK\\NOISE.BIN", Noise(500000, 3));
        ws.MakeDir("C:\\WORK\\SUB");
        ws.MakeDir("C:\\TEMP");
        OpenWork();
        form->Settings.TempDir = "C:\\TEMP";
    }
    // Chooses the entry with the two files selected (the last split's refresh read the list again).
    void Choose() {
        SelectRows(*w->TreeFileList1, {"TEXT.TXT", "SUB", "NOISE.BIN"});
        ChooseDiskEntry("SplitFile1");
    }
    static TSplitForm& Form(QDialog& d) { return dynamic_cast<TSplitForm&>(d); }
    // The dialog filled in: output, disk size and run choice, then "Split".
    static TModalResponder Fill(const char* output, int size, int run) {
        return [=](QDialog& d) {
            TSplitForm& f = Form(d);
            f.SplitEdit->setText(QString::fromLatin1(output));
            f.SpinEdit1->setValue(size);
            f.ComboBox1->setCurrentIndex(run);
            TDialogScript::Click(d, "Split");
        };
    }
    void ExpectRejoins(const std::string& exe) {
        TQuietRejoinUi ui;
        ASSERT_EQ(RunRejoin(exe, ws.Host("C:\\BACK"), ui), kRejoinOk);
        EXPECT_TRUE(ws.ReadFile("C:\\BACK\\TEXT.TXT") == ws.ReadFile("C:\\WORK\\TEXT.TXT"));
        EXPECT_TRUE(ws.ReadFile("C:\\BACK\\NOISE.BIN") == ws.ReadFile("C:\\WORK\\NOISE.BIN"));
    }
};

} // namespace

TEST_F(SplitCommandsTest, TheDialogTakesTheSelectionAndTheSetIsWrittenAndReported) {
    TDialogScript script;
    QString report;
    script.Expect("Split file across drive...", [](QDialog& d) {
        TSplitForm& f = Form(d);
        ASSERT_EQ(f.ListBox1->count(), 2)
            << "the selected files in list order; the folder is no file to split";
        EXPECT_EQ(f.ListBox1->item(0)->text().toUpper(), "C:\\WORK\\NOISE.BIN");
        EXPECT_EQ(f.ListBox1->item(1)->text().toUpper(), "C:\\WORK\\TEXT.TXT");
        EXPECT_EQ(f.SplitEdit->text(), "C:\\WORK\\Setup.Exe");
        EXPECT_LE(f.width(), 800) << "the balloon's text wraps; the dialog fits a small screen";
        EXPECT_EQ(f.SpinEdit1->value(), 1300000);
        EXPECT_EQ(f.SpinEdit1->minimum(), 100000);
        EXPECT_EQ(f.SpinEdit1->maximum(), 999999999);
        ASSERT_EQ(f.ComboBox1->count(), 3);
        EXPECT_EQ(f.ComboBox1->currentText(), "None");
        EXPECT_EQ(f.SpeedButton3->toolTip(), "Add User to Selected Group");
        EXPECT_TRUE(f.Prompt->Caption().startsWith("Copying a large file may be accomplished"));
        // Removing the second file drops run choice 2; choice 1 stays while its index exists.
        f.ComboBox1->setCurrentIndex(2);
        f.ListBox1->setCurrentRow(1);
        f.SpeedButton4Click();
        EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
        f.ComboBox1->setCurrentIndex(1);
        f.SetFiles({"C:\\WORK\\TEXT.TXT", "C:\\WORK\\NOISE.BIN"});
        EXPECT_EQ(f.ComboBox1->currentIndex(), 1);
        Fill("C:\\OUT\\PACK.BIN", 300000, 2)(d);
    });
    script.Expect("Split file", [&](QDialog& d) {
        report = TDialogScript::Texts(d);
        d.accept();
    });
    Choose();
    script.Done();
    EXPECT_TRUE(report.contains("The files have been successfully split into:")) << report.toStdString();
    EXPECT_TRUE(report.contains("C:\\OUT\\PACK.EXE"));
    EXPECT_TRUE(report.contains("C:\\OUT\\PACK.002"));
    const TSplitTable t = ReadSplitTable("C:\\OUT\\PACK.EXE");
    EXPECT_EQ(t.RunChoice, 2);
    EXPECT_EQ(t.Files.size(), 2u);
    EXPECT_TRUE(fs::is_empty(ws.Host("C:\\TEMP"))) << "Split.Spt and Compress.Spt are gone";
    ExpectRejoins("C:\\OUT\\PACK.EXE");

    // Again onto the same name: the question, "No" aborts and leaves the set as it was.
    const std::string before = ws.ReadFile("C:\\OUT\\PACK.EXE");
    script.Expect("Split file across drive...", Fill("C:\\OUT\\PACK.EXE", 1300000, 0));
    script.Expect("File already exists", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("already exists on the system, Overwrite?"));
        TDialogScript::Click(d, "No");
    });
    script.Expect("Abort", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("The Split file feature has been aborted."));
        d.accept();
    });
    Choose();
    script.Done();
    EXPECT_TRUE(ws.ReadFile("C:\\OUT\\PACK.EXE") == before);

    // An output name without a folder, or on a barred drive, is refused and the dialog stays.
    form->BarredDrives[size_t('A' - 'A')] = true;
    script.Expect("Split file across drive...", [](QDialog& d) {
        TSplitForm& f = Form(d);
        f.SplitEdit->setText("SETUP.EXE");
        TDialogScript::Click(d, "Split");
        f.SplitEdit->setText("A:\\SETUP.EXE");
        TDialogScript::Click(d, "Split");
        EXPECT_TRUE(f.isVisible());
        TDialogScript::Click(d, "Cancel");
    });
    script.Expect("Split file", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("full name"));
        d.accept();
    });
    script.Expect("", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("drive A:")) << TDialogScript::Texts(d).toStdString();
        d.accept();
    });
    Choose();
    script.Done();
    EXPECT_FALSE(ws.Exists("A:\\SETUP.EXE"));
}

// Onto A: with 1.44 MB disks (pieces of 219136 bytes; the program and the first piece share the
// first disk): each further disk is asked for in a question and "inserted" by the test.
TEST_F(SplitCommandsTest, AcrossTheDisksOfTheRemovableDriveA) {
    ws.MakeFloppyHold(Plat::SiblingProgram("Jointack.exe"));
    std::vector<std::string> disks;
    auto takeOut = [&] {
        disks.push_back(ws.MakeDir("C:\\DISKS\\DISK" + std::to_string(disks.size() + 1)));
        for (const auto& e : fs::directory_iterator(ws.Host("A:\\")))
            fs::rename(e.path(), disks.back() + "/" + e.path().filename().string());
    };
    TDialogScript script;
    script.Expect("Split file across drive...", Fill("A:\\SETUP.EXE", 300000, 1));
    int asked = 0;
    std::function<void(QDialog&)> insert = [&](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("Please insert the disk for SETUP.00"));
        ++asked;
        takeOut();
        TDialogScript::Click(d, "Ok");
    };
    for (int i = 0; i < 2; ++i)
        script.Expect("Split file", insert);
    script.Expect("Split file", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("successfully split"));
        d.accept();
    });
    Choose();
    script.Done();
    takeOut();
    ASSERT_EQ(asked, 2);
    EXPECT_TRUE(fs::exists(disks[0] + "/SETUP.EXE"));
    const TSplitTable t = ReadSplitTable(Plat::ToWinPath(disks[0] + "/SETUP.EXE"));
    EXPECT_EQ(t.Pieces, 3);
    EXPECT_EQ(t.RunChoice, 1);
    // All disks' files together in one folder rejoin to the originals.
    for (size_t i = 1; i < disks.size(); ++i)
        for (const auto& e : fs::directory_iterator(disks[i]))
            fs::rename(e.path(), disks[0] + "/" + e.path().filename().string());
    ExpectRejoins(Plat::ToWinPath(disks[0] + "/SETUP.EXE"));
}
