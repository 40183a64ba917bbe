// TFileListModel: reading a directory, changing directory, tree view, selection and keyboard rules.
#include "FileListModel.h"

#include "Drives.h"
#include "HostPath.h"
#include "WinPath.h"

#include <algorithm>
#include <cctype>

using namespace FileEntry;

namespace {

const char* const kZeroKey = "00000000000";

// Either the hidden or the system attribute counts as hidden for the list's filters.
bool Hidden(uint32_t attr) {
    return attr & (Plat::faHidden | Plat::faSysFile);
}

// Restores the process's current directory when a read ends, however it ends.
struct TCwdKeeper {
    // Captured when the keeper is made, before the caller moves elsewhere, so the destructor
    // restores that directory even when an exception unwinds the scope.
    std::string saved = Plat::GetCurrentDirectory();
    ~TCwdKeeper() { Plat::SetCurrentDirectory(saved); }
};

// The first UTF-8 character of a text, upper-cased.
std::string FirstCharUpper(std::string_view s) {
    if (s.empty()) return {};
    auto b = static_cast<unsigned char>(s[0]);
    // Sequence length from the lead byte: 0xF0 and above gives four bytes, 0xE0 three, 0xC0 two,
    // anything else one. For example, "é" starts with 0xC3, so two bytes are taken. The min keeps
    // a cut-off sequence within the text.
    size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return Plat::UpperCase(s.substr(0, std::min(len, s.size())));
}

} // namespace

// ---------------------------------------------------------------- reading

void TFileListModel::AddDrives(std::vector<std::string>& batch) const {
    // One pass per letter A to Z; DriveAllowed is indexed 0 to 25 by letter.
    for (int n = 0; n < 26; ++n) {
        if (!DriveAllowed[static_cast<size_t>(n)]) continue;
        char letter = static_cast<char>('A' + n);
        int type = Plat::GetDriveType(std::string(1, letter) + ":\\");
        // Drive types with no icon here get 0 and are skipped below, so unknown kinds of drive
        // never show.
        int icon = type == Plat::dtRemovable ? icFloppy
                   : type == Plat::dtFixed   ? icHardDisk
                   : type == Plat::dtRemote  ? icNetDrive
                   : type == Plat::dtCDRom   ? icCdDrive
                   : type == Plat::dtRamDisk ? icRamDisk
                                             : 0;
        if (!icon) continue;
        // Adding 32 gives the ASCII lower-case letter, e.g. 'C' (67) becomes 'c' (99).
        std::string text(1, textCase_ == tcLowerCase ? static_cast<char>(letter + 32) : letter);
        text += ':';
        // Labels are looked up only for fixed, network and RAM drives; removable and CD drives are
        // never queried.
        if (type == Plat::dtFixed || type == Plat::dtRemote || type == Plat::dtRamDisk) {
            Plat::TVolumeInfo info;
            // A label is added only when the lookup returns 0 and the label is non-empty, giving
            // text such as "C: [SYSTEM]".
            if (Plat::GetVolumeInformation(letter, info) == 0 && !info.label.empty())
                text += " [" + Cased(info.label) + "]";
        }
        batch.push_back(MakeEntry('B', kZeroKey, text, icon, 0, 0, 0, false, 0));
    }
}

// Folder entries are kind 'E'. In tree view the path gets a trailing backslash and is encoded for
// the tree at the current TreeLevel; in a flat list the entry carries the sortBy_ key and level 0.
std::string TFileListModel::MakeDirEntry(const std::string& dir, const Plat::TFindData& d) const {
    std::string path = Plat::WinJoin(dir, d.name);
    int level = treeView_ ? TreeLevel : 0;
    if (treeView_)
        return MakeEntry('E', kZeroKey, TreeEncodeDir(path + "\\"), icFolder, d.attr, d.time,
                         static_cast<int64_t>(d.size), false, level);
    return MakeEntry('E', SortKey(sortBy_, d.name, static_cast<int64_t>(d.size), d.time), path, icFolder,
                     d.attr, d.time, static_cast<int64_t>(d.size), false, level);
}

