// The file selector.
#include "Filesel.h"

#include "ErrorReport.h"
#include "FileOps.h"
#include "Guard.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "ModalResult.h"
#include "WinPath.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

using ConfigDetail::TSectionReader;
using ConfigDetail::TSectionWriter;

namespace {

// Section this dialog reads and writes its own settings in; it is also handed to TSelectorDialog
// together with 220 at construction.
constexpr const char* kFileSection = "Thistlebrook\\File Browser";
// Caps the scan at FileMask0 through FileMask1000, so at most 1001 stored filters follow the
// default entry in the combo box.
constexpr int kMaxStoredFilters = 1001;
// Column set used while "Show File Details" is checked; otherwise ShowDetailClick shows the name
// column only.
const TTreeFileDetails kAllDetails{fdName, fdSize, fdDate, fdTime, fdAttr};

// True only for a focus-out that was not caused by the window losing activation or by a popup
// opening, so switching to another application or dropping down the filter list does not commit a
// half-typed mask.
bool IsFocusLeaving(QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace

// Each stored value is split at its first "|": "Texts|*.TXT *.ASC" gives description "Texts" and
// patterns "*.TXT *.ASC", while a value without "|" gives an empty description and the whole value
// as patterns. With mask "*.DOC" the first entry is "Default (*.DOC)" with patterns "*.DOC". The
// scan stops at the first missing name, so a gap (FileMask0, FileMask2) hides every later one.
std::vector<TFileFilter> SelectorFilters(const std::string& mask, const TSectionReader& own) {
    std::vector<TFileFilter> filters{{"Default (" + mask + ")", mask}};
    for (int n = 0; n < kMaxStoredFilters; ++n) {
        const std::string name = "FileMask" + std::to_string(n);
        if (!own.Has(name)) break;
        auto [description, patterns] = SplitAtBar(own.String(name, {}));
        filters.push_back({description, patterns});
    }
    // Still only the default entry means nothing was stored; a stored list replaces the four
    // built-in filters entirely rather than adding to them.
    if (filters.size() == 1)
        filters.insert(filters.end(), {{"All Files", "*.*"},
                                       {"Programs", "*.EXE *.COM *.BAT *.PIF *.LNK"},
                                       {"Documents", "*.DOC *.TXT *.WRI"},
                                       {"INI Files", "*.INI"}});
    return filters;
}

// ---------------------------------------------------------------- construction

TFileSelectorDialog::TFileSelectorDialog(bool nameRequired, bool previewAllowed, bool multiSelect)
    : TSelectorDialog(kFileSection, 220), nameRequired_(nameRequired) {
    setObjectName(QStringLiteral("FileSelectorDialog"));
    setWindowTitle(QStringLiteral("File Selector"));
    setMinimumSize(526, 300);
    resize(580, 380);
    BuildControls();

    // Drives, system folders, folders and files are always listed; the "NEW" entry is added only
    // when an empty name may be returned.
    TTreeFileList& l = *TreeFileList1;
    TTreeListDetails details{ldDrives, ldSystemDirectories, ldDirectories, ldFiles};
    if (!nameRequired) details.Include(ldNewFile);
    l.SetListDetails(details);
    l.SetMultiSelect(multiSelect);
    l.SetHeader(Header);
    // The preview pane needs the text viewer, which this build does not have.
    static_cast<void>(previewAllowed);
    // Hidden whatever `previewAllowed` says; LoadSettings still sets its checked state and
    // SaveSettings writes it, so the stored "Preview" flag passes through unchanged.
    Preview->hide();
}

void TFileSelectorDialog::BuildControls() {
    HeaderPanel = new QWidget(this);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(20);
    // Six sections: fdName to fdAttr match the list's detail columns, and HeaderSized ignores any
    // other section, including the last, unnamed one.
    Header = MakeListHeader(HeaderPanel, "Header", {"Name", "Size", "Date", "Time", "Attr", ""});
    // Stays hidden until ShowDetailClick shows it for the all-details view.
    HeaderPanel->hide();

    FName = new QLineEdit(this);
    FName->setObjectName(QStringLiteral("FName"));
    auto* nameLabel = new QLabel(QStringLiteral("&File Name:"), this);
    nameLabel->setBuddy(FName);
    FilterList = new QComboBox(this);
    FilterList->setObjectName(QStringLiteral("FilterList"));
    // Editable so a mask can be typed; NoInsert keeps typed masks out of the entry list, and with
    // no completer typing is not completed from the entries' descriptions.
    FilterList->setEditable(true);
    FilterList->setInsertPolicy(QComboBox::NoInsert);
    FilterList->setCompleter(nullptr);
    FilterList->setMaxVisibleItems(5);
    // The combo's own line edit; its text, not the chosen entry's description, is the mask
    // FilterBoxExit applies.
    FilterBox = FilterList->lineEdit();
    FilterBox->setObjectName(QStringLiteral("FilterBox"));
    auto* typeLabel = new QLabel(QStringLiteral("File &Type:"), this);
    typeLabel->setBuddy(FilterList);
    ShowDetail = new QCheckBox(QStringLiteral("Show File &Details"), this);
    ShowDetail->setObjectName(QStringLiteral("ShowDetail"));
    Preview = new QCheckBox(QStringLiteral("Show &Preview"), this);
    Preview->setObjectName(QStringLiteral("Preview"));

    // Row 0 holds the location row, row 1 the header and list (columns 0 to 1) beside the buttons,
    // and rows 2 and 3 the name and type boxes with the two check boxes; only row 1 and column 1
    // stretch with the window.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->addWidget(LocationRow(), 0, 0, 1, 3);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(0);
    listColumn->addWidget(HeaderPanel);
    listColumn->addWidget(TreeFileList1, 1);
    grid->addLayout(listColumn, 1, 0, 1, 2);
    grid->addLayout(ButtonColumn(), 1, 2);
    grid->addWidget(nameLabel, 2, 0);
    grid->addWidget(FName, 2, 1);
    grid->addWidget(ShowDetail, 2, 2);
    grid->addWidget(typeLabel, 3, 0);
    grid->addWidget(FilterList, 3, 1);
    grid->addWidget(Preview, 3, 2);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);

    // All four are watched by eventFilter: the header panel for resizes, the combo for key
    // presses, mouse presses and focus-out, its line edit for focus-out, and the drop-down view
    // for being shown.
    for (QObject* o : {static_cast<QObject*>(HeaderPanel), static_cast<QObject*>(FilterList),
                       static_cast<QObject*>(FilterBox), static_cast<QObject*>(FilterList->view())})
        o->installEventFilter(this);

    // Turns a handler method into a slot that calls it through GuardHandler, so every connected
    // handler below runs the same way.
    auto guard = [this](void (TFileSelectorDialog::*handler)()) {
        return [this, handler] { GuardHandler([&] { (this->*handler)(); }); };
    };
    connect(OkButton, &QPushButton::clicked, this, guard(&TFileSelectorDialog::OkButtonClick));
    connect(TreeFileList1, &TTreeFileList::DblClick, this,
            guard(&TFileSelectorDialog::TreeFileList1DblClick));
    connect(ShowDetail, &QCheckBox::clicked, this, guard(&TFileSelectorDialog::ShowDetailClick));
    // The box always shows the patterns of the entry chosen, never its description.
    connect(FilterList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) FilterBox->setText(FilterList->itemData(index).toString());
    });
    // Fires only when the user picks an entry, unlike currentIndexChanged; FilterListChange then
    // decides whether the pick is applied at once.
    connect(FilterList, &QComboBox::activated, this,
            [this](int index) { GuardHandler([&] { FilterListChange(index); }); });
    // ShowDetailClick blocks this signal while it sizes the sections, so only widths the user
    // drags reach the list.
    connect(Header, &QHeaderView::sectionResized, this,
            [this](int s, int o, int n) { GuardHandler([&] { HeaderSized(s, o, n); }); });
    TreeFileList1->OnChange = [this](TFileListModel&) { GuardHandler([&] { TreeFileList1Change(); }); };
}

