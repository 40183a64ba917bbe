// TFileListModel: reading directories into packed entries, list order, tree view, selection rules.
#include "FileListModel.h"

#include "Drives.h"
#include "HostPath.h"
#include "WinPath.h"

#include <algorithm>
#include <filesystem>
#include <set>

using namespace FileEntry;

namespace {

constexpr int kClassIcons[16] = {10, 18, 11, 12, 13, 14, 15, 16, 17, 19, 21, 22, 23, 24, 25, 26};
const char* const kZeroKey = "00000000000";

// Kinds 'E' (directory) and 'F' (file) are the only entries that get a real sort key in AddEntry,
// add to ListCount and ListSize, and are handed out by NextSelected and SelectedItemCount.
bool IsKindEF(char k) {
    return k == 'E' || k == 'F';
}

// Returns the text between the 12 characters of kind and key and the last "|". For example, "F" +
// 11-character key + "a.txt|…" has its separator at 17 and yields "a.txt". It throws when there is
// no separator or it lies inside the kind or key, and GetItemInfo turns that into a false result.
std::string_view StoredPath(const std::string& e) {
    size_t sep = SeparatorPos(e);
    if (sep == std::string::npos || sep < kPathStart) throw std::out_of_range("malformed list entry");
    return std::string_view(e).substr(kPathStart, sep - kPathStart);
}

// `off` counts from the separator itself, so kOffIcon 1 is the character just after "|". With the
// separator at 17, kOffSize 19 and width 11 read characters 36..46, so the entry must be at least
// 47 long or this throws.
std::string_view Field(const std::string& e, size_t off, size_t width) {
    size_t sep = SeparatorPos(e);
    if (sep == std::string::npos || sep + off + width > e.size())
        throw std::out_of_range("malformed list entry");
    return std::string_view(e).substr(sep + off, width);
}

// The text up to and including the separator: entries that agree here show the same item.
std::string_view Identity(const std::string& e) {
    // With no separator the whole text is the identity, so such an entry matches only an identical
    // one.
    size_t sep = SeparatorPos(e);
    return std::string_view(e).substr(0, sep == std::string::npos ? e.size() : sep + 1);
}

} // namespace

// Quote characters are dropped and only toggle the quoted state, and blanks and commas split only
// outside quotes; empty parts are skipped. `*.txt, "my file.*"` gives "*.txt" and "my file.*",
// because the blank after the comma meets an empty part and the quoted blank stays in the name.
std::vector<std::string> SplitMasks(const std::string& masks) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false, any = false;
    for (char c : masks) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == ',')) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any && !cur.empty()) out.push_back(cur);
    return out;
}

// Every menu right and every drive starts allowed.
TFileListModel::TFileListModel() {
    MenuRights.fill(true);
    DriveAllowed.fill(true);
    // Each string is a run of 4-character keys: the dot, the upper-case extension and "." padding,
    // so "C" is ".C.." and "ST" is ".ST.". IconClassOf maps string i to kClassIcons[i].
    ExtensionClasses = {".COM.EXE.BAT.PIF.LNK",
                        ".PCX.TIF.BMP.GEM.IMG.GIF.ST..PNG.ICO.ICC.JPG.IFF",
                        ".CGM.CDR.CDT.EPS.WPG.AI..DHP.DXF.HPG.TEO.WMF",
                        ".ZIP.LZH",
                        ".XLC.PIC.CHT.SHW",
                        ".XLS.WKS.WK1.WK2.WQ1",
                        ".PUB.CHP",
                        ".DBF.DB..DIF.PB.",
                        ".BAK.TMP.$$$.OLD",
                        ".TXT.ASC.INF.INI.DOC.WRI.WP..WP5.WP6",
                        ".VOC.WAV.MID.SNG.CMF.ORG",
                        ".HLP",
                        ".SYS.BIN.DRV.386.CFG",
                        ".FNT.CHR.GFT.FON.SFP",
                        ".FLI.AVI.MOV",
                        ".PAS.BAS.C...CPP"};
}

TFileListModel::~TFileListModel() = default;

int TFileListModel::IconClassOf(const std::string& name) const {
    std::string_view ext = Extension(name);
    if (ext.empty()) return icBlank;
    // The extension with its dot is cut to 4 characters and padded with "." to 4. ".html" becomes
    // ".HTM", and ".c" becomes ".C..".
    std::string key = Plat::UpperCase(ext).substr(0, 4);
    key.append(4 - key.size(), '.');
    // The first string holding the key wins, and strings past the 16th are ignored because
    // kClassIcons has 16 slots. "notes.txt" finds ".TXT" in string 9 and returns 19; "main.c"
    // finds ".C.." in string 15 and returns 26.
    for (size_t i = 0; i < ExtensionClasses.size() && i < 16; ++i)
        if (ExtensionClasses[i].find(key) != std::string::npos) return kClassIcons[i];
    return icBlank;
}