// In tree view a file also becomes a kind 'E' entry, with its sort key carried inside the encoded
// path; in a flat list it is kind 'F' with the key stored directly.
std::string TFileListModel::MakeFileEntry(const std::string& dir, const Plat::TFindData& d, int icon) const {
    std::string path = Plat::WinJoin(dir, d.name);
    auto size = static_cast<int64_t>(d.size);
    std::string key = SortKey(sortBy_, d.name, size, d.time);
    if (treeView_)
        return MakeEntry('E', kZeroKey, TreeEncodeFile(path, key), icon, d.attr, d.time, size, false,
                         TreeLevel);
    return MakeEntry('F', key, path, icon, d.attr, d.time, size, false, 0);
}

bool IsHiddenFileType(std::string_view name, const std::string& fileExtMask) {
    if (fileExtMask.empty()) return false;
    const std::string ext = Plat::UpperCase(Extension(name));
    // The mask lists extensions each followed by '|', so "TXT|BAK|" hides "a.txt" and "b.Bak"; a
    // name with no extension is never hidden.
    return !ext.empty() && fileExtMask.find(ext + "|") != std::string::npos;
}

bool TFileListModel::IsHiddenType(std::string_view name) const {
    return IsHiddenFileType(name, FileExtMask);
}

// One mask in one folder. Directories (dirsOnly) or files are added to the batch; 18 and 2 end the
// scan quietly, any other error ends the whole read.
void TFileListModel::ScanMask(TScan& scan, const std::string& dir, const std::string& mask, bool dirsOnly) {
    // A mask is a pattern of names: one that names a folder ("..\*.*", "C:\*") would list another
    // folder's files under this folder's name.
    if (mask.find_first_of("\\/:") != std::string::npos) return;
    Plat::TFindHandle find;
    Plat::TFindData d;
    // Names that differ only in case keep their own case: cased alike they would fold into one entry,
    // and an entry must name exactly the file it shows.
    const std::set<std::string> twins = textCase_ == tcNone ? std::set<std::string>() : Plat::CaseTwins(dir);
    const std::string pattern = Plat::WinJoin(dir, mask);
    // Both finds feed the same loop, and the loop itself still tests the directory flag.
    Plat::WinError err = dirsOnly ? find.FirstFolder(pattern, d) : find.First(pattern, d);
    // The loop ends on the first find error, or as soon as OnAddFile sets scan.error.
    for (; err == 0 && scan.error == 0; err = find.Next(d)) {
        // Only names without a case twin in this folder are recased.
        if (twins.empty() || !twins.contains(Plat::UpperCase(d.name))) d.name = Cased(d.name);
        bool hidden = Hidden(d.attr) && !showSystemFiles_;
        // A confined list drops each entry outside the bars; "." and ".." are exempt here and are
        // dropped by the directory tests below.
        if (Confined() && d.name != "." && d.name != ".." && !WithinBars(Plat::WinJoin(dir, d.name)))
            continue;
        if (dirsOnly) {
            if ((d.attr & Plat::faDirectory) && d.name != "." && d.name != ".." && !hidden)
                scan.batch.push_back(MakeDirEntry(dir, d));
            continue;
        }
        // Folders and volume labels are skipped, then hidden or system files unless
        // showSystemFiles_ is set, then extensions listed in FileExtMask.
        if ((d.attr & (Plat::faDirectory | Plat::faVolumeID)) || hidden) continue;
        if (IsHiddenType(d.name)) continue;
        bool ok = true;
        // OnAddFile may veto the file through ok, and may set scan.error to end the whole read.
        if (OnAddFile) OnAddFile(*this, d, dir, ok, scan.error);
        if (ok) scan.batch.push_back(MakeFileEntry(dir, d));
    }
    // "No more files" and "file not found" only mean the mask matched nothing more, so they are
    // not recorded; an earlier error is never overwritten.
    if (err != 0 && err != Plat::kErrNoMoreFiles && err != Plat::kErrFileNotFound && scan.error == 0)
        scan.error = err;
}

