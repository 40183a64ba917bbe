// One archive command: the engine's events answered, and the clean-up.
#include "ArchiveWork.h"

#include "AbUtil.h"
#include "ErrorReport.h"
#include "Files.h"
#include "HostPath.h"
#include "MessageDialogs.h"
#include "Passdlg.h"
#include "TreeFILELIST.h"
#include "WinPath.h"
#include "ZipProgress.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>

// The checks run in order: root, drive, "..", then link; the first that matches gives the reason.
// For example, "a/../../x" splits into "a" and "..", so it returns at the first "..". A part such
// as "..foo" is not "..", and an empty name passes every check.
std::string UnsafeItemReason(const TAbZipItem& item) {
    const std::string& name = item.FileName;
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return "its stored name is absolute (it starts at a root folder)";
    // A name like "C:x" has ':' as its second character, so it counts as naming a drive.
    if (name.size() >= 2 && name[1] == ':') return "its stored name is absolute (it names a drive)";
    size_t start = 0;
    // The condition is "<=" so that a name ending in a separator still yields one final, empty
    // part. For example, "a/" gives "a" and then "".
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part =
            name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..") return "its stored name leads out of the destination folder (\"..\")";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    constexpr int kHostUnix = 3;
    constexpr uint32_t kTypeMask = 0170000, kTypeLink = 0120000;
    // The upper 16 bits of the external attributes are read as a Unix mode only when the high byte
    // of VersionMadeBy is 3. If the mode's type bits equal the link type, the item is refused.
    if ((item.VersionMadeBy >> 8) == kHostUnix &&
        ((item.ExternalFileAttributes >> 16) & kTypeMask) == kTypeLink)
        return "it is a symbolic link";
    return {};
}

std::string OnDiskCase(const std::string& winPath) {
    const Plat::TResolved r = Plat::Resolve(winPath);
    // When Resolve finds no Windows path, the input comes back unchanged.
    if (r.win.empty()) return winPath;
    std::vector<std::string> parts = Plat::WinComponents(r.win);
    std::vector<std::string> host;
    for (size_t at = 0; at < r.host.size();) {
        const size_t slash = r.host.find('/', at);
        const std::string part =
            r.host.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (!part.empty()) host.push_back(part);
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    // The host path ends in the same names (the drive's folder stands in front of them).
    for (size_t i = 1; i < parts.size() && i <= host.size(); ++i) {
        std::string& w = parts[parts.size() - i];
        const std::string& h = host[host.size() - i];
        if (Plat::SameName(w, h)) w = h;
    }
    // The path is rebuilt from the drive plus a backslash, then each remaining component is joined
    // on.
    std::string out = parts.empty() ? std::string() : parts[0] + "\\";
    for (size_t i = 1; i < parts.size(); ++i)
        out = Plat::WinJoin(out, parts[i]);
    return out.empty() ? winPath : out;
}

namespace {

// The prefix is stripped only when the path is longer than the base with its trailing backslash.
// For example, base "C:\Data" and path "C:\Data\x.txt" give "x.txt", while a path equal to the
// base is returned whole.
std::string RelativeTo(const std::string& baseDir, const std::string& path) {
    std::string base = baseDir;
    if (!base.empty() && base.back() != '\\') base += '\\';
    if (path.size() > base.size() && Plat::SameName(path.substr(0, base.size()), base))
        return path.substr(base.size());
    return path;
}

} // namespace

// Only EAbUserAbort is swallowed; any other exception reaches the caller.
void RunArchiveCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const EAbUserAbort&) {
    }
}

TAddList SelectionToAdd(const TTreeFileList& list, const std::string& baseDir) {
    TAddList add;
    // With no current item the list comes back empty (Empty() is true), keeping its default
    // SearchAttr.
    if (list.ItemIndex() < 0) return add;
    add.SearchAttr = list.ShowSystemFiles() ? kAbAnyFile : 0;
    add.HiddenTypes = list.FileExtMask;
    TItemInfo info;
    for (int cursor = 0; list.NextSelected(cursor, info);) {
        // In tree view the kind comes from TreeEntryKind. Kind 'E' goes to Folders, and every
        // other kind goes to Files.
        const char kind = list.TreeView() ? list.TreeEntryKind(info.Index) : info.Kind;
        (kind == 'E' ? add.Folders : add.Files)
            .push_back(RelativeTo(OnDiskCase(baseDir), OnDiskCase(info.Path)));
    }
    return add;
}

