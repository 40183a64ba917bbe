// The archive services the main window gives its file windows: archive windows (opening, listing),
// extracting (unzip, copy and move out, drops), deleting and renaming items, adding by drops, and
// creating an archive from a selection (with the self-extracting step).
//
// Every command runs in one TArchiveWork (ArchiveWork.h): the engine with the program's answers to
// its events, the progress window, and the clean-up. Every path a command reads or writes is held to
// the lock-down first: the policy's flags, the barred drives, and the drives the window may use.
#include "ArchiveWork.h"
#include "ErrorReport.h"
#include "FileOps.h"
#include "Files.h"
#include "HostPath.h"
#include "InOutError.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "NewZip.h"
#include "PathAccess.h"
#include "QXSpeedButton.h"
#include "Rename.h"
#include "SetZipDetails.h"
#include "WinPath.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QSignalBlocker>

namespace {

std::vector<std::string> BlankParts(const std::string& text) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text.find(' ', i);
        const std::string part = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!part.empty()) parts.push_back(part);
        if (end == std::string::npos) break;
        i = end + 1;
    }
    return parts;
}

// The stored names of the selected entries of an archive window, in list order.
std::vector<std::string> SelectedItemNames(const TTreeFileList& list) {
    std::vector<std::string> names;
    TZipItemInfo info;
    for (int cursor = 0; list.NextSelectedZip(cursor, info);)
        names.push_back(info.Name);
    return names;
}

// The item stored under exactly `name` in the open archive (null: none).
TAbZipItem* FindItem(TAbZipKit& kit, const std::string& name) {
    TAbZipArchive* archive = kit.Archive();
    const int i = archive ? archive->FindFile(name) : -1;
    return i >= 0 ? archive->ItemAt(i) : nullptr;
}

// An archive a command reads must be there: the engine would make a new, empty one.
void CheckArchiveExists(const std::string& archive) {
    uint32_t attr = 0;
    const Plat::WinError err = Plat::GetFileAttributes(archive, attr);
    if (err != Plat::kErrSuccess) throw EInOutError(err, archive);
    if (attr & Plat::faDirectory) throw EInOutError(Plat::kErrFileNotFound, archive);
}

// The stored names a change of an archive window acts on (empty: nothing to do); its archive must
// be there.
std::vector<std::string> ItemsToChange(const TTreeFileList& list) {
    if (!list.IsZipFile()) return {};
    std::vector<std::string> names = SelectedItemNames(list);
    if (!names.empty()) CheckArchiveExists(list.ArchiveName);
    return names;
}

} // namespace

// ---------------------------------------------------------------- archive windows

void TMainForm::OpenArchiveWindow(const std::string& archivePath) {
    RunArchiveCommand([&] {
        if (!Policy.AllowArchive) return;
        const std::string path = OnDiskCase(Plat::FullWinPath(archivePath));
        std::array<bool, 26> allowed{};
        for (size_t i = 0; i < 26; ++i)
            allowed[i] = !BarredDrives[i];
        if (const char d = BarredDriveOf(path, allowed)) throw EDriveBarred(d);
        CheckArchiveExists(path);
        TFileWindowPlan plan;
        plan.Directory = Plat::WinParent(path);
        TChildForm* w = OpenFileWindow(plan);
        if (!w) throw EDriveBarred(Plat::DriveLetterOf(path));
        // The window shows the archive from now on: no watcher on its folder, the archive's header.
        w->Watch().Stop();
        TTreeFileList& l = *w->TreeFileList1;
        l.SetIsZipFile(true);
        l.ArchiveName = path;
        l.Clear();
        l.SetZipDetails(TempTree->ZipDetails());
        for (int c = zdName; c <= zdAttr; ++c)
            l.SetZipColumnWidth(c, TempTree->ZipColumnWidth(c));
        {
            const QSignalBlocker quiet(w->Header);
            for (int c = zdName; c <= zdAttr; ++c)
                w->Header->resizeSection(
                    c, l.ZipDetails().Has(static_cast<TZipDetailItems>(c)) ? l.ZipColumnWidth(c) : 0);
        }
        w->Header1->hide();
        w->Header->show();
        l.SetHeader(w->Header);
        w->HeaderPanel->setVisible(!(l.ZipDetails() == TZipDetails{zdName}));
        w->setWindowTitle(QString::fromStdString(path));
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->setWindowIcon(TTreeFileList::Bitmap(FileEntry::icArchive));
        try {
            ListArchive(*w);
        } catch (...) {
            // An archive that cannot be read leaves no empty window behind.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->close();
            throw;
        }
    });
}

