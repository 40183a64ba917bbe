// The main window's menus: File (exit), Disk (the drive submenus), Window and Help, and the window
// commands behind them.
#include "About.h"
#include "FileOps.h"
#include "GroupInfo.h"
#include "Guard.h"
#include "Help.h"
#include "HostPath.h"
#include "InOutError.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "Password.h"
#include "Policy.h"
#include "QXSpeedButton.h"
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

// Builds the menu bar in the order File, Disk, View, Options, Window, Help. Each builder appends
// its own menu, so the order of these calls is the order on the bar.
void TMainForm::BuildMenus() {
    BuildFileMenu();

    DiskMenu = menuBar()->addMenu(QStringLiteral("&Disk"));
    DiskMenu->addAction(QStringLiteral("&Copy Disk..."), this, [this] {
        GuardHandler([&] {
            // Policy is read when the entry is chosen, not when the menu is built, so a change to
            // Policy counts at once. The drive is fixed at A:, and CheckIO receives the command's
            // result together with the path it concerns.
            if (!Policy.AllowDiskCopy) return;
            CheckIO(Plat::InvokeShellCommand("A:\\", "copydisk", this), "A:\\");
        });
    });
    // FormatMenu and DriveInfoMenu are kept as members, but this function adds no entries to
    // either of them.
    FormatMenu = DiskMenu->addMenu(QStringLiteral("&Format Disk..."));
    DiskMenu
        ->addAction(QStringLiteral("&Split file across Drive..."), this,
                    [this] { GuardHandler([&] { SplitFiles(); }); })
        ->setObjectName(QStringLiteral("SplitFile1"));
    DiskMenu
        ->addAction(QStringLiteral("&Encrypt file"), this,
                    [this] { GuardHandler([&] { EncryptSelection(true); }); })
        ->setObjectName(QStringLiteral("Encryptfile1"));
    DiskMenu
        ->addAction(QStringLiteral("&Decrypt file"), this,
                    [this] { GuardHandler([&] { EncryptSelection(false); }); })
        ->setObjectName(QStringLiteral("Decryptfile1"));
    DiskMenu->addSeparator();
    DriveInfoMenu = DiskMenu->addMenu(QStringLiteral("Drive &Information"));
    // The policy rule is applied again on every drop-down of the Disk menu, so its entries follow
    // the current Policy.
    connect(DiskMenu, &QMenu::aboutToShow, this, [this] { ApplyMenuRule(Policy, *DiskMenu); });

    BuildViewMenu();
    BuildOptionsMenu();

    WindowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    // item adds a Window entry that runs work under GuardHandler, with a shortcut unless the key
    // sequence is empty. work is captured by copy because the action outlives this function and
    // its parameter.
    auto item = [this](const QString& caption, QKeySequence key, std::function<void()> work) {
        QAction* a = WindowMenu->addAction(caption, this, [work] { GuardHandler(work); });
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    item(QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        newBtnClick();
    })->setObjectName(QStringLiteral("New1"));
    // Only the active subwindow is closed, and nothing happens when there is none.
    item(QStringLiteral("Cl&ose"), QKeySequence(Qt::CTRL | Qt::Key_E), [this] { CloseActive(); });
    item(QStringLiteral("Close A&ll"), {}, [this] { CloseAll(); });
    WindowMenu->addSeparator();
    item(QStringLiteral("Tile &Vertical"), {}, [this] { TileVertical(); });
    item(QStringLiteral("Tile &Horizontal"), {}, [this] { TileHorizontal(); });
    item(QStringLiteral("&Cascade"), {}, [this] { Cascade(); });
    item(QStringLiteral("&Arrange Icons"), {}, [this] { ArrangeIcons(); });
    WindowMenu->addSeparator();
    // This entry is hidden but still added, because it counts among the kFixedWindowItems. If it
    // were left out, the count would be one too high and WindowMenuPopup would keep the first
    // listed editor on later drop-downs. In tree view the tree is rebuilt; otherwise the list is
    // reloaded.
    item(QStringLiteral("&Refresh"), {}, [this] {
        if (TChildForm* w = ActiveFileWindow())
            w->TreeFileList1->TreeView() ? w->TreeFileList1->RebuildTree() : w->TreeFileList1->ReloadList();
    })->setVisible(false);
    item(QStringLiteral("R&efresh All"), QKeySequence(Qt::Key_F5), [this] { RefreshAll(); });
    WindowMenu->addSeparator();
    // Everything after this last separator is the window list, rebuilt on every drop-down.
    connect(WindowMenu, &QMenu::aboutToShow, this, [this] { GuardHandler([&] { WindowMenuPopup(); }); });

    HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu
        ->addAction(QStringLiteral("Help Topic"), this, [this] { GuardHandler([&] { HelpTopicClick(); }); })
        ->setShortcut(QKeySequence(Qt::Key_F1));
    HelpMenu->addAction(QStringLiteral("&Windows Help"), this,
                        [this] { GuardHandler([&] { WindowsHelpClick(); }); });
    HelpMenu->addSeparator();
    // ServiceMissing only tells the user that the service is not there; nothing else runs.
    HelpMenu->addAction(QStringLiteral("&Visit Galdermoor on the Internet..."), this,
                        [] { ServiceMissing("Visit Galdermoor on the Internet"); });
    HelpMenu->addSeparator();
    HelpMenu->addAction(QStringLiteral("&About..."), this, [this] { GuardHandler([&] { AboutClick(); }); })
        ->setShortcut(QKeySequence(Qt::Key_F2));
}