void TFileListModel::ReadDirectory(const std::string& path) {
    if (path.empty()) return;
    BusyCursor(true);
    // In tree view the list is kept, and the folder's entries are inserted into the existing tree
    // instead of replacing it.
    if (!treeView_) {
        entries_.clear();
        selected_.clear();
        itemIndex_ = -1;
        topIndex_ = 0;
    }
    listCount_ = 0;
    listSize_ = 0;
    uint32_t dirError = 0;
    TScan scan;
    // Publishes the scan in activeScan_ so ListFoundSoFar can show partial results, and resets it
    // to nullptr on every exit, so that method never reaches a scan that is out of scope.
    struct TActive {
        TScan*& active;
        ~TActive() { active = nullptr; }
    } active{activeScan_ = &scan};
    // Kept to find the folder just left after ".." or "\", and as the fallback when a confined
    // list strays.
    std::string oldDir = directory_;
    {
        // The keeper's scope closes before InsertBatch, so the process directory is restored as
        // soon as the scan is over.
        TCwdKeeper keeper;
        // Relative paths such as ".." resolve against the list's own directory.
        if (!oldDir.empty()) Plat::SetCurrentDirectory(oldDir);
        // Resolved while the process sits in oldDir, so ".." names the parent of the list's
        // folder.
        std::string target = Plat::FullWinPath(path);
        uint32_t attr = 0;
        // Both refusals report path-not-found: a target outside the bars, and a hidden or system
        // folder while system files are hidden. The size > 3 test exempts drive roots such as
        // "C:\".
        if (Confined() && !WithinBars(target))
            dirError = Plat::kErrPathNotFound;
        else if (!showSystemFiles_ && target.size() > 3 && Plat::GetFileAttributes(target, attr) == 0 &&
                 Hidden(attr))
            dirError = Plat::kErrPathNotFound;
        else
            dirError = Plat::SetCurrentDirectory(target);
        // On failure the process goes back, so directory_ below reads that directory rather than a
        // half-changed one.
        if (dirError) Plat::SetCurrentDirectory(keeper.saved);
        // directory_ takes the spelling the system reports, not the argument.
        directory_ = Plat::GetCurrentDirectory();
        // A confined list whose folder could not be read stays where it was, never where the process
        // happens to be.
        const bool strayed = Confined() && !WithinBars(directory_);
        if (strayed) directory_ = oldDir.empty() ? HomeDirectory : oldDir;
        // The home as the disk spells it, so that it compares exactly with the directory.
        if (!HomeDirectory.empty() && Plat::UpperCase(HomeDirectory) == Plat::UpperCase(directory_))
            HomeDirectory = directory_;

        // A strayed read adds nothing, so the batch stays empty.
        if (!strayed) {
            try {
                if (listDetails_.Has(ldNewFile))
                    scan.batch.push_back(MakeEntry('A', kZeroKey, "NEW", icBlank, 0, 0, 0, false, 0));
                // Drive entries lead to other folders: a list barred from either has none.
                if (listDetails_.Has(ldDrives) && DriveChangeAllowed && DirChangeAllowed)
                    AddDrives(scan.batch);
                // Root and parent appear only in a flat list and never at a drive root. A list
                // that may not change directory shows the parent only away from home and never
                // shows the root, so it can step up but not jump to the root.
                if (!treeView_ && listDetails_.Has(ldSystemDirectories) && directory_.size() > 3 &&
                    (DirChangeAllowed || directory_ != HomeDirectory)) {
                    if (DirChangeAllowed)
                        scan.batch.push_back(MakeEntry('C', kZeroKey, "\\", icRoot, 0, 0, 0, false, 0));
                    scan.batch.push_back(MakeEntry('D', kZeroKey, "..", icParent, 0, 0, 0, false, 0));
                }
                // The busy cursor is off while the callbacks between OnSearchBegin and OnSearchEnd
                // run, and back on afterwards.
                if (OnSearchBegin) {
                    OnSearchBegin(*this);
                    BusyCursor(false);
                }
                // Normal mode lists this folder only: folders once with "*.*", then each file
                // mask. Any other mode walks the subtree through ScanTree, files only.
                if (searchMode_ == smNormal) {
                    if (listDetails_.Has(ldDirectories)) ScanMask(scan, directory_, "*.*", true);
                    if (scan.error == 0 && listDetails_.Has(ldFiles)) {
                        std::vector<std::string> masks = SplitMasks(fileMask_);
                        if (masks.empty()) masks.push_back("*.*");
                        for (const std::string& m : masks) {
                            // An error from one mask stops the remaining masks.
                            if (scan.error) break;
                            ScanMask(scan, directory_, m, false);
                        }
                    }
                } else if (listDetails_.Has(ldFiles)) {
                    ScanTree(scan, directory_);
                }
                if (OnSearchEnd) {
                    OnSearchEnd(*this);
                    BusyCursor(true);
                }
            } catch (...) {
                // A failing scan keeps what was found so far.
            }
        }
    }
    try {
        // Runs after a strayed or failing scan as well, so whatever was found is still inserted;
        // errors from the insert are swallowed.
        InsertBatch(scan.batch, true);
    } catch (...) {
    }

    // After going up, the folder just left becomes current and is scrolled into view. For example,
    // leaving "C:\Data\Photos" by ".." selects the entry named "Photos", cased as the list cases
    // names.
    if (path == ".." || path == "\\") {
        std::string left = Cased(Plat::WinFileName(oldDir));
        for (int i = 0; i < Count(); ++i) {
            if (EntryKind(i) == 'E' && EntryName(i) == left) {
                MakeCurrent(i);
                EnsureVisible(i);
                break;
            }
        }
    }
    // A directory error takes precedence over a scan error.
    lastError_ = dirError ? dirError : scan.error;
    BusyCursor(false);
    // Listeners are told once, after all entries are in.
    ListChanged();
    Fire(OnChange);
}

