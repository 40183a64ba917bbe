// The search window's result actions, and the main window's search command that opens it. Each
// action works on the selected results by their full paths, through the main window's services,
// and is held to its Allow flag as the file windows' buttons are.
#include "Search.h"

#include "ErrorReport.h"
#include "Files.h"
#include "InOutError.h"
#include "Main.h"
#include "PathAccess.h"
#include "Rename.h"
#include "TreeFILELIST.h"
#include "WinPath.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

std::vector<TItemInfo> SelectedResults(const TTreeFileList& l) {
    std::vector<TItemInfo> items;
    TItemInfo info;
    for (int cursor = 0; l.NextSelected(cursor, info);)
        items.push_back(info);
    return items;
}

bool IsFile(const std::string& path) {
    uint32_t attr = 0;
    return Plat::GetFileAttributes(path, attr) == Plat::kErrSuccess && !(attr & Plat::faDirectory);
}

} // namespace

TSearchForm* TMainForm::SearchClick() {
    if (!Policy.AllowSearch) return nullptr;
    auto* form = new TSearchForm(*this); // owned by this window, freed when it closes
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void TSearchForm::DelBtnClick() {
    if (searching_ || !main_.Policy.AllowDelete || TreeFileList1->SelCount() == 0) return;
    main_.DeleteSelection(*TreeFileList1, false);
    DropVanishedResults();
}

void TSearchForm::CopyOrMove(bool move) {
    if (searching_ || !(move ? main_.Policy.AllowMove : main_.Policy.AllowCopy)) return;
    if (TreeFileList1->SelCount() == 0) return;
    std::string dir;
    if (!main_.RunDirectorySelector(move ? "Enter a directory to move the selected files to"
                                         : "Enter a directory to copy the selected files to",
                                    dir))
        return;
    main_.CopyOrMoveSelection(*TreeFileList1, dir, move);
    if (move) DropVanishedResults();
}

void TSearchForm::RenameBtnClick() {
    if (searching_ || !main_.Policy.AllowRename) return;
    TTreeFileList& l = *TreeFileList1;
    for (const TItemInfo& item : SelectedResults(l)) {
        const std::string old = Plat::WinFileName(item.Path);
        std::string name = old;
        if (!AskNewName(name) || name == old) continue;
        // One new name in the same folder: separators, wildcards and ".." are no names.
        const std::string target = Plat::WinJoin(Plat::WinParent(item.Path), name);
        try {
            CheckIO(Plat::NewNameError(name), name);
            CheckDriveAllowed(target, l);
        } catch (...) {
            ShowErrorReport(std::current_exception());
            continue;
        }
        main_.RunFileOperation(foRename, {item.Path}, target, false);
        if (IsFile(target) && !IsFile(item.Path)) renamed_.push_back(target);
    }
    DropVanishedResults();
}

void TSearchForm::EditBtnClick() {
    if (searching_ || !main_.Policy.AllowEdit) return;
    for (const TItemInfo& item : SelectedResults(*TreeFileList1))
        if (item.Kind == 'F') main_.OpenEditor(item.Path);
}

void TSearchForm::InfoBtnClick() {
    if (searching_ || !main_.Policy.AllowAttrib) return;
    for (const TItemInfo& item : SelectedResults(*TreeFileList1))
        TreeFileList1->ShellMenu(item.Path, 0, 0, "P&ROPERTIES");
}

void TSearchForm::ZipBtnClick() {
    if (searching_ || !main_.Policy.AllowArchive) return;
    TTreeFileList& l = *TreeFileList1;
    const std::string base =
        searchDir_.empty() ? Plat::UpperCase(Location->text().toStdString()) : searchDir_;
    // Results of the location are stored by their names, those of its subfolders by the way there.
    main_.CreateArchiveFromList(l, base, Plat::WinJoin(base, "Untitled.ZIP"));
}

void TSearchForm::unZipBtnClick() {
    if (searching_ || !main_.Policy.AllowArchive) return;
    // Every item: the search's patterns found the archive, they say nothing about its items.
    main_.UnzipCurrentArchive(*TreeFileList1, {}, "*.*");
}

void TSearchForm::SelectAllBtnClick() {
    if (searching_) return;
    TTreeFileList& l = *TreeFileList1;
    const int top = l.TopIndex();
    const bool selecting = l.SelCount() < 2;
    for (int i = 0; i < l.Count(); ++i)
        l.SetSelected(i, selecting && l.EntryKind(i) == 'F');
    if (selecting && l.ItemIndex() < 0 && l.Count() > 0) l.MakeCurrent(0);
    l.SetTopIndex(top);
    l.UserSelectionChanged();
    l.viewport()->update();
    UpdateButtons();
}

void TSearchForm::DropVanishedResults() {
    TTreeFileList& l = *TreeFileList1;
    std::vector<TItemInfo> kept;
    TItemInfo info;
    for (int i = 0; i < l.Count(); ++i)
        if (l.GetItemInfo(i, info) && IsFile(info.Path)) kept.push_back(info);
    // A renamed result stays listed under its new name.
    for (const std::string& path : renamed_) {
        Plat::TFindHandle find;
        Plat::TFindData d;
        if (find.First(path, d) != Plat::kErrSuccess) continue;
        TItemInfo item;
        item.Path = path;
        item.Icon = l.IconClassOf(d.name);
        item.Attr = d.attr;
        item.Time = d.time;
        item.Size = static_cast<int64_t>(d.size);
        kept.push_back(item);
    }
    renamed_.clear();
    Relist(kept);
}

void TSearchForm::SortResults(TTreeFileListSortTypes order) {
    TTreeFileList& l = *TreeFileList1;
    std::vector<TItemInfo> items(static_cast<size_t>(l.Count()));
    for (int i = 0; i < l.Count(); ++i)
        l.GetItemInfo(i, items[static_cast<size_t>(i)]);
    l.SetSortBy(order); // empties the list, which is not read again
    Relist(items);
}

void TSearchForm::Relist(const std::vector<TItemInfo>& items) {
    TTreeFileList& l = *TreeFileList1;
    l.Clear();
    l.BeginBulk();
    for (const TItemInfo& item : items)
        l.AddEntry('F', item.Path, item.Icon, item.Attr, item.Time, item.Size, false, 0);
    l.EndBulk();
    l.viewport()->update();
    UpdateButtons();
}
