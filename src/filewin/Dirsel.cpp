// The directory selector.
#include "Dirsel.h"

#include "ErrorReport.h"
#include "FileOps.h"
#include "Guard.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "ModalResult.h"
#include "WinPath.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using ConfigDetail::TSectionReader;

namespace {
// This is the section of the dialog's own settings. The constructor also passes it, with 210, to
// the selector base.
constexpr const char* kDirSection = "Thistlebrook\\Dir Browser";
} // namespace

TDirSelectorDialog::TDirSelectorDialog(bool offerCreate)
    : TSelectorDialog(kDirSection, 210), offerCreate_(offerCreate) {
    setObjectName(QStringLiteral("DirSelectorDialog"));
    setWindowTitle(QStringLiteral("Directory Selector"));
    setMinimumSize(449, 275);
    resize(470, 320);

    TTreeFileList& l = *TreeFileList1;
    // Drives and folders only, with no file entries, because the user picks a folder here.
    l.SetListDetails({ldDrives, ldSystemDirectories, ldDirectories});
    // This is only the start-up case: LoadSettings replaces it with the stored "TextCase".
    l.SetTextCase(tcLowerCase);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);
    column->addWidget(LocationRow());
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(TreeFileList1, 1);
    row->addLayout(ButtonColumn());
    column->addLayout(row, 1);

    // The wrapper turns a member handler into a slot that runs it through GuardHandler, so each
    // connected event goes through the same guard.
    auto guard = [this](void (TDirSelectorDialog::*handler)()) {
        return [this, handler] { GuardHandler([&] { (this->*handler)(); }); };
    };
    connect(OkButton, &QPushButton::clicked, this, guard(&TDirSelectorDialog::OkButtonClick));
    connect(TreeFileList1, &TTreeFileList::DblClick, this, guard(&TDirSelectorDialog::TreeFileList1DblClick));
    // OnChange is a plain callback rather than a signal, so it is wrapped by hand. The model
    // argument is ignored.
    l.OnChange = [this](TFileListModel&) { GuardHandler([&] { TreeFileList1Change(); }); };
}

// ---------------------------------------------------------------- settings

void TDirSelectorDialog::Prepare(const std::string& dir, const TBarredDrives& barred) {
    // The caller's barred drives are set before LoadSettings, so the stored drive access read
    // there overrides them. The list starts only after the settings are loaded, so it opens with
    // the stored view and case, and the location box then shows the folder it actually started in.
    SetDriveFlags(barred);
    LoadSettings();
    StartList(dir);
    ShowLocation();
}

void TDirSelectorDialog::LoadSettings() {
    try {
        TTreeFileList& l = *TreeFileList1;
        const TSectionReader own = ReadConfigSection(kDirSection);
        const TSectionReader product = ReadConfigSection("Thistlebrook");
        LoadCommonSettings(own);
        QPalette pal = l.palette();
        // Each colour setting is a list: item 1 is the text colour and item 2 the background. The
        // widget's current colour is the default, so a missing entry changes nothing.
        pal.setColor(QPalette::Text, ColorFromStored(own.ListInteger(
                                         "NormalText", 1, StoredFromColor(pal.color(QPalette::Text)))));
        pal.setColor(QPalette::Base, ColorFromStored(own.ListInteger(
                                         "NormalText", 2, StoredFromColor(pal.color(QPalette::Base)))));
        l.setPalette(pal);
        l.SetHighlightFG(
            ColorFromStored(own.ListInteger("SelectedText", 1, StoredFromColor(l.HighlightFG()))));
        l.SetHighlightBG(
            ColorFromStored(own.ListInteger("SelectedText", 2, StoredFromColor(l.HighlightBG()))));
        // The stored value is clamped to 0..3, with 1 as the default: for example, a stored 7
        // becomes 3 and -2 becomes 0.
        l.SetTextCase(static_cast<TTreeTextCase>(std::clamp(product.Integer("TextCase", 1), 0, 3)));
        LoadDriveAccess(product);
    } catch (...) {
        // A failure partway through is only reported. Whatever was applied before it stays in
        // effect, and the dialog still opens.
        ShowErrorReport(std::current_exception());
    }
}

