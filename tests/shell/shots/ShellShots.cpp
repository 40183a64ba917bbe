// shell_shots: walks the main window and a file window as a user would and saves a picture after
// each step, for looking at the rows, icons, header and status line. Run by hand on a display (or
// under xvfb-run) with THISTLEBROOK_HOME and THISTLEBROOK_DRIVES pointing at a folder to show:
//   shell_shots OUTDIR
#include "About.h"
#include "Child.h"
#include "Main.h"
#include "QXSpeedButton.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <iostream>

namespace {

QString gOut;
int gStep = 0;

void Shot(QWidget& w, const char* name) {
    QTest::qWait(150);
    const QString file = QStringLiteral("%1/%2-%3.png").arg(gOut).arg(++gStep, 2, 10, QChar('0')).arg(name);
    w.grab().save(file);
    std::cout << file.toStdString() << "\n";
}

void ClickRow(TTreeFileList& l, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(l.viewport(), Qt::LeftButton, mods,
                      l.ItemRect(row).center() - QPoint(l.ItemRect(row).center().x() - 40, 0));
}

int RowNamed(TTreeFileList& l, const std::string& name) {
    for (int i = 0; i < l.Count(); ++i)
        if (l.EntryName(i) == name) return i;
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    gOut = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(gOut);
    TMainForm form;
    form.AboutBusyMs = 0;
    form.resize(1100, 720);
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    Shot(form, "start");

    TChildForm* w = form.newBtnClick();
    TTreeFileList& l = *w->TreeFileList1;
    Shot(form, "new-window");
    w->ViewBtn->click(); // back to the normal view: the list alone
    Shot(form, "normal-view");

    // Into a folder with the keyboard, back with "..".
    l.setFocus();
    int row = RowNamed(l, "letters");
    if (row < 0) row = RowNamed(l, "Letters");
    ClickRow(l, row);
    QTest::keyClick(l.viewport(), Qt::Key_Return);
    Shot(form, "into-folder");
    ClickRow(l, 0);
    for (int i = 0; i < l.Count(); ++i)
        if (l.EntryKind(i) == 'D') ClickRow(l, i);
    QTest::keyClick(&l, Qt::Key_Return);
    Shot(form, "back-with-dotdot");

    // Into a folder with a double-click, back with the parent button.
    {
        const int pictures = RowNamed(l, "pictures");
        const QPoint at = l.ItemRect(pictures).topLeft() + QPoint(40, l.ItemHeight() / 2);
        QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, at);
        Shot(form, "double-click-into-pictures");
        w->ParentBtn->click();
        Shot(form, "parent-button");
    }

    // Tree view and back.
    w->TreeViewBtn->click();
    Shot(form, "tree-view");
    w->NormViewBtn->click();

    // Ctrl and Shift selection, then Select All.
    int a = RowNamed(l, "notes.txt"), b = RowNamed(l, "report.doc");
    ClickRow(l, a);
    ClickRow(l, b, Qt::ControlModifier);
    Shot(form, "ctrl-select");
    ClickRow(l, RowNamed(l, "archive.zip"));
    ClickRow(l, RowNamed(l, "setup.exe"), Qt::ShiftModifier);
    Shot(form, "shift-select");
    w->SelectAllBtn->click(); // several selected: nothing is
    ClickRow(l, RowNamed(l, "notes.txt"));
    w->SelectAllBtn->click(); // one selected: every file is
    Shot(form, "select-all");

    // Details with the header; a column made wider.
    w->ApplyFileDetails({fdName, fdSize, fdDate, fdTime, fdAttr});
    Shot(form, "details");
    w->Header1->resizeSection(0, 260);
    Shot(form, "wider-name-column");

    // A second window, and both tiled.
    TChildForm* w2 = form.newBtnClick();
    w2->ViewBtn->click();
    form.TileVertical();
    Shot(form, "tiled-vertical");
    form.TileHorizontal();
    Shot(form, "tiled-horizontal");
    w->ViewBtn->click();
    form.TileVertical();
    Shot(form, "enhanced-view-tiled");

    // The File and Disk menus as they drop down, then the same after a lock-down.
    auto menuShot = [&](QMenu* menu, const char* name) {
        menu->popup(form.mapToGlobal(QPoint(20, 40)));
        (void)QTest::qWaitForWindowExposed(menu);
        Shot(*menu, name);
        menu->hide();
    };
    menuShot(form.FileMenu, "file-menu");
    menuShot(form.DiskMenu, "disk-menu");
    form.Policy.AllowNew = form.Policy.AllowRun = form.Policy.AllowDelete = form.Policy.AllowCopy = false;
    form.Policy.AllowAttrib = form.Policy.AllowFormat = form.Policy.AllowDiskCopy = false;
    form.PublishPolicy();
    form.ApplyPolicyToFileWindows();
    Shot(form, "locked-down");
    menuShot(form.FileMenu, "file-menu-locked-down");
    menuShot(form.DiskMenu, "disk-menu-locked-down");

    // The three hand cursors, four times their size, on white and on grey.
    QPixmap hands(3 * 128 + 40, 2 * 128 + 30);
    hands.fill(Qt::white);
    {
        QPainter p(&hands);
        p.fillRect(0, 128 + 20, hands.width(), 128 + 10, QColor(128, 128, 128));
        for (int i = 1; i <= 3; ++i)
            for (int row = 0; row < 2; ++row)
                p.drawPixmap(10 + (i - 1) * 138, 10 + row * 148,
                             form.Cursors[static_cast<size_t>(i)].pixmap().scaled(128, 128));
    }
    hands.save(QStringLiteral("%1/%2-hand-cursors.png").arg(gOut).arg(++gStep, 2, 10, QChar('0')));
    TSplashForm about(&form);
    about.show();
    (void)QTest::qWaitForWindowExposed(&about);
    Shot(about, "about-box");
    return 0;
}