void TFileListModel::ReloadList() {
    lastError_ = 0;
    if (!CanRead()) return;
    try {
        // The scroll position and current item are saved and then clamped to the new count. A zip
        // listing is not reread, only re-clamped.
        int top = topIndex_, item = itemIndex_;
        if (!isZipFile_) ReadDirectory(directory_);
        topIndex_ = std::clamp(top, 0, std::max(Count() - 1, 0));
        // If the list shrank, the item moves to the last entry; an empty list gives -1 and nothing
        // is made current.
        item = std::min(item, Count() - 1);
        if (item >= 0) MakeCurrent(item);
        ListChanged();
    } catch (...) {
    }
}

// ---------------------------------------------------------------- changing directory, tree view

std::string TFileListModel::ParentOf(const std::string& dir) const {
    return Plat::WinParent(dir);
}

// Searches folder entries only; the caller passes an upper-cased path, so the match ignores case.
int TFileListModel::FindByDecodedPath(const std::string& upperPath) const {
    for (int i = 0; i < Count(); ++i) {
        if (EntryKind(i) != 'E') continue;
        if (Plat::UpperCase(EntryPath(i)) == upperPath) return i;
    }
    return -1;
}

void TFileListModel::SetDirectory(const std::string& value) {
    if (value.empty()) return;
    bool special = value == ".." || value == "\\";
    // The parent and the root are refused like any folder when they lie outside the bars.
    if ((!special || Confined()) && !DirectoryAllowed(value)) return;
    // The first directory ever set becomes the home, as a full path.
    if (directory_.empty() && HomeDirectory.empty()) HomeDirectory = Plat::FullWinPath(value);
    // While reading is not possible, only the name is stored and nothing is checked on disk.
    if (!CanRead()) {
        directory_ = value;
        return;
    }
    // In a flat list every change, ".." included, is a full reread.
    if (!treeView_) {
        ReadDirectory(value);
        return;
    }
    if (!special) {
        // Expand or collapse: decided on the tree entry of that directory, whose expanded flag the
        // file window has just toggled; an entry not in the tree is read (expanded).
        std::string full;
        {
            TCwdKeeper keeper;
            if (!directory_.empty()) Plat::SetCurrentDirectory(directory_);
            full = Plat::FullWinPath(value);
        }
        int i = FindByDecodedPath(Plat::UpperCase(full));
        if (i < 0 && itemIndex_ > 0 && itemIndex_ + TreeLookAhead < Count()) {
            int j = itemIndex_ + TreeLookAhead;
            if (EntryKind(j) == 'E' && Plat::UpperCase(EntryPath(j)) == Plat::UpperCase(full)) i = j;
        }
        // A missing entry, or one the window has just marked expanded, is read, which adds its
        // children. A collapsed one has its children removed, and the directory becomes its
        // parent.
        if (i < 0 || EntryKind(i) != 'E' || EntryExpanded(i)) {
            ReadDirectory(value);
        } else {
            // CollapseBranch works on directory_, so the folder is set first.
            directory_ = full;
            CollapseBranch();
            directory_ = ParentOf(full);
        }
        return;
    }
    // ".." folds the current folder and moves up one level. "\" repeats that until directory_ is a
    // three-character root such as "C:\".
    if (value == "..") {
        CollapseBranch();
        directory_ = ParentOf(directory_);
    } else {
        while (directory_.size() > 3) {
            CollapseBranch();
            directory_ = ParentOf(directory_);
        }
    }
    ListChanged();
}