void TMainForm::ListArchive(TChildForm& window) {
    RunArchiveCommand([&] {
        TTreeFileList& l = *window.TreeFileList1;
        if (!l.IsZipFile()) return;
        CheckArchiveExists(l.ArchiveName);
        TArchiveWork work(this);
        work.Open(l.ArchiveName);
        TAbZipKit& kit = work.Kit;
        kit.BaseDirectory = Plat::WinParent(l.ArchiveName);
        kit.ClearMarks();
        for (const std::string& mask : BlankParts(l.FileMask()))
            kit.MarkMatching(mask);
        size_t at = 0;
        while (at < l.FileExtMask.size()) {
            const size_t bar = l.FileExtMask.find('|', at);
            const std::string ext =
                l.FileExtMask.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
            if (!ext.empty()) kit.UnmarkMatching("*" + ext);
            if (bar == std::string::npos) break;
            at = bar + 1;
        }
        l.Clear();
        l.BeginBulk();
        for (int i = 0; i < kit.ItemCount(); ++i) {
            const TAbZipItem* item = kit.ItemAt(i);
            // The MS-DOS attributes are the low byte; other systems keep their own (a Unix mode)
            // in the high word.
            if (item->Marked)
                l.AddZipItem('F', item->FileName, item->CompressedSize, item->UncompressedSize,
                             item->DosDateTime(), item->ExternalFileAttributes & 0xFF);
        }
        l.EndBulk();
        work.Close();
        window.UpdateButtons();
    });
}

void TMainForm::ChooseArchiveDetails(TChildForm& window) {
    TTreeFileList& l = *window.TreeFileList1;
    if (!l.IsZipFile()) return;
    uint32_t bits = l.ZipDetails().Bits();
    if (AskArchiveDetails(bits)) SetColumns(window, bits);
}

// ---------------------------------------------------------------- extracting

void TMainForm::ExtractSelection(TChildForm& window, TTreeFileList& source, const std::string& targetDir,
                                 bool move) {
    RunArchiveCommand([&] {
        if (!Policy.AllowArchive || (move && !Policy.AllowMove) || !source.IsZipFile()) return;
        CheckDriveAllowed(targetDir, *window.TreeFileList1);
        CheckDriveAllowed(targetDir, source);
        const std::vector<std::string> names = SelectedItemNames(source);
        if (names.empty()) return;
        CheckArchiveExists(source.ArchiveName);
        TChildForm* sourceWindow = nullptr;
        for (TChildForm* w : FileWindows())
            if (w->TreeFileList1 == &source) sourceWindow = w;
        {
            TArchiveWork work(this);
            work.Open(source.ArchiveName);
            work.Kit.Password.clear();
            work.Kit.BaseDirectory = Plat::FullWinPath(targetDir);
            for (const std::string& name : names) {
                // Moved out: the item leaves the archive only once its file is safely written.
                if (!work.ExtractItem(name) || !move) continue;
                if (TAbZipItem* item = FindItem(work.Kit, name)) work.Kit.DeleteItem(item);
            }
            work.Close();
            work.ShowProblems(move ? "were not moved" : "were not extracted");
        }
        if (move && sourceWindow) ListArchive(*sourceWindow);
    });
}

void TMainForm::UnzipSelection(TChildForm& window) {
    RunArchiveCommand([&] {
        if (!Policy.AllowArchive) return;
        TTreeFileList& l = *window.TreeFileList1;
        if (l.IsZipFile()) {
            if (SelectedItemNames(l).empty()) return;
            std::string dir = Plat::WinParent(l.ArchiveName);
            if (!RunDirectorySelector("Enter a directory to Extract the Zip files to", dir)) return;
            ExtractSelection(window, l, dir, false);
            return;
        }
        UnzipCurrentArchive(l, l.Directory(), l.FileMask());
    });
}