// On each drop-down, every action past the fixed entries is stripped and then each visible editor
// is listed again. For example, with two editors open the menu holds 12 fixed entries plus 2
// titles; opening it again still gives 12 + 2, not 16.
void TMainForm::WindowMenuPopup() {
    ApplyMenuRule(Policy, *WindowMenu);
    QList<QAction*> actions = WindowMenu->actions();
    // The loop walks the snapshot from the end back to index 12, so only dynamic entries go.
    // deleteLater is used because this runs inside the menu's aboutToShow signal.
    for (qsizetype i = actions.size() - 1; i >= kFixedWindowItems; --i) {
        WindowMenu->removeAction(actions.at(i));
        actions.at(i)->deleteLater();
    }
    // Visible editor windows, by their titles; file windows are not listed.
    for (QWidget* w : TopLevelWindowsOfClass("TEDITFORM")) {
        if (!w->isVisible()) continue;
        // The QPointer becomes null if the window is destroyed before its entry is chosen, and the
        // action then returns without touching it.
        QPointer<QWidget> target(w);
        WindowMenu->addAction(w->windowTitle(), this, [target] {
            if (!target) return;
            target->raise();
            target->activateWindow();
        });
    }
}

// ---------------------------------------------------------------- File and Options menus

namespace {
// The File menu's entries that act on the selection of the active file window.
bool NeedsSelection(const QString& caption) {
    // Captions are compared exactly as written, ampersand included. An entry renamed in
    // BuildFileMenu must be renamed here too, or its enabled state stops following the selection.
    static const char* const kCaptions[] = {"&Copy...",    "&Move...", "Re&name...",
                                            "&Archive...", "&Delete",  "Change &File Date/Time"};
    for (const char* c : kCaptions)
        if (caption == QLatin1String(c)) return true;
    return false;
}

// The File menu's entries that need an active file window.
bool NeedsFileWindow(const QString& caption) {
    // These captions use the same matching as above, but they are enabled whenever a file window
    // is active, whether or not anything is selected.
    static const char* const kCaptions[] = {"&Select All", "&Info...", "Ma&ke Directory...",
                                            "&Print Directory..."};
    for (const char* c : kCaptions)
        if (caption == QLatin1String(c)) return true;
    return false;
}
} // namespace

