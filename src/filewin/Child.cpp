// The file window: its controls, the rules of its buttons and status line, navigation, the view
// switches, select-all, the button operations and the header. Drag and drop and the splitter are in
// ChildDrop.cpp.
#include "Child.h"

#include "ChildGlyphs.h"
#include "CreateDir.h"
#include "ErrorReport.h"
#include "FileOps.h"
#include "Files.h"
#include "Guard.h"
#include "Help.h"
#include "HostPath.h"
#include "InOutError.h"
#include "MessageDialogs.h"
#include "PathAccess.h"
#include "QXSpeedButton.h"
#include "Registry.h"
#include "Rename.h"
#include "WinPath.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

// ---------------------------------------------------------------- rules

namespace {

// Kinds E and F are the entries the operations act on (folders and files); the drive, root and
// parent rows (B, C, D) never count toward a usable selection.
bool IsEF(char k) {
    return k == 'E' || k == 'F';
}

// The kind of an entry as the window's rules read it: archive kind, tree view's real kind, else stored.
char RuleKind(const TFileListModel& list, int i) {
    // An archive listing has its own kinds. In tree view every row is stored as E, so the tree's
    // real kind is asked for instead, and a file row then counts as F.
    if (list.IsZipFile()) return list.ZipEntryKind(i);
    return list.TreeView() ? list.TreeEntryKind(i) : list.EntryKind(i);
}

// The icon decides whether an entry is itself an archive (icArchive). Archive listings take it
// from their own table.
int RuleIcon(const TFileListModel& list, int i) {
    return list.IsZipFile() ? list.ZipEntryIcon(i) : list.EntryIcon(i);
}

// "X:\\" of a path's drive letter (a drive entry's text "c: [label]" included).
std::string DriveRootOf(const std::string& path) {
    // Only the first character is used, upper-cased: "c: [label]" and "d:\\x" give "C:\\" and
    // "D:\\". An empty path makes at(0) throw std::out_of_range.
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(path.at(0))))) + ":\\";
}

std::string WithSlash(std::string s) {
    // Appends a backslash unless one already ends the string, and an empty string becomes "\\".
    // Comparisons of folder paths then ignore whether a trailing separator was there.
    if (s.empty() || s.back() != '\\') s += '\\';
    return s;
}

} // namespace

// Computes every button's state from the list alone, without touching widgets, so UpdateButtons
// only applies the result.
TChildButtonStates ChildButtonStates(const TFileListModel& list) {
    TChildButtonStates s;
    const bool archive = list.IsZipFile();
    const int idx = list.ItemIndex();
    const bool current = idx >= 0 && idx < list.Count();
    const char kind = current ? RuleKind(list, idx) : 0;
    const int icon = current ? RuleIcon(list, idx) : 0;
    // Copy, Move, Delete and Rename need a current file or folder entry and at least one
    // selection.
    const bool usable = current && IsEF(kind) && list.SelCount() >= 1;
    // In an archive only selected entries of kind E or F are counted, so a selected parent row
    // adds nothing; elsewhere the list's own count is used. Example: three selected archive rows,
    // one of them of kind D, give 2.
    const int selectedItems = archive ? [&] {
        int n = 0;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Selected(i) && IsEF(list.ZipEntryKind(i))) ++n;
        return n;
    }()
                                      : list.SelectedItemCount();
    // Tree view, new directory and the preview toggle act on the disk, so an archive listing turns
    // them off.
    s.TreeView = s.mkDir = s.View = !archive;
    // A Directory of three characters or fewer, such as "C:\\", is a drive root with nothing above
    // it. "C:\\Temp" (7 characters) enables both Root and Parent.
    s.root = s.Parent = !archive && list.Directory().size() > 3;
    // A list barred from other directories has no way to the root, nor above its home.
    if (!list.DirChangeAllowed) {
        // Parent stays on only while the directory differs from HomeDirectory, compared
        // case-insensitively.
        s.root = false;
        s.Parent = s.Parent && Plat::UpperCase(list.Directory()) != Plat::UpperCase(list.HomeDirectory);
    }
    // Zip is on for a usable entry on disk that is not already an archive, or whenever more than
    // one item is counted as selected.
    s.Zip = (!archive && usable && icon != FileEntry::icArchive) || selectedItems > 1;
    // unZip needs exactly one counted selection, and either a current entry that is an archive
    // file or a list showing an archive's contents.
    s.unZip = current && (icon == FileEntry::icArchive || archive) && selectedItems == 1;
    // Only a file on disk (kind F) goes to the editor.
    s.Edit = !archive && current && kind == 'F';
    s.copy = s.Move = s.Del = s.Rename = usable;
    // Without a current entry there is nothing to show information about.
    s.Info = !archive && current && kind != 'C' && kind != 'D';
    return s;
}