// Removes each tree folder entry below directory_ and marks directory_'s own entry collapsed.
// Selection flags stay aligned with the kept entries, and the current and top indices are remapped
// onto them.
void TFileListModel::CollapseBranch() {
    std::string dir = Plat::UpperCase(directory_);
    // A trailing separator is dropped except on a root, so below is the prefix every descendant
    // starts with, e.g. "C:\DATA\".
    if (dir.size() > 3 && dir.back() == '\\') dir.pop_back();
    std::string below = dir.back() == '\\' ? dir : dir + "\\";
    std::vector<std::string> keep;
    std::vector<uint8_t> sel;
    keep.reserve(entries_.size());
    int newItem = -1, newTop = 0;
    for (int i = 0; i < Count(); ++i) {
        std::string& e = entries_[static_cast<size_t>(i)];
        if (e[0] == 'E' && StoredPathHasSep(i)) {
            std::string p = Plat::UpperCase(EntryPath(i));
            // The prefix ends in a separator, so "C:\DATA\PHOTOS" is removed but "C:\DATAX" is
            // not.
            if (p.size() > below.size() && p.compare(0, below.size(), below) == 0) continue; // below: removed
            // The expanded flag and the icon are rewritten in place at fixed offsets after the
            // entry's separator.
            if (p == dir) {
                size_t sep = SeparatorPos(e);
                e[sep + kOffExpanded] = '0';
                e[sep + kOffIcon] = static_cast<char>(icFolder);
            }
        }
        // If the current entry itself was removed, newItem stays -1.
        if (i == itemIndex_) newItem = static_cast<int>(keep.size());
        // The top becomes the last kept entry at or above the old top, so the view stays put when
        // rows are removed.
        if (i <= topIndex_) newTop = static_cast<int>(keep.size());
        // Moved-from strings stay in entries_ until the swap, and later iterations read only
        // entries not yet moved.
        keep.push_back(std::move(e));
        sel.push_back(selected_[static_cast<size_t>(i)]);
    }
    entries_.swap(keep);
    selected_.swap(sel);
    itemIndex_ = newItem;
    topIndex_ = std::min(newTop, std::max(Count() - 1, 0));
    ListChanged();
}

bool TFileListModel::StoredPathHasSep(int index) const {
    std::string_view e = Entry(index);
    size_t sep = SeparatorPos(e);
    // True when the part before the separator, from kPathStart on, holds a backslash.
    return sep != std::string::npos && e.substr(0, sep).find('\\', kPathStart) != std::string_view::npos;
}

// Rereads each folder from the root down to directory_, one TreeLevel per folder, marking
// ancestors expanded.
void TFileListModel::RebuildTree() {
    if (isZipFile_ || directory_.empty()) return;
    int top = topIndex_, item = itemIndex_;
    std::string target = directory_;
    Clear();
    TreeLevel = 0;
    std::vector<std::string> parts = Plat::WinComponents(target);
    // A list that may not leave its home shows the tree from the home down, not from the root.
    const size_t first = !DirChangeAllowed && !HomeDirectory.empty() && WithinBars(target)
                             ? Plat::WinComponents(HomeDirectory).size()
                             : 0;
    std::string prefix;
    for (size_t k = 0; k < parts.size(); ++k) {
        prefix += parts[k] + "\\";
        if (k + 1 < first) continue;
        ReadDirectory(prefix);
        // The first folder read has no entry of its own to expand; each later one was listed by
        // its parent's read.
        if (k > 0 && k + 1 > first) {
            int i = FindByDecodedPath(Plat::UpperCase(prefix.substr(0, prefix.size() - 1)));
            if (i >= 0) SetEntryExpanded(i, true);
        }
        ++TreeLevel;
    }
    // Old indices are restored only when both still fit.
    if (top < Count() && item < Count()) {
        topIndex_ = top;
        itemIndex_ = item;
    }
    ListChanged();
}

