// The main window: creation, first showing, opening file windows, the New command, shutdown.
#include "Main.h"

#include "Art.h"
#include "Drawers.h"
#include "Drives.h"
#include "EditFile.h"
#include "ErrorReport.h"
#include "Guard.h"
#include "HostPath.h"
#include "InOutError.h"
#include "MessageDialogs.h"
#include "Password.h"
#include "PathAccess.h"
#include "QXSpeedButton.h"
#include "Setup.h"
#include "ShellMenu.h"
#include "WinPath.h"
#include "WindowDirectory.h"

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

// Builds and runs the program's main frame and, first, finds an already running copy so program
// entry can bring it forward instead of starting again. The constructor builds the toolbar, MDI
// client area, drawer bar and hidden template list, then fills the shared FileWindowHost() with
// the template, cursors, services and policy. The destructor clears those shared fields only where
// they still point at this form. The access policy flows one way: DriveAccess gives BarredDrives
// in PublishPolicy, and only then do the drive menus, toolbar, menus and open file windows read
// BarredDrives, so PublishPolicy must run before the two Apply…ToFileWindows calls. Settings are
// loaded on the first showing and saved in closeEvent, but only after every editor has agreed to
// close.
bool BringRunningCopyForward() {
    Plat::TWindowRef running;
    if (!Plat::FindWindow("TApplication", kRunningCopyTitle, running)) return false;
    Plat::BringWindowForward(running);
    return true;
}

// The match uses the class name from the widget's meta-object, upper-cased, so callers pass the
// upper-case form; a window of class TEditForm matches "TEDITFORM".
std::vector<QWidget*> TopLevelWindowsOfClass(const char* upperClass) {
    std::vector<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QString::fromLatin1(w->metaObject()->className()).toUpper() == QLatin1String(upperClass))
            found.push_back(w);
    return found;
}

// ---------------------------------------------------------------- creation

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    // The companion shell's DDE link, when the companion runs; nothing depends on it.
    DdeClientConv1 = new Plat::TDdeClientConv(this);
    {
        // The link is attempted only when the companion's window exists, and its item is set only
        // when SetLink succeeded; any failure just leaves the conversation unlinked.
        Plat::TWindowRef companion;
        if (Plat::FindWindow("TApplication", "Pellucard!", companion) &&
            DdeClientConv1->SetLink("Pellucard", "Pellucard!"))
            DdeClientConv1->SetItem("DdeServerItem1");
    }
    // Slot 0 is the plain arrow; the three hand cursors take slots 1 to 3, the order the header's
    // Cursors comment gives.
    Cursors = {QCursor(Qt::ArrowCursor), HandOpenCursor(), HandPointCursor(), HandDragCursor()};
    // Until settings are loaded every drive is usable: nothing is barred and every DriveAccess
    // flag is true.
    BarredDrives.fill(false);
    DriveAccess.fill(true);
    BuildControls();
    BuildMenus();
    // The editors read word wrap through a pointer into Settings, which the destructor clears only
    // if it still points here.
    EditorHost().WordWrap = &Settings.WordWrap;
    // Files dropped on the frame before (or beside) any file window are taken and ignored.
    setAcceptDrops(true);
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    resize(900, 620);

    // These host fields are shared by all file windows; the destructor resets them only when they
    // still belong to this form.
    TFileWindowHost& host = FileWindowHost();
    host.TempTree = TempTree;
    host.Cursors = Cursors;
    host.Services = this;
    InstallLaunchHooks();
    OpenPreferences = [this] { return RunSetupDialog(*this); };
    // This must follow BuildControls and BuildMenus, because PublishPolicy shows and hides the
    // panels and rebuilds the drive menus built there.
    PublishPolicy();
    // The directory entry finds this frame by class and title; its callback restores a minimized
    // frame before raising and activating it.
    publishedId_ = Plat::TWindowDirectory::Instance().Publish({"TApplication",
                                                               [] { return std::string(kApplicationTitle); },
                                                               [this] {
                                                                   if (isMinimized()) showNormal();
                                                                   raise();
                                                                   activateWindow();
                                                               }});
}

TMainForm::~TMainForm() {
    // Watchers are stopped before the drawers and the host's pointers go, so no watcher event
    // reaches a half-destroyed frame.
    Plat::TWindowDirectory::Instance().Withdraw(publishedId_);
    // File windows stop their watchers before the frame and the template go.
    for (TChildForm* w : FileWindows())
        w->Watch().Stop();
    DrawerList.clear();
    TFileWindowHost& host = FileWindowHost();
    if (host.TempTree == TempTree) host.TempTree = nullptr;
    if (host.Services == this) host.Services = nullptr;
    if (EditorHost().WordWrap == &Settings.WordWrap) EditorHost().WordWrap = nullptr;
    RemoveLaunchHooks();
}

