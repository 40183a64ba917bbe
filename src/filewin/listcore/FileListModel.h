// TFileListModel: everything of the file list that is not painting. It reads directories into the
// packed entry strings of FileEntry.h, keeps them in list order with a selection, and carries the
// list's settings, tree view, masks, selection rules and keyboard search. The widget TTreeFileList
// derives from it and adds drawing, input and the shell services; the thistle tool uses it alone.
//
// Storage: one std::string per row in a vector kept in EntryLess order, and one selection byte per
// row. A read collects its entries unsorted, sorts them once and drops duplicates, then replaces
// (flat view) or merges into (tree view) the rows; single inserts (AddEntry, AddZipItem) go to their
// sorted place, or into the same collect-and-sort batch between BeginBulk and EndBulk.
//
// The hooks at the end (ListChanged, BusyCursor, VisibleRows, CanRead) let the widget repaint, show
// its cursor and report its size; the defaults do nothing, so the model runs without a display.
#pragma once

#include "FileEntry.h"
#include "Find.h"
#include "HostPath.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct TItemInfo {
    int Index = -1;
    std::string Name;
    std::string Path;
    char Kind = 0;
    int Icon = 0;
    uint32_t Attr = 0;
    int64_t Time = 0;
    int64_t Size = 0;
};

struct TZipItemInfo {
    int Index = -1;
    std::string Name;
    char Kind = 0;
    int Icon = 0;
    uint32_t Attr = 0;
    int64_t CompSize = 0;
    int64_t OrigSize = 0;
    int64_t Time = 0;
    int Percent = 0;
};

class TFileListModel;
using TNotifyEvent = std::function<void(TFileListModel& sender)>;
// File filter hook: OK false drops the file; a non-zero Error stops the read.
using TAddFileEvent = std::function<void(TFileListModel& sender, Plat::TFindData& S, const std::string& Path,
                                         bool& OK, uint32_t& Error)>;

class TFileListModel {
public:
    TFileListModel();
    virtual ~TFileListModel();
    TFileListModel(const TFileListModel&) = delete;
    TFileListModel& operator=(const TFileListModel&) = delete;

