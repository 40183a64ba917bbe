// The special-folder window and its namespace tree.
#include "Special.h"

#include "Drives.h"
#include "ErrorReport.h"
#include "Guard.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "PathAccess.h"
#include "QXSpeedButton.h"
#include "WinPath.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <set>

namespace {

// Item data kept in column 0, numbered from Qt::UserRole so it never collides with the display
// roles. rolePath is the host path, and roleVirtual is a root-folder number or -1 for a real path.
// roleFolder says whether the item can be expanded, and roleFilled is set once Populate has listed
// its children.
enum TRole { rolePath = Qt::UserRole, roleVirtual, roleFolder, roleFilled };

QIcon ThemeIcon(const char* name, QAbstractFileIconProvider::IconType fallback) {
    // One provider is built on first use and shared by every call. Its icon of the given kind is
    // used whenever the desktop theme has no icon of that name.
    static QFileIconProvider provider;
    return QIcon::fromTheme(QString::fromLatin1(name), provider.icon(fallback));
}

const char* RootName(Plat::TRootFolder root) {
    switch (root) {
    case Plat::rfDesktop:
        return "Desktop";
    case Plat::rfControlPanel:
        return "Control Panel";
    case Plat::rfDesktopDir:
        return "Desktop Directory";
    case Plat::rfDocumentDir:
        return "My Documents";
    case Plat::rfDrives:
        return "My Computer";
    case Plat::rfFavoriteURLs:
        return "Favorites";
    case Plat::rfFonts:
        return "Fonts";
    case Plat::rfNetHood:
        return "Network Neighborhood";
    case Plat::rfNetHoodDir:
        return "NetHood";
    case Plat::rfPrinters:
        return "Printers";
    case Plat::rfPrograms:
        return "Programs";
    case Plat::rfRecentDir:
        return "Recent";
    case Plat::rfRecycleBin:
        return "Recycle Bin";
    case Plat::rfStartMenu:
        return "Start Menu";
    case Plat::rfStartup:
        return "Startup";
    case Plat::rfTemplates:
        return "Templates";
    }
    // Reached only for a value none of the cases names; such a root then gets an empty caption.
    return "";
}

QIcon RootIcon(Plat::TRootFolder root) {
    switch (root) {
    case Plat::rfDesktop:
        return ThemeIcon("user-desktop", QAbstractFileIconProvider::Desktop);
    case Plat::rfDrives:
        return ThemeIcon("computer", QAbstractFileIconProvider::Computer);
    case Plat::rfRecycleBin:
        return ThemeIcon("user-trash", QAbstractFileIconProvider::Trashcan);
    case Plat::rfNetHood:
        return ThemeIcon("network-workgroup", QAbstractFileIconProvider::Network);
    case Plat::rfPrinters:
        // Printers and Control Panel fall back to the computer icon when the theme lacks theirs;
        // any root not listed gets a folder icon.
        return ThemeIcon("printer", QAbstractFileIconProvider::Computer);
    case Plat::rfControlPanel:
        return ThemeIcon("preferences-system", QAbstractFileIconProvider::Computer);
    default:
        return ThemeIcon("folder", QAbstractFileIconProvider::Folder);
    }
}

// Whether the list rules of the file windows let a user see a host path: on a drive that is not
// barred, not hidden (unless hidden files are allowed), not of a hidden file type.
bool Visible(const std::string& hostPath, bool folder) {
    // A path with no Windows form is treated as not visible, so nothing outside the drive table
    // can appear.
    const std::string win = Plat::ToWinPath(hostPath);
    if (win.empty()) return false;
    const TFileWindowHost& host = FileWindowHost();
    if (BarredDriveOf(win, host.DriveAllowed)) return false;
    const std::string name = QFileInfo(QString::fromStdString(hostPath)).fileName().toStdString();
    // A leading dot counts as hidden here, and only such names depend on AllowHidden.
    if (!host.Policy.AllowHidden && !name.empty() && name[0] == '.') return false;
    if (!folder) {
        // The type check applies to files only. A throwaway model given the host's extension mask
        // is built so its IsHiddenType rule is reused, not repeated.
        TFileListModel rules;
        rules.FileExtMask = host.FileExtMask;
        if (rules.IsHiddenType(name)) return false;
    }
    return true;
}

QTreeWidgetItem* AddPath(QTreeWidgetItem* parent, const std::string& hostPath, const QString& name = {}) {
    const QFileInfo info(QString::fromStdString(hostPath));
    const bool folder = info.isDir();
    // Returns null for a path that is gone or hidden by the rules, so every caller must check the
    // result before using it.
    if (!info.exists() || !Visible(hostPath, folder)) return nullptr;
    static QFileIconProvider provider;
    // A given name overrides the file name, as for a drive shown as "C: [label]" or a settings
    // program shown by its entry's Name.
    auto* item = new QTreeWidgetItem(parent, QStringList(name.isEmpty() ? info.fileName() : name));
    item->setIcon(0, provider.icon(info));
    item->setData(0, rolePath, QString::fromStdString(hostPath));
    item->setData(0, roleVirtual, -1);
    item->setData(0, roleFolder, folder);
    // Folders show an expand indicator before any child exists, because children are only added
    // when the item is first expanded.
    if (folder) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

QTreeWidgetItem* AddVirtual(QTreeWidgetItem* parent, Plat::TRootFolder root) {
    auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromLatin1(RootName(root))));
    item->setIcon(0, RootIcon(root));
    const std::string host = Plat::SpecialFolderHostPath(root);
    // The root's own number goes in roleVirtual, so Populate picks its special listing and
    // OpenItem ignores it. Callers that want an expand indicator must set one themselves, as the
    // Desktop case does.
    item->setData(0, rolePath, QString::fromStdString(host));
    item->setData(0, roleVirtual, static_cast<int>(root));
    item->setData(0, roleFolder, true);
    return item;
}