void TMainForm::PublishPolicy() {
    // BarredDrives is derived first because everything below, and both Apply…ToFileWindows
    // methods, read it rather than DriveAccess.
    BarredDrives = BarredDrivesFrom(DriveAccess);
    TFileWindowHost& host = FileWindowHost();
    host.Policy = Policy;
    for (size_t i = 0; i < 26; ++i)
        host.DriveAllowed[i] = !BarredDrives[i];
    // A user the policy restricts in any way does not reach the settings that hold the policy.
    const bool restricted = Policy != TAccessPolicy{} ||
                            std::find(BarredDrives.begin(), BarredDrives.end(), true) != BarredDrives.end();
    // The settings folders are barred when the policy differs from a default TAccessPolicy in any
    // field or when at least one drive is barred.
    Plat::SetSettingsFoldersBarred(restricted);
    BarVisibilityRule();
    BuildDriveMenus();
    // Menus follow at once, not only when they drop down: the shortcut of an entry the policy
    // hides must not fire in the meantime.
    for (QMenu* menu : {FileMenu, DiskMenu, WindowMenu})
        ApplyMenuRule(Policy, *menu);
}

void TMainForm::BarVisibilityRule() {
    NewPanel->setVisible(Policy.AllowNew);
    RunPanel->setVisible(Policy.AllowRun);
    SearchPanel->setVisible(Policy.AllowSearch);
    SetupPanel->setVisible(Policy.AllowSetup);
    Panel1->setVisible(Settings.ShowBar);
    ShowBarItem->setChecked(Settings.ShowBar);
    if (DrawerBar) DrawerBar->ToolsRule();
}

// Unlike ApplyDriveAccessToFileWindows, this resets each directory window's drive flags outright,
// so a drive allowed again reaches open windows here; archive windows keep their flags and are not
// re-read.
void TMainForm::ApplyPolicyToFileWindows() {
    const TFileWindowHost& host = FileWindowHost();
    for (TChildForm* w : FileWindows()) {
        TTreeFileList& l = *w->TreeFileList1;
        l.FileExtMask = host.FileExtMask;
        if (!l.IsZipFile())
            for (size_t i = 0; i < 26; ++i)
                l.DriveAllowed[i] = !BarredDrives[i];
        TakeTemplateLook(*TempTree, l);
        ApplyListRights(Policy, false, l);
        ApplyButtonRule(Policy, *w);
        w->UpdateButtons(); // also shows or hides the system files
        if (!l.IsZipFile()) l.TreeView() ? l.RebuildTree() : l.ReloadList();
        // Called a second time so the buttons follow the list as it was just re-read.
        w->UpdateButtons();
    }
}

// Even when the password gate fails or the dialog is cancelled, the policy is republished and the
// drive list applied, since edits take effect as they are made; the full per-window policy is
// applied only on confirmation.
void TMainForm::SetPreferencesClick() {
    bool confirmed = false;
    if (PasswordGate(Settings.StoredSetupPassword)) {
        if (OpenPreferences)
            confirmed = OpenPreferences();
        else
            ServiceMissing("Set Preferences");
    }
    PublishPolicy();
    ApplyDriveAccessToFileWindows();
    if (confirmed) ApplyPolicyToFileWindows();
}

// Drive flags are ANDed with the window's current ones, so this only ever removes drives; a drive
// allowed again stays refused in open windows until ApplyPolicyToFileWindows runs.
void TMainForm::ApplyDriveAccessToFileWindows() {
    std::array<bool, 26> allowed{};
    for (size_t i = 0; i < 26; ++i)
        allowed[i] = !BarredDrives[i];
    for (TChildForm* w : FileWindows()) {
        TTreeFileList& l = *w->TreeFileList1;
        const std::string& shown = l.IsZipFile() ? l.ArchiveName : l.Directory();
        // An empty path is never treated as barred. The watcher stops before the close, and the
        // sub-window is deleted on close because OpenFileWindow sets WA_DeleteOnClose.
        if (!shown.empty() && BarredDriveOf(shown, allowed)) {
            w->Watch().Stop();
            if (QWidget* sub = w->parentWidget()) sub->close();
            continue;
        }
        if (!l.IsZipFile())
            for (size_t i = 0; i < 26; ++i)
                l.DriveAllowed[i] = l.DriveAllowed[i] && allowed[i];
    }
}