// ---------------------------------------------------------------- property setters

void TFileListModel::ReRead() {
    // An archive list has no directory to read, so its rows stay as they are.
    if (isZipFile_) return;
    if (treeView_)
        RebuildTree();
    else
        ReloadList();
}

void TFileListModel::SetFileMask(const std::string& value) {
    // An unchanged mask causes no reread.
    if (value == fileMask_) return;
    fileMask_ = value;
    ReRead();
}

void TFileListModel::SetSortBy(TTreeFileListSortTypes value) {
    // The value is stored even for an archive, so the next directory read uses it.
    sortBy_ = value;
    // An archive list is not read from the disk: clearing it would lose it, and its order is ZipSortBy.
    if (isZipFile_) return;
    // The key is part of each entry's identity (the text up to "|"). Re-keyed entries would
    // therefore not match their old rows in InsertBatch's merge and would appear beside them;
    // clearing first avoids this.
    Clear();
    ReRead();
}

void TFileListModel::SetZipSortBy(TZipListSortTypes value) {
    zipSortBy_ = value;
    for (std::string& e : entries_) {
        size_t sep = SeparatorPos(e);
        // Entries too short for the archive fields are skipped and keep their old key.
        if (sep == std::string::npos || sep < kPathStart || sep + kZOffAttr > e.size()) continue;
        std::string_view name = std::string_view(e).substr(kPathStart, sep - kPathStart);
        std::string key = ZipSortKey(value, name, ParseNumber(Field(e, kZOffComp, kNumWidth)),
                                     ParseNumber(Field(e, kZOffOrig, kNumWidth)),
                                     ParseNumber(Field(e, kZOffTime, kNumWidth)));
        // The new key overwrites characters 1..11 in place; the rest of the entry is unchanged.
        e.replace(1, kKeyWidth, key);
    }
    // order[i] is the old index of the row that comes i-th. Selection bytes and the current item
    // move with their rows, and the current item becomes -1 if there was none.
    const std::vector<size_t> order = EntryOrder(entries_);
    std::vector<std::string> e2(order.size());
    std::vector<uint8_t> s2(order.size());
    int newItem = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        e2[i] = std::move(entries_[order[i]]);
        s2[i] = selected_[order[i]];
        if (static_cast<int>(order[i]) == itemIndex_) newItem = static_cast<int>(i);
    }
    entries_.swap(e2);
    selected_.swap(s2);
    itemIndex_ = newItem;
    ListChanged();
}

void TFileListModel::SetTextCase(TTreeTextCase value) {
    if (value == textCase_) return;
    textCase_ = value;
    ReRead();
}

void TFileListModel::SetFileDetails(TTreeFileDetails value) {
    if (value == fileDetails_) return;
    fileDetails_ = value;
    // Detail changes alter only the columns shown, so the rows are repainted but not reread.
    ExtentChanged();
    ListChanged();
}

void TFileListModel::SetZipDetails(TZipDetails value) {
    if (value == zipDetails_) return;
    zipDetails_ = value;
    ExtentChanged();
    ListChanged();
}

void TFileListModel::SetMultiSelect(bool v) {
    multiSelect_ = v;
    // Switching between single and multi-select drops the whole selection.
    ClearSelection();
}

int TFileListModel::FileColumnWidth(int column) const {
    // `at` throws for a column outside 0..4 (file) or 0..6 (archive).
    return fileColumns_.at(static_cast<size_t>(column));
}
int TFileListModel::ZipColumnWidth(int column) const {
    return zipColumns_.at(static_cast<size_t>(column));
}

void TFileListModel::SetFileColumnWidth(int column, int pixels) {
    // The first column is kept at least 30 pixels wide and the others at least 0. A width of 10
    // for column 0 stores 30, and -5 for column 2 stores 0.
    pixels = std::max(pixels, column == 0 ? 30 : 0);
    fileColumns_.at(static_cast<size_t>(column)) = pixels;
    ExtentChanged();
}

void TFileListModel::SetZipColumnWidth(int column, int pixels) {
    pixels = std::max(pixels, column == 0 ? 30 : 0);
    zipColumns_.at(static_cast<size_t>(column)) = pixels;
    ExtentChanged();
}