// Builds the status line text. With one selection the size shown is that of the current entry
// (ItemIndex), not of a row searched among the selected ones. Archive sizes are the original,
// uncompressed ones.
std::string ChildStatusText(const TFileListModel& list) {
    const int n = list.SelCount();
    int64_t size = 0;
    const bool archive = list.IsZipFile();
    if (n == 1) {
        int idx = list.ItemIndex();
        if (idx >= 0 && idx < list.Count()) size = archive ? list.ZipEntryOrigSize(idx) : list.EntrySize(idx);
    } else if (n > 1) {
        int counted = 0;
        // The scan stops once n entries have been summed. Selected B, C or D rows are skipped
        // without being counted, so with one of those selected the scan runs to the end of the
        // list.
        for (int i = 0; i < list.Count() && counted < n; ++i) {
            if (!list.Selected(i) || !IsEF(RuleKind(list, i))) continue;
            size += archive ? list.ZipEntryOrigSize(i) : list.EntrySize(i);
            ++counted;
        }
    }
    // The leading spaces indent the text inside the label. The totals after "from" are the list's
    // own ListCount and ListSize, not the sums of this loop.
    return "        Selected " + std::to_string(n) + " items (" + GroupDigits(size) + ") from " +
           std::to_string(list.ListCount()) + " items (" + GroupDigits(list.ListSize()) + ")";
}

// Decides where a drop on row index lands, and whether the target is an archive (second member
// true). Example: a drop on the ".." row while in "C:\\Work\\Src" targets WinParent of that
// directory.
TDropTarget ChildDropTarget(const TFileListModel& target, int index, bool sameList, bool altHeld) {
    // Anything dropped on an archive listing goes into that archive, whatever row it lands on.
    if (target.IsZipFile()) return {target.ArchiveName, true};
    const std::string& dir = target.Directory();
    // Within the same list a drop that hits no folder has an empty target, so items are not
    // dropped onto their own directory. From another list it falls to this directory.
    const TDropTarget here = sameList ? TDropTarget{} : TDropTarget{dir, false};
    // Holding Alt, or dropping below the last row, gives the fallback target and ignores the row.
    if (altHeld || index < 0 || index >= target.Count()) return here;
    // Tree view keeps every row under kind E: its real kind decides, so a file row is no folder.
    const char kind = target.TreeView() ? target.TreeEntryKind(index) : target.EntryKind(index);
    TItemInfo info;
    target.GetItemInfo(index, info);
    switch (kind) {
    case 'B':
        return {DriveRootOf(info.Path), false};
    case 'C':
        // The first three characters of the directory are its drive root: "D:\\" of "D:\\Data\\x".
        return {dir.substr(0, 3), false};
    case 'D':
        return {Plat::WinParent(dir), false};
    case 'E':
        return {info.Path, false};
    case 'F':
        // An archive file on disk is a target that items are added into. An ordinary file falls
        // back to the directory.
        if (target.EntryIcon(index) == FileEntry::icArchive) return {info.Path, true};
        return here;
    default:
        return here;
    }
}

// Select all picks files only. In tree view a file counts only when its parent folder is the
// current directory. Both sides get a trailing backslash and are upper-cased before the
// comparison. Example: with Directory "C:\\A", the file "C:\\A\\B\\x.txt" has parent "C:\\A\\B"
// and stays unselected.
bool IsSelectAllFile(const TFileListModel& list, int i) {
    if (list.IsZipFile()) return list.ZipEntryKind(i) == 'F';
    if (!list.TreeView()) return list.EntryKind(i) == 'F';
    if (list.TreeEntryKind(i) != 'F') return false;
    return Plat::UpperCase(WithSlash(Plat::WinParent(list.EntryPath(i)))) ==
           Plat::UpperCase(WithSlash(list.Directory()));
}

std::array<int, 5> ParseHeaderSections(const std::string& value) {
    // Fallbacks for the five archive column widths, one per section from the name column on.
    static const char* const defaults[5] = {"58", "152", "80", "80", "80"};
    std::array<int, 5> widths{};
    for (int i = 0; i < 5; ++i)
        widths[static_cast<size_t>(i)] = StrToIntLoose(NthToken(value, i + 1, defaults[i]));
    return widths;
}

// ---------------------------------------------------------------- construction

TChildForm::TChildForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ChildForm"));
    BuildControls();
    // The watcher needs the list, so it is made after BuildControls, and the destructor resets it
    // before the members go.
    watch_ = std::make_unique<TDirectoryWatch>(TreeFileList1, TreeFileList1);
    // FormCreate.
    LoadDefaults();
    TreeFileList1->TreeLookAhead = 1;
    setAcceptDrops(true);
    // The list draws its file columns by Header1, the header of the disk listing.
    TreeFileList1->SetHeader(Header1);
    // The keyboard starts in the list, where a typed letter jumps to a file; the mask box takes it
    // only when the user goes there.
    setFocusProxy(TreeFileList1);
    TreeFileList1->setFocus();
    // The buttons start in the state the rules give for the empty list, not all enabled.
    UpdateButtons();
    FileWindowServices().PreviewFile(*this, ""); // an empty pane, furnished by the preview service
}

TChildForm::~TChildForm() {
    // The handlers stop before the members go: the widgets are taken down after this body, and what
    // happens to them then (the mask box losing the focus ends its editing) must not reach a window
    // that is no longer whole.
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    // The callback captures this. Clearing it keeps a change during teardown from running
    // TreeFileList1Change.
    TreeFileList1->OnChange = nullptr;
    // Removing the filter keeps the viewport's last events from reaching this window's
    // eventFilter.
    TreeFileList1->viewport()->removeEventFilter(this);
    for (TQXSpeedButton* b : findChildren<TQXSpeedButton*>()) {
        // These drag handlers were set by WireButtonDrops and also call back into this window.
        b->Drag.OnDragOver = nullptr;
        b->Drag.OnDragDrop = nullptr;
    }
    // FormDestroy: the watcher is told to stop before the list goes.
    watch_.reset();
}

