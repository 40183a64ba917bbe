// The saved file windows of the configuration store (section Thistlebrook\FileWindow).
//
// Window n (from 0) is kept in eight values:
//   Dir<n>           its directory (empty: no window)
//   Win<n>           left, top, width, height, the five file-column widths, the detail bits, the
//                    mask in double quotes, the window state (0 normal, 1 minimised, 2 maximised;
//                    written, not applied)
//   SortBy<n>        sort order
//   SectionWidth<n>  the five sections of the column header
//   ViewerPos<n>     width of the file-list pane; OldViewerPos<n> the width kept for when the
//                    preview pane is shown again; ViewerEnabled<n> the preview pane is shown
//   TreeView<n>      tree view on
// and FileWindowCount, in the product section, says how many numbers are in use. They are written back to
// front, so the load, opening them in number order, leaves the front-most window on top.
#include "ConfigDetail.h"

#include "Drives.h"
#include "Home.h"
#include "HostPath.h"
#include "Main.h"
#include "QXSpeedButton.h"
#include "WinPath.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>

namespace ConfigDetail {

namespace {

// n when `name` is "Dir<n>" (any case, n written without leading zeros), else -1.
int DirNumber(const std::string& name) {
    if (name.size() < 4 || std::toupper(static_cast<unsigned char>(name[0])) != 'D' ||
        std::toupper(static_cast<unsigned char>(name[1])) != 'I' ||
        std::toupper(static_cast<unsigned char>(name[2])) != 'R')
        return -1;
    const std::string digits = name.substr(3);
    if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return std::stoi(digits);
}

// The root of the drive that holds the program ("C:\" when it lies outside every drive).
std::string ProgramDriveRoot() {
    const char letter = Plat::DriveLetterOf(Plat::ToWinPath(Plat::ProgramHostDir()));
    return std::string(1, letter ? letter : 'C') + ":\\";
}

// The directory a window is saved with: one on a removable or CD-ROM drive would not be there at
// the next start, so the program's own drive stands in for it.
std::string SavedDirectory(const std::string& dir) {
    const char letter = Plat::DriveLetterOf(dir);
    if (letter) {
        const int type = Plat::GetDriveType(std::string(1, letter) + ":\\");
        if (type == Plat::dtRemovable || type == Plat::dtCDRom) return ProgramDriveRoot();
    }
    return dir;
}

// The mask as field 11 of Win<n> holds it, in double quotes. A quote inside would end the field
// early, and an empty field is skipped when the list is read (the window state would then be taken
// for the mask), so quotes are dropped and an empty mask is kept as "*.*".
std::string StoredMask(const std::string& mask) {
    std::string kept;
    for (char c : mask)
        if (c != '"') kept += c;
    if (kept.find_first_not_of(' ') == std::string::npos) return "*.*";
    return kept;
}

} // namespace

void RestoreFileWindows(TMainForm& form, const TSectionReader& section, const TSectionReader& product) {
    const int count = product.Has("FileWindowCount") ? product.Integer("FileWindowCount", 0)
                                                     : section.Integer("FileWindowCount", 0);
    // The numbers in use, read from the values present (a huge count costs nothing).
    std::vector<int> numbers;
    for (const auto& [name, data] : section.Values()) {
        const int n = DirNumber(name);
        if (n >= 0 && n < count && !data.empty()) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

    for (int n : numbers) {
        const std::string k = std::to_string(n);
        const std::string win = "Win" + k;
        TFileWindowPlan plan;
        plan.Directory = section.String("Dir" + k, "");
        if (plan.Directory.empty()) continue;
        plan.Left = section.ListInteger(win, 1, -1);
        plan.Top = section.ListInteger(win, 2, -1);
        plan.Width = section.ListInteger(win, 3, -1);
        plan.Height = section.ListInteger(win, 4, -1);
        for (int c = 0; c < 5; ++c)
            plan.Widths[static_cast<size_t>(c)] = section.ListInteger(win, 5 + c, -1);
        const int detailBits = section.ListInteger(win, 10, 1);
        TTreeFileDetails details;
        for (int c = fdName; c <= fdAttr; ++c)
            if (detailBits & (1 << c)) details.Include(static_cast<TTreeFileDetailItems>(c));
        plan.Details = details;
        plan.Mask = section.ListField(win, 11, "*.*");
        const int sort = section.Integer("SortBy" + k, 0);
        plan.Sort = static_cast<TTreeFileListSortTypes>(sort >= sbName && sort <= sbDate ? sort : sbName);
        plan.Restored = true;
        TChildForm* child = form.OpenFileWindow(plan);
        if (!child) continue; // its drive is disabled
        TTreeFileList& list = *child->TreeFileList1;

        // The header's sections give the widths of the columns shown; a hidden column's section is
        // 0 wide and keeps the column's own width for when it is shown again.
        {
            const QSignalBlocker quiet(child->Header1);
            const TTreeFileDetails shown = list.FileDetails();
            for (int c = 0; c < 5; ++c) {
                if (shown.Has(static_cast<TTreeFileDetailItems>(c))) {
                    list.SetFileColumnWidth(c, section.ListInteger("SectionWidth" + k, c + 1, 150));
                    child->Header1->resizeSection(c, list.FileColumnWidth(c));
                } else {
                    child->Header1->resizeSection(c, 0);
                }
            }
        }

        if (section.Flag("ViewerEnabled" + k, false) != child->PreviewVisible()) child->ViewBtnClick();
        const int viewerPos = section.Integer("ViewerPos" + k, form.width());
        if (child->PreviewVisible()) child->FileListPanel->setFixedWidth(std::max(viewerPos, 60));
        child->SetOldViewerPos(section.Integer("OldViewerPos" + k, form.width()));

        if (section.Flag("TreeView" + k, false)) {
            child->TreeViewBtn->click();
        } else {
            list.SetTreeView(false);
            form.TempTree->SetTreeView(false);
        }
    }
}

void SaveFileWindows(TMainForm& form, const TSectionWriter& section, const TSectionWriter& product) {
    int n = 0;
    for (QMdiSubWindow* sub : form.ClientArea->subWindowList(QMdiArea::StackingOrder)) {
        auto* child = qobject_cast<TChildForm*>(sub->widget());
        if (!child || child->TreeFileList1->IsZipFile()) continue;
        const TTreeFileList& list = *child->TreeFileList1;
        const std::string k = std::to_string(n++);
        section.String("Dir" + k, SavedDirectory(list.Directory()));
        section.Integer("SortBy" + k, list.SortBy());
        std::vector<std::string> sections;
        for (int c = 0; c < 5; ++c)
            sections.push_back(std::to_string(child->Header1->sectionSize(c)));
        section.List("SectionWidth" + k, sections);
        section.Integer("ViewerPos" + k, child->FileListPanel->width());
        section.Integer("OldViewerPos" + k, child->OldViewerPos());
        section.Flag("ViewerEnabled" + k, child->PreviewVisible());
        section.Flag("TreeView" + k, list.TreeView());
        const int state = sub->isMinimized() ? 1 : sub->isMaximized() ? 2 : 0;
        std::vector<std::string> win = {std::to_string(sub->x()), std::to_string(sub->y()),
                                        std::to_string(sub->width()), std::to_string(sub->height())};
        for (int c = 0; c < 5; ++c)
            win.push_back(std::to_string(list.FileColumnWidth(c)));
        win.push_back(std::to_string(list.FileDetails().Bits()));
        win.push_back("\"" + StoredMask(list.FileMask()) + "\"");
        win.push_back(std::to_string(state));
        section.List("Win" + k, win);
    }
    product.Integer("FileWindowCount", n);
}

} // namespace ConfigDetail