// A leaf that is no file: a printer.
void AddLeaf(QTreeWidgetItem* parent, const QString& name, const QIcon& icon) {
    // No path is stored, so ItemHostPath returns empty and OpenItem does nothing for a printer.
    auto* item = new QTreeWidgetItem(parent, QStringList(name));
    item->setIcon(0, icon);
    item->setData(0, roleVirtual, -1);
    item->setData(0, roleFolder, false);
}

void AddFolderContents(QTreeWidgetItem* parent, const std::string& hostPath, bool files) {
    QDir dir(QString::fromStdString(hostPath));
    // Hidden and system entries are fetched on purpose, so that Visible, not QDir, applies the
    // file windows' hidden-file rule. Folders come first and files after, each sorted by name
    // without case; when files is false, only the folders are listed.
    QDir::Filters filter = QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo& i : dir.entryInfoList(filter, QDir::Name | QDir::IgnoreCase))
        AddPath(parent, i.absoluteFilePath().toStdString());
    if (!files) return;
    for (const QFileInfo& i :
         dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        AddPath(parent, i.absoluteFilePath().toStdString());
}

// The settings programs of the desktop: its application entries in the category "Settings".
void AddControlPanel(QTreeWidgetItem* parent) {
    // Each entry file is read as an INI file, and its Categories value is split on ';'. Entries
    // without "Settings", or marked NoDisplay, are skipped. The seen set keys on the file name, so
    // an entry present in several application folders is listed once, from the first folder the
    // standard locations name.
    std::set<QString> seen;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        for (const QFileInfo& i :
             QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            QSettings entry(i.absoluteFilePath(), QSettings::IniFormat);
            entry.beginGroup(QStringLiteral("Desktop Entry"));
            const QStringList categories =
                entry.value(QStringLiteral("Categories")).toString().split(QLatin1Char(';'));
            if (!categories.contains(QStringLiteral("Settings")) ||
                entry.value(QStringLiteral("NoDisplay")).toBool())
                continue;
            if (!seen.insert(i.fileName()).second) continue;
            if (QTreeWidgetItem* item = AddPath(parent, i.absoluteFilePath().toStdString(),
                                                entry.value(QStringLiteral("Name")).toString()))
                item->setIcon(
                    0, QIcon::fromTheme(entry.value(QStringLiteral("Icon")).toString(), item->icon(0)));
        }
    }
}