TQXSpeedButton* TChildForm::MakeButton(QWidget* parent, const char* name, const QIcon& icon,
                                       const char* hint) {
    // Every tool button gets the same icon-only look and a fixed 28x26 size. SpeedButton1
    // overrides the size afterwards.
    auto* b = new TQXSpeedButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(icon);
    b->setIconSize(QSize(20, 20));
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setToolTip(QString::fromLatin1(hint));
    b->setFixedSize(28, 26);
    return b;
}

QWidget* TChildForm::ButtonPanel(const char* panelName, TQXSpeedButton*& button, const char* name,
                                 const QIcon& icon, const char* hint) {
    // Each action button sits in its own named panel inside Panel1. The button is handed back
    // through the reference, so the caller's member is set, and the panel is returned for its own
    // member.
    auto* panel = new QWidget(Panel1);
    panel->setObjectName(QString::fromLatin1(panelName));
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(0, 0, 0, 0);
    button = MakeButton(panel, name, icon, hint);
    l->addWidget(button);
    Panel1->layout()->addWidget(panel);
    return panel;
}

void TChildForm::BuildControls() {
    using G = TChildGlyph;
    // Three rows are stacked top to bottom: the button bars, the main area (header, list,
    // splitter, preview pane) and the status row. The signals are connected last, once every
    // widget exists.
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);

    auto* bars = new QWidget(this);
    auto* barsLayout = new QHBoxLayout(bars);
    barsLayout->setContentsMargins(2, 1, 2, 1);
    barsLayout->setSpacing(6);
    Panel1 = new QWidget(bars);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(0, 0, 0, 0);
    p1->setSpacing(0);
    InfoPanel = ButtonPanel("InfoPanel", InfoBtn, "InfoBtn", ChildGlyph(G::Info),
                            "Get information about the selected items");
    ZipPanel = ButtonPanel("ZipPanel", ZipBtn, "ZipBtn", ChildGlyph(G::Zip), "Archive selected items");
    UnzipPanel = ButtonPanel("UnzipPanel", unZipBtn, "unZipBtn", ChildGlyph(G::Unzip),
                             "Extract selected items form Archive");
    CopyPanel = ButtonPanel("CopyPanel", copyBtn, "copyBtn", ChildGlyph(G::Copy), "Copy Selected items");
    MovePanel = ButtonPanel("MovePanel", MoveBtn, "MoveBtn", ChildGlyph(G::Move), "Move Selected Items");
    RenamePanel =
        ButtonPanel("RenamePanel", RenameBtn, "RenameBtn", ChildGlyph(G::Rename), "Rename Selected Items");
    DelPanel = ButtonPanel("DelPanel", DelBtn, "DelBtn", ChildGlyph(G::Delete), "Delete Selected Items");
    EditPanel = ButtonPanel("EditPanel", EditBtn, "EditBtn", ChildGlyph(G::Edit), "Edit selected text file");
    DirPanel = ButtonPanel("DirPanel", mkDirBtn, "mkDirBtn", ChildGlyph(G::NewDir), "Create a new Directory");
    barsLayout->addWidget(Panel1);

    Panel2 = new QWidget(bars);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    p2->setSpacing(0);
    NormViewBtn = MakeButton(Panel2, "NormViewBtn", ChildGlyph(G::NormalView),
                             "Change file list from tree view to normal view");
    ViewBtn = MakeButton(Panel2, "ViewBtn", ChildGlyph(G::EnhancedView),
                         "Switch between normal and enhanced views");
    TreeViewBtn = MakeButton(Panel2, "TreeViewBtn", ChildGlyph(G::TreeView),
                             "Change file list from normal view to tree view");
    SelectAllBtn = MakeButton(Panel2, "SelectAllBtn", ChildGlyph(G::SelectAll), "Select all ");
    rootBtn = MakeButton(Panel2, "rootBtn", ChildGlyph(G::Root), "Change view to Root Directory of drive");
    ParentBtn = MakeButton(Panel2, "ParentBtn", ChildGlyph(G::Parent), "Change view to parent directory");
    for (QWidget* w : {static_cast<QWidget*>(NormViewBtn), static_cast<QWidget*>(ViewBtn),
                       static_cast<QWidget*>(TreeViewBtn), static_cast<QWidget*>(SelectAllBtn),
                       static_cast<QWidget*>(rootBtn), static_cast<QWidget*>(ParentBtn)})
        p2->addWidget(w);
    // The list starts in normal view. TreeViewBtn and NormViewBtn trade visibility whenever the
    // view changes, so only one of them shows.
    NormViewBtn->hide();
    FileMaskBox = new QComboBox(Panel2);
    FileMaskBox->setObjectName(QStringLiteral("FileMaskBox"));
    FileMaskBox->setEditable(true);
    FileMaskBox->addItems({"*.*", "*.exe *.bat *.lnk *.pif", "*.txt *.doc", "*.bmp"});
    FileMaskBox->setEditText(QStringLiteral("*.*"));
    // Narrow windows (tiled) shrink the box rather than cut it off.
    FileMaskBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FileMaskBox->setMinimumContentsLength(5);
    // Typed masks are applied but not added to the drop-down presets.
    FileMaskBox->setInsertPolicy(QComboBox::NoInsert);
    p2->addSpacing(4);
    p2->addWidget(FileMaskBox, 1);
    barsLayout->addWidget(Panel2, 1);
    top->addWidget(bars);

    MainPanel = new QWidget(this);
    auto* mainLayout = new QHBoxLayout(MainPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    FileListPanel = new QWidget(MainPanel);
    auto* listLayout = new QVBoxLayout(FileListPanel);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    HeaderPanel = new QWidget(FileListPanel);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(20);
    // Header1 has the disk columns and Header the archive columns. Header and the whole
    // HeaderPanel start hidden.
    Header1 = MakeListHeader(HeaderPanel, "Header1", {"Name", "Size", "Date", "Time", "Attr", ""});
    Header = MakeListHeader(HeaderPanel, "Header",
                            {"Name", "Comp Size", "Orig Size", "Comp %", "Date", "Time", "Attr", ""});
    Header->hide();
    HeaderPanel->hide();
    // The header panel's events pass through this window's event filter, as do the splitter's and
    // the list viewport's.
    HeaderPanel->installEventFilter(this);
    listLayout->addWidget(HeaderPanel);
    TreeFileList1 = new TTreeFileList(FileListPanel);
    TreeFileList1->setObjectName(QStringLiteral("TreeFileList1"));
    TreeFileList1->SetMultiSelect(true);
    TreeFileList1->SetShowSystemFiles(true);
    TreeFileList1->SetTextCase(tcNone);
    TreeFileList1->SetFileDetails({fdName});
    TreeFileList1->SetZipDetails({zdName});
    TreeFileList1->SetSearchMode(smNormal);
    listLayout->addWidget(TreeFileList1, 1);
    mainLayout->addWidget(FileListPanel, 1);
    SplitterPanel = new QWidget(MainPanel);
    SplitterPanel->setObjectName(QStringLiteral("SplitterPanel"));
    // A 4-pixel strip with a resize cursor stands between the list and the preview pane, hidden
    // until the pane shows.
    SplitterPanel->setFixedWidth(4);
    SplitterPanel->setCursor(Qt::SplitHCursor);
    SplitterPanel->installEventFilter(this);
    SplitterPanel->hide();
    mainLayout->addWidget(SplitterPanel);
    ViewerPanel = new QWidget(MainPanel);
    ViewerPanel->setObjectName(QStringLiteral("ViewerPanel"));
    // The pane's content comes from the preview service (the main window's PreviewFile).
    auto* viewerLayout = new QVBoxLayout(ViewerPanel);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    ViewerPanel->hide();
    mainLayout->addWidget(ViewerPanel, 1);
    top->addWidget(MainPanel, 1);

    Panel5 = new QWidget(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    auto* statusLayout = new QHBoxLayout(Panel5);
    statusLayout->setContentsMargins(0, 1, 2, 1);
    StatusLabel = new QLabel(Panel5);
    StatusLabel->setFrameShape(QFrame::StyledPanel);
    StatusLabel->setFrameShadow(QFrame::Sunken);
    statusLayout->addWidget(StatusLabel, 1);
    SpeedButton1 = MakeButton(Panel5, "SpeedButton1", ChildGlyph(G::Help), "Help");
    SpeedButton1->setFixedSize(22, 20);
    SpeedButton1->setIconSize(QSize(16, 16));
    statusLayout->addWidget(SpeedButton1);
    top->addWidget(Panel5);

    // Wiring: every handler runs guarded, so no exception reaches the event loop.
    auto guard = [this](void (TChildForm::*handler)()) {
        // The inner lambda copies handler by value, because guard returns before the slot ever
        // runs. Each click then runs the handler inside GuardHandler.
        return [this, handler] { GuardHandler([&] { (this->*handler)(); }); };
    };
    connect(InfoBtn, &QToolButton::clicked, this, guard(&TChildForm::InfoBtnClick));
    connect(ZipBtn, &QToolButton::clicked, this, guard(&TChildForm::ZipBtnClick));
    connect(unZipBtn, &QToolButton::clicked, this, guard(&TChildForm::unZipBtnClick));
    connect(copyBtn, &QToolButton::clicked, this, guard(&TChildForm::copyBtnClick));
    connect(MoveBtn, &QToolButton::clicked, this, guard(&TChildForm::MoveBtnClick));
    connect(RenameBtn, &QToolButton::clicked, this, guard(&TChildForm::RenameBtnClick));
    connect(DelBtn, &QToolButton::clicked, this, guard(&TChildForm::DelBtnClick));
    connect(EditBtn, &QToolButton::clicked, this, guard(&TChildForm::EditBtnClick));
    connect(mkDirBtn, &QToolButton::clicked, this, guard(&TChildForm::mkDirBtnClick));
    connect(NormViewBtn, &QToolButton::clicked, this, guard(&TChildForm::NormViewBtnClick));
    connect(ViewBtn, &QToolButton::clicked, this, guard(&TChildForm::ViewBtnClick));
    connect(TreeViewBtn, &QToolButton::clicked, this, guard(&TChildForm::TreeViewBtnClick));
    connect(SelectAllBtn, &QToolButton::clicked, this, guard(&TChildForm::SelectAllBtnClick));
    connect(rootBtn, &QToolButton::clicked, this, guard(&TChildForm::rootBtnClick));
    connect(ParentBtn, &QToolButton::clicked, this, guard(&TChildForm::ParentBtnClick));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(&TChildForm::SpeedButton1Click));
    // Leaving the edit line and picking a preset both apply the mask, through the same handler.
    connect(FileMaskBox->lineEdit(), &QLineEdit::editingFinished, this,
            guard(&TChildForm::FileeditMaskBoxExit));
    connect(FileMaskBox, &QComboBox::activated, this, guard(&TChildForm::FileeditMaskBoxExit));
    connect(TreeFileList1, &TTreeFileList::DblClick, this, guard(&TChildForm::TreeFileList1DblClick));
    connect(TreeFileList1, &TTreeFileList::MouseUp, this,
            [this](Qt::MouseButton b, QPoint at) { GuardHandler([&] { TreeFileList1MouseUp(b, at); }); });
    connect(Header1, &QHeaderView::sectionResized, this,
            [this](int s, int o, int n) { GuardHandler([&] { Header1Sized(s, o, n); }); });
    connect(Header, &QHeaderView::sectionResized, this,
            [this](int s, int o, int n) { GuardHandler([&] { HeaderSized(s, o, n); }); });
    // The list's change callback is a plain member, not a signal, so the destructor clears it by
    // hand.
    TreeFileList1->OnChange = [this](TFileListModel&) { GuardHandler([&] { TreeFileList1Change(); }); };
    // Open chosen in the shell context menu is routed to ShellOpen, which opens the menu's entry
    // as a double click would.
    TreeFileList1->OnShellOpen = [this](const std::string&) { ShellOpen(); };
    // These eight action buttons also take drops, through their Drag handlers.
    for (TQXSpeedButton* b : {DelBtn, EditBtn, RenameBtn, MoveBtn, copyBtn, ZipBtn, InfoBtn, unZipBtn})
        WireButtonDrops(b);
    TreeFileList1->viewport()->installEventFilter(this);
    // Mouse tracking lets the viewport filter see moves without a button held.
    TreeFileList1->viewport()->setMouseTracking(true);
    TreeFileList1->viewport()->setAcceptDrops(true);
}