// ---------------------------------------------------------------- settings

void TFileSelectorDialog::Prepare(const std::string& dir, const std::string& mask,
                                  const std::string& hiddenExtensions, const TBarredDrives& barred,
                                  const std::string& fileName) {
    // Order matters: the caller's hidden extensions are assigned before LoadSettings, which
    // appends the product's "FileExtMask" to them; assigning after would drop those hidden types.
    TTreeFileList& l = *TreeFileList1;
    const std::string startMask = mask.empty() ? "*.*" : mask;
    SetDriveFlags(barred);
    l.FileExtMask = hiddenExtensions;
    LoadSettings(startMask);
    l.SetFileMask(startMask);
    // Set after LoadSettings has refilled the combo, so the box shows the starting mask itself
    // rather than whatever filling the combo left in it.
    FilterBox->setText(QString::fromStdString(startMask));
    // A given folder is upper-cased before the list starts there; an empty one is passed on as it
    // is.
    StartList(dir.empty() ? dir : Plat::UpperCase(dir));
    ShowLocation();
    FName->setText(QString::fromStdString(fileName));
    FName->setFocus();
}

void TFileSelectorDialog::LoadSettings(const std::string& mask) {
    // Any failure shows an error report and leaves the remaining settings unread; the dialog still
    // opens with the values set so far.
    try {
        TTreeFileList& l = *TreeFileList1;
        const TSectionReader own = ReadConfigSection(kFileSection);
        const TSectionReader product = ReadConfigSection("Thistlebrook");
        LoadCommonSettings(own);
        // Column c takes item c+1 of "DetailWidth", falling back to its current width;
        // SaveSettings writes the widths in the same fdName-to-fdAttr order.
        for (int c = fdName; c <= fdAttr; ++c)
            l.SetFileColumnWidth(c, own.ListInteger("DetailWidth", c + 1, l.FileColumnWidth(c)));
        l.GenericIcon = own.Flag("GenericIcon", false);
        ShowDetail->setChecked(own.Flag("ShowFileDetails", false));
        // setChecked emits no clicked signal, so the detail view and header are applied here
        // directly.
        ShowDetailClick();
        l.SetListOrder(own.Flag("InvertFileList", false) ? flInverted : flNormal);
        Preview->setChecked(own.Flag("Preview", false));
        // Any stored value other than "Horz" reads as "Vert".
        splitDir_ = own.String("SplitDir", "Vert") == "Horz" ? "Horz" : "Vert";
        splitPos_ = own.Integer("SplitPos", 250);
        // Clamped before the cast, so a stored 7 gives 3 and -2 gives 0, keeping the value in the
        // four text cases.
        l.SetTextCase(static_cast<TTreeTextCase>(std::clamp(own.Integer("TextCase", 1), 0, 3)));
        // Keeps currentIndexChanged from writing each new entry's patterns into FilterBox while
        // the combo is refilled; it stays in force to the end of the try block.
        const QSignalBlocker quiet(FilterList);
        FilterList->clear();
        for (const TFileFilter& f : SelectorFilters(mask, own))
            FilterList->addItem(QString::fromStdString(f.Description), QString::fromStdString(f.Patterns));
        LoadDriveAccess(product);
        // Files of the types the administrator hides stay hidden, whoever asks.
        l.FileExtMask += product.String("FileExtMask", {});
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

void TFileSelectorDialog::SaveSettings() {
    try {
        const TTreeFileList& l = *TreeFileList1;
        // Only these values are written by this method; the stored filters, "TextCase" and
        // "GenericIcon" are read in LoadSettings but not written here.
        const TSectionWriter own = WriteConfigSection(kFileSection);
        SaveCommonSettings(own);
        own.Flag("ShowFileDetails", ShowDetail->isChecked());
        own.Flag("InvertFileList", l.ListOrder() == flInverted);
        own.Flag("Preview", Preview->isChecked());
        own.String("SplitDir", splitDir_);
        own.Integer("SplitPos", splitPos_);
        std::vector<std::string> widths;
        for (int c = fdName; c <= fdAttr; ++c)
            widths.push_back(std::to_string(l.FileColumnWidth(c)));
        own.List("DetailWidth", widths);
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

// ---------------------------------------------------------------- events

void TFileSelectorDialog::TreeFileList1Change() {
    const TTreeFileList& l = *TreeFileList1;
    // On every change of the list, whether a move or a new selection, the location box is
    // refreshed first.
    ShowLocation();
    TItemInfo info;
    // A selected file's path goes into the name box unless the user is editing that box (focused
    // and modified), so typing is never overwritten by a list change.
    if (l.ItemIndex() >= 0 && l.GetItemInfo(l.ItemIndex(), info) && info.Kind == 'F' &&
        !(Focused(FName) && FName->isModified()))
        FName->setText(QString::fromStdString(info.Path));
}

void TFileSelectorDialog::TreeFileList1DblClick() {
    // Drives and folders open; a file is chosen with OK.
    OpenCurrentEntry();
}

bool TFileSelectorDialog::ApplyLocation(const std::string& text) {
    TTreeFileList& l = *TreeFileList1;
    // An empty folder part keeps the current folder, so "*.DOC" changes only the mask, while
    // "C:\TEMP\*.TXT" can change both.
    const TLocationParts parts = SplitLocation(text);
    const std::string folder = parts.Folder.empty() ? l.Directory() : parts.Folder;
    // A nonzero result means the list refused the place; the refusal names the folder, and the
    // list's folder and mask are left to SetDirAndMask.
    if (l.SetDirAndMask(parts.Mask, folder) != 0) {
        RefuseLocation("Invalid Location", folder);
        return false;
    }
    LocationBox->setModified(false);
    Moved();
    // Only when a mask was typed does the filter box take the list's mask, so a bare folder leaves
    // the box as it was.
    if (!parts.Mask.empty()) FilterBox->setText(QString::fromStdString(l.FileMask()));
    return true;
}

bool TFileSelectorDialog::LocationBoxExit() {
    const std::string text = LocationBox->text().trimmed().toStdString();
    // An empty box or the list's own folder (compared by Plat::SameName) is accepted without
    // moving, so leaving an unchanged box does not reload the list.
    if (text.empty() || Plat::SameName(text, TreeFileList1->Directory())) return true;
    return ApplyLocation(text);
}

// Shows the chosen entry's patterns, then applies them at once and returns focus to the list
// unless the pick came from keyboard stepping in the closed combo.
void TFileSelectorDialog::FilterListChange(int index) {
    if (index < 0) return;
    FilterBox->setText(FilterList->itemData(index).toString());
    // Stepping through the closed list with the keyboard only shows the patterns; they are taken
    // when the box is left or OK is pressed.
    if (keyboardFilter_) return;
    FilterBoxExit();
    TreeFileList1->setFocus();
}

bool TFileSelectorDialog::FilterBoxExit() {
    TTreeFileList& l = *TreeFileList1;
    const std::string text = FilterBox->text().trimmed().toStdString();
    // An empty or unchanged mask is accepted without reloading the list.
    if (text.empty() || text == l.FileMask()) return true;
    // A mask with a folder in front is a location: the list goes only where it may.
    if (text.find_first_of("\\/:") != std::string::npos) return ApplyLocation(text);
    // A plain mask changes only the files shown; the folder stays.
    l.SetFileMask(text);
    return true;
}

void TFileSelectorDialog::ShowDetailClick() {
    TTreeFileList& l = *TreeFileList1;
    // Checked shows every detail column with its header; unchecked shows names only and hides the
    // header panel.
    const bool all = ShowDetail->isChecked();
    l.SetFileDetails(all ? kAllDetails : TTreeFileDetails{fdName});
    // Sized by the program, not the user: the list keeps its widths.
    const QSignalBlocker quiet(Header);
    for (int c = fdName; c <= fdAttr; ++c)
        Header->resizeSection(c, l.FileColumnWidth(c));
    HeaderPanel->setVisible(all);
    // Handed to the list again after its visibility changed.
    l.SetHeader(Header);
}

void TFileSelectorDialog::HeaderSized(int section, int, int newWidth) {
    // Sections outside fdName to fdAttr, such as the last, unnamed one, have no list column and
    // are ignored.
    if (section < fdName || section > fdAttr) return;
    TreeFileList1->SetFileColumnWidth(section, newWidth);
    // Repaints the rows at once with the new column width.
    TreeFileList1->viewport()->update();
}

bool TFileSelectorDialog::TakeName(const std::string& name) {
    TTreeFileList& l = *TreeFileList1;
    // A name with wildcards asks for another mask (and perhaps another folder), not for a file.
    if (HasWildcards(name)) {
        if (ApplyLocation(name)) FName->clear();
        return false;
    }
    // The process's current folder is set to the list's folder so a relative name resolves there:
    // folder "C:\DATA" and name "X.TXT" give "C:\DATA\X.TXT", whose parent is "C:\DATA". This
    // change outlives the dialog.
    if (!l.Directory().empty()) Plat::SetCurrentDirectory(l.Directory());
    const std::string full = Plat::FullWinPath(name);
    const std::string folder = ParentPath(full);
    // The parent of the full path is checked, so a name like "..\OTHER\X.TXT" cannot lead out of
    // the places the list allows.
    if (!l.DirectoryAllowed(folder)) {
        ShowAlert("Invalid Location", InvalidLocationText(folder));
        FName->setFocus();
        return false;
    }
    chosen_ = full;
    return true;
}

void TFileSelectorDialog::OkButtonClick() {
    // OK acts on whichever control has focus: the list opens its entry, the location box is
    // applied, the filter box is committed; only otherwise is the typed name taken.
    if (Focused(TreeFileList1)) return TreeFileList1DblClick();
    if (Focused(LocationBox)) return LeaveLocationBox();
    if (Focused(FilterList)) {
        if (FilterBoxExit()) TreeFileList1->setFocus();
        return;
    }
    const std::string name = FName->text().trimmed().toStdString();
    // A name ends the dialog only when TakeName accepts it; with wildcards it changes the mask
    // instead.
    if (!name.empty()) {
        if (TakeName(name)) done(mrOk);
    } else if (nameRequired_) {
        Beep();
    } else {
        chosen_.clear();
        done(mrOk);
    }
}

std::vector<TItemInfo> TFileSelectorDialog::SelectedFiles() const {
    std::vector<TItemInfo> files;
    TItemInfo info;
    // NextSelected advances `cursor` through the selection; only file entries ('F') are kept, so
    // selected drives and folders are skipped.
    for (int cursor = 0; TreeFileList1->NextSelected(cursor, info);)
        if (info.Kind == 'F') files.push_back(info);
    return files;
}

bool TFileSelectorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HeaderPanel && event->type() == QEvent::Resize) {
        // The header is handed to the list again whenever its panel changes size.
        TreeFileList1->SetHeader(Header);
    } else if (watched == FilterList && event->type() == QEvent::KeyPress) {
        keyboardFilter_ = true;
    } else if (watched == FilterList->view() && event->type() == QEvent::Show) {
        keyboardFilter_ = false;
    } else if ((watched == FilterList || watched == FilterBox) && IsFocusLeaving(event)) {
        // The mask is committed only when focus goes outside the combo; moving between the combo,
        // its line edit and its drop-down does not count as leaving.
        QWidget* next = QApplication::focusWidget();
        if (!next || !(next == FilterList || FilterList->isAncestorOf(next)))
            GuardHandler([&] { static_cast<void>(FilterBoxExit()); });
    } else if (watched == FilterList && event->type() == QEvent::MouseButtonPress) {
        keyboardFilter_ = false;
    }
    // Every event is passed on to the base class; this filter never swallows one.
    return TSelectorDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- running it

namespace {

bool RunFileSelectorDialog(const std::string& caption, std::string& dir, std::string& mask,
                           const std::string& hiddenExtensions, const TBarredDrives& barred,
                           bool nameRequired, bool previewAllowed, std::string& fileName,
                           std::vector<TItemInfo>* selected) {
    try {
        // Several files may be selected only when the caller asked for the selection back.
        TFileSelectorDialog dialog(nameRequired, previewAllowed, selected != nullptr);
        dialog.setWindowTitle(QString::fromStdString(caption));
        dialog.Prepare(dir, mask, hiddenExtensions, barred, fileName);
        const bool chosen = ExecModal(dialog) == mrOk;
        // The chosen name and the selection are copied out only on OK; on cancel `fileName` keeps
        // the caller's proposed name.
        if (chosen) {
            fileName = dialog.ChosenName();
            if (selected) *selected = dialog.SelectedFiles();
        }
        // Folder, mask and settings are written back whatever the result, so the next call starts
        // where this one left off.
        dir = dialog.TreeFileList1->Directory();
        mask = dialog.TreeFileList1->FileMask();
        dialog.SaveSettings();
        // True only on OK with a name, or with an empty name where none is required.
        return chosen && (!fileName.empty() || !nameRequired);
    } catch (...) {
        // A failure shows the error report and counts as cancelled; `dir` and `mask` stay
        // untouched if it happened before they were written back.
        ShowErrorReport(std::current_exception());
        return false;
    }
}

} // namespace

bool RunFileSelector(const std::string& caption, std::string& dir, std::string& mask,
                     const std::string& hiddenExtensions, const TBarredDrives& barred, bool nameRequired,
                     bool previewAllowed, std::string& fileName) {
    // Single selection: no selection list is passed, so the list is not multi-select.
    return RunFileSelectorDialog(caption, dir, mask, hiddenExtensions, barred, nameRequired, previewAllowed,
                                 fileName, nullptr);
}

bool RunFileSelector(const std::string& caption, std::string& dir, std::string& mask,
                     const std::string& hiddenExtensions, const TBarredDrives& barred, bool nameRequired,
                     bool previewAllowed, std::string& fileName, std::vector<TItemInfo>& selected) {
    // Passing `selected` makes the list multi-select; it is filled only when the user confirms
    // with OK.
    return RunFileSelectorDialog(caption, dir, mask, hiddenExtensions, barred, nameRequired, previewAllowed,
                                 fileName, &selected);
}