// ---------------------------------------------------------------- inserting

void TFileListModel::Clear() {
    entries_.clear();
    selected_.clear();
    itemIndex_ = -1;
    topIndex_ = 0;
    listCount_ = 0;
    listSize_ = 0;
    ListChanged();
}

void TFileListModel::BeginBulk() {
    // Bulk calls nest; entries are inserted only when the outermost EndBulk runs.
    ++bulk_;
}

void TFileListModel::EndBulk() {
    // An EndBulk without a matching BeginBulk is ignored, and an empty batch causes no
    // ListChanged.
    if (bulk_ > 0 && --bulk_ == 0 && !pending_.empty()) {
        std::vector<std::string> batch;
        // `pending_` is emptied before inserting.
        batch.swap(pending_);
        InsertBatch(batch, true);
        ListChanged();
    }
}

// Sorts the batch, drops identical texts, and merges it into the rows. An entry identical to a row
// is dropped; an entry that shows the same item as a row with other fields (a file whose size or time
// changed since a tree branch was read) replaces that row and keeps its expanded state. Counting adds
// the kept directory and file entries to ListCount and ListSize. The current and top rows follow
// their entries.
void TFileListModel::InsertBatch(std::vector<std::string>& batch, bool count) {
    {
        std::vector<std::string> sorted;
        sorted.reserve(batch.size());
        for (size_t i : EntryOrder(batch))
            sorted.push_back(std::move(batch[i]));
        batch.swap(sorted);
    }
    // EntryLess ties only byte-identical texts, so after the sort every duplicate sits next to its
    // twin and `unique` removes it.
    batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
    auto counts = [&](const std::string& e) {
        if (!count || !IsKindEF(e[0])) return;
        ++listCount_;
        // An archive list sums original sizes; a directory list sums the size field.
        listSize_ += isZipFile_ ? ParseNumber(Field(e, kZOffOrig, kNumWidth))
                                : ParseNumber(Field(e, kOffSize, kNumWidth));
    };
    // On an empty list the sorted batch becomes the rows unmerged, all unselected.
    if (entries_.empty()) {
        for (const std::string& e : batch)
            counts(e);
        entries_.swap(batch);
        selected_.assign(entries_.size(), 0);
        return;
    }
    std::vector<std::string> out;
    std::vector<uint8_t> sel;
    out.reserve(entries_.size() + batch.size());
    sel.reserve(entries_.size() + batch.size());
    // Both stay -1 until takeOld copies the old current or top row, so each index follows its
    // entry to its new position.
    int newItem = -1, newTop = -1;
    size_t i = 0, j = 0;
    auto takeOld = [&]() {
        if (static_cast<int>(i) == itemIndex_) newItem = static_cast<int>(out.size());
        if (static_cast<int>(i) == topIndex_) newTop = static_cast<int>(out.size());
        out.push_back(std::move(entries_[i]));
        sel.push_back(selected_[i]);
        ++i;
    };
    while (i < entries_.size() || j < batch.size()) {
        // A lower old row, or any old row once the batch is used up, is kept as it is with its
        // selection.
        if (j == batch.size() || (i < entries_.size() && EntryLess(entries_[i], batch[j]))) {
            takeOld();
        } else if (i < entries_.size() && entries_[i] == batch[j]) {
            takeOld();
            ++j;
        } else if (!out.empty() && Identity(out.back()) == Identity(batch[j])) {
            // Replaces the row just taken (it sorts before the new text).
            std::string e = std::move(batch[j++]);
            const std::string& old = out.back();
            // The new text keeps the old row's expanded flag and icon character, so a refreshed
            // tree branch stays open.
            e[SeparatorPos(e) + kOffExpanded] = old[SeparatorPos(old) + kOffExpanded];
            e[SeparatorPos(e) + kOffIcon] = old[SeparatorPos(old) + kOffIcon];
            counts(e);
            out.back() = std::move(e);
        } else if (i < entries_.size() && Identity(entries_[i]) == Identity(batch[j])) {
            std::string e = std::move(batch[j++]);
            e[SeparatorPos(e) + kOffExpanded] = entries_[i][SeparatorPos(entries_[i]) + kOffExpanded];
            e[SeparatorPos(e) + kOffIcon] = entries_[i][SeparatorPos(entries_[i]) + kOffIcon];
            counts(e);
            entries_[i] = std::move(e);
            takeOld();
        } else {
            // A genuinely new item is counted and enters unselected.
            counts(batch[j]);
            out.push_back(std::move(batch[j++]));
            sel.push_back(0);
        }
    }
    entries_.swap(out);
    selected_.swap(sel);
    itemIndex_ = newItem;
    // If the old top row is gone, the top row resets to 0.
    topIndex_ = std::max(newTop, 0);
}