// ---------------------------------------------------------------- settings

void TChildForm::LoadDefaults() {
    try {
        std::string value;
        Plat::TRegKey key;
        // When the key cannot be opened, value stays empty and every width comes from the
        // fallbacks.
        if (Plat::RegRoot(Plat::hkCurrentUser).OpenKey("Software\\Galdermoor\\ChildWin", key) ==
            Plat::kErrSuccess)
            key.QueryValue("Sections", value);
        std::array<int, 5> widths = ParseHeaderSections(value);
        // The blocker keeps these resizes by the program from reaching HeaderSized, which would
        // copy them into the list.
        const QSignalBlocker quiet(Header);
        for (int i = 0; i < 5; ++i)
            Header->resizeSection(i, widths[static_cast<size_t>(i)]);
    } catch (...) {
        // Any failure is reported here rather than left to escape from the constructor.
        ShowErrorReport(std::current_exception());
    }
}

void TChildForm::ApplyFileDetails(TTreeFileDetails details) {
    TreeFileList1->SetFileDetails(details);
    // The host's TempTree, when there is one, gets the same details, so both lists show the same
    // columns.
    if (TTreeFileList* t = FileWindowHost().TempTree) t->SetFileDetails(details);
    // Sized by the program, not the user: the columns keep their widths (a hidden column has 0).
    const QSignalBlocker quiet(Header1);
    // Example: with only Name and Size chosen, those two sections take the list's widths, and
    // Date, Time and Attr get 0.
    for (int c = fdName; c <= fdAttr; ++c)
        Header1->resizeSection(
            c, details.Has(static_cast<TTreeFileDetailItems>(c)) ? TreeFileList1->FileColumnWidth(c) : 0);
    // The header shows only when some column beyond the name is chosen.
    HeaderPanel->setVisible(!(details == TTreeFileDetails{fdName}));
}

