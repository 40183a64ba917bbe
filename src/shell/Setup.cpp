// The preferences dialog: showing the main window's settings, the handlers of its controls, the
// validation of "OK" and applying the settings (the pages themselves are built in SetupPages.cpp).
#include "Setup.h"

#include "AccessPolicy.h"
#include "ConfigSection.h"
#include "Drawers.h"
#include "Drives.h"
#include "EncryptPass.h"
#include "ErrorReport.h"
#include "FileOps.h"
#include "Guard.h"
#include "Help.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "ModalResult.h"
#include "Passdlg.h"
#include "PathAccess.h"
#include "Policy.h"
#include "QXButton.h"
#include "Registry.h"
#include "SetupColorGrid.h"
#include "Sound.h"
#include "Temp.h"
#include "TreeFILELIST.h"
#include "WinError.h"
#include "WinPath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// The system's temporary folder as a Windows path.
std::string SystemTempPath() {
    // This path is used both to fill TempDirBox when the system folder is chosen and to recognise
    // a stored TempDir as that folder.
    return Plat::GetTempPath();
}

// Selects the font named `name`; a font the system does not have shows as the one that stands in
// for it, so the box never looks empty.
void SelectFont(QComboBox* box, const std::string& name) {
    const QString family = QString::fromStdString(name);
    const Qt::MatchFlags exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
    // An exact, case-sensitive match is tried first. Otherwise QFontInfo gives the family Qt
    // actually resolves for the name. If neither is listed, the index is -1 and the box shows no
    // selection.
    int index = box->findText(family, exact);
    if (index < 0) index = box->findText(QFontInfo(QFont(family)).family(), exact);
    box->setCurrentIndex(index);
}

// A font size as the spin boxes show it (points; a pixel height or nonsense shows as the nearest).
int ShownFontSize(const QFont& font) {
    // A font sized in pixels reports a point size of -1 and shows as 8. The clamp to 6..50 matches
    // the spin boxes' range, so 72 shows as 50.
    return std::clamp(font.pointSize() > 0 ? font.pointSize() : 8, 6, 50);
}

QFont DrawerPreviewFont(QFont font, const std::string& name, int size) {
    font.setFamily(QString::fromStdString(name));
    // A size of 0 or less keeps the font's current size.
    if (size > 0) font.setPointSize(size);
    return font;
}

void SetListColor(TTreeFileList& list, QPalette::ColorRole role, const QColor& color) {
    QPalette pal = list.palette();
    // setColor without a colour group sets the role for every group, so the list looks the same
    // whether active or inactive.
    pal.setColor(role, color);
    list.setPalette(pal);
}

QColor ListColor(const TTreeFileList& list, QPalette::ColorRole role) {
    // This reads the Active group, which SetListColor has written along with the others.
    return list.palette().color(QPalette::Active, role);
}

// The tooltip of a control whose value the machine policy fixes.
constexpr const char* kFixedByMachine = "Set by the administrator for every user of this machine";

// Disables `control` with that tooltip when the machine policy fixes the value `name`; true then.
bool MarkFixed(QWidget* control, const std::string& name) {
    // A name that MachineFixedValue does not find in kProductSection leaves the control enabled
    // and untouched.
    if (!MachineFixedValue(kProductSection, name)) return false;
    control->setEnabled(false);
    control->setToolTip(QString::fromLatin1(kFixedByMachine));
    return true;
}

} // namespace

// ---------------------------------------------------------------- the hidden file types

std::vector<std::string> MaskEntries(const std::string& mask) {
    // Splits on '|' and drops empty pieces: ".TMP|.BAK|" gives ".TMP" and ".BAK", and "||" gives
    // nothing.
    std::vector<std::string> entries;
    size_t start = 0;
    while (start < mask.size()) {
        size_t bar = mask.find('|', start);
        if (bar == std::string::npos) bar = mask.size();
        if (bar > start) entries.push_back(mask.substr(start, bar - start));
        start = bar + 1;
    }
    return entries;
}