void TMainForm::UnzipCurrentArchive(TTreeFileList& l, const std::string& startDir, const std::string& masks) {
    RunArchiveCommand([&] {
        if (!Policy.AllowArchive) return;
        const int idx = l.ItemIndex();
        TItemInfo info;
        if (idx < 0 || !l.GetItemInfo(idx, info) || info.Kind != 'F' || info.Icon != FileEntry::icArchive)
            return;
        std::string dir = startDir;
        if (!RunDirectorySelector("Enter a directory to Extract the Zip files to", dir)) return;
        CheckDriveAllowed(dir, l);
        CheckDriveAllowed(info.Path, l);
        CheckArchiveExists(info.Path);
        TArchiveWork work(this);
        work.Open(info.Path);
        work.Kit.Password.clear();
        work.Kit.BaseDirectory = Plat::FullWinPath(dir);
        for (const std::string& mask : BlankParts(masks))
            work.ExtractMatching(mask);
        work.Close();
        work.ShowProblems("were not extracted");
    });
}

// ---------------------------------------------------------------- changing an archive

void TMainForm::DeleteFromArchive(TChildForm& window) {
    RunArchiveCommand([&] {
        if (!Policy.AllowArchive || !Policy.AllowDelete) return;
        TTreeFileList& l = *window.TreeFileList1;
        const std::vector<std::string> names = ItemsToChange(l);
        if (names.empty()) return;
        {
            TArchiveWork work(this);
            work.Open(l.ArchiveName);
            for (const std::string& name : names)
                if (TAbZipItem* item = FindItem(work.Kit, name)) work.Kit.DeleteItem(item);
            work.Close();
        }
        ListArchive(window);
    });
}

namespace {

// Why `name` cannot be a stored name ("" when it can): empty, absolute, climbing out, wildcards.
std::string BadStoredName(const std::string& name) {
    if (name.empty()) return "A name cannot be empty.";
    if (name.find_first_of("*?\"<>|") != std::string::npos)
        return "The name \"" + name + "\" holds characters a file name cannot have.";
    TAbZipItem probe;
    probe.FileName = name;
    if (!UnsafeItemReason(probe).empty() || name.back() == '/')
        return "The name \"" + name + "\" is not a name inside the archive.";
    return {};
}

} // namespace

void TMainForm::RenameInArchive(TChildForm& window) {
    RunArchiveCommand([&] {
        if (!Policy.AllowArchive || !Policy.AllowRename) return;
        TTreeFileList& l = *window.TreeFileList1;
        const std::vector<std::string> names = ItemsToChange(l);
        if (names.empty()) return;
        {
            TArchiveWork work(this);
            work.Open(l.ArchiveName);
            for (const std::string& name : names) {
                std::string newName = name;
                if (!AskNewName(newName) || newName == name) continue;
                std::replace(newName.begin(), newName.end(), '\\', '/');
                if (const std::string bad = BadStoredName(newName); !bad.empty()) {
                    ShowAlert("Rename", bad);
                    continue;
                }
                if (TAbZipItem* item = FindItem(work.Kit, name)) work.Kit.RenameItem(item, newName);
            }
            work.Close();
            work.ShowProblems("were not renamed");
        }
        ListArchive(window);
    });
}

void TMainForm::AddToArchive(TChildForm& window, const std::string& archive, TTreeFileList& source,
                             const std::string& baseDir) {
    RunArchiveCommand([&] {
        if (!Policy.AllowArchive) return;
        if (source.IsZipFile()) {
            ShowAlert("Archive", "The items of an archive cannot be added to another archive. Extract them "
                                 "into a directory first, then add them from there.");
            return;
        }
        CheckDriveAllowed(archive, *window.TreeFileList1);
        CheckDriveAllowed(baseDir, source);
        CheckArchiveExists(archive);
        const TAddList add = SelectionToAdd(source, baseDir);
        if (add.Empty()) return;
        {
            TArchiveWork work(this);
            work.Open(archive);
            work.Kit.Password.clear();
            QueueAdditions(work.Kit, baseDir, add);
            work.Close();
            work.ShowProblems("were not added");
        }
        if (window.TreeFileList1->IsZipFile()) ListArchive(window);
    });
}