bool TChildForm::PreviewVisible() const {
    // Visibility is asked relative to this window, so the answer holds even while the window
    // itself is hidden.
    return ViewerPanel->isVisibleTo(const_cast<TChildForm*>(this));
}

// ---------------------------------------------------------------- watcher

void TChildForm::WatchDirectoryForChanges() {
    watch_->WatchDirectoryForChanges();
}

void TChildForm::ThreadDone() {
    watch_->ThreadDone();
}

void TChildForm::Reread() {
    // Re-reads in whichever view is active. TOwnChange calls it once an own change has ended.
    TreeFileList1->TreeView() ? TreeFileList1->RebuildTree() : TreeFileList1->ReloadList();
}

// ---------------------------------------------------------------- buttons and status

void TChildForm::UpdateButtons() {
    // Hidden and system files follow AllowHidden at every update, so a policy change takes effect
    // at the next one.
    TreeFileList1->SetShowSystemFiles(FileWindowHost().Policy.AllowHidden);
    const TChildButtonStates s = ChildButtonStates(*TreeFileList1);
    TreeViewBtn->setEnabled(s.TreeView);
    mkDirBtn->setEnabled(s.mkDir);
    ViewBtn->setEnabled(s.View);
    rootBtn->setEnabled(s.root);
    ParentBtn->setEnabled(s.Parent);
    ZipBtn->setEnabled(s.Zip);
    unZipBtn->setEnabled(s.unZip);
    EditBtn->setEnabled(s.Edit);
    copyBtn->setEnabled(s.copy);
    MoveBtn->setEnabled(s.Move);
    DelBtn->setEnabled(s.Del);
    RenameBtn->setEnabled(s.Rename);
    InfoBtn->setEnabled(s.Info);
    UpdateStatus();
}

