// The file operation services the main window gives its file windows: copy or move a selection,
// delete a selection (wiping files first when the settings ask for it), and the shell file operation
// underneath both, with its progress window and questions.
#include "ErrorReport.h"
#include "FileOpWindow.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "ShellFileOp.h"
#include "Trash.h"
#include "WinPath.h"

namespace {

// The selected directories and files of a list, by full name.
std::vector<std::string> SelectedPaths(const TTreeFileList& list) {
    std::vector<std::string> paths;
    TItemInfo info;
    for (int cursor = 0; list.NextSelected(cursor, info);)
        paths.push_back(info.Path);
    return paths;
}

bool SameName(const std::string& a, const std::string& b) {
    return Plat::UpperCase(Plat::WinCanonical(a)) == Plat::UpperCase(Plat::WinCanonical(b));
}

bool TAccessPolicy::*FlagOf(TFileOperation op) {
    switch (op) {
    case foMove:
        return &TAccessPolicy::AllowMove;
    case foCopy:
        return &TAccessPolicy::AllowCopy;
    case foDelete:
        return &TAccessPolicy::AllowDelete;
    case foRename:
        return &TAccessPolicy::AllowRename;
    }
    return &TAccessPolicy::AllowCopy;
}

} // namespace

const char* const kWipeNote =
    "Wiping overwrites a file where it lies only on file systems that write in place. On copy-on-write "
    "file systems (such as Btrfs or ZFS) and on flash memory with wear levelling the old contents may "
    "survive elsewhere on the disk.";

// The window whose list is read again after an operation: the active file window.
void TMainForm::AfterFileOperation(TChildForm* window) {
    if (!window) return;
    TTreeFileList& l = *window->TreeFileList1;
    if (!l.IsZipFile()) l.TreeView() ? l.RebuildTree() : l.ReloadList();
    window->UpdateButtons();
    window->WatchDirectoryForChanges();
}

void TMainForm::CopyOrMoveSelection(TTreeFileList& list, const std::string& target, bool move) {
    if (!(move ? Policy.AllowMove : Policy.AllowCopy) || list.ItemIndex() < 0) return;
    const std::vector<std::string> from = SelectedPaths(list);
    if (from.empty()) return;
    // Moving entries into the folder they are in already changes nothing.
    if (move && std::all_of(from.begin(), from.end(),
                            [&](const std::string& p) { return SameName(Plat::WinParent(p), target); }))
        return;
    TChildForm* active = ActiveFileWindow();
    if (active) active->Watch().Stop();
    RunFileOperation(move ? foMove : foCopy, from, target, false);
    AfterFileOperation(active);
}

void TMainForm::DeleteSelection(TTreeFileList& list, bool noConfirm) {
    if (!Policy.AllowDelete || list.ItemIndex() < 0) return;
    const std::vector<std::string> from = SelectedPaths(list);
    if (from.empty()) return;
    const bool confirm = Settings.ConfirmDel && !noConfirm;
    if (Settings.WipeFiles && Settings.WipeNum > 0) {
        // The question comes before the wiping: a file once wiped is lost whatever the answer.
        if (confirm && !ConfirmWipeAndDelete(from.size())) return;
        TItemInfo info;
        for (int cursor = 0; list.NextSelected(cursor, info);)
            if (info.Kind == 'F') (void)Plat::WipeFile(info.Path, Settings.WipeNum);
        noConfirm = true;
    }
    TChildForm* active = ActiveFileWindow();
    if (active) active->Watch().Stop();
    RunFileOperation(foDelete, from, "", noConfirm);
    AfterFileOperation(active);
}