// The error is returned and also kept in lastError_. On error the old mask and directory come
// back, yet the list is still reread.
uint32_t TFileListModel::SetDirAndMask(const std::string& mask, const std::string& directory) {
    // A refused directory returns before anything changes, with no reread.
    if (!directory.empty() && !DirectoryAllowed(directory)) return lastError_ = Plat::kErrPathNotFound;
    std::string oldMask = fileMask_, oldDir = directory_;
    if (!mask.empty() && Plat::UpperCase(fileMask_) != Plat::UpperCase(mask)) fileMask_ = mask;
    lastError_ = 0;
    if (!directory.empty() && Plat::UpperCase(directory_) != Plat::UpperCase(directory)) {
        TCwdKeeper keeper;
        if (!directory_.empty()) Plat::SetCurrentDirectory(directory_);
        std::string full = Plat::FullWinPath(directory);
        uint32_t attr = 0;
        lastError_ = Plat::GetFileAttributes(full, attr);
        // A path that exists but is not a folder gives kErrDirectory. A hidden folder other than a
        // root gives path-not-found.
        if (lastError_ == 0 && !(attr & Plat::faDirectory)) lastError_ = Plat::kErrDirectory;
        if (lastError_ == 0 && !showSystemFiles_ && full.size() > 3 && Hidden(attr))
            lastError_ = Plat::kErrPathNotFound;
        if (lastError_ == 0) {
            if (directory_.empty() && HomeDirectory.empty()) HomeDirectory = full;
            directory_ = full;
        }
    }
    uint32_t result = lastError_;
    if (result) {
        fileMask_ = oldMask;
        directory_ = oldDir;
    }
    // Tree view always rebuilds, even when nothing changed.
    if (treeView_) {
        RebuildTree();
    } else if (!isZipFile_ && !directory_.empty() && CanRead()) {
        ReadDirectory(directory_);
    }
    return result;
}

// The path is resolved relative to the list's directory, then checked against the drive rules and,
// when confined, the bars.
bool TFileListModel::DirectoryAllowed(const std::string& path) const {
    std::string full;
    {
        TCwdKeeper keeper;
        if (!directory_.empty()) Plat::SetCurrentDirectory(directory_);
        full = Plat::FullWinPath(path);
    }
    return DrivesAllow(full) && (!Confined() || WithinBars(full));
}

bool TFileListModel::DrivesAllow(const std::string& full) const {
    const char letter = Plat::DriveLetterOf(full);
    // A path with no drive letter (0) is refused. The drive hosting the path, when HostDriveOf
    // names one, must be allowed too.
    if (!letter || !DriveAllowed[static_cast<size_t>(letter - 'A')]) return false;
    if (Plat::InBarredSettingsFolder(full)) return false;
    const char host = Plat::HostDriveOf(full);
    return !host || DriveAllowed[static_cast<size_t>(host - 'A')];
}

bool TFileListModel::WithinBars(const std::string& full) const {
    if (HomeDirectory.empty()) return true; // nothing to keep to before the first folder
    // Without drive change, the path must be on home's drive. Without directory change, it must be
    // home or below it, ignoring case, and HostInside must agree.
    if (!DriveChangeAllowed && Plat::DriveLetterOf(full) != Plat::DriveLetterOf(HomeDirectory)) return false;
    if (DirChangeAllowed) return true;
    const std::string home = Plat::UpperCase(HomeDirectory), path = Plat::UpperCase(full);
    // The separator keeps "C:\HOME2" from counting as inside "C:\HOME".
    const std::string below = home.back() == '\\' ? home : home + "\\";
    if (path != home && path.compare(0, below.size(), below) != 0) return false;
    return Plat::HostInside(full, HomeDirectory);
}

// Returns false for an out-of-range index, a zip list, an unknown kind or a refused folder, and
// true once the directory is set.
bool TFileListModel::OpenEntry(int index) {
    if (index < 0 || index >= Count() || isZipFile_) return false;
    TItemInfo info;
    if (!GetItemInfo(index, info)) return false;
    if (info.Kind == 'B') {
        // The root comes from the entry's first character, upper-cased because the text may be
        // lower-case, e.g. "c: [SYSTEM]" gives "C:\".
        const std::string root =
            std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(info.Path.at(0))))) +
            ":\\";
        if (!DirectoryAllowed(root)) return false;
        // Changing drive in a tree starts an empty tree at level 0.
        if (treeView_) {
            Clear();
            TreeLevel = 0;
        }
        SetDirectory(root);
    } else if (info.Kind == 'C' || info.Kind == 'D' || info.Kind == 'E') {
        if (info.Kind == 'E' && !DirectoryAllowed(info.Path)) return false;
        if (treeView_ && info.Kind == 'E') {
            // Children go one level deeper. The flag is toggled first because SetDirectory decides
            // between expanding and collapsing from it.
            TreeLevel = EntryLevel(index) + 1;
            SetEntryExpanded(index, !EntryExpanded(index));
        }
        // In a flat list the parent entry goes as "..", so ReadDirectory reselects the folder
        // left.
        SetDirectory(info.Kind == 'D' && !treeView_ ? std::string("..") : info.Path);
    } else {
        return false;
    }
    // After a successful open, the process follows the list's directory.
    if (!directory_.empty()) Plat::SetCurrentDirectory(directory_);
    return true;
}