void TChildForm::UpdateStatus() {
    StatusLabel->setText(QString::fromStdString(ChildStatusText(*TreeFileList1)));
}

// Every change of the list refreshes the buttons. On disk, a current non-file entry puts the
// directory in the title, and a current file is shown in the preview when the pane is open. An
// archive listing stops after the buttons.
void TChildForm::TreeFileList1Change() {
    UpdateButtons();
    TTreeFileList& l = *TreeFileList1;
    if (l.IsZipFile()) return;
    const int idx = l.ItemIndex();
    const char kind = idx >= 0 && idx < l.Count() ? RuleKind(l, idx) : 0;
    if (kind != 'F') {
        setWindowTitle(QString::fromStdString(l.Directory()));
    } else if (PreviewVisible()) {
        TItemInfo info;
        l.GetItemInfo(idx, info);
        FileWindowServices().PreviewFile(*this, info.Path);
    }
}

void TChildForm::TreeFileList1MouseUp(Qt::MouseButton button, QPoint at) {
    // A release of another button may have changed the selection, so only the status line is
    // refreshed.
    if (button != Qt::RightButton) {
        UpdateStatus();
        return;
    }
    TTreeFileList& l = *TreeFileList1;
    // The entries of an archive are no files on the disk: a shell menu would act on whatever file of
    // that name lies in the current folder.
    if (!FileWindowHost().Policy.AllowPopup || l.IsZipFile()) return;
    const int i = l.ItemAt(at);
    if (i < 0) return;
    TItemInfo info;
    l.GetItemInfo(i, info);
    // The menu is that of the folder an entry stands for: a drive's root, this drive's root ("\"),
    // the parent (".."); the entry's kind limits what the menu offers there.
    const std::string& dir = l.Directory();
    std::string path = info.Kind == 'B'   ? DriveRootOf(info.Path)
                       : info.Kind == 'C' ? DriveRootOf(dir)
                       : info.Kind == 'D' ? Plat::WinParent(dir)
                                          : info.Path;
    // menuEntry_ holds the row under the menu while ShellMenu runs, so ShellOpen can open it. The
    // TDone guard resets it to -1 on every return, an exception included.
    menuEntry_ = i;
    struct TDone {
        int& entry;
        ~TDone() { entry = -1; }
    } done{menuEntry_};
    l.ShellMenu(path, at.x(), at.y(), "", info.Kind);
}

void TChildForm::ShellOpen() {
    // Open of the context menu opens the entry as a double click does: a folder or drive in this
    // window, a file through the program's launch path.
    TTreeFileList& l = *TreeFileList1;
    // Outside a context menu menuEntry_ is -1, so nothing opens.
    if (menuEntry_ < 0 || menuEntry_ >= l.Count()) return;
    l.MakeCurrent(menuEntry_);
    TreeFileList1DblClick();
}

// ---------------------------------------------------------------- navigation

void TChildForm::Navigated() {
    // Every directory change ends here: title, buttons, then the watcher moved to the new
    // directory.
    setWindowTitle(QString::fromStdString(TreeFileList1->Directory()));
    UpdateButtons();
    WatchDirectoryForChanges();
}

void TChildForm::TreeFileList1DblClick() {
    TTreeFileList& l = *TreeFileList1;
    const int idx = l.ItemIndex();
    if (idx < 0 || idx >= l.Count() || l.IsZipFile()) return;
    // The preview is emptied before the entry opens.
    FileWindowServices().PreviewFile(*this, "");
    TItemInfo info;
    l.GetItemInfo(idx, info);
    if (info.Kind == 'F') {
        OpenListedFile(info.Path, info.Icon);
        return;
    }
    // Repaints pause while the list reloads. The TResume guard turns them back on on every return
    // path, including OpenEntry failing.
    l.setUpdatesEnabled(false);
    struct TResume {
        QWidget* w;
        ~TResume() { w->setUpdatesEnabled(true); }
    } resume{&l};
    // When OpenEntry fails, no title, button or watcher update follows.
    if (!l.OpenEntry(idx)) return;
    Navigated();
}

void TChildForm::rootBtnClick() {
    // The same "\\" and ".." that the root and parent entries stand for.
    TreeFileList1->SetDirectory("\\");
    Navigated();
}

void TChildForm::ParentBtnClick() {
    TreeFileList1->SetDirectory("..");
    Navigated();
}

void TChildForm::TreeViewBtnClick() {
    TTreeFileList& l = *TreeFileList1;
    // The old rows are cleared first, so none of them remain while the tree is built.
    l.Clear();
    l.SetTreeView(true);
    if (TTreeFileList* t = FileWindowHost().TempTree) t->SetTreeView(true);
    NormViewBtn->show();
    TreeViewBtn->hide();
    l.RebuildTree();
    UpdateButtons();
}

