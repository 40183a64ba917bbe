// The main window's menus: File (exit), Disk (the drive submenus), Window and Help, and the window
// commands behind them.
#include "About.h"
#include "FileOps.h"
#include "Guard.h"
#include "Help.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "ShellMenu.h"
#include "WinPath.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {
// The Window menu's fixed items; everything after them is rebuilt each time it drops down.
constexpr int kFixedWindowItems = 12;
} // namespace

void TMainForm::BuildMenus() {
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = FileMenu->addAction(QStringLiteral("E&xit"), this, [this] { close(); });
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));

    DiskMenu = menuBar()->addMenu(QStringLiteral("&Disk"));
    DriveInfoMenu = DiskMenu->addMenu(QStringLiteral("Drive &Information"));
    FormatMenu = DiskMenu->addMenu(QStringLiteral("&Format Disk..."));
    FormatMenu->menuAction()->setVisible(Policy.AllowFormat);

    WindowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    auto item = [this](const QString& caption, QKeySequence key, std::function<void()> work) {
        QAction* a = WindowMenu->addAction(caption, this, [work] { GuardHandler(work); });
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    item(QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        newBtnClick();
    })->setObjectName(QStringLiteral("New1"));
    item(QStringLiteral("Cl&ose"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { CloseActive(); });
    item(QStringLiteral("Close A&ll"), {}, [this] { CloseAll(); });
    WindowMenu->addSeparator();
    item(QStringLiteral("Tile &Vertical"), {}, [this] { TileVertical(); });
    item(QStringLiteral("Tile &Horizontal"), {}, [this] { TileHorizontal(); });
    item(QStringLiteral("&Cascade"), {}, [this] { Cascade(); });
    item(QStringLiteral("&Arrange Icons"), {}, [this] { ArrangeIcons(); });
    WindowMenu->addSeparator();
    item(QStringLiteral("&Refresh"), {}, [this] {
        if (TChildForm* w = ActiveFileWindow())
            w->TreeFileList1->TreeView() ? w->TreeFileList1->RebuildTree() : w->TreeFileList1->ReloadList();
    })->setVisible(false);
    item(QStringLiteral("R&efresh All"), QKeySequence(Qt::Key_F5), [this] { RefreshAll(); });
    WindowMenu->addSeparator();
    connect(WindowMenu, &QMenu::aboutToShow, this, [this] { GuardHandler([&] { WindowMenuPopup(); }); });

    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu
        ->addAction(QStringLiteral("Help Topic"), this, [this] { GuardHandler([&] { HelpTopicClick(); }); })
        ->setShortcut(QKeySequence(Qt::Key_F1));
    HelpMenu->addAction(QStringLiteral("&Windows Help"), this,
                        [this] { GuardHandler([&] { WindowsHelpClick(); }); });
    HelpMenu->addSeparator();
    HelpMenu->addAction(QStringLiteral("&Visit Galdermoor on the Internet..."), this,
                        [] { ServiceMissing("Visit Galdermoor on the Internet"); });
    HelpMenu->addSeparator();
    HelpMenu->addAction(QStringLiteral("&About..."), this, [this] { GuardHandler([&] { AboutClick(); }); })
        ->setShortcut(QKeySequence(Qt::Key_F2));
}

void TMainForm::WindowMenuPopup() {
    QList<QAction*> actions = WindowMenu->actions();
    actions.at(0)->setVisible(Policy.AllowNew);
    for (qsizetype i = actions.size() - 1; i >= kFixedWindowItems; --i) {
        WindowMenu->removeAction(actions.at(i));
        actions.at(i)->deleteLater();
    }
    // Visible editor windows, by their titles; file windows are not listed.
    for (QWidget* w : TopLevelWindowsOfClass("TEDITFORM")) {
        if (!w->isVisible()) continue;
        QPointer<QWidget> target(w);
        WindowMenu->addAction(w->windowTitle(), this, [target] {
            if (!target) return;
            target->raise();
            target->activateWindow();
        });
    }
}

void TMainForm::CloseActive() {
    if (QMdiSubWindow* sub = ClientArea->activeSubWindow()) sub->close();
}

void TMainForm::CloseAll() {
    QList<QMdiSubWindow*> subs = ClientArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = subs.size() - 1; i >= 0; --i)
        subs.at(i)->close();
}

namespace {
std::vector<QMdiSubWindow*> Tileable(QMdiArea* area) {
    std::vector<QMdiSubWindow*> list;
    for (QMdiSubWindow* s : area->subWindowList(QMdiArea::CreationOrder))
        if (s->isVisible() && !s->isMinimized()) list.push_back(s);
    return list;
}
} // namespace

namespace {
// Shares the frame among its windows in equal strips: side by side (each the full height) or one
// above the other (each the full width).
void TileStrips(QMdiArea* area, bool sideBySide) {
    std::vector<QMdiSubWindow*> subs = Tileable(area);
    if (subs.empty()) return;
    const QRect r = area->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    const int length = sideBySide ? r.width() : r.height();
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* sub = subs[static_cast<size_t>(i)];
        sub->showNormal();
        const int a = length * i / n, b = length * (i + 1) / n;
        sub->setGeometry(sideBySide ? QRect(a, 0, b - a, r.height()) : QRect(0, a, r.width(), b - a));
    }
}
} // namespace

void TMainForm::TileVertical() { TileStrips(ClientArea, true); }

void TMainForm::TileHorizontal() { TileStrips(ClientArea, false); }

void TMainForm::Cascade() {
    ClientArea->cascadeSubWindows();
}

// Minimised windows in a row along the bottom edge.
void TMainForm::ArrangeIcons() {
    const QRect area = ClientArea->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* s : ClientArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!s->isMinimized()) continue;
        s->move(x, area.height() - s->height());
        x += s->width();
    }
}

void TMainForm::RefreshAll() {
    for (TChildForm* w : FileWindows())
        w->TreeFileList1->TreeView() ? w->TreeFileList1->RebuildTree() : w->TreeFileList1->ReloadList();
}

void TMainForm::HelpTopicClick() {
    ShowHelpTopic(300);
}

void TMainForm::WindowsHelpClick() {
    const std::string file = JoinPath(JoinPath(WindowsDir(), "HELP"), "windows.hlp");
    if (!Plat::Resolve(file).exists) {
        ShowAlert("Help", "The help file " + file + " is not available.");
        return;
    }
    if (!Plat::OpenWithAssociation(file))
        ShowAlert("Help", "The help file " + file + " could not be opened.");
}

void TMainForm::AboutClick() {
    ShowAboutBox(this, AboutBusyMs);
}