void AddDrives(QTreeWidgetItem* parent) {
    const TFileWindowHost& host = FileWindowHost();
    for (const Plat::TDrive& d : Plat::CurrentDrives().Drives()) {
        // Drive letters index DriveAllowed from 'A' (for example, 'D' gives index 3), and barred
        // drives are skipped before any item is made.
        if (!host.DriveAllowed[static_cast<size_t>(d.letter - 'A')]) continue;
        QString name = QString(QLatin1Char(d.letter)) + QStringLiteral(":");
        if (!d.label.empty())
            name += QStringLiteral(" [") + QString::fromStdString(d.label) + QStringLiteral("]");
        // AddPath can still refuse the root if it is missing or Visible rejects it. The icon is
        // then chosen by drive type, with hard disk as the fallback.
        if (QTreeWidgetItem* item = AddPath(parent, d.hostRoot, name))
            item->setIcon(0, ThemeIcon(d.type == Plat::dtRemovable ? "drive-removable-media"
                                       : d.type == Plat::dtCDRom   ? "drive-optical"
                                       : d.type == Plat::dtRemote  ? "folder-remote"
                                                                   : "drive-harddisk",
                                       QAbstractFileIconProvider::Drive));
    }
}

} // namespace

// ---------------------------------------------------------------- the tree

TSystemTreeView::TSystemTreeView(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("SystemTreeView1"));
    setHeaderHidden(true);
    setIndentation(19);
    // Children are filled lazily: the first expansion of an item lists its contents through
    // Populate.
    setRootIsDecorated(false); // no expand buttons: a double click opens a folder
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { GuardHandler([&] { Populate(item); }); });
}

std::string TSystemTreeView::ItemHostPath(const QTreeWidgetItem* item) {
    // An item with no stored path, or no item at all, yields an empty string.
    return item ? item->data(0, rolePath).toString().toStdString() : std::string();
}

bool TSystemTreeView::ItemIsFolder(const QTreeWidgetItem* item) {
    return item && item->data(0, roleFolder).toBool();
}

void TSystemTreeView::SetRootFolder(Plat::TRootFolder root) {
    root_ = root;
    // Clearing drops every item of the old root before the new top item is built.
    clear();
    auto* top = AddVirtual(invisibleRootItem(), root);
    // The top item is filled before it is expanded, so the expansion's own Populate call finds
    // roleFilled set and returns at once.
    Populate(top);
    top->setExpanded(true);
}

void TSystemTreeView::Populate(QTreeWidgetItem* item) {
    // Returns early for a null item, one already filled, or a non-folder. The filled mark is set
    // before listing, so a second expansion never adds the children again; if the listing stops
    // part way, the item still stays marked.
    if (!item || item->data(0, roleFilled).toBool() || !ItemIsFolder(item)) return;
    item->setData(0, roleFilled, true);
    // Real folders carry -1 and fall to the default branch. So do the roots with no case here
    // (Fonts, Programs, Start Menu and the like), which list whatever their host path holds.
    const int kind = item->data(0, roleVirtual).toInt();
    const std::string host = ItemHostPath(item);
    switch (kind) {
    case Plat::rfDesktop:
        // AddVirtual sets no indicator, so the three virtual children get one here to look
        // expandable before they are filled.
        AddVirtual(item, Plat::rfDrives)->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        AddVirtual(item, Plat::rfNetHood)->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        AddVirtual(item, Plat::rfRecycleBin)->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        AddFolderContents(item, Plat::SpecialFolderHostPath(Plat::rfDesktopDir), ShowFiles);
        break;
    case Plat::rfDrives:
        AddDrives(item);
        break;
    case Plat::rfControlPanel:
        AddControlPanel(item);
        break;
    case Plat::rfPrinters:
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            AddLeaf(item, name, RootIcon(Plat::rfPrinters));
        break;
    case Plat::rfNetHood:
        // Only remote drives that are not barred are listed, each named by its letter alone, such
        // as "N:". After them come the folders of the NetHood directory, without files.
        for (const Plat::TDrive& d : Plat::CurrentDrives().Drives())
            if (d.type == Plat::dtRemote &&
                FileWindowHost().DriveAllowed[static_cast<size_t>(d.letter - 'A')])
                AddPath(item, d.hostRoot, QString(QLatin1Char(d.letter)) + QStringLiteral(":"));
        AddFolderContents(item, Plat::SpecialFolderHostPath(Plat::rfNetHoodDir), false);
        break;
    case Plat::rfFavoriteURLs:
        for (const std::string& path : Plat::BookmarkedFolders())
            AddPath(item, path);
        break;
    case Plat::rfRecentDir: {
        std::set<std::string> seen;
        const std::vector<std::string> recent = Plat::RecentlyUsedFiles();
        // Walking from the end and keeping only the first sighting of each path lists each file
        // once, at its last position. For example, [a, b, a] gives a, then b.
        for (auto it = recent.rbegin(); it != recent.rend(); ++it) // newest first
            if (seen.insert(*it).second) AddPath(item, *it);
        break;
    }
    default:
        if (!host.empty()) AddFolderContents(item, host, ShowFiles);
        break;
    }
}