void TChildForm::NormViewBtnClick() {
    TTreeFileList& l = *TreeFileList1;
    l.Clear();
    // The tree depth is reset before the list leaves tree view.
    l.TreeLevel = 0;
    l.SetTreeView(false);
    if (TTreeFileList* t = FileWindowHost().TempTree) t->SetTreeView(false);
    l.ReloadList();
    TreeViewBtn->show();
    NormViewBtn->hide();
    UpdateButtons();
}

void TChildForm::SelectAllBtnClick() {
    TTreeFileList& l = *TreeFileList1;
    const int top = l.TopIndex();
    // Works as a toggle. With fewer than two selected, every file IsSelectAllFile accepts is
    // selected; otherwise every selection is cleared. Example: one file selected gives all files;
    // five selected give none. TopIndex is saved and restored so the list does not scroll.
    const bool selecting = l.SelCount() < 2;
    for (int i = 0; i < l.Count(); ++i)
        l.SetSelected(i, selecting && IsSelectAllFile(l, i));
    l.SetTopIndex(top);
    l.UserSelectionChanged();
    UpdateStatus();
    // The buttons follow what was done, as long as something is selected.
    const bool all = selecting && l.SelCount() > 0;
    ZipBtn->setEnabled(all && !l.IsZipFile());
    copyBtn->setEnabled(all);
    MoveBtn->setEnabled(all);
    RenameBtn->setEnabled(all);
    DelBtn->setEnabled(all);
    EditBtn->setEnabled(all && !l.IsZipFile());
    l.viewport()->update();
}

void TChildForm::FileeditMaskBoxExit() {
    // An empty box is every file: the box and the list never disagree about the mask.
    std::string mask = FileMaskBox->currentText().trimmed().toStdString();
    if (mask.empty()) {
        mask = "*.*";
        FileMaskBox->setEditText(QString::fromStdString(mask));
    }
    TreeFileList1->SetFileMask(mask);
    // An archive listing is read again by the host service, so the new mask applies to its
    // entries.
    if (TreeFileList1->IsZipFile()) FileWindowServices().ListArchive(*this);
    UpdateButtons();
}

void TChildForm::keyReleaseEvent(QKeyEvent* event) {
    GuardHandler([&] {
        // FormKeyUp. A Delete typed into the mask box edits its text; it deletes no files.
        const bool inMaskBox = FileMaskBox->isAncestorOf(QApplication::focusWidget());
        if (event->key() == Qt::Key_Delete && !inMaskBox) {
            // Only a visible, enabled Delete button is clicked, so the key obeys the same rules
            // and policy as the button.
            if (DelBtn->isEnabled() && DelBtn->isVisibleTo(this)) DelBtn->click();
        } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Return or Enter applies the mask box's text, wherever the focus is.
            FileeditMaskBoxExit();
        }
    });
    QWidget::keyReleaseEvent(event);
}

// ---------------------------------------------------------------- button operations

void TChildForm::copyBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowCopy)) return;
    TTreeFileList& l = *TreeFileList1;
    if (l.SelCount() < 1) return;
    TFileWindowServices& services = FileWindowServices();
    std::string dir;
    // Copy asks for a target with an empty start, while Move starts at the current directory.
    if (!services.RunDirectorySelector("Enter a directory to copy the selected files to", dir)) return;
    // A barred drive raises here, before anything is copied, and the guard around the handler
    // reports it.
    CheckDriveAllowed(dir, l);
    // From an archive, copying extracts the selection; the last argument is the move flag in both
    // calls.
    if (l.IsZipFile())
        services.ExtractSelection(*this, l, dir, false);
    else
        services.CopyOrMoveSelection(l, dir, false);
}

void TChildForm::MoveBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowMove)) return;
    TTreeFileList& l = *TreeFileList1;
    if (l.SelCount() < 1) return;
    TFileWindowServices& services = FileWindowServices();
    std::string dir = l.Directory();
    if (!services.RunDirectorySelector("Enter a directory to move the selected files to", dir)) return;
    CheckDriveAllowed(dir, l);
    if (l.IsZipFile())
        services.ExtractSelection(*this, l, dir, true);
    else
        services.CopyOrMoveSelection(l, dir, true);
}

void TChildForm::DelBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowDelete)) return;
    // Deleting from an archive goes to the archive service, which works on this window.
    if (TreeFileList1->IsZipFile()) return FileWindowServices().DeleteFromArchive(*this);
    FileWindowServices().DeleteSelection(*TreeFileList1, false);
}

void TChildForm::RenameBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowRename)) return;
    TTreeFileList& l = *TreeFileList1;
    if (l.ItemIndex() < 0) return;
    if (l.IsZipFile()) return FileWindowServices().RenameInArchive(*this);
    std::vector<TItemInfo> items;
    TItemInfo info;
    // The selection is copied first, because each rename changes the list that NextSelected walks.
    for (int cursor = 0; l.NextSelected(cursor, info);)
        items.push_back(info);
    if (items.empty()) return;
    // TOwnChange stops the watcher for the whole loop, then rereads and restarts it once at its
    // end.
    TOwnChange change(*this);
    for (const TItemInfo& item : items) {
        std::string name = item.Name;
        // A cancelled prompt or an unchanged name skips the item.
        if (!AskNewName(name) || name == item.Name) continue;
        // A new name is one name in the same folder, taken as typed or refused: separators,
        // wildcards, "..", and names too long for the disk are no names.
        const std::string target = Plat::WinJoin(Plat::WinParent(item.Path), name);
        try {
            CheckIO(Plat::NewNameError(name), name);
            CheckDriveAllowed(target, l);
            CheckWithinBars(target, l);
        } catch (...) {
            ShowErrorReport(std::current_exception());
            continue;
        }
        FileWindowServices().RunFileOperation(foRename, {item.Path}, target, false);
    }
}