void TakeTemplateLook(const TTreeFileList& temp, TTreeFileList& l) {
    l.setFont(temp.font());
    l.setPalette(temp.palette());
    l.SetHighlightFG(temp.HighlightFG());
    l.SetHighlightBG(temp.HighlightBG());
    l.SetTextCase(temp.TextCase());
    l.GenericIcon = temp.GenericIcon;
}

// Each button sits in its own panel so BarVisibilityRule can hide the panel as a whole; NoFocus
// keeps a click from taking keyboard focus away from the file windows.
QToolButton* TMainForm::ToolButton(QWidget*& panel, const char* panelName, const char* name,
                                   const QString& caption, const QIcon& icon, const char* hint) {
    panel = new QWidget(Panel1);
    panel->setObjectName(QString::fromLatin1(panelName));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(2, 2, 2, 2);
    auto* b = new QToolButton(panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setToolTip(QString::fromLatin1(hint));
    b->setFixedSize(56, 52);
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
}

void TMainForm::BuildControls() {
    auto* central = new QWidget(this);
    auto* top = new QVBoxLayout(central);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // At 57 pixels the bar holds the 52-pixel buttons plus their 2-pixel panel margins.
    Panel1->setFixedHeight(57);
    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(2, 0, 2, 0);
    bar->setSpacing(0);
    newBtn = ToolButton(NewPanel, "NewPanel", "newBtn", QStringLiteral("New"), MainGlyph(TMainGlyph::New),
                        "Create new File Folder window");
    RunBtn = ToolButton(RunPanel, "RunPanel", "RunBtn", QStringLiteral("Run"), MainGlyph(TMainGlyph::Run),
                        "Run application");
    SearchBtn = ToolButton(SearchPanel, "SearchPanel", "SearchBtn", QStringLiteral("Search"),
                           MainGlyph(TMainGlyph::Search), "Find file");
    EditBtn = ToolButton(SetupPanel, "SetupPanel", "EditBtn", QStringLiteral("Setup"),
                         MainGlyph(TMainGlyph::Setup), "Modify file cabinet drawers");
    bar->addWidget(NewPanel);
    bar->addWidget(RunPanel);
    bar->addWidget(SearchPanel);
    bar->addStretch(1);
    bar->addWidget(SetupPanel);
    top->addWidget(Panel1);
    auto* line = new QFrame(central);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    ClientArea = new QMdiArea(central);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    ClientArea->setBackground(QColor(128, 128, 128));
    body->addWidget(ClientArea, 1);
    FilePanel = new QWidget(central);
    FilePanel->setObjectName(QStringLiteral("FilePanel"));
    FilePanel->setFixedWidth(62);
    FilePanel->setAutoFillBackground(true);
    QPalette silver = FilePanel->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    FilePanel->setPalette(silver);
    auto* fp = new QVBoxLayout(FilePanel);
    fp->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(FilePanel);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setPalette(silver);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fp->addWidget(ScrollBox1);
    body->addWidget(FilePanel);
    top->addLayout(body, 1);
    setCentralWidget(central);
    // The drawer bar is created once the body layout exists, because it places itself in that
    // layout and uses SetupPanel.
    DrawerBar = new TDrawerBar(*this, SetupPanel, body);

    TempTree = new TTreeFileList(central);
    TempTree->setObjectName(QStringLiteral("TempTree"));
    TempTree->hide();
    // The template is hidden and disabled; new windows copy only its look, details and column
    // widths.
    TempTree->setEnabled(false); // a template: it never reads a folder

    // Every button handler runs inside GuardHandler, so an exception in a command does not escape
    // into Qt's event loop.
    connect(newBtn, &QToolButton::clicked, this, [this] { GuardHandler([&] { newBtnClick(); }); });
    connect(RunBtn, &QToolButton::clicked, this, [this] { GuardHandler([&] { RunSelected(); }); });
    connect(SearchBtn, &QToolButton::clicked, this, [this] { GuardHandler([&] { SearchClick(); }); });
    connect(EditBtn, &QToolButton::clicked, this,
            [this] { GuardHandler([&] { DrawerBar->EditBtnClick(); }); });
}

// Both menus are rebuilt from scratch on each PublishPolicy. A removable drive gets a Format entry
// and a Drive Info entry. A drive whose type lies between dtFixed and dtRamDisk gets only Drive
// Info, captioned with its label, as in "C: [label]". Every other type is left out of both menus.
void TMainForm::BuildDriveMenus() {
    DriveInfoMenu->clear();
    FormatMenu->clear();
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (BarredDrives[static_cast<size_t>(c - 'A')]) continue; // no list offers a barred drive
        const std::string drive = std::string(1, c) + ":";
        const int type = Plat::GetDriveType(drive + "\\");
        QString caption = QString::fromStdString(drive);
        if (type == Plat::dtRemovable) {
            // The system's own disk tool formats, when there is one; this program never does.
            FormatMenu->addAction(caption, this, [this, drive] {
                GuardHandler([&] {
                    // AllowFormat is checked when the entry is clicked, so a later policy change
                    // holds even before the menu is rebuilt.
                    if (Policy.AllowFormat)
                        CheckIO(Plat::InvokeShellCommand(drive + "\\", "format", this), drive);
                });
            });
        } else if (type >= Plat::dtFixed && type <= Plat::dtRamDisk) {
            Plat::TVolumeInfo info;
            if (Plat::GetVolumeInformation(c, info) == Plat::kErrSuccess && !info.label.empty())
                caption += QString::fromStdString(
                    " [" + FileEntry::ApplyTextCase(TempTree->TextCase(), info.label) + "]");
        } else {
            continue;
        }
        DriveInfoMenu->addAction(caption, this, [this, drive] {
            GuardHandler([&] { TempTree->ShellMenu(drive + "\\", 0, 0, "P&ROPERTIES"); });
        });
    }
}

