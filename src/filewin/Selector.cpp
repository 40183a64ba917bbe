// The part the directory and file selectors share.
#include "Selector.h"

#include "ChildGlyphs.h"
#include "ChildServices.h"
#include "Drives.h"
#include "FileOps.h"
#include "Glyphs.h"
#include "Guard.h"
#include "Help.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "ModalResult.h"
#include "WinPath.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using ConfigDetail::TSectionReader;
using ConfigDetail::TSectionWriter;

// The path and the two halves of the sentence are joined with a carriage return before each half.
std::string InvalidLocationText(const std::string& path) {
    return path + "\r" + "is not a valid location! A location must" + "\r" +
           "point to an existing DOS directory.";
}

std::string SelectorStartFolder(const TFileListModel& list, std::string dir) {
    // An empty `dir` means the process's current folder, which Moved keeps in step with the list.
    if (dir.empty()) dir = Plat::GetCurrentDirectory();
    if (list.DirectoryAllowed(dir)) return dir;
    // A letter the platform does not know (type 1) or cannot tell (type 0) is no place to start.
    for (char d = 'C'; d <= 'Z'; ++d) {
        // Example: d = 'D' gives the root "D:\" and DriveAllowed index 3; A: and B: are never
        // tried.
        const std::string root = std::string(1, d) + ":\\";
        if (list.DriveAllowed[static_cast<size_t>(d - 'A')] && Plat::GetDriveType(root) > Plat::dtNoRootDir &&
            list.DirectoryAllowed(root))
            return root;
    }
    return {};
}

TLocationParts SplitLocation(const std::string& typed) {
    // "/" separates as "\" does: the mask taken never holds a folder of its own.
    const std::string text = Plat::NormalizeSeparators(typed);
    // Example: "C:\TEMP" has no "*" or "?" and comes back whole as the folder, with an empty mask.
    if (!HasWildcards(text)) return {text, {}};
    const size_t cut = text.find_last_of("\\:");
    // A bare mask such as "*.TXT" has no separator, so the folder part is empty.
    if (cut == std::string::npos) return {{}, text};
    // The cut also falls after a drive colon: "C:*.TXT" gives the mask "*.TXT".
    return {ParentPath(text), text.substr(cut + 1)};
}

// ---------------------------------------------------------------- construction