void TChildForm::mkDirBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowNewDir)) return;
    const std::string dir = TreeFileList1->Directory();
    std::string path = dir;
    if (!AskNewDirectory(path)) return;
    // An answer without ":\\" is relative and joined to the current directory. "C:\\New" is taken
    // as it stands.
    if (path.find(":\\") == std::string::npos) path = JoinPath(dir, path);
    // Nothing on a barred drive is looked at, so its errors cannot tell what is there.
    CheckDriveAllowed(path, *TreeFileList1);
    CheckWithinBars(path, *TreeFileList1);
    Plat::WinError err = Plat::kErrSuccess;
    // ForceDirs reports through err, and CheckIO turns a failure into an exception naming the
    // path.
    ForceDirs(path, err);
    CheckIO(err, path);
}

void TChildForm::EditBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowEdit)) return;
    TTreeFileList& l = *TreeFileList1;
    TFileWindowServices& services = FileWindowServices();
    // The preview is emptied before the editors open.
    services.PreviewFile(*this, "");
    if (l.ItemIndex() < 0) return;
    TItemInfo info;
    for (int cursor = 0; l.NextSelected(cursor, info);)
        services.OpenEditor(info.Path);
}

void TChildForm::InfoBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowAttrib)) return;
    TTreeFileList& l = *TreeFileList1;
    const int idx = l.ItemIndex();
    if (l.IsZipFile() || idx < 0 || idx >= l.Count()) return;
    TItemInfo info;
    l.GetItemInfo(idx, info);
    // A drive entry shows the properties of its root, once. Any other entry shows properties for
    // each selected item.
    if (info.Kind == 'B') {
        l.ShellMenu(DriveRootOf(info.Path), 0, 0, "P&ROPERTIES", 'B');
        return;
    }
    for (int cursor = 0; l.NextSelected(cursor, info);)
        l.ShellMenu(info.Path, 0, 0, "P&ROPERTIES");
}

void TChildForm::ZipBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowArchive)) return;
    // Zip and unZip are both governed by AllowArchive, and the work is done by the host's
    // services.
    FileWindowServices().ZipSelection(*this);
}

void TChildForm::unZipBtnClick() {
    if (!PolicyAllows(&TAccessPolicy::AllowArchive)) return;
    FileWindowServices().UnzipSelection(*this);
}

void TChildForm::ViewBtnClick() {
    if (!PreviewVisible()) {
        // Showing the pane fixes the list to its last remembered width, at least 60 pixels: a
        // remembered 40 becomes 60.
        FileListPanel->setFixedWidth(std::max(listPaneWidth_, 60));
        SplitterPanel->show();
        ViewerPanel->show();
    } else {
        // Hiding the pane remembers the width, then lifts both limits that setFixedWidth set, so
        // the list fills the window again.
        listPaneWidth_ = FileListPanel->width();
        SplitterPanel->hide();
        ViewerPanel->hide();
        FileListPanel->setMinimumWidth(0);
        FileListPanel->setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void TChildForm::SpeedButton1Click() {
    // The help topic depends on whether an archive is being listed.
    ShowHelpTopic(TreeFileList1->IsZipFile() ? 206 : 207);
}

// ---------------------------------------------------------------- header

void TChildForm::Header1Sized(int section, int, int newWidth) {
    // Only the file columns are copied into the list, so the trailing empty section is ignored.
    // The width also goes to TempTree.
    if (section < fdName || section > fdAttr) return;
    TreeFileList1->SetFileColumnWidth(section, newWidth);
    if (TTreeFileList* t = FileWindowHost().TempTree) t->SetFileColumnWidth(section, newWidth);
    TreeFileList1->viewport()->update();
}

void TChildForm::HeaderSized(int section, int, int newWidth) {
    // The archive columns are handled the same way, through the zip widths of both lists.
    if (section < zdName || section > zdAttr) return;
    TreeFileList1->SetZipColumnWidth(section, newWidth);
    if (TTreeFileList* t = FileWindowHost().TempTree) t->SetZipColumnWidth(section, newWidth);
    TreeFileList1->viewport()->update();
}

void TChildForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
}

TChildForm::TOwnChange::TOwnChange(TChildForm& window) : window_(window) {
    // The watcher stops while the window makes its own change, so the change is not reported back
    // as an outside one.
    window_.watch_->Stop();
}

TChildForm::TOwnChange::~TOwnChange() {
    // Reread, then the buttons, then the watcher starts again on the directory as it now stands.
    window_.Reread();
    window_.UpdateButtons();
    window_.WatchDirectoryForChanges();
}

void TChildForm::closeEvent(QCloseEvent* event) {
    // FormClose: the preview lets go of what it shows; the frame frees the window.
    FileWindowServices().PreviewFile(*this, "");
    watch_->Stop();
    QWidget::closeEvent(event);
}