void TDirSelectorDialog::SaveSettings() {
    try {
        const ConfigDetail::TSectionWriter own = WriteConfigSection(kDirSection);
        SaveCommonSettings(own);
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

// ---------------------------------------------------------------- events

void TDirSelectorDialog::TreeFileList1Change() {
    const TTreeFileList& l = *TreeFileList1;
    ShowLocation();
    // The title becomes the list's folder only while an entry is selected. This replaces the
    // caption that RunDirectorySelector set.
    if (l.ItemIndex() >= 0) setWindowTitle(QString::fromStdString(l.Directory()));
}

void TDirSelectorDialog::TreeFileList1DblClick() {
    OpenCurrentEntry();
}

// Returning false refuses to leave the box. Empty text, or text naming the folder already shown,
// is accepted without doing anything.
bool TDirSelectorDialog::LocationBoxExit() {
    TTreeFileList& l = *TreeFileList1;
    const std::string text = LocationBox->text().trimmed().toStdString();
    if (text.empty() || Plat::SameName(text, l.Directory())) return true;
    std::string folder = SplitLocation(text).Folder;
    // Text that gives no folder part falls back to the list's current folder.
    if (folder.empty()) folder = l.Directory();
    const std::string title = ErrorTitle();
    bool created = false, creationFailed = false;
    // Nothing is created where the list may not go.
    if (offerCreate_ && !DirExists(folder) && l.DirectoryAllowed(folder) &&
        AskYesNo(title, folder + "\r" + "does not exist! Do you want to create it?")) {
        Plat::WinError err = Plat::kErrSuccess;
        // Parent folders that are missing are created along with the folder itself, and any
        // failure is reported through `err`.
        ForceDirs(Plat::FullWinPath(folder), err);
        if (err != Plat::kErrSuccess) {
            ShowAlert(title, "Unable to create directory.\r\r" + Plat::WinErrorMessage(err));
            creationFailed = true;
        } else {
            created = true;
        }
    }
    // A nonzero result means the list could not go there. After a failed creation the alert has
    // already been shown, so focus only returns to the box; otherwise RefuseLocation reports the
    // folder.
    if (l.SetDirAndMask("*.*", folder) != 0) {
        if (creationFailed)
            LocationBox->setFocus();
        else
            RefuseLocation(title, folder);
        return false;
    }
    // Clearing the modified flag keeps the same text from being processed again.
    LocationBox->setModified(false);
    Moved();
    // A folder the user has just created counts as the choice, and the dialog closes at once with
    // OK.
    if (created) done(mrOk);
    return true;
}

void TDirSelectorDialog::OkButtonClick() {
    // OK acts on whatever has focus. With focus on the list it opens the current entry, as a
    // double-click does. With focus in the box it runs the location check instead of closing.
    if (Focused(TreeFileList1)) return TreeFileList1DblClick();
    if (Focused(LocationBox)) return LeaveLocationBox();
    // The dialog closes only when the box has text and the list has a folder; otherwise OK just
    // beeps.
    if (!LocationBox->text().trimmed().isEmpty() && !TreeFileList1->Directory().empty())
        done(mrOk);
    else
        Beep();
}

// ---------------------------------------------------------------- running it

bool RunDirectorySelector(const std::string& caption, std::string& dir, bool offerCreate,
                          const TBarredDrives& barred) {
    try {
        TDirSelectorDialog dialog(offerCreate);
        dialog.setWindowTitle(QString::fromStdString(caption));
        dialog.Prepare(dir, barred);
        const bool chosen = ExecModal(dialog) == mrOk;
        // `dir` changes only on OK, but the settings are saved after every run, whatever the
        // result.
        if (chosen) dir = dialog.TreeFileList1->Directory();
        dialog.SaveSettings();
        return chosen;
    } catch (...) {
        // An exception before OK was confirmed returns false and leaves `dir` unchanged.
        ShowErrorReport(std::current_exception());
        return false;
    }
}