bool TFileListModel::AddEntry(char kind, const std::string& path, int icon, uint32_t attr, int64_t time,
                              int64_t size, bool expanded, int level) {
    // Entries other than 'E'/'F' get the zero key, so they sort by kind and text alone. Directory
    // and file entries get a key from Plat::WinFileName(path) by the current SortBy.
    std::string key = IsKindEF(kind) ? SortKey(sortBy_, Plat::WinFileName(path), size, time) : kZeroKey;
    std::vector<std::string> one{MakeEntry(kind, key, path, icon, attr, time, size, expanded, level)};
    // Inside a bulk the entry only queues; otherwise it is merged and counted at once. Both paths
    // report true.
    if (bulk_) {
        pending_.push_back(std::move(one[0]));
        return true;
    }
    InsertBatch(one, true);
    ListChanged();
    return true;
}

bool TFileListModel::AddZipItem(char kind, const std::string& name, int64_t compSize, int64_t origSize,
                                int64_t time, uint32_t attr) {
    std::string key = ZipSortKey(zipSortBy_, name, compSize, origSize, time);
    std::vector<std::string> one{
        MakeZipEntry(kind, key, name, IconClassOf(name), compSize, origSize, time, attr)};
    if (bulk_) {
        pending_.push_back(std::move(one[0]));
        return true;
    }
    InsertBatch(one, true);
    ListChanged();
    return true;
}

void TFileListModel::SetEntryExpanded(int index, bool expanded) {
    std::string& e = entries_.at(static_cast<size_t>(index));
    size_t sep = SeparatorPos(e);
    // Entries too short for the level field are left unchanged and cause no repaint.
    if (sep == std::string::npos || sep + kOffLevel > e.size()) return;
    e[sep + kOffExpanded] = expanded ? '1' : '0';
    // The icon field is a raw character whose code is the icon class.
    e[sep + kOffIcon] = static_cast<char>(expanded ? icOpenFolder : icFolder);
    ListChanged();
}

// ---------------------------------------------------------------- entry fields

char TFileListModel::EntryKind(int index) const {
    // `at(0)` throws on an empty entry, which GetItemInfo catches.
    return Entry(index).at(0);
}

std::string TFileListModel::EntryPath(int index) const {
    const std::string& e = Entry(index);
    std::string_view p = StoredPath(e);
    // Only tree-view 'E' entries with a "\" are encoded. "C:\EDIR\ESUB\" is returned as
    // "C:\DIR\SUB", while drive, root and parent texts come back as stored.
    if (treeView_ && e[0] == 'E' && p.find('\\') != std::string_view::npos) return TreeDecode(p);
    return std::string(p);
}

std::string TFileListModel::EntryName(int index) const {
    char k = EntryKind(index);
    std::string path = EntryPath(index);
    // Drive, root and parent entries use their whole text as the name; others use the part after
    // the last "\", so "C:\DIR\a.txt" gives "a.txt".
    if (!IsKindEF(k)) return path;
    size_t last = path.rfind('\\');
    return last == std::string::npos ? path : path.substr(last + 1);
}

int TFileListModel::EntryIcon(int index) const {
    // The character is read unsigned so class codes above 127 stay positive.
    return static_cast<unsigned char>(Field(Entry(index), kOffIcon, 1)[0]);
}
uint32_t TFileListModel::EntryAttr(int index) const {
    return static_cast<uint32_t>(ParseNumber(Field(Entry(index), kOffAttr, kAttrWidth)));
}
int64_t TFileListModel::EntryTime(int index) const {
    return ParseNumber(Field(Entry(index), kOffTime, kNumWidth));
}
int64_t TFileListModel::EntrySize(int index) const {
    return ParseNumber(Field(Entry(index), kOffSize, kNumWidth));
}
bool TFileListModel::EntryExpanded(int index) const {
    return Field(Entry(index), kOffExpanded, 1)[0] == '1';
}
int TFileListModel::EntryLevel(int index) const {
    const std::string& e = Entry(index);
    // This call only checks that the level field exists, throwing otherwise. The level is then
    // read to the end of the entry, because it grows past one digit; "12" gives 12.
    Field(e, kOffLevel, 1);
    return static_cast<int>(ParseNumber(std::string_view(e).substr(SeparatorPos(e) + kOffLevel)));
}

