// TFileListModel's search walk: in each folder the files matching the masks, then the subfolders
// depth first. A folder is opened and listed once; its entries are looked at relative to the open
// folder, and only those a mask names (or that may be folders) are looked at at all. Folders are
// told apart by identity, so a loop of links ends where it meets a folder walked already. A
// subfolder reached by a plain entry lies on the drive its parent lies on unless it is a drive root
// itself; only a link is followed to where it really leads, drive by drive.
#include "FileListModel.h"

#include "WinPath.h"

#include <unordered_set>

namespace {

bool Hidden(uint32_t attr) {
    return attr & (Plat::faHidden | Plat::faSysFile);
}

// A mask the listing can answer itself: one with wildcards and nothing a name may not hold. Any
// other (one name, or a bad mask and its error) goes the way of a find in the folder.
bool ListedMask(const std::string& mask) {
    if (mask.find_first_of("*?") == std::string::npos) return false;
    std::string checked = mask;
    for (char& c : checked)
        if (c == '*' || c == '?') c = 'x';
    return !Plat::HasIllegalNameChars(checked);
}

std::string HostChild(const std::string& host, const std::string& name) {
    return host == "/" ? "/" + name : host + "/" + name;
}

} // namespace

void TFileListModel::ScanTree(TScan& scan, const std::string& dir) {
    if (!DrivesAllow(dir)) return;
    const Plat::TResolved r = Plat::Resolve(dir);
    scan.landmarks = Plat::WalkLandmarks();
    std::vector<std::string> masks = SplitMasks(fileMask_);
    if (masks.empty()) masks.push_back("*.*");
    const TWalkFolder top{dir, r.host, Plat::HostDriveOf(dir)};
    Plat::TFolderListing listing;
    const Plat::WinError openError = r.error ? r.error : listing.Open(r.host);
    if (!openError) scan.visited.insert(listing.Id());
    WalkFolder(scan, top, listing, openError, masks);
}

void TFileListModel::WalkFolder(TScan& scan, const TWalkFolder& folder, Plat::TFolderListing& listing,
                                Plat::WinError openError, const std::vector<std::string>& masks) {
    if (OnSearchFolder) OnSearchFolder(*this, folder.win, scan.error);
    if (scan.error) return;
    if (const Plat::WinError e = openError ? openError : listing.List()) {
        scan.error = e;
        return;
    }
    const std::vector<Plat::TFolderListing::TEntry>& entries = listing.Entries();
    // Upper-cased names: for the masks and for the names that have a twin in case, which keep their
    // own case (cased alike they would fold into one entry).
    bool matchAll = true;
    for (const std::string& m : masks)
        matchAll = matchAll && (m == "*" || m == "*.*");
    std::vector<std::string> upper;
    std::set<std::string> twins;
    if (!matchAll || textCase_ != tcNone) {
        upper.reserve(entries.size());
        std::unordered_set<std::string_view> seen;
        for (const auto& e : entries)
            upper.push_back(Plat::UpperCase(e.name));
        if (textCase_ != tcNone)
            for (const std::string& u : upper)
                if (!seen.insert(u).second) twins.insert(u);
    }
    for (const std::string& m : masks) {
        if (scan.error) return;
        if (ListedMask(m))
            ScanListed(scan, folder, listing, upper, twins, Plat::UpperCase(m));
        else
            ScanMask(scan, folder.win, m, false);
    }
    std::vector<Plat::TFolderListing::TEntry> subfolders = listing.TakeEntries();
    std::erase_if(subfolders, [](const auto& e) { return e.kind == Plat::TFolderListing::kFile; });
    listing.Close();
    for (const auto& sub : subfolders) {
        if (scan.error) return;
        WalkInto(scan, folder, sub.name, sub.kind == Plat::TFolderListing::kFolder, masks);
    }
}

void TFileListModel::ScanListed(TScan& scan, const TWalkFolder& folder, Plat::TFolderListing& listing,
                                const std::vector<std::string>& upperNames,
                                const std::set<std::string>& twins, const std::string& upperMask) {
    const bool all = upperMask == "*" || upperMask == "*.*";
    const std::vector<Plat::TFolderListing::TEntry>& entries = listing.Entries();
    Plat::TFindData d;
    for (size_t i = 0; i < entries.size() && scan.error == 0; ++i) {
        if (entries[i].kind == Plat::TFolderListing::kFolder) continue;
        if (!all && !Plat::WildcardMatchUpper(upperMask, upperNames[i])) continue;
        if (!listing.Describe(entries[i], d) || (d.attr & (Plat::faDirectory | Plat::faVolumeID))) continue;
        if (twins.empty() || !twins.contains(upperNames[i])) d.name = Cased(d.name);
        if (Hidden(d.attr) && !showSystemFiles_) continue;
        if (Confined() && !WithinBars(Plat::WinJoin(folder.win, d.name))) continue;
        if (IsHiddenType(d.name)) continue;
        bool ok = true;
        if (OnAddFile) OnAddFile(*this, d, folder.win, ok, scan.error);
        if (!ok) continue;
        // The icon class follows from the extension alone, and a tree holds few of them.
        auto [icon, fresh] = scan.icons.try_emplace(std::string(FileEntry::Extension(d.name)), 0);
        if (fresh) icon->second = IconClassOf(d.name);
        scan.batch.push_back(MakeFileEntry(folder.win, d, icon->second));
    }
}

// Steps into the subfolder `name` of `parent` when it is a folder the walk may enter: not hidden
// (unless hidden files show), not walked already, and not on a barred drive or in a barred folder.
void TFileListModel::WalkInto(TScan& scan, const TWalkFolder& parent, const std::string& name,
                              bool plainFolder, const std::vector<std::string>& masks) {
    TWalkFolder child{Plat::WinJoin(parent.win, name), HostChild(parent.host, name), parent.hostDrive};
    Plat::TFolderListing listing;
    const Plat::WinError openError = listing.Open(child.host);
    Plat::TFolderId id;
    uint32_t attr = 0;
    if (!openError) {
        id = listing.Id();
        if (!showSystemFiles_) attr = listing.Attributes(name.c_str());
    } else if (!Plat::DescribeHostFolder(child.host, name.c_str(), id, attr)) {
        return; // a link to a file, or gone meanwhile
    }
    if (Hidden(attr) && !showSystemFiles_) return;
    if (!scan.visited.insert(id).second) return;
    if (!StepAllowed(scan, id, plainFolder, child)) return;
    WalkFolder(scan, child, listing, openError, masks);
}

bool TFileListModel::StepAllowed(const TScan& scan, const Plat::TFolderId& id, bool plainFolder,
                                 TWalkFolder& child) const {
    if (!plainFolder) {
        // A link may lead anywhere: where it really leads is looked up in full.
        if (!DrivesAllow(child.win)) return false;
        child.hostDrive = Plat::HostDriveOf(child.win);
        return true;
    }
    if (scan.landmarks.barred.contains(id)) return false;
    if (auto root = scan.landmarks.driveRoots.find(id); root != scan.landmarks.driveRoots.end())
        child.hostDrive = root->second;
    return !child.hostDrive || DriveAllowed[static_cast<size_t>(child.hostDrive - 'A')];
}

void TFileListModel::ListFoundSoFar() {
    if (!activeScan_ || activeScan_->batch.empty()) return;
    InsertBatch(activeScan_->batch, true);
    activeScan_->batch.clear();
    ListChanged();
}