void QueueAdditions(TAbZipKit& kit, const std::string& baseDir, const TAddList& add) {
    // Files of hidden types are turned away as they are found, before the kit's own question.
    const auto confirm = kit.OnConfirmProcessItem;
    // TRestore puts back the previous handler when this function returns, even if AddMatching
    // throws. This matters because the lambda refers to `confirm` and `add` by reference.
    struct TRestore {
        TAbZipKit& kit;
        decltype(kit.OnConfirmProcessItem) saved;
        ~TRestore() { kit.OnConfirmProcessItem = saved; }
    } restore{kit, confirm};
    kit.OnConfirmProcessItem = [&](TAbObject* sender, TAbArchiveItem* item, TAbProcessType type, bool& ok) {
        // Only ptAdd items whose file name has a hidden type are refused. Every other item goes to
        // the saved handler, and when there is none, ok stays as the kit passed it.
        if (type == ptAdd && IsHiddenFileType(Plat::WinFileName(item->DiskFileName), add.HiddenTypes))
            ok = false;
        else if (confirm)
            confirm(sender, item, type, ok);
    };
    kit.BaseDirectory = baseDir;
    // Files are matched without recursion, so each pattern matches only in its own folder. Folders
    // get soRecurse with "*.*" so their subfolders come too, and the flag is cleared afterwards
    // for the kit's later calls.
    kit.StoreOptions &= ~soRecurse;
    for (const std::string& file : add.Files)
        kit.AddMatching(file, add.SearchAttr);
    kit.StoreOptions |= soRecurse;
    for (const std::string& folder : add.Folders)
        kit.AddMatching(Plat::WinJoin(folder, "*.*"), add.SearchAttr);
    kit.StoreOptions &= ~soRecurse;
}

TArchiveWork::TArchiveWork(QWidget* owner) {
    // The hourglass set here is restored in the destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // progress_ is a QPointer, so it turns null if the owner deletes the form first. The later
    // checks and the delete then do nothing.
    progress_ = new TZipProgressForm(owner); // freed by the destructor (or with its owner)
    progress_->show();
    sinceEvents_.start();
    Kit.AutoSave = false;
    Kit.DOSMode = false;
    // Extraction creates folders and restores each item's stored path under BaseDirectory.
    Kit.ExtractOptions = eoCreateDirs | eoRestorePath;
    Kit.OnArchiveItemProgress = [this](TAbObject*, TAbArchiveItem* item, uint8_t p, bool& abort) {
        ItemProgress(item, p, abort);
    };
    Kit.OnArchiveProgress = [this](TAbObject*, uint8_t p, bool& abort) { ArchiveProgress(p, abort); };
    Kit.OnConfirmProcessItem = [this](TAbObject*, TAbArchiveItem* item, TAbProcessType type, bool& confirm) {
        ConfirmItem(item, type, confirm);
    };
    Kit.OnProcessItemFailure = [this](TAbObject*, TAbArchiveItem* item, TAbProcessType type, TAbErrorClass c,
                                      int code) { ItemFailed(item, type, c, code); };
    Kit.OnNeedPassword = [this](TAbObject*, std::string& newPassword) { NeedPassword(newPassword); };
    // Cancel in any of the disk requests sets abort, which ends the command.
    Kit.OnRequestLastDisk = [](TAbObject*, bool& abort) {
        abort = !AskOkCancel("Archive...", "Please insert the last disk of spanned disk set.");
    };
    Kit.OnRequestNthDisk = [](TAbObject*, uint8_t disk, bool& abort) {
        abort = !AskOkCancel("Archive...",
                             "Please insert the disk " + std::to_string(disk) + " of the spanned disk set.");
    };
    Kit.OnRequestBlankDisk = [](TAbObject*, bool& abort) {
        abort =
            !AskOkCancel("Archive...", "The Archive file will not fit in the space provided\r"
                                       "and therefore will be spanned across multiple disks.\r"
                                       "Please insert a Blank disk into the drive and Press OK to continue.");
    };
}