bool TMainForm::ConfirmWipeAndDelete(size_t count) {
    Plat::TFileOpQuestion q;
    q.kind = Plat::fqDelete;
    q.func = Plat::foDelete;
    q.count = count;
    q.toTrash = !Settings.DeleteKey;
    q.title = count == 1 ? "Confirm File Delete" : "Confirm Multiple File Delete";
    q.message = "Are you sure you want to wipe and " + std::string(q.toTrash ? "send " : "delete ") +
                (count == 1 ? std::string("this item") : "these " + std::to_string(count) + " items") +
                (q.toTrash ? " to the Recycle Bin?" : "?") + "\n\nEach file is overwritten " +
                std::to_string(Settings.WipeNum) + " times before it is deleted.";
    q.buttons = Plat::fobYes | Plat::fobNo;
    q.defaultAnswer = Plat::foaYes;
    TFileOpQuestionDialog dialog(this, q);
    dialog.SetNote(QString::fromLatin1(kWipeNote));
    ExecModal(dialog);
    return dialog.Answer() == Plat::foaYes;
}

// A source or destination on a barred drive: the operation is refused with a message.
bool TMainForm::OnBarredDrive(const std::vector<std::string>& from, const std::string& to) {
    auto barred = [&](const std::string& path) {
        const char d = Plat::DriveLetterOf(path);
        return d >= 'A' && d <= 'Z' && BarredDrives[static_cast<size_t>(d - 'A')];
    };
    std::string hit;
    for (const std::string& p : from)
        if (barred(p)) hit = p;
    if (hit.empty() && !to.empty() && barred(to)) hit = to;
    if (hit.empty()) return false;
    ShowAlert("Error", "You do not have access to drive " + std::string(1, Plat::DriveLetterOf(hit)) + ":");
    return true;
}

void TMainForm::RunFileOperation(TFileOperation op, const std::vector<std::string>& from,
                                 const std::string& to, bool noConfirm) {
    if (!(Policy.*FlagOf(op)) || from.empty()) return;
    if (OnBarredDrive(from, op == foDelete ? std::string() : to)) return;
    // Nothing of ours may hold a file open meanwhile: the active window's viewer closes.
    if (TChildForm* active = ActiveFileWindow()) PreviewFile(*active, "");
    Plat::TFileOpRequest request;
    request.func = static_cast<Plat::TFileOpFunc>(op);
    request.sources = from;
    request.destination = to;
    request.progressTitle = FileOperationName(op);
    request.flags = Plat::fofSimpleProgress;
    if ((op == foDelete && (noConfirm || !Settings.ConfirmDel)) ||
        ((op == foCopy || op == foMove) && !Settings.ConfirmCopy))
        request.flags |= Plat::fofNoConfirmation;
    if (!Settings.DeleteKey) request.flags |= Plat::fofAllowUndo;
    TWindowedFileOpUi ui(this, QString::fromLatin1(FileOperationName(op)));
    const Plat::TFileOpResult result = Plat::ShellFileOperation(request, ui);
    // The operation shows its own failures as it meets them; only one it did not show is told here.
    if (result.error != Plat::kErrSuccess && result.error != Plat::kFoErrCancelled && !ui.FailureShown())
        ShowError(result.message);
}

// "View Recyc&le Bin": the Trash in a file window of our own (the desktop's file manager knows
// nothing of the lock-down), with the barred drives as for any window.
TFileWindowPlan TMainForm::TemplatePlan(const std::string& dir) const {
    TFileWindowPlan plan;
    plan.Directory = dir;
    plan.Details = TempTree->FileDetails();
    for (int c = 0; c < 5; ++c)
        plan.Widths[static_cast<size_t>(c)] = TempTree->FileColumnWidth(c);
    return plan;
}

void TMainForm::ViewRecycleBin() {
    const std::string host = Plat::HomeTrashDir() + "/files";
    const std::string win = Plat::ToWinPath(host);
    if (win.empty()) {
        ShowAlert("Recycle Bin", "The Recycle Bin (" + host + ") lies outside the drives of this computer.");
        return;
    }
    if (!OpenFileWindow(TemplatePlan(win)))
        ShowAlert("Recycle Bin",
                  "You do not have access to drive " + std::string(1, Plat::DriveLetterOf(win)) + ":");
}