// ---------------------------------------------------------------- the window

TSpecialForm::TSpecialForm(TMainForm& form, Plat::TRootFolder root) : form_(form) {
    setObjectName(QStringLiteral("SpecialForm"));
    setWindowTitle(QStringLiteral("Windows Special Folder"));
    // The window deletes itself on close, so nothing must keep its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    SystemTreeView1 = new TSystemTreeView(this);
    l->addWidget(SystemTreeView1);
    // When the main form has a template tree, the tree copies its font and active text colour, so
    // it matches the file windows.
    if (const TTreeFileList* temp = form.TempTree) {
        SystemTreeView1->setFont(temp->font());
        QPalette pal = SystemTreeView1->palette();
        pal.setColor(QPalette::Text, temp->palette().color(QPalette::Active, QPalette::Text));
        SystemTreeView1->setPalette(pal);
    }
    // The root is set before the double-click handler is connected.
    SystemTreeView1->SetRootFolder(root);
    connect(SystemTreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { GuardHandler([&] { OpenItem(item); }); });
}

void TSpecialForm::OpenItem(QTreeWidgetItem* item) {
    const std::string host = TSystemTreeView::ItemHostPath(item);
    // Virtual roots carry a number of 0 or more and only expand. Printer leaves have no path, so
    // both cases return before anything opens.
    const bool virtualFolder = item && item->data(0, roleVirtual).toInt() >= 0;
    if (!item || host.empty() || virtualFolder) return; // a virtual folder expands in place
    const std::string win = Plat::ToWinPath(host);
    if (win.empty()) return;
    // The drive check runs against the template tree before anything is opened, for folders and
    // files alike.
    CheckDriveAllowed(win, *form_.TempTree);
    if (TSystemTreeView::ItemIsFolder(item)) {
        TFileWindowPlan plan;
        plan.Directory = win;
        // The new file window takes the template tree's details setting and the widths of its five
        // columns (0 to 4).
        plan.Details = form_.TempTree->FileDetails();
        for (int c = 0; c < 5; ++c)
            plan.Widths[static_cast<size_t>(c)] = form_.TempTree->FileColumnWidth(c);
        // The new window's view button is clicked only when OpenFileWindow returns a window; a
        // null result opens nothing more.
        if (TChildForm* child = form_.OpenFileWindow(plan)) child->ViewBtn->click();
        return;
    }
    // Files go to the launcher, which is told whether to ask first according to the ConfirmRun
    // setting.
    const bool confirm = FileWindowHost().ConfirmRun;
    FileWindowServices().Launch(win, confirm);
}

TSpecialForm* OpenSpecialFolder(TMainForm& form, int index) {
    // Index 1 opens no window. It runs the connection editor through the launcher when the editor
    // exists and has a Windows path, shows an alert otherwise, and returns null either way.
    if (index == 1) {
        // Dial-up networking is the desktop's network connection editor here, when it has one.
        const QString editor = QStandardPaths::findExecutable(QStringLiteral("nm-connection-editor"));
        const std::string win = Plat::ToWinPath(editor.toStdString());
        if (editor.isEmpty() || win.empty())
            ShowAlert("Dial Up Networking", "This system has no tool for dial-up networking connections.");
        else
            FileWindowServices().Launch(win, false);
        return nullptr;
    }
    // Any other index becomes a root through RootFolderOfSpecial, looked up once for the form and
    // again for the icon.
    auto* special = new TSpecialForm(form, Plat::RootFolderOfSpecial(index));
    QMdiSubWindow* sub = form.ClientArea->addSubWindow(special);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(RootIcon(Plat::RootFolderOfSpecial(index)));
    // Half the client area's width and two thirds of its height, but at least 300 by 260. A 1000
    // by 600 area gives 500 by 400; a 400 by 300 area gives 300 by 260.
    sub->resize(std::max(300, form.ClientArea->width() / 2),
                std::max(260, form.ClientArea->height() * 2 / 3));
    sub->show();
    return special;
}