    // ---- properties ----
    const std::string& Directory() const { return directory_; }
    void SetDirectory(const std::string& value);
    const std::string& FileMask() const { return fileMask_; }
    void SetFileMask(const std::string& value);
    TTreeFileListOrder ListOrder() const { return listOrder_; }
    void SetListOrder(TTreeFileListOrder v) { listOrder_ = v; }
    TTreeFileListSortTypes SortBy() const { return sortBy_; }
    void SetSortBy(TTreeFileListSortTypes value);
    TZipListSortTypes ZipSortBy() const { return zipSortBy_; }
    void SetZipSortBy(TZipListSortTypes value);
    bool ShowSystemFiles() const { return showSystemFiles_; }
    void SetShowSystemFiles(bool v) { showSystemFiles_ = v; }
    TTreeTextCase TextCase() const { return textCase_; }
    void SetTextCase(TTreeTextCase value);
    TTreeFileDetails FileDetails() const { return fileDetails_; }
    virtual void SetFileDetails(TTreeFileDetails value);
    TZipDetails ZipDetails() const { return zipDetails_; }
    virtual void SetZipDetails(TZipDetails value);
    TTreeListDetails ListDetails() const { return listDetails_; }
    void SetListDetails(TTreeListDetails v) { listDetails_ = v; }
    TTreeSearchModeTypes SearchMode() const { return searchMode_; }
    void SetSearchMode(TTreeSearchModeTypes v) { searchMode_ = v; }
    int ListCount() const { return listCount_; }
    int64_t ListSize() const { return listSize_; }
    uint32_t LastError() const { return lastError_; }
    bool TreeView() const { return treeView_; }
    void SetTreeView(bool v) { treeView_ = v; }
    bool IsZipFile() const { return isZipFile_; }
    void SetIsZipFile(bool v) { isZipFile_ = v; }
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool v);

    TNotifyEvent OnChange, OnSearchBegin, OnSearchEnd;
    TAddFileEvent OnAddFile;
    // Search mode: called as the walk enters each folder (before its files); a non-zero Error stops
    // the walk, as it does from OnAddFile.
    std::function<void(TFileListModel& sender, const std::string& dir, uint32_t& Error)> OnSearchFolder;
    // While a read runs (from OnAddFile or OnSearchFolder): the entries found so far join the list
    // now rather than when the read ends, so a long search shows its results as it goes.
    void ListFoundSoFar();

    // ---- public settings ----
    // The list permissions of the shell context menu: 0 "&Open", 1 "P&roperties", 2 "&Delete",
    // 3 searching, 4 "Rena&me", 5 "&Format...", 6 "Cop&y Disk...", 7 "Cu&t", 8 "&Copy"; 9 is unused.
    std::array<bool, 10> MenuRights;
    bool DirChangeAllowed = true;
    bool DriveChangeAllowed = true;
    int TreeLookAhead = 0;
    bool GenericIcon = false;
    std::array<bool, 26> DriveAllowed;
    std::string FileExtMask;
    std::string HomeDirectory;
    std::string ArchiveName;
    int TreeLevel = 0;
    std::vector<std::string> ExtensionClasses; // 16 strings, see IconClassOf

    // ---- operations ----
    void ReadDirectory(const std::string& path);
    void ReloadList();
    void RebuildTree();
    void CollapseBranch();
    // 0 or the error that kept the list where it was (3 for a folder the list may not show).
    uint32_t SetDirAndMask(const std::string& mask, const std::string& directory);
    // Whether the list may move to `path` (absolute, or relative to its folder): the path's drive is
    // allowed, and so is the drive that really holds its host folder (HostDriveOf), so that no path
    // on an allowed drive reaches into a barred drive's folder.
    bool DirectoryAllowed(const std::string& path) const;
    // The drawer bars: a list that may not change directory keeps to HomeDirectory and what lies
    // below it, where the real place counts (a link inside that leads out is outside); one that may
    // not change drives keeps to HomeDirectory's drive. `full` is a full Windows path.
    bool Confined() const { return !DirChangeAllowed || !DriveChangeAllowed; }
    bool WithinBars(const std::string& full) const;
    // Opens the entry at `index` as a double-click on it does: a drive entry its root folder, the root
    // and parent entries theirs, a folder entry that folder (in tree view the folder expands or
    // collapses in place and the list moves into it); the process's current folder then follows the
    // list. False, with nothing done, for any other entry and for a folder the list may not show.
    bool OpenEntry(int index);
    bool AddEntry(char kind, const std::string& path, int icon, uint32_t attr, int64_t time, int64_t size,
                  bool expanded, int level);
    bool AddZipItem(char kind, const std::string& name, int64_t compSize, int64_t origSize, int64_t time,
                    uint32_t attr);
    // Between BeginBulk and EndBulk, AddEntry/AddZipItem collect; EndBulk sorts once and inserts.
    void BeginBulk();
    void EndBulk();
    void Clear();

    int Count() const { return static_cast<int>(entries_.size()); }
    const std::string& Entry(int index) const { return entries_.at(static_cast<size_t>(index)); }
    // Rewrites a tree directory's expanded flag and icon (29 open, 8 closed), other fields kept.
    void SetEntryExpanded(int index, bool expanded);

    char EntryKind(int index) const;
    std::string EntryPath(int index) const;
    std::string EntryName(int index) const;
    int EntryIcon(int index) const;
    uint32_t EntryAttr(int index) const;
    int64_t EntryTime(int index) const;
    int64_t EntrySize(int index) const;
    bool EntryExpanded(int index) const;
    int EntryLevel(int index) const;
    char TreeEntryKind(int index) const;

    char ZipEntryKind(int index) const;
    std::string ZipEntryName(int index) const;
    int ZipEntryIcon(int index) const;
    int64_t ZipEntryCompSize(int index) const;
    int64_t ZipEntryOrigSize(int index) const;
    int64_t ZipEntryTime(int index) const;
    int ZipEntryPercent(int index) const;
    uint32_t ZipEntryAttr(int index) const;

    bool GetItemInfo(int index, TItemInfo& info) const;
    bool GetZipItemInfo(int index, TZipItemInfo& info) const;
    bool NextSelected(int& cursor, TItemInfo& info) const;
    bool NextSelectedZip(int& cursor, TZipItemInfo& info) const;
    int SelectedItemCount() const;

    int FileColumnWidth(int column) const;
    int ZipColumnWidth(int column) const;
    void SetFileColumnWidth(int column, int pixels);
    void SetZipColumnWidth(int column, int pixels);

    // The icon class of a name by its extension (9 when no class holds it).
    int IconClassOf(const std::string& name) const;
    // A name of a type the list never shows (its upper-case extension in FileExtMask).
    bool IsHiddenType(std::string_view name) const;
    // In search display names are shown with their full path.
    bool SearchDisplay() const { return static_cast<bool>(OnAddFile); }

    // ---- selection, current item, scrolling ----
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index); // single select: also the selection
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    bool Selected(int index) const;
    void SetSelected(int index, bool on);
    int SelCount() const;
    void ClearSelection();
    // Makes `index` the focus entry without selecting it (multi-select) or the item index.
    void MakeCurrent(int index);
    // After a selection change made by the user: drive, root and parent rows lose their selection
    // (multi-select), then OnChange fires.
    void UserSelectionChanged();
    // Keyboard letter search (one UTF-8 character); true when an entry was found.
    bool KeySearch(const std::string& ch);