std::vector<std::string> KnownFileTypes(const std::string& mask) {
    // A std::set merges duplicates from the three sources and keeps the names sorted.
    std::set<std::string> types;
    const Plat::TRegKey classes = Plat::RegRoot(Plat::hkClassesRoot);
    std::string name;
    // At most 1000 subkeys of the classes root are read, stopping at the first enumeration error.
    // Only names that start with a point and have more after it count, upper-cased.
    for (size_t i = 0; i < 1000 && classes.EnumKey(i, name) == Plat::kErrSuccess; ++i)
        if (name.size() > 1 && name[0] == '.') types.insert(Plat::UpperCase(name));
    // The shared MIME database's simple suffixes ("txt", not "tar.gz": a list hides a file by its
    // last extension only).
    const QMimeDatabase mime;
    for (const QMimeType& type : mime.allMimeTypes())
        for (const QString& suffix : type.suffixes())
            if (!suffix.isEmpty() && !suffix.contains(QLatin1Char('.')) && !suffix.contains(QLatin1Char('|')))
                types.insert(Plat::UpperCase("." + suffix.toStdString()));
    // What is hidden already stays on offer, so that "OK" cannot drop it unseen.
    for (const std::string& entry : MaskEntries(mask))
        types.insert(Plat::UpperCase(entry));
    // The vector comes out sorted and without duplicates, as the set holds them.
    return {types.begin(), types.end()};
}

std::vector<std::string> SetupDriveNames() {
    std::vector<std::string> names;
    for (char d = 'A'; d <= 'Z'; ++d) {
        // Each letter's root is probed. Only drive types 2 through 6 are listed, written as "C:"
        // without a backslash, which is the form DriveIndex reads back.
        const int type = Plat::GetDriveType(std::string(1, d) + ":\\");
        if (type >= 2 && type <= 6) names.push_back(std::string(1, d) + ":");
    }
    return names;
}

// ---------------------------------------------------------------- building and showing

TSetupDialog::TSetupDialog(TMainForm& form, QWidget* parent) : QDialog(parent), form_(form) {
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(QStringLiteral("Preferences"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // The Build pages create the controls that ShowSettings and the handlers use, so they must run
    // first.
    PageControl->addTab(BuildAppearancePage(), QStringLiteral("Appearance"));
    PageControl->addTab(BuildPasswordPage(), QStringLiteral("Password Protection"));
    PageControl->addTab(BuildDirectoriesPage(), QStringLiteral("Directories/Encryption"));
    PageControl->addTab(BuildConfirmPage(), QStringLiteral("Confirm Actions"));
    PageControl->addTab(BuildLimitPage(), QStringLiteral("Limit Features"));
    auto* column = new QVBoxLayout(this);
    column->addWidget(PageControl, 1);
    // PasswordButtonRow sets OKBtn, CancelBtn and HelpBtn through its reference parameters.
    column->addLayout(PasswordButtonRow(this, OKBtn, CancelBtn, HelpBtn));
    OKBtn->setEnabled(true);

    // The controls are filled before any signal is connected. ShowMachineFixed runs afterwards so
    // its disabling and tooltips override what ShowSettings set.
    ShowSettings();
    ShowMachineFixed();

    // Wraps a member handler so it is skipped while `showing_` is set and otherwise runs under
    // GuardHandler.
    auto guarded = [this](void (TSetupDialog::*handler)()) {
        return [this, handler] {
            if (!showing_) GuardHandler([&] { (this->*handler)(); });
        };
    };
    connect(ElementList, &QComboBox::currentIndexChanged, this, guarded(&TSetupDialog::ElementListChange));
    ColorGrid->OnChange = guarded(&TSetupDialog::ColorGridChange);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, guarded(&TSetupDialog::FontChange));
    connect(SpinEdit2, &QSpinBox::valueChanged, this, guarded(&TSetupDialog::FontChange));
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, guarded(&TSetupDialog::CabFontChange));
    connect(SpinEdit3, &QSpinBox::valueChanged, this, guarded(&TSetupDialog::CabFontChange));
    connect(TextCaseBox, &QComboBox::currentIndexChanged, this, guarded(&TSetupDialog::TextCaseBoxChange));
    connect(TreeFileList1, &TTreeFileList::DblClick, this, guarded(&TSetupDialog::PreviewDblClick));
    // textEdited fires only for typing by the user, not for setText. So neither ShowPasswords nor
    // PasswordEdited's own setText re-enters the handler.
    for (QLineEdit* field : {PasswordEdit, FMPassEdit})
        connect(field, &QLineEdit::textEdited, this,
                [this, field] { GuardHandler([&] { PasswordEdited(field); }); });
    connect(UseDOSTemp, &QCheckBox::toggled, this, guarded(&TSetupDialog::UseDOSTempClick));
    connect(TempDirBrowse, &QPushButton::clicked, this, guarded(&TSetupDialog::TempDirBrowseClick));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, guarded(&TSetupDialog::ComboBox1Change));
    connect(DisableDriveBtn, &QCheckBox::clicked, this, guarded(&TSetupDialog::DisableDriveBtnClick));
    connect(OKBtn, &QPushButton::clicked, this, guarded(&TSetupDialog::OKBtnClick));
    // Cancel closes without calling Apply.
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(HelpBtn, &QPushButton::clicked, this, guarded(&TSetupDialog::HelpBtnClick));
}

