// archive_shots: walks the archive commands as a user would (double-click a zip, drop files into
// its window, rename one, delete one, drop the rest into another window with a password, make a new
// archive, choose its columns) and saves a picture of the main window after each step and of every
// dialog as it comes. Run by hand on a display (or under xvfb-run):
//   archive_shots OUTDIR          (makes its own drives in OUTDIR/drive-c)
#include "AbZipKit.h"
#include "Child.h"
#include "Main.h"
#include "Modal.h"
#include "NewZip.h"
#include "Passdlg.h"
#include "QXSpeedButton.h"
#include "Rename.h"
#include "SetZipDetails.h"
#include "ZipProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

QString gOut;
int gStep = 0;

void Save(QWidget& w, const QString& name) {
    const QString file = QStringLiteral("%1/%2-%3.png").arg(gOut).arg(++gStep, 2, 10, QChar('0')).arg(name);
    w.grab().save(file);
    std::cout << file.toStdString() << "\n";
}

void Shot(QWidget& w, const char* name) {
    QTest::qWait(200);
    Save(w, QString::fromLatin1(name));
}

class TShotsForm : public TMainForm {
public:
    std::string Answer;
    bool RunDirectorySelector(const std::string&, std::string& dir) override {
        dir = Answer;
        return true;
    }
};

int RowNamed(TTreeFileList& l, const std::string& name) {
    for (int i = 0; i < l.Count(); ++i)
        if ((l.IsZipFile() ? l.ZipEntryName(i) : l.EntryName(i)) == name) return i;
    return -1;
}

void Select(TTreeFileList& l, std::initializer_list<const char*> names) {
    l.ClearSelection();
    bool first = true;
    for (const char* n : names) {
        const int r = RowNamed(l, n);
        if (r < 0) continue;
        l.SetSelected(r, true);
        if (first) l.MakeCurrent(r);
        first = false;
    }
    l.UserSelectionChanged();
}

void MakeFile(const std::string& host, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::ofstream(host, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char** argv) {
    gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("archive-shots");
    QDir().mkpath(gOut);
    const std::string root = QDir(gOut).absolutePath().toStdString();
    const std::string c = root + "/drive-c";
    setenv("THISTLEBROOK_HOME", (root + "/home").c_str(), 1);
    setenv("THISTLEBROOK_DRIVES", ("C:=" + c + ",3,DATA").c_str(), 1);
    MakeFile(c + "/work/report.txt", std::string(20000, 'r'));
    MakeFile(c + "/work/notes.txt", "notes\n");
    MakeFile(c + "/work/photos/beach.bmp", std::string(50000, 'b'));
    MakeFile(c + "/stage/letter.txt", "a letter\n");
    MakeFile(c + "/stage/budget.txt", "budget\n");
    MakeFile(c + "/stage/plan.doc", "plan\n");
    MakeFile(c + "/stage/extra.txt", "extra\n");
    std::filesystem::create_directories(c + "/out");
    QApplication app(argc, argv);
    {
        TAbZipKit kit;
        kit.SetFileName("C:\\STAGE\\..\\WORK\\letters.zip");
        kit.BaseDirectory = "C:\\STAGE";
        kit.AddMatching("letter.txt", 0);
        kit.AddMatching("plan.doc", 0);
        kit.SaveChanges();
        kit.Password = "secret";
        kit.AddMatching("budget.txt", 0);
        kit.SaveChanges();
        kit.SetFileName("");
    }

    TShotsForm form;
    form.AboutBusyMs = 0;
    form.resize(1100, 720);
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    // Every dialog is pictured as it comes (with the progress window when one shows), then answered.
    SetModalResponder([&](QDialog& d) {
        QTest::qWait(100);
        const QString title = d.windowTitle();
        Save(d, QStringLiteral("dialog-") + title.left(20).replace(' ', '-').replace('.', ""));
        for (TZipProgressForm* p : form.findChildren<TZipProgressForm*>())
            if (p->isVisible()) Save(*p, QStringLiteral("progress"));
        if (auto* r = qobject_cast<TRenameOneDialog*>(&d)) {
            r->FName2->setText("memo.txt");
            r->OkButton->click();
        } else if (auto* p = qobject_cast<TPasswordDlg*>(&d)) {
            QTest::keyClicks(p->Password, "secret");
            Save(d, QStringLiteral("dialog-password-typed"));
            p->OKBtn->click();
        } else if (auto* z = qobject_cast<TZipCreateForm*>(&d)) {
            z->FName->setText("C:\\OUT\\backup.txt");
            QTest::keyClicks(z->Edit1, "pw");
            z->UnfurloBtn->setChecked(true);
            Save(d, QStringLiteral("dialog-create-filled"));
            z->OKBtn->click();
        } else if (auto* s = qobject_cast<TSetZipDetailsForm*>(&d)) {
            s->CheckBox4->setChecked(false);
            s->OKBtn->click();
        } else if (QPushButton* yes = d.findChild<QPushButton*>("YesButton"); yes && yes->isVisible()) {
            yes->click();
        } else {
            d.accept();
        }
    });

    TChildForm* stage = form.OpenFileWindow({.Directory = "C:\\STAGE"});
    TChildForm* work = form.OpenFileWindow({.Directory = "C:\\WORK"});
    form.ClientArea->tileSubWindows();
    Shot(form, "two-windows");
    TTreeFileList& wl = *work->TreeFileList1;
    const int zipRow = RowNamed(wl, "letters.zip");
    const QPoint at(40, wl.ItemRect(zipRow).center().y());
    QTest::mouseClick(wl.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(wl.viewport(), Qt::LeftButton, {}, at);
    QTest::qWait(300);
    form.ClientArea->tileSubWindows();
    Shot(form, "archive-window");
    TChildForm* archive = form.FileWindows().back();
    form.ChooseArchiveDetails(*archive);
    Shot(form, "archive-columns");

    // Files dropped from another window go into the archive.
    Select(*stage->TreeFileList1, {"extra.txt"});
    archive->TreeFileList1DragDrop(*stage->TreeFileList1, -1, false, false);
    Shot(form, "dropped-in");
    Select(*archive->TreeFileList1, {"letter.txt"});
    archive->RenameBtn->click();
    Shot(form, "renamed");
    Select(*archive->TreeFileList1, {"plan.doc"});
    archive->DelBtn->click();
    Shot(form, "deleted");

    // The rest is dropped into a window on another folder; the encrypted one asks its password.
    TChildForm* out = form.OpenFileWindow({.Directory = "C:\\OUT"});
    form.ClientArea->tileSubWindows();
    Select(*archive->TreeFileList1, {"memo.txt", "budget.txt", "extra.txt"});
    out->TreeFileList1DragDrop(*archive->TreeFileList1, -1, false, false);
    QTest::qWait(600);
    Shot(form, "extracted");

    // A new archive from a selection, self-extracting too.
    Select(*work->TreeFileList1, {"report.txt", "photos"});
    work->ZipBtn->click();
    QTest::qWait(600);
    Shot(form, "created");
    SetModalResponder(nullptr);
    return 0;
}