char TFileListModel::TreeEntryKind(int index) const {
    const std::string& e = Entry(index);
    // Outside tree view, or for non-'E' entries, the stored kind is already the real one;
    // otherwise the kind is the letter encoded in the path.
    if (e[0] != 'E' || !treeView_) return e[0];
    return TreeKindOf(StoredPath(e));
}

char TFileListModel::ZipEntryKind(int index) const {
    return Entry(index).at(0);
}
std::string TFileListModel::ZipEntryName(int index) const {
    return std::string(StoredPath(Entry(index)));
}
int TFileListModel::ZipEntryIcon(int index) const {
    return static_cast<unsigned char>(Field(Entry(index), kZOffIcon, 1)[0]);
}
int64_t TFileListModel::ZipEntryCompSize(int index) const {
    return ParseNumber(Field(Entry(index), kZOffComp, kNumWidth));
}
int64_t TFileListModel::ZipEntryOrigSize(int index) const {
    return ParseNumber(Field(Entry(index), kZOffOrig, kNumWidth));
}
int64_t TFileListModel::ZipEntryTime(int index) const {
    return ParseNumber(Field(Entry(index), kZOffTime, kNumWidth));
}
int TFileListModel::ZipEntryPercent(int index) const {
    return static_cast<int>(ParseNumber(Field(Entry(index), kZOffPcnt, kPcntWidth)));
}
uint32_t TFileListModel::ZipEntryAttr(int index) const {
    return static_cast<uint32_t>(ParseNumber(Field(Entry(index), kZOffAttr, kAttrWidth)));
}

bool TFileListModel::GetItemInfo(int index, TItemInfo& info) const {
    // A bad index or malformed entry makes a getter throw; the fields filled before the failure
    // stay set, Index becomes -1 and false is returned.
    try {
        info.Name = EntryName(index);
        info.Kind = treeView_ ? TreeEntryKind(index) : EntryKind(index);
        char stored = EntryKind(index);
        // Tree entries carry their decoded full path. In a normal-mode list without a search, file
        // and directory entries store only their name, so the path is built from the current
        // directory.
        if (treeView_ && stored == 'E')
            info.Path = EntryPath(index);
        else if (IsKindEF(stored) && searchMode_ == smNormal && !SearchDisplay())
            info.Path = Plat::WinJoin(directory_, info.Name);
        else
            info.Path = std::string(StoredPath(Entry(index))); // full path; the text itself for B..D
        info.Icon = EntryIcon(index);
        info.Attr = EntryAttr(index);
        info.Time = EntryTime(index);
        info.Size = EntrySize(index);
        info.Index = index;
        return true;
    } catch (const std::exception&) {
        info.Index = -1;
        return false;
    }
}

bool TFileListModel::GetZipItemInfo(int index, TZipItemInfo& info) const {
    try {
        info.Name = ZipEntryName(index);
        info.Kind = ZipEntryKind(index);
        info.Icon = ZipEntryIcon(index);
        info.Attr = ZipEntryAttr(index);
        info.CompSize = ZipEntryCompSize(index);
        info.OrigSize = ZipEntryOrigSize(index);
        info.Time = ZipEntryTime(index);
        info.Percent = ZipEntryPercent(index);
        info.Index = index;
        return true;
    } catch (const std::exception&) {
        info.Index = -1;
        return false;
    }
}

bool TFileListModel::NextSelected(int& cursor, TItemInfo& info) const {
    // Starting with cursor 0 and calling until false visits each selected directory or file once.
    // With rows 2 and 5 selected, the calls return row 2 (cursor 3), then row 5 (cursor 6), then
    // false with the cursor at Count(). A negative cursor counts as 0.
    for (int i = std::max(cursor, 0); i < Count(); ++i) {
        if (selected_[static_cast<size_t>(i)] && IsKindEF(EntryKind(i))) {
            cursor = i + 1;
            // A malformed selected row returns false although the cursor has already moved past
            // it.
            return GetItemInfo(i, info);
        }
    }
    cursor = Count();
    return false;
}

bool TFileListModel::NextSelectedZip(int& cursor, TZipItemInfo& info) const {
    for (int i = std::max(cursor, 0); i < Count(); ++i) {
        if (selected_[static_cast<size_t>(i)] && IsKindEF(ZipEntryKind(i))) {
            cursor = i + 1;
            return GetZipItemInfo(i, info);
        }
    }
    cursor = Count();
    return false;
}

int TFileListModel::SelectedItemCount() const {
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (selected_[static_cast<size_t>(i)] && IsKindEF(EntryKind(i))) ++n;
    return n;
}