QCheckBox* TSetupDialog::AllowBox(const std::string& flagName) const {
    // Names are compared ignoring case, and kAllowFlags[i] pairs with AllowBoxes[i]. The result is
    // null when no flag name matches.
    for (size_t i = 0; i < AllowBoxes.size(); ++i)
        if (Plat::UpperCase(kAllowFlags[i].name) == Plat::UpperCase(flagName)) return AllowBoxes[i];
    return nullptr;
}

void TSetupDialog::ShowSettings() {
    // `showing_` stays set for the whole fill, so the guarded handlers ignore the changes made
    // here.
    showing_ = true;
    const TMainSettings& s = form_.Settings;
    // 1. The encryption method: the one method this build has is shown; the index is kept as it is.
    ComboBox5->hide();
    ComboBox4->setCurrentIndex(0);
    ComboBox4->setEnabled(false);
    // 2., 3.
    const QStringList families = QFontDatabase::families();
    // Both font boxes list the same system families.
    ComboBox2->addItems(families);
    ComboBox3->addItems(families);
    SelectFont(ComboBox2, form_.TempTree->font().family().toStdString());
    SelectFont(ComboBox3, s.CabFontName);
    cabFontShown_ = ComboBox3->currentText();
    SpinEdit1->setValue(s.WipeNum);
    SpinEdit2->setValue(ShownFontSize(form_.TempTree->font()));
    // The stored size is clamped into the spin box's 6..50 range.
    SpinEdit3->setValue(std::clamp(s.CabFontSize, 6, 50));
    QXButton1->SetFont(DrawerPreviewFont(QXButton1->font(), s.CabFontName, s.CabFontSize));
    // 4.
    ShowAppearance();
    // 5.
    ShowHiddenTypes();
    // 6.
    TempDirBox->setText(QString::fromStdString(s.TempDir));
    // The box is checked only when a non-empty TempDir equals the system temporary path, ignoring
    // case.
    UseDOSTemp->setChecked(!s.TempDir.empty() &&
                           Plat::UpperCase(s.TempDir) == Plat::UpperCase(SystemTempPath()));
    // Called directly because no signal is connected yet; it fills or frees the folder controls to
    // match the box.
    UseDOSTempClick();
    // 7.
    CopyMoveBtn->setChecked(s.ConfirmCopy);
    DelRecycleBtn->setChecked(s.ConfirmDel);
    RunBtn->setChecked(s.ConfirmRun);
    ArchiveBtn->setChecked(s.ConfirmArchive);
    (s.DeleteKey ? DelKeyIsDelete : DelKeyIsRecycle)->setChecked(true);
    WipeBtn->setChecked(s.WipeFiles);
    for (size_t i = 0; i < AllowBoxes.size(); ++i)
        AllowBoxes[i]->setChecked(!(form_.Policy.*kAllowFlags[i].flag));
    ShowPasswords();
    // An Encrypt value out of range leaves no selection, which Apply then ignores.
    ComboBox5->setCurrentIndex(s.Encrypt >= 0 && s.Encrypt < ComboBox5->count() ? s.Encrypt : -1);
    // 8.
    for (const std::string& drive : SetupDriveNames())
        ComboBox1->addItem(QString::fromStdString(drive));
    // The first drive is selected, or none when no drive was listed.
    ComboBox1->setCurrentIndex(ComboBox1->count() ? 0 : -1);
    // Called directly for the same reason as UseDOSTempClick above.
    ComboBox1Change();
    showing_ = false;
}