protected:
    // Hooks for the widget.
    virtual void ListChanged() {}
    virtual void BusyCursor(bool /*busy*/) {}
    virtual int VisibleRows() const { return 1 << 30; }
    virtual bool CanRead() const { return true; }
    virtual void ExtentChanged() {}
    void Fire(const TNotifyEvent& e) {
        if (e) e(*this);
    }

private:
    struct TScan {
        std::vector<std::string> batch;
        uint32_t error = 0;
        std::set<Plat::TFolderId> visited; // folders walked in search mode (a link loop ends there)
        Plat::TWalkLandmarks landmarks;
        std::unordered_map<std::string, int> icons; // icon class by extension, as the walk met them
    };
    // A folder of the search walk: its Windows and host paths, and the drive that really holds it.
    struct TWalkFolder {
        std::string win, host;
        char hostDrive = 0;
    };
    void AddDrives(std::vector<std::string>& batch) const;
    // The drive flags allow a full path: its own drive and the drive that really holds it.
    bool DrivesAllow(const std::string& full) const;
    std::string Cased(std::string_view name) const { return FileEntry::ApplyTextCase(textCase_, name); }
    void ScanMask(TScan& scan, const std::string& dir, const std::string& mask, bool dirsOnly);
    void ScanTree(TScan& scan, const std::string& dir);
    void WalkFolder(TScan& scan, const TWalkFolder& folder, Plat::TFolderListing& listing,
                    Plat::WinError openError, const std::vector<std::string>& masks);
    void WalkInto(TScan& scan, const TWalkFolder& parent, const std::string& name, bool plainFolder,
                  const std::vector<std::string>& masks);
    bool StepAllowed(const TScan& scan, const Plat::TFolderId& id, bool plainFolder,
                     TWalkFolder& child) const;
    void ScanListed(TScan& scan, const TWalkFolder& folder, Plat::TFolderListing& listing,
                    const std::vector<std::string>& upperNames, const std::set<std::string>& twins,
                    const std::string& upperMask);
    std::string MakeDirEntry(const std::string& dir, const Plat::TFindData& d) const;
    std::string MakeFileEntry(const std::string& dir, const Plat::TFindData& d) const {
        return MakeFileEntry(dir, d, IconClassOf(d.name));
    }
    std::string MakeFileEntry(const std::string& dir, const Plat::TFindData& d, int icon) const;
    void InsertBatch(std::vector<std::string>& batch, bool count);
    void ReRead();
    std::string ParentOf(const std::string& dir) const;
    void EnsureVisible(int index);
    int FindByDecodedPath(const std::string& upperPath) const;
    bool StoredPathHasSep(int index) const;

    std::vector<std::string> entries_;
    std::vector<uint8_t> selected_;
    std::vector<std::string> pending_;
    TScan* activeScan_ = nullptr; // the read under way
    int bulk_ = 0;
    std::string directory_;
    std::string fileMask_ = "*.*";
    TTreeFileListOrder listOrder_ = flNormal;
    TTreeFileListSortTypes sortBy_ = sbName;
    TZipListSortTypes zipSortBy_ = sbZipName;
    bool showSystemFiles_ = false;
    TTreeTextCase textCase_ = tcLowerCase;
    TTreeFileDetails fileDetails_{fdName};
    TZipDetails zipDetails_{zdName};
    TTreeListDetails listDetails_{ldDrives, ldSystemDirectories, ldDirectories, ldFiles};
    TTreeSearchModeTypes searchMode_ = smNormal;
    int listCount_ = 0;
    int64_t listSize_ = 0;
    uint32_t lastError_ = 0;
    bool treeView_ = false;
    bool isZipFile_ = false;
    bool multiSelect_ = false;
    int itemIndex_ = -1;
    int topIndex_ = 0;
    std::array<int, 5> fileColumns_{150, 75, 70, 90, 45};
    std::array<int, 7> zipColumns_{150, 65, 65, 35, 65, 50, 35};
};

// The masks of a FileMask string: separated by blanks or commas, a part in double quotes kept whole.
std::vector<std::string> SplitMasks(const std::string& masks);

// Whether a file name is of a hidden file type: its upper-cased extension, followed by "|", stands in
// `fileExtMask` (".EXE|.BAT|"). Names without an extension are never hidden.
bool IsHiddenFileType(std::string_view name, const std::string& fileExtMask);