// ---------------------------------------------------------------- first showing

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // firstShowing_ makes FormShow run only on the first show, not after a restore from minimized.
    if (!firstShowing_) return;
    firstShowing_ = false;
    GuardHandler([&] { FormShow(); });
}

void TMainForm::FormShow() {
    // Settings are loaded before the position check so the saved position is the one corrected.
    LoadSettings();
    // Back on the screen when the saved place lies beyond its right or bottom edge.
    if (QScreen* screen = this->screen()) {
        const QRect s = screen->geometry();
        QPoint p = pos();
        // Only the right and bottom edges are checked: on a 1920-wide screen x = 1900 exceeds 1890
        // and becomes 0, while a negative x is left alone.
        if (p.x() > s.width() - 30) p.setX(0);
        if (p.y() > s.height() - 30) p.setY(0);
        if (p != pos()) move(p);
    }
    if (CheckStartupPassword && !CheckStartupPassword()) {
        ShowAlert("Invalid Password",
                  "You have entered an incorrect password.\rThe File Manager will be shut down.");
        // close() goes through closeEvent, which still saves the settings.
        close();
    }
}

void TMainForm::LoadSettings() {
    try {
        // A failing store is reported, and the drawer bar and policy are then built from whatever
        // the form holds.
        if (store_) store_->LoadSettings(*this);
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
    DrawerBar->Rebuild();
    PublishPolicy();
}

void TMainForm::SaveSettings() {
    try {
        if (store_) store_->SaveSettings(*this);
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

// ---------------------------------------------------------------- file windows

std::vector<TChildForm*> TMainForm::FileWindows() const {
    std::vector<TChildForm*> list;
    // Creation order gives a stable order; sub-windows holding anything other than a TChildForm
    // are skipped.
    for (QMdiSubWindow* sub : ClientArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* c = qobject_cast<TChildForm*>(sub->widget())) list.push_back(c);
    return list;
}

TChildForm* TMainForm::ActiveFileWindow() const {
    QMdiSubWindow* sub = ClientArea->activeSubWindow();
    return sub ? qobject_cast<TChildForm*>(sub->widget()) : nullptr;
}

TChildForm* TMainForm::OpenFileWindow(const TFileWindowPlan& plan) {
    // A window on a disabled drive, or on a folder that leads into one, is not opened at all.
    std::array<bool, 26> allowed{};
    for (size_t i = 0; i < 26; ++i)
        allowed[i] = !BarredDrives[i];
    // This is the only case that returns null; a failure during set-up below is reported, but the
    // window is still shown and returned.
    if (BarredDriveOf(plan.Directory, allowed)) return nullptr;
    auto* child = new TChildForm;
    QMdiSubWindow* sub = ClientArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(TTreeFileList::Bitmap(FileEntry::icOpenFolder));
    TTreeFileList& l = *child->TreeFileList1;
    try {
        const TFileWindowHost& host = FileWindowHost();
        l.FileExtMask = host.FileExtMask;
        for (size_t i = 0; i < 26; ++i)
            l.DriveAllowed[i] = !BarredDrives[i];
        TakeTemplateLook(*TempTree, l);
        ApplyListRights(Policy, plan.Restored, l);
        // There are five columns, and a width of -1 keeps the list's default.
        for (int c = 0; c < 5; ++c)
            if (plan.Widths[static_cast<size_t>(c)] >= 0)
                l.SetFileColumnWidth(c, plan.Widths[static_cast<size_t>(c)]);
        // Sort order before the first read, so the folder is read once.
        l.SetSortBy(plan.Sort);
        // A drawer's bars hold before the first directory, which becomes the list's home.
        l.DirChangeAllowed = !plan.BarDirectories;
        l.DriveChangeAllowed = !plan.BarDrives;
        child->FileMaskBox->setVisible(!plan.BarMask);
        l.SetFileMask(plan.Mask);
        child->FileMaskBox->setEditText(QString::fromStdString(plan.Mask));
        // Only a restored window changes the process's current directory.
        if (plan.Restored) Plat::SetCurrentDirectory(plan.Directory);
        l.SetDirectory(plan.Directory);
        child->WatchDirectoryForChanges();
        if (plan.Width > 0 && plan.Height > 0) sub->resize(plan.Width, plan.Height);
        if (plan.Left >= 0 && plan.Top >= 0) sub->move(plan.Left, plan.Top);
        ApplyButtonRule(Policy, *child);
        child->ApplyFileDetails(plan.Details);
        child->setWindowTitle(QString::fromStdString(l.Directory()));
        child->UpdateButtons();
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
    // This default size is also used when set-up threw before resizing: a 1000×600 area gives
    // 600×450, and a 500×300 area gives the 420×300 minimum.
    if (plan.Width <= 0 || plan.Height <= 0)
        sub->resize(std::max(420, ClientArea->width() * 3 / 5), std::max(300, ClientArea->height() * 3 / 4));
    sub->show();
    return child;
}

TChildForm* TMainForm::newBtnClick() {
    if (!Policy.AllowNew) return nullptr;
    // A drive may be used when it is not barred and the system knows it.
    auto usable = [&](char d) {
        // A drive counts as known when its type is above dtNoRootDir, which excludes missing or
        // rootless drives.
        return d >= 'A' && d <= 'Z' && !BarredDrives[static_cast<size_t>(d - 'A')] &&
               Plat::GetDriveType(std::string(1, d) + ":\\") > Plat::dtNoRootDir;
    };
    // The current directory's drive is kept when usable; otherwise the search starts at C, so A
    // and B are never chosen as the fallback.
    std::string dir = Plat::UpperCase(Plat::GetCurrentDirectory());
    if (!usable(Plat::DriveLetterOf(dir))) {
        dir.clear();
        for (char d = 'C'; d <= 'Z' && dir.empty(); ++d)
            if (usable(d)) dir = std::string(1, d) + ":\\";
    }
    if (dir.empty()) {
        ShowAlert("Error", "You do not have access to any drives on the system");
        return nullptr;
    }
    TFileWindowPlan plan;
    plan.Directory = dir;
    plan.Details = TempTree->FileDetails();
    for (int c = 0; c < 5; ++c)
        plan.Widths[static_cast<size_t>(c)] = TempTree->FileColumnWidth(c);
    TChildForm* child = OpenFileWindow(plan);
    // The window's own buttons are clicked so their handlers bring the list and the buttons into
    // step, rather than the list being set directly.
    if (TempTree->TreeView()) child->TreeViewBtn->click();
    child->ViewBtn->click();
    return child;
}

// ---------------------------------------------------------------- drops, shutdown

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags carrying URLs are accepted, and the same test is repeated on every move.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    // The names are read and dropped: the frame itself does nothing with files.
    for (const QUrl& url : event->mimeData()->urls())
        (void)url.toLocalFile();
    // The drop is accepted so the source sees it as done, even though no file is acted on.
    event->acceptProposedAction();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Editors ask to save their text; one whose text is still wanted and not saved keeps the
    // program running.
    for (QWidget* w : TopLevelWindowsOfClass("TEDITFORM"))
        if (w->isVisible() && !w->close()) return event->ignore();
    // The search windows are closed and the settings saved inside GuardHandler, so an exception
    // there still lets the frame accept the close.
    GuardHandler([&] {
        // Search windows end their walk.
        for (QWidget* w : TopLevelWindowsOfClass("TSEARCHFORM"))
            w->close();
        SaveSettings();
    });
    event->accept();
}