void TSetupDialog::ShowAppearance() {
    const TTreeFileList& temp = *form_.TempTree;
    TTreeFileList& l = *TreeFileList1;
    // The preview starts as a copy of the template list's look.
    TakeTemplateLook(temp, l);
    for (size_t i = 0; i < 26; ++i)
        l.DriveAllowed[i] = !form_.BarredDrives[i];
    l.FileExtMask = FileWindowHost().FileExtMask;
    l.SetShowSystemFiles(form_.Policy.AllowHidden);
    l.SetFileDetails(temp.FileDetails());
    for (int c = 0; c < 5; ++c)
        l.SetFileColumnWidth(c, temp.FileColumnWidth(c));
    // The current folder, unless it lies on a drive the list may not show: then the list is empty.
    l.SetDirAndMask("*.*", Plat::GetCurrentDirectory());
    // The title shows the directory the list actually reached.
    WindowTitle->setText(QString::fromStdString(l.Directory()));
    TextCaseBox->setCurrentIndex(static_cast<int>(l.TextCase()));
    // Row 0 is selected first; ElementListChange is then called directly to load the colour grid.
    ElementList->setCurrentIndex(0);
    ElementListChange();
}

void TSetupDialog::ShowHiddenTypes() {
    // The hidden entries are upper-cased so they compare equal to the upper-cased names from
    // KnownFileTypes.
    const std::vector<std::string> hidden = MaskEntries(Plat::UpperCase(form_.Settings.FileExtMask));
    OvcCheckList1->clear();
    for (const std::string& type : KnownFileTypes(form_.Settings.FileExtMask)) {
        auto* item = new QListWidgetItem(QString::fromStdString(type), OvcCheckList1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A type starts checked when the current mask already hides it.
        const bool on = std::find(hidden.begin(), hidden.end(), type) != hidden.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void TSetupDialog::ShowPasswords() {
    // A stored value that cannot be read shows as an empty field; it stays as stored unless edited.
    auto plain = [](const std::string& stored) {
        try {
            return QString::fromStdString(UnscramblePassword(stored));
        } catch (...) {
            return QString();
        }
    };
    // A field whose value the machine fixes is left empty here; ShowMachineFixed then shuts it.
    if (!MachineFixedValue(kProductSection, "FMDllId"))
        PasswordEdit->setText(plain(form_.Settings.StoredSetupPassword));
    if (!MachineFixedValue(kProductSection, "FMDLL"))
        FMPassEdit->setText(plain(form_.Settings.StoredStartupPassword));
    ShowLocks();
}

void TSetupDialog::ShowLocks() {
    // A password is set when its field holds one, or when the machine policy fixes one.
    auto set = [](const QLineEdit* field, const char* name) {
        const std::string* fixed = MachineFixedValue(kProductSection, name);
        // A machine-fixed value wins over the field, and a fixed empty value counts as no
        // password.
        return fixed ? !fixed->empty() : !field->text().isEmpty();
    };
    const bool setup = set(PasswordEdit, "FMDllId"), startup = set(FMPassEdit, "FMDLL");
    // Each pair of images shows one closed or one open lock, never both.
    LockOpen->setVisible(!setup);
    LockClosed->setVisible(setup);
    SafeOpen->setVisible(!startup);
    SafeClosed->setVisible(startup);
}

void TSetupDialog::ShowMachineFixed() {
    for (size_t i = 0; i < AllowBoxes.size(); ++i)
        MarkFixed(AllowBoxes[i], kAllowFlags[i].name);
    MarkFixed(CopyMoveBtn, "ConfirmCopy");
    MarkFixed(DelRecycleBtn, "ConfirmDel");
    MarkFixed(RunBtn, "ConfirmRun");
    MarkFixed(ArchiveBtn, "ConfirmArchive");
    MarkFixed(DelKeyIsDelete, "DeleteKey");
    MarkFixed(DelKeyIsRecycle, "DeleteKey");
    MarkFixed(WipeBtn, "WipeFiles");
    MarkFixed(SpinEdit1, "WipeNum");
    MarkFixed(OvcCheckList1, "FileExtMask");
    // All four temporary-folder controls follow the single "TempDir" value.
    for (QWidget* w : std::initializer_list<QWidget*>{UseDOSTemp, TempDirLabel, TempDirBox, TempDirBrowse})
        MarkFixed(w, "TempDir");
    // A password the policy fixes is a hash: the field stays empty and shut.
    for (QLineEdit* field : {PasswordEdit, FMPassEdit})
        if (MarkFixed(field, field == PasswordEdit ? "FMDllId" : "FMDLL")) {
            // Any text is cleared so no value shows; the placeholder says why the field is shut.
            field->clear();
            field->setPlaceholderText(QString::fromLatin1(kFixedByMachine));
        }
    // Run again because the fields may just have been cleared.
    ShowLocks();
}

// ---------------------------------------------------------------- while the dialog is open

void TSetupDialog::ElementListChange() {
    const TTreeFileList& l = *TreeFileList1;
    // Row 1 edits the highlight colours; any other row edits the list's text and background.
    if (ElementList->currentIndex() == 1)
        ColorGrid->SetIndices(GridIndexOf(l.HighlightFG()), GridIndexOf(l.HighlightBG()));
    else
        ColorGrid->SetIndices(GridIndexOf(ListColor(l, QPalette::Text)),
                              GridIndexOf(ListColor(l, QPalette::Base)));
}

void TSetupDialog::ColorGridChange() {
    TTreeFileList& l = *TreeFileList1;
    if (ElementList->currentIndex() == 1) {
        l.SetHighlightFG(ColorGrid->ForegroundColor());
        l.SetHighlightBG(ColorGrid->BackgroundColor());
    } else {
        SetListColor(l, QPalette::Text, ColorGrid->ForegroundColor());
        SetListColor(l, QPalette::Base, ColorGrid->BackgroundColor());
    }
    // The viewport is repainted so the preview shows the new colours at once.
    l.viewport()->update();
}

void TSetupDialog::FontChange() {
    QFont f = TreeFileList1->font();
    // With no family selected the family is kept; the point size is always applied.
    if (ComboBox2->currentIndex() >= 0) f.setFamily(ComboBox2->currentText());
    f.setPointSize(SpinEdit2->value());
    TreeFileList1->setFont(f);
}

void TSetupDialog::CabFontChange() {
    const std::string name = ComboBox3->currentIndex() >= 0 && ComboBox3->currentText() != cabFontShown_
                                 ? ComboBox3->currentText().toStdString()
                                 : form_.Settings.CabFontName;
    QXButton1->SetFont(DrawerPreviewFont(QXButton1->font(), name, SpinEdit3->value()));
}

void TSetupDialog::TextCaseBoxChange() {
    // A row of -1 is skipped; the cast relies on the box's rows following TTreeTextCase's order.
    if (TextCaseBox->currentIndex() >= 0)
        TreeFileList1->SetTextCase(static_cast<TTreeTextCase>(TextCaseBox->currentIndex()));
}

void TSetupDialog::PreviewDblClick() {
    TTreeFileList& l = *TreeFileList1;
    const int index = l.ItemIndex();
    if (index < 0 || index >= l.Count()) return;
    const char kind = l.EntryKind(index);
    // Only entries of kind 'C' through 'E' react to a double click; other kinds are ignored.
    if (kind < 'C' || kind > 'E') return;
    // The preview moves only within what the list may show; the process's folder stays.
    if (l.SetDirAndMask("*.*", kind == 'D' ? std::string("..") : l.EntryPath(index)) == 0)
        WindowTitle->setText(QString::fromStdString(l.Directory()));
}

void TSetupDialog::PasswordEdited(QLineEdit* field) {
    // Spaces are refused with the exclamation sound, everything else is turned to upper case.
    const QString typed = field->text();
    // Upper-cases first. For example, typing "ab c" with the cursor at 4 gives "ABC" after the
    // space is removed.
    QString clean = QString::fromStdString(Plat::UpperCase(typed.toStdString()));
    if (clean.contains(QLatin1Char(' '))) {
        clean.remove(QLatin1Char(' '));
        PlayExclamation();
    }
    if (clean != typed) {
        // The cursor moves back by the number of characters removed and is kept within 0..length.
        // In the example it goes from 4 to 3.
        const int cursor =
            std::min<int>(field->cursorPosition() - static_cast<int>(typed.size() - clean.size()),
                          static_cast<int>(clean.size()));
        field->setText(clean);
        field->setCursorPosition(std::max(0, cursor));
    }
    // Picks the setting that belongs to the field that was edited.
    std::string& stored =
        field == PasswordEdit ? form_.Settings.StoredSetupPassword : form_.Settings.StoredStartupPassword;
    // The value is scrambled and written into the main window's settings on every edit, including
    // one that empties the field.
    stored = ScramblePassword(clean.toStdString());
    ShowLocks();
}

void TSetupDialog::UseDOSTempClick() {
    const bool system = UseDOSTemp->isChecked();
    // While the box is checked, the system path is shown in the folder field.
    if (system) TempDirBox->setText(QString::fromStdString(SystemTempPath()));
    // The folder controls are enabled only when the box is unchecked and the box itself is
    // enabled. A machine-fixed TempDir therefore keeps them shut.
    for (QWidget* w : {static_cast<QWidget*>(TempDirLabel), static_cast<QWidget*>(TempDirBox),
                       static_cast<QWidget*>(TempDirBrowse)})
        w->setEnabled(!system && UseDOSTemp->isEnabled());
}

void TSetupDialog::TempDirBrowseClick() {
    std::string dir = TempDirBox->text().toStdString();
    // Cancelling the selector leaves the field unchanged.
    if (form_.RunDirectorySelector("Select a Temporary Directory", dir))
        TempDirBox->setText(QString::fromStdString(dir));
}

int TSetupDialog::DriveIndex() const {
    const QString text = ComboBox1->currentText();
    if (text.size() < 2) return -1;
    // The first letter gives the index: "C:" gives 2. A character outside A..Z gives -1.
    const int index = text.at(0).toUpper().unicode() - 'A';
    return index >= 0 && index < 26 ? index : -1;
}

void TSetupDialog::ComboBox1Change() {
    const int drive = DriveIndex();
    DisableDriveBtn->setEnabled(drive >= 0);
    // The enabled state and tooltip are reset before MarkFixed marks the control again, so a
    // previous drive's fixed mark does not linger.
    DisableDriveBtn->setToolTip(QString());
    // Checked means barred, that is, DriveAccess is false for this drive.
    DisableDriveBtn->setChecked(drive >= 0 && !form_.DriveAccess[static_cast<size_t>(drive)]);
    // Keys are "Drive" plus the index, for example "Drive2" for C:, the same names that
    // DisableDriveBtnClick and Apply write.
    if (drive >= 0) MarkFixed(DisableDriveBtn, "Drive" + std::to_string(drive));
}

void TSetupDialog::DisableDriveBtnClick() {
    const int drive = DriveIndex();
    if (drive < 0) return;
    // A checked box means the drive is not allowed.
    const bool allowed = !DisableDriveBtn->isChecked();
    form_.DriveAccess[static_cast<size_t>(drive)] = allowed;
    // The flag is stored at once, so it holds even if the program does not end normally.
    WriteConfigFlag(kProductSection, "Drive" + std::to_string(drive), allowed);
}

void TSetupDialog::HelpBtnClick() {
    // The page index is clamped to the five help contexts, so -1 (no page) gets the first one.
    ShowHelpTopic(kSetupHelpContexts[static_cast<size_t>(std::clamp(PageControl->currentIndex(), 0, 4))]);
}

// ---------------------------------------------------------------- "OK"

bool TSetupDialog::PasswordsValid() {
    for (QLineEdit* field : {PasswordEdit, FMPassEdit}) {
        const qsizetype length = field->text().size();
        // A length of 1 or 2 is refused. An empty field (no password) and disabled fields pass.
        if (field->isEnabled() && length > 0 && length < 3) {
            // Index 1 is the password page; the first offending field gets the focus.
            PageControl->setCurrentIndex(1);
            ShowAlert("Invalid Password", kInvalidPasswordText);
            field->setFocus();
            return false;
        }
    }
    return true;
}

bool TSetupDialog::TempDirValid() {
    const std::string dir = TempDirBox->text().toStdString();
    // No check is made when the field is empty, when the system folder is used, or when the field
    // is disabled.
    if (dir.empty() || UseDOSTemp->isChecked() || !TempDirBox->isEnabled()) return true;
    // The drive flags are copied into the array form that BarredDriveOf takes.
    std::array<bool, 26> allowed{};
    for (size_t i = 0; i < 26; ++i)
        allowed[i] = form_.DriveAccess[i];
    // The folder must exist and must not lie on a disabled drive.
    if (DirExists(dir) && !BarredDriveOf(dir, allowed)) return true;
    // Index 2 is the Directories/Encryption page.
    PageControl->setCurrentIndex(2);
    ShowAlert("Temp Directory", "The folder \"" + dir +
                                    "\" cannot be used for temporary files: it does not "
                                    "exist or lies on a disabled drive.");
    TempDirBox->setFocus();
    return false;
}

void TSetupDialog::OKBtnClick() {
    // A failed check keeps the dialog open with the offending field focused.
    if (!PasswordsValid() || !TempDirValid()) return;
    // What was applied before a failure stays applied: the main window then publishes it.
    try {
        Apply();
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
    // The dialog closes with mrOk even after an error was reported.
    done(mrOk);
}

void TSetupDialog::Apply() {
    TMainSettings& s = form_.Settings;
    // 1.
    if (ComboBox5->currentIndex() >= 0) s.Encrypt = ComboBox5->currentIndex();
    // DeleteKey is skipped when the machine fixes it, since both of its radio buttons are then
    // disabled.
    if (DelKeyIsDelete->isEnabled()) s.DeleteKey = DelKeyIsDelete->isChecked();
    // 2., 3.
    ApplySettings();
    ApplyTemplate();
    // 4. The drawer font.
    // The name changes only when another font was chosen (a stand-in shown for it is not a choice).
    if (ComboBox3->currentIndex() >= 0 && ComboBox3->currentText() != cabFontShown_)
        s.CabFontName = ComboBox3->currentText().toStdString();
    // The size is always taken, even when the name is kept.
    s.CabFontSize = SpinEdit3->value();
    // DrawerBar may be null, in which case the font is only stored.
    if (form_.DrawerBar) form_.DrawerBar->ApplyFont();
    // 5. The hidden file types.
    if (OvcCheckList1->isEnabled()) {
        std::string mask;
        // Each checked type is followed by a bar, for example ".TMP|.BAK|". With nothing checked
        // the mask becomes empty.
        for (int i = 0; i < OvcCheckList1->count(); ++i)
            if (OvcCheckList1->item(i)->checkState() == Qt::Checked)
                mask += Plat::UpperCase(OvcCheckList1->item(i)->text().toStdString()) + "|";
        s.FileExtMask = mask;
    }
    TFileWindowHost& host = FileWindowHost();
    // The host always takes the mask from the settings, so a machine-fixed mask still reaches it.
    host.FileExtMask = s.FileExtMask;
    host.ConfirmRun = s.ConfirmRun;
    host.ConfirmArchive = s.ConfirmArchive;
    // 6. The open file windows follow when the main window publishes the policy.
    // 7. The drive flags, in one write of the store.
    Plat::TRegTransaction batch(Plat::hkCurrentUser);
    // If the transaction cannot be opened, nothing is written and the exception reaches
    // OKBtnClick.
    if (batch.Error() != Plat::kErrSuccess)
        throw ERegistryException("The drive settings could not be saved (" +
                                 Plat::WinErrorMessage(batch.Error()) + ")");
    Plat::TRegKey maker;
    // kMakerKey is created or opened inside the transaction.
    if (const Plat::WinError err = batch.Root().CreateKey(kMakerKey, maker); err != Plat::kErrSuccess)
        throw ERegistryException("The drive settings could not be saved (" + Plat::WinErrorMessage(err) +
                                 ")");
    const ConfigDetail::TSectionWriter product = ConfigDetail::CreateSection(maker, kProductSection);
    // All 26 flags are written and then committed together. Any error throws after the earlier
    // steps of Apply have already taken effect.
    for (size_t i = 0; i < 26; ++i)
        product.Flag("Drive" + std::to_string(i), form_.DriveAccess[i]);
    if (const Plat::WinError err = batch.Commit(); err != Plat::kErrSuccess)
        throw ERegistryException("The drive settings could not be saved (" + Plat::WinErrorMessage(err) +
                                 ")");
}

void TSetupDialog::ApplyTemplate() {
    TTreeFileList& temp = *form_.TempTree;
    const TTreeFileList& preview = *TreeFileList1;
    // Copies the preview's colours, font, case and highlight into the template list.
    SetListColor(temp, QPalette::Base, ListColor(preview, QPalette::Base));
    SetListColor(temp, QPalette::Text, ListColor(preview, QPalette::Text));
    temp.setFont(preview.font());
    temp.SetTextCase(preview.TextCase());
    temp.SetHighlightFG(preview.HighlightFG());
    temp.SetHighlightBG(preview.HighlightBG());
    // The policy, already updated by ApplySettings, sets the template's rights.
    ApplyListRights(form_.Policy, false, temp);
}

void TSetupDialog::ApplySettings() {
    // A control the machine policy fixes is disabled: its value is left as the policy holds it.
    auto take = [](const QAbstractButton* box, bool& value, bool inverted = false) {
        // With `inverted` set, a checked allow box sets the flag to false.
        if (box->isEnabled()) value = box->isChecked() != inverted;
    };
    TMainSettings& s = form_.Settings;
    take(CopyMoveBtn, s.ConfirmCopy);
    take(DelRecycleBtn, s.ConfirmDel);
    take(RunBtn, s.ConfirmRun);
    take(ArchiveBtn, s.ConfirmArchive);
    for (size_t i = 0; i < AllowBoxes.size(); ++i)
        take(AllowBoxes[i], form_.Policy.*kAllowFlags[i].flag, true);
    if (SpinEdit1->isEnabled()) s.WipeNum = SpinEdit1->value();
    take(WipeBtn, s.WipeFiles);
    // TempDir is taken from the field even when the system box is checked, because the field then
    // holds the system path.
    if (UseDOSTemp->isEnabled()) s.TempDir = TempDirBox->text().toStdString();
}

bool RunSetupDialog(TMainForm& form) {
    try {
        TSetupDialog dialog(form, &form);
        // The result is true only when the dialog ended with mrOk.
        return ExecModal(dialog) == mrOk;
    } catch (...) {
        // An error while building or running the dialog is reported and counts as not accepted.
        ShowErrorReport(std::current_exception());
        return false;
    }
}