TSelectorDialog::TSelectorDialog(const char* section, int helpTopic)
    : section_(section), helpTopic_(helpTopic) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    locationRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(locationRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    LocationLabel = new QLabel(QStringLiteral("&Location:"), locationRow_);
    LocationBox = new QLineEdit(locationRow_);
    LocationBox->setObjectName(QStringLiteral("LocationBox"));
    LocationLabel->setBuddy(LocationBox);
    // Lets eventFilter see the box's FocusOut, which is where a typed location is taken.
    LocationBox->installEventFilter(this);
    // Builds one flat icon button of fixed size; ShowViewButtons shows only one of the pair at a
    // time.
    auto viewButton = [this](const char* name, TChildGlyph glyph, const char* hint) {
        auto* b = new QToolButton(locationRow_);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(ChildGlyph(glyph));
        b->setIconSize(QSize(20, 20));
        b->setAutoRaise(true);
        b->setToolTip(QString::fromLatin1(hint));
        b->setFixedSize(28, 26);
        return b;
    };
    TreeViewBtn =
        viewButton("TreeViewBtn", TChildGlyph::TreeView, "Change file list from normal view to tree view");
    NormViewBtn =
        viewButton("NormViewBtn", TChildGlyph::NormalView, "Change file list from tree view to normal view");
    row->addWidget(LocationLabel);
    row->addWidget(LocationBox, 1);
    row->addWidget(TreeViewBtn);
    row->addWidget(NormViewBtn);

    TreeFileList1 = new TTreeFileList(this);
    TreeFileList1->setObjectName(QStringLiteral("TreeFileList1"));
    // Made only after the list exists, since the watcher is handed the list.
    watch_ = std::make_unique<TDirectoryWatch>(TreeFileList1, TreeFileList1);

    OkButton = new QPushButton(GlyphOk(), QStringLiteral("OK"), this);
    CancelButton = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    // With autoDefault off on all three, moving the focus never takes the default role from OK, so
    // Return presses OK.
    for (QPushButton* b : {OkButton, CancelButton, HelpButton}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(88);
    }
    OkButton->setDefault(true);

    // Wraps a member handler so that it runs inside GuardHandler; the view buttons and Help go
    // through it, while Cancel calls done directly.
    auto guard = [this](void (TSelectorDialog::*handler)()) {
        return [this, handler] { GuardHandler([&] { (this->*handler)(); }); };
    };
    connect(TreeViewBtn, &QToolButton::clicked, this, guard(&TSelectorDialog::TreeViewBtnClick));
    connect(NormViewBtn, &QToolButton::clicked, this, guard(&TSelectorDialog::NormViewBtnClick));
    connect(HelpButton, &QPushButton::clicked, this, guard(&TSelectorDialog::HelpButtonClick));
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TSelectorDialog::~TSelectorDialog() {
    // The watcher is told to stop before the list goes.
    watch_.reset();
}

// ---------------------------------------------------------------- settings

void TSelectorDialog::SetDriveFlags(const TBarredDrives& barred) {
    // Index 0 is A: and 25 is Z:; a drive is allowed exactly when the caller does not bar it.
    for (size_t i = 0; i < 26; ++i)
        TreeFileList1->DriveAllowed[i] = !barred[i];
}

void TSelectorDialog::LoadDriveAccess(const TSectionReader& product) {
    // Every flag is overwritten, so what SetDriveFlags set is replaced; a missing key counts as
    // allowed. Example: "Drive2" is C:.
    for (size_t i = 0; i < 26; ++i)
        TreeFileList1->DriveAllowed[i] = product.Flag("Drive" + std::to_string(i), true);
}

void TSelectorDialog::LoadCommonSettings(const TSectionReader& own) {
    TTreeFileList& l = *TreeFileList1;
    // The tree view stays off unless the section turns it on.
    l.SetTreeView(own.Flag("SelTreeView", false));
    // Hidden and system entries only while the administrator lets the user see them.
    l.SetShowSystemFiles(own.Flag("ShowSystemFiles", false) && FileWindowHost().Policy.AllowHidden);
    QFont font = l.font();
    const std::string family = own.String("FontName", font.family().toStdString());
    // An empty stored family keeps the list's current family.
    if (!family.empty()) font.setFamily(QString::fromStdString(family));
    const int size = own.Integer("FontSize", font.pointSize());
    // Only sizes from 1 to 199 points are taken, and anything else keeps the current size; setFont
    // then makes the list measure its rows again in changeEvent.
    if (size > 0 && size < 200) font.setPointSize(size);
    l.setFont(font);

    // A position from another screen layout is brought back onto the screen, and never below the
    // smallest size.
    QRect r(x(), y(), width(), height());
    // The four "WindowPos" items are left, top, width and height, in the order SaveCommonSettings
    // writes them; a missing item keeps the current value.
    r.setLeft(own.ListInteger("WindowPos", 1, r.left()));
    r.moveTop(own.ListInteger("WindowPos", 2, r.top()));
    r.setWidth(std::max(own.ListInteger("WindowPos", 3, r.width()), minimumWidth()));
    r.setHeight(std::max(own.ListInteger("WindowPos", 4, r.height()), minimumHeight()));
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // Example: on an available area 1280 pixels wide with a minimum width of 400, a stored
        // width of 2000 becomes 1280 and a width of 300 has already become 400.
        r.setWidth(std::min(r.width(), std::max(avail.width(), minimumWidth())));
        r.setHeight(std::min(r.height(), std::max(avail.height(), minimumHeight())));
        // A top-left corner outside the available area, or a rectangle that misses it entirely, is
        // centred on the screen instead.
        if (!avail.contains(r.topLeft()) || !avail.intersects(r)) r.moveCenter(avail.center());
    }
    resize(r.size());
    move(r.topLeft());
}

void TSelectorDialog::SaveCommonSettings(const TSectionWriter& own) const {
    // Position first, then size, matching the items 1 to 4 that LoadCommonSettings reads.
    own.List("WindowPos",
             {std::to_string(x()), std::to_string(y()), std::to_string(width()), std::to_string(height())});
    own.Flag("SelTreeView", TreeFileList1->TreeView());
}

// ---------------------------------------------------------------- the list