TArchiveWork::~TArchiveWork() {
    // However the command ended: the archive closes (saving what was queued; a failure there was
    // told already or is the abort's), the password goes, the progress window too.
    try {
        // The destructor must not throw, so any failure while closing the archive is caught and
        // dropped here.
        if (progress_) progress_->Active = false;
        Kit.SetFileName("");
    } catch (...) {
    }
    Kit.Password.clear();
    delete progress_.data();
    QApplication::restoreOverrideCursor();
}

void TArchiveWork::Open(const std::string& archive) {
    // Active is true only during the load, and ArchiveProgress updates the gauge only while it is
    // set.
    progress_->Active = true;
    Kit.SetFileName(archive);
    progress_->Active = false;
}

void TArchiveWork::Close() {
    // Without an open archive there is nothing to save or close.
    if (!Kit.Archive()) return;
    progress_->Active = true;
    // Changes are saved only when the archive is dirty. An exception from SaveChanges leaves
    // Active true and the archive open for the destructor to deal with.
    if (Kit.Archive()->IsDirty()) Kit.SaveChanges();
    progress_->Active = false;
    Kit.SetFileName("");
}

bool TArchiveWork::ExtractItem(const std::string& storedName) {
    TAbZipArchive* archive = Kit.Archive();
    const int index = archive ? archive->FindFile(storedName) : -1;
    // A missing archive and a missing name are treated the same way: the problem is recorded and
    // the result is false.
    if (index < 0) {
        problems_.push_back(storedName + ": it is no longer in the archive");
        return false;
    }
    TAbZipItem* item = archive->ItemAt(index);
    // Both fields are reset so that only ConfirmItem, called for this item, can set them. The
    // result is true only if it saw this very item and allowed it, and ItemFailed did not clear
    // the flag afterwards.
    current_ = nullptr;
    currentOk_ = false;
    Kit.ExtractItem(item);
    const bool ok = current_ == item && currentOk_;
    current_ = nullptr;
    return ok;
}

void TArchiveWork::ExtractMatching(const std::string& mask) {
    Kit.ExtractMatching(mask);
    // Clearing current_ keeps later failures from being matched to the last extracted item.
    current_ = nullptr;
}

void TArchiveWork::ShowProblems(const std::string& what) const {
    if (problems_.empty()) return;
    std::string text = problems_.size() == 1 ? "This item " + what + ":" : "These items " + what + ":";
    // At most 12 problems are listed. For example, 15 problems give 12 lines plus "... and 3
    // more."
    const size_t shown = std::min<size_t>(problems_.size(), 12);
    for (size_t i = 0; i < shown; ++i)
        text += "\r" + problems_[i];
    if (shown < problems_.size()) text += "\r... and " + std::to_string(problems_.size() - shown) + " more.";
    ShowAlert("Archive", text);
}

// ---------------------------------------------------------------- engine events

void TArchiveWork::KeepLive() {
    QCoreApplication::processEvents();
    sinceEvents_.restart();
}

void TArchiveWork::ItemProgress(TAbArchiveItem* item, uint8_t percent, bool& abort) {
    if (!progress_) return;
    // Thousands of small items go by in a second: the name and gauge are shown, and the window kept
    // live, a few dozen times a second (and at once for the first event of a command).
    if (sinceEvents_.elapsed() < kLiveEveryMs && shownOnce_) return;
    shownOnce_ = true;
    const auto* zipItem = dynamic_cast<const TAbZipItem*>(item);
    progress_->ShowItem(zipItem ? zipItem->FileName : std::string(), percent);
    KeepLive();
    // progress_ is checked again because processing events may have destroyed the form.
    abort = progress_ && progress_->Aborted;
}