// ---------------------------------------------------------------- selection, keyboard

void TFileListModel::SetItemIndex(int index) {
    // -1 means no current item. In single-select the current item is the only one selected.
    itemIndex_ = std::clamp(index, -1, Count() - 1);
    if (!multiSelect_) {
        std::fill(selected_.begin(), selected_.end(), 0);
        if (itemIndex_ >= 0) selected_[static_cast<size_t>(itemIndex_)] = 1;
    }
    ListChanged();
}

void TFileListModel::SetTopIndex(int index) {
    topIndex_ = std::clamp(index, 0, std::max(Count() - 1, 0));
}

bool TFileListModel::Selected(int index) const {
    return index >= 0 && index < Count() && selected_[static_cast<size_t>(index)];
}

void TFileListModel::SetSelected(int index, bool on) {
    if (index < 0 || index >= Count()) return;
    // In single-select, selecting moves the current item; deselecting only clears the flag.
    if (!multiSelect_ && on) {
        SetItemIndex(index);
        return;
    }
    selected_[static_cast<size_t>(index)] = on;
}

int TFileListModel::SelCount() const {
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), 1));
}

void TFileListModel::ClearSelection() {
    std::fill(selected_.begin(), selected_.end(), 0);
}

void TFileListModel::MakeCurrent(int index) {
    // In multi-select, moving the current item leaves the selection alone.
    if (multiSelect_)
        itemIndex_ = std::clamp(index, -1, Count() - 1);
    else
        SetItemIndex(index);
}

void TFileListModel::EnsureVisible(int index) {
    if (index < 0) return;
    // At least one row, so an empty view still scrolls. With top 10, 5 rows and index 17, top
    // becomes 13.
    int rows = std::max(VisibleRows(), 1);
    if (index < topIndex_)
        topIndex_ = index;
    else if (index >= topIndex_ + rows)
        topIndex_ = index - rows + 1;
}

// Leading drive, root and parent entries (kinds 'B' to 'D') are deselected. The scan runs from the
// end when listOrder_ is not flNormal, and stops at the first entry of another kind.
void TFileListModel::UserSelectionChanged() {
    if (multiSelect_ && !isZipFile_) {
        auto special = [&](int i) {
            char k = EntryKind(i);
            return k >= 'B' && k <= 'D';
        };
        if (listOrder_ == flNormal) {
            for (int i = 0; i < Count() && special(i); ++i)
                selected_[static_cast<size_t>(i)] = 0;
        } else {
            for (int i = Count() - 1; i >= 0 && special(i); --i)
                selected_[static_cast<size_t>(i)] = 0;
        }
    }
    ListChanged();
    Fire(OnChange);
}

bool TFileListModel::KeySearch(const std::string& ch) {
    int n = Count();
    std::string want = FirstCharUpper(ch);
    if (n == 0 || want.empty()) return false;
    for (int k = 0; k < n; ++k) {
        // The search starts after the current item and wraps around. With 5 entries and item 3, it
        // checks 4, 0, 1, 2, 3; with no current item (-1), it starts at 0.
        int i = (itemIndex_ + 1 + k) % n;
        if (i < 0) i += n;
        std::string name = isZipFile_ ? ZipEntryName(i) : EntryName(i);
        if (FirstCharUpper(name) != want) continue;
        // In multi-select the selection is replaced by the found entry alone.
        if (multiSelect_) {
            ClearSelection();
            selected_[static_cast<size_t>(i)] = 1;
            itemIndex_ = i;
        } else {
            SetItemIndex(i);
        }
        EnsureVisible(i);
        ListChanged();
        Fire(OnChange);
        return true;
    }
    return false;
}