void TSelectorDialog::StartList(const std::string& dir) {
    TTreeFileList& l = *TreeFileList1;
    const std::string start = SelectorStartFolder(l, dir);
    // When no folder may be shown, the list stays where it is, but the view buttons and the
    // watcher are still set up.
    if (!start.empty()) {
        l.SetDirectory(start);
        // In the tree view the tree is built again for the new folder.
        if (l.TreeView()) l.RebuildTree();
    }
    ShowViewButtons();
    Moved();
}

QVBoxLayout* TSelectorDialog::ButtonColumn() {
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(HelpButton);
    buttons->addStretch();
    return buttons;
}

void TSelectorDialog::ShowViewButtons() {
    TreeViewBtn->setVisible(!TreeFileList1->TreeView());
    NormViewBtn->setVisible(TreeFileList1->TreeView());
}

void TSelectorDialog::Moved() {
    const std::string& dir = TreeFileList1->Directory();
    // An empty folder leaves the process's current folder alone; the watch is renewed either way.
    if (!dir.empty()) Plat::SetCurrentDirectory(dir);
    watch_->WatchDirectoryForChanges();
}

bool TSelectorDialog::OpenCurrentEntry() {
    TTreeFileList& l = *TreeFileList1;
    // Painting is held off while the entry opens, so the list shows only its state after the move.
    l.setUpdatesEnabled(false);
    const bool opened = l.OpenEntry(l.ItemIndex());
    l.setUpdatesEnabled(true);
    // Only a successful open counts as a move; otherwise the current folder and the watch stay as
    // they were.
    if (opened) Moved();
    return opened;
}

void TSelectorDialog::TreeViewBtnClick() {
    TTreeFileList& l = *TreeFileList1;
    // The rows are cleared before the view changes, and the tree is then built from the list's
    // folder.
    l.Clear();
    l.SetTreeView(true);
    l.RebuildTree();
    ShowViewButtons();
    l.setFocus();
}

void TSelectorDialog::NormViewBtnClick() {
    TTreeFileList& l = *TreeFileList1;
    l.Clear();
    // The tree depth goes back to 0 before the flat list is loaded again.
    l.TreeLevel = 0;
    l.SetTreeView(false);
    l.ReloadList();
    ShowViewButtons();
    l.setFocus();
}

void TSelectorDialog::HelpButtonClick() {
    ShowHelpTopic(helpTopic_);
}

void TSelectorDialog::ShowLocation() {
    // While the box holds the focus and the user has edited it, the typed text is kept; otherwise
    // the box shows the list's folder.
    if (!(Focused(LocationBox) && LocationBox->isModified()))
        LocationBox->setText(QString::fromStdString(TreeFileList1->Directory()));
}

void TSelectorDialog::RefuseLocation(const std::string& title, const std::string& path) {
    ShowAlert(title, InvalidLocationText(path));
    LocationBox->setFocus();
}

bool TSelectorDialog::Focused(const QWidget* w) const {
    const QWidget* f = focusWidget();
    // Also true when the focus is on a child of `w`; false when the dialog has no focus widget.
    return f && (f == w || w->isAncestorOf(f));
}

void TSelectorDialog::LeaveLocationBox() {
    // The flag stays set until after the list has taken the focus, so the box's FocusOut from that
    // move does not run LocationBoxExit a second time through eventFilter.
    inLocationExit_ = true;
    bool taken = false;
    GuardHandler([&] { taken = LocationBoxExit(); });
    // The list takes the focus only while the dialog is still shown.
    if (taken && isVisible()) TreeFileList1->setFocus();
    inLocationExit_ = false;
}

// The location box is left by the user when the focus moves to another control of the dialog; a
// window that merely loses the focus (to an alert, to another program) leaves it as it is.
bool TSelectorDialog::eventFilter(QObject* watched, QEvent* event) {
    // inLocationExit_ keeps a FocusOut that happens while an exit is already running from starting
    // another one.
    if (watched == LocationBox && event->type() == QEvent::FocusOut && !inLocationExit_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Window activation and popups leave the typed text alone; a Tab, a click on another
        // control or any other reason takes it.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            inLocationExit_ = true;
            // The result is dropped here, because on a refusal LocationBoxExit itself puts the
            // focus back into the box.
            GuardHandler([&] { static_cast<void>(LocationBoxExit()); });
            inLocationExit_ = false;
        }
    }
    // The event is passed on, so the box still handles its own FocusOut.
    return QDialog::eventFilter(watched, event);
}