void TArchiveWork::ArchiveProgress(uint8_t percent, bool& abort) {
    if (!progress_ || !progress_->Active) return;
    // The engine reports after every header of a big directory: the window is kept live a few
    // dozen times a second, which is what the eye sees anyway.
    const bool changed = progress_->Gauge2->value() != percent;
    progress_->ShowArchive(percent);
    if (changed || sinceEvents_.elapsed() >= kLiveEveryMs) KeepLive();
    abort = progress_ && progress_->Aborted;
}

void TArchiveWork::ConfirmItem(TAbArchiveItem* item, TAbProcessType type, bool& confirm) {
    // Only extraction is confirmed here; for other types confirm stays as the kit passed it.
    if (type != ptExtract) return;
    const auto* zipItem = dynamic_cast<const TAbZipItem*>(item);
    if (!zipItem) return;
    current_ = zipItem;
    // Each new item starts over: it has no password given up and is not yet allowed.
    passwordGivenUp_ = false;
    currentOk_ = false;
    if (const std::string why = UnsafeItemReason(*zipItem); !why.empty()) {
        problems_.push_back(zipItem->FileName + ": " + why);
        confirm = false;
        return;
    }
    if (!zipItem->IsDirectory()) {
        // Only files are checked for overwriting. The target is the safe extraction name under
        // BaseDirectory, or under the current folder when BaseDirectory is empty; an existing
        // folder at that path is not asked about.
        const std::string rel = AbSafeExtractName(zipItem->FileName, true);
        const std::string base =
            Kit.BaseDirectory.empty() ? Plat::GetCurrentDirectory() : Plat::FullWinPath(Kit.BaseDirectory);
        const std::string target = Plat::WinJoin(base, rel);
        uint32_t attr = 0;
        if (!rel.empty() && Plat::GetFileAttributes(target, attr) == Plat::kErrSuccess &&
            !(attr & Plat::faDirectory))
            confirm = AskYesNo("File already exists", target + " already exists on the system, Overwrite?");
    }
    // currentOk_ keeps the final answer, including a "No" to the overwrite question.
    currentOk_ = confirm;
}

void TArchiveWork::ItemFailed(TAbArchiveItem* item, TAbProcessType type, TAbErrorClass errorClass, int code) {
    const auto* zipItem = dynamic_cast<const TAbZipItem*>(item);
    // The name comes from the zip item, else from the item's disk name, else it is empty.
    const std::string name = zipItem ? zipItem->FileName : item ? item->DiskFileName : std::string();
    // A failure on the item being extracted makes ExtractItem return false.
    if (type == ptExtract && zipItem == current_) currentOk_ = false;
    // An item whose password the user would not give was his choice, not a failure.
    if (type == ptExtract && passwordGivenUp_ && code == AbInvalidPassword && errorClass == ecAbbrevia)
        return;
    std::string reason;
    switch (errorClass) {
    case ecAbbrevia:
        // A duplicate name gets its own text; every other engine code is turned into text by
        // AbStrRes.
        reason = code == AbDuplicateName ? "an item of that name is in the archive already" : AbStrRes(code);
        break;
    case ecInOutError:
    case ecFileCreateError:
    case ecFileOpenError:
        // For the I/O classes, the code is handed to ErrorText for its text.
        reason = ErrorText(static_cast<uint32_t>(code));
        break;
    default:
        reason = "it could not be processed";
        break;
    }
    // If no text was found for the code, the general reason is used instead.
    problems_.push_back(name + ": " + (reason.empty() ? "it could not be processed" : reason));
}

void TArchiveWork::NeedPassword(std::string& newPassword) {
    // Once the user gave up on an item, its remaining tries pass without asking again.
    if (passwordGivenUp_) return;
    std::string entry;
    // On Cancel the flag is set and newPassword is left as the engine passed it.
    if (!AskArchivePassword(entry)) {
        passwordGivenUp_ = true;
        return;
    }
    newPassword = entry;
    // The entry is also kept in Kit.Password until the destructor clears it.
    Kit.Password = entry;
}