void TMainForm::BuildFileMenu() {
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    // routed adds a File entry that clicks the given TChildForm button member on whichever file
    // window is active at the moment it is chosen. One menu therefore serves every window.
    auto routed = [this](const QString& caption, QKeySequence key, TQXSpeedButton* TChildForm::*button) {
        QAction* a = FileMenu->addAction(
            caption, this, [this, button] { GuardHandler([&] { PressFileWindowButton(button); }); });
        if (!key.isEmpty()) a->setShortcut(key);
    };
    routed(QStringLiteral("&Copy..."), QKeySequence(Qt::Key_F8), &TChildForm::copyBtn);
    routed(QStringLiteral("&Move..."), QKeySequence(Qt::Key_F7), &TChildForm::MoveBtn);
    routed(QStringLiteral("Re&name..."), QKeySequence(Qt::Key_F9), &TChildForm::RenameBtn);
    routed(QStringLiteral("&Archive..."), QKeySequence(Qt::Key_F10), &TChildForm::ZipBtn);
    routed(QStringLiteral("&Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), &TChildForm::DelBtn);
    FileMenu->addSeparator();
    FileMenu->addAction(QStringLiteral("Create New &Text File"), this,
                        [this] { GuardHandler([&] { NewTextFileClick(); }); });
    FileMenu->addSeparator();
    routed(QStringLiteral("&Select All"), {}, &TChildForm::SelectAllBtn);
    routed(QStringLiteral("&Info..."), QKeySequence(Qt::ALT | Qt::Key_Return), &TChildForm::InfoBtn);
    // This entry is not routed to a button, so it checks AllowAttrib itself and needs an active
    // window. The preview is released first, using an empty path, and then the window's list is
    // handed to ChangeFileAttributes.
    FileMenu->addAction(QStringLiteral("Change &File Date/Time"), this, [this] {
        GuardHandler([&] {
            TChildForm* w = ActiveFileWindow();
            if (!w || !Policy.AllowAttrib) return;
            PreviewFile(*w, "");
            ChangeFileAttributes(this, *w->TreeFileList1, false);
        });
    });
    FileMenu->addSeparator();
    routed(QStringLiteral("Ma&ke Directory..."), QKeySequence(Qt::CTRL | Qt::Key_M), &TChildForm::mkDirBtn);
    FileMenu->addAction(QStringLiteral("&Print Directory..."), this,
                        [this] { GuardHandler([&] { PrintDirectory(); }); });
    FileMenu->addSeparator();
    FileMenu->addAction(QStringLiteral("S&earch..."), this, [this] { GuardHandler([&] { SearchClick(); }); });
    FileMenu->addAction(QStringLiteral("Ass&ociate..."), this,
                        [this] { GuardHandler([&] { ShowAssociations(); }); });
    FileMenu->addAction(QStringLiteral("&Run..."), this, [this] { GuardHandler([&] { RunSelected(); }); });
    FileMenu->addSeparator();
    // Exit closes the main window directly, outside GuardHandler.
    QAction* exit = FileMenu->addAction(QStringLiteral("E&xit"), this, [this] { close(); });
    exit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    connect(FileMenu, &QMenu::aboutToShow, this, [this] { GuardHandler([&] { FileMenuPopup(); }); });
    // A disabled QAction ignores its shortcut. Re-enabling every entry when the menu closes keeps
    // F8, F7 and the other keys working after the menu was opened with nothing selected. The
    // routed handlers still do nothing without an active file window.
    connect(FileMenu, &QMenu::aboutToHide, this, [this] {
        for (QAction* a : FileMenu->actions())
            a->setEnabled(true);
    });
}

// The setEnabled calls below run after the policy rule and set the listed captions by window and
// selection.
void TMainForm::FileMenuPopup() {
    ApplyMenuRule(Policy, *FileMenu);
    TChildForm* w = ActiveFileWindow();
    // This is false when no file window is active, or when the active window has no selected
    // entry.
    const bool selected = w && w->TreeFileList1->SelCount() >= 1;
    for (QAction* a : FileMenu->actions()) {
        if (NeedsSelection(a->text())) a->setEnabled(selected);
        if (NeedsFileWindow(a->text())) a->setEnabled(w != nullptr);
    }
}

// When no file window is active, nothing is clicked.
void TMainForm::PressFileWindowButton(TQXSpeedButton* TChildForm::*button) {
    // The button's own handler checks the policy again, so a routed command taken away never runs.
    if (TChildForm* w = ActiveFileWindow()) (w->*button)->click();
}

void TMainForm::BuildOptionsMenu() {
    OptionsMenu = menuBar()->addMenu(QStringLiteral("&Options"));
    // The setting is flipped and then BarVisibilityRule applies it; the checkable action moves its
    // own mark.
    ShowBarItem = OptionsMenu->addAction(QStringLiteral("&Show Button Bar"), this, [this] {
        Settings.ShowBar = !Settings.ShowBar;
        BarVisibilityRule();
    });
    ShowBarItem->setCheckable(true);
    ShowBarItem->setChecked(Settings.ShowBar);
    MinimizeOnRunItem = OptionsMenu->addAction(QStringLiteral("Minimize on &Run"), this,
                                               [this] { Settings.MinimizeOnRun = !Settings.MinimizeOnRun; });
    MinimizeOnRunItem->setCheckable(true);
    OptionsMenu->addAction(QStringLiteral("View Recyc&le Bin"), this,
                           [this] { GuardHandler([&] { ViewRecycleBin(); }); });
    OptionsMenu->addSeparator();
    OptionsMenu->addAction(QStringLiteral("Set &Preferences..."), this,
                           [this] { GuardHandler([&] { SetPreferencesClick(); }); });
    // The marks are reset from Settings each time the menu opens. MinimizeOnRunItem gets its first
    // mark only here, since it is not checked when built.
    connect(OptionsMenu, &QMenu::aboutToShow, this, [this] {
        MinimizeOnRunItem->setChecked(Settings.MinimizeOnRun);
        ShowBarItem->setChecked(Settings.ShowBar);
    });
}

void TMainForm::CloseActive() {
    if (QMdiSubWindow* sub = ClientArea->activeSubWindow()) sub->close();
}

// A snapshot is taken in creation order, and the windows are closed from the newest back to the
// oldest. Closing them does not disturb the loop, because it walks the copy.
void TMainForm::CloseAll() {
    QList<QMdiSubWindow*> subs = ClientArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = subs.size() - 1; i >= 0; --i)
        subs.at(i)->close();
}

namespace {
// Only windows that are visible and not minimised are kept, in creation order, so the oldest gets
// the first strip.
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
        // showNormal comes first, so a maximised subwindow leaves that state before it takes its
        // strip.
        sub->showNormal();
        // Integer division spreads the rounding. For example, a length of 1000 with 3 windows
        // gives edges 0, 333, 666 and 1000, so the strips are 333, 333 and 334 wide, with no gap
        // or overlap.
        const int a = length * i / n, b = length * (i + 1) / n;
        sub->setGeometry(sideBySide ? QRect(a, 0, b - a, r.height()) : QRect(0, a, r.width(), b - a));
    }
}
} // namespace

void TMainForm::TileVertical() {
    TileStrips(ClientArea, true);
}

void TMainForm::TileHorizontal() {
    TileStrips(ClientArea, false);
}

void TMainForm::Cascade() {
    ClientArea->cascadeSubWindows();
}

// Minimised windows in a row along the bottom edge.
void TMainForm::ArrangeIcons() {
    const QRect area = ClientArea->viewport()->rect();
    int x = 0;
    for (QMdiSubWindow* s : ClientArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!s->isMinimized()) continue;
        // Each minimised window's bottom edge meets the viewport's bottom, and x grows by each
        // width. For example, two windows 160 wide land at x 0 and x 160.
        s->move(x, area.height() - s->height());
        x += s->width();
    }
}

// This applies the same choice as the Refresh entry to every file window: in tree view the tree is
// rebuilt, otherwise the list is reloaded.
void TMainForm::RefreshAll() {
    for (TChildForm* w : FileWindows())
        w->TreeFileList1->TreeView() ? w->TreeFileList1->RebuildTree() : w->TreeFileList1->ReloadList();
}

void TMainForm::HelpTopicClick() {
    ShowHelpTopic(300);
}

void TMainForm::AboutClick() {
    ShowAboutBox(this, AboutBusyMs);
}
