// The View menu: which columns the active file window shows and how its list is sorted.
#include "Guard.h"
#include "Main.h"
#include "Modal.h"
#include "QXSpeedButton.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

struct TColumnChoice {
    int bit;
    const char* caption;
};

constexpr TColumnChoice kFileColumns[] = {
    {fdSize, "&Size"}, {fdDate, "&Date"}, {fdTime, "&Time"}, {fdAttr, "&Attributes"}};

// The column dialog: one box per column besides the name; on OK the name plus the checked ones.
// `bits` is in and out; false when cancelled.
template <size_t N>
bool AskColumns(QWidget* owner, const char* title, const TColumnChoice (&columns)[N], uint32_t& bits) {
    QDialog dialog(owner);
    dialog.setWindowTitle(QString::fromLatin1(title));
    auto* box = new QVBoxLayout(&dialog);
    std::vector<QCheckBox*> checks;
    for (const TColumnChoice& c : columns) {
        auto* check = new QCheckBox(QString::fromLatin1(c.caption), &dialog);
        check->setChecked(bits & (1u << c.bit));
        box->addWidget(check);
        checks.push_back(check);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    box->addWidget(buttons);
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    bits = 1; // the name column always
    for (size_t i = 0; i < N; ++i)
        if (checks[i]->isChecked()) bits |= 1u << columns[i].bit;
    return true;
}

template <typename E> TEnumSet<E> SetOfBits(uint32_t bits) {
    TEnumSet<E> set;
    for (int i = 0; i < 32; ++i)
        if (bits & (1u << i)) set.Include(static_cast<E>(i));
    return set;
}

constexpr uint32_t kAllFileColumns = 0x1F, kAllZipColumns = 0x7F;

} // namespace

void TMainForm::BuildViewMenu() {
    ViewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    auto item = [this](const char* caption, std::function<void(TChildForm&)> work) {
        QAction* a = ViewMenu->addAction(QString::fromLatin1(caption), this, [this, work] {
            GuardHandler([&] {
                if (TChildForm* w = ActiveFileWindow()) work(*w);
            });
        });
        a->setCheckable(true);
        return a;
    };
    ViewNameOnlyItem = item("Display &Only File Name", [this](TChildForm& w) { SetColumns(w, 1); });
    ViewAllItem = item("Display &All File Details", [this](TChildForm& w) {
        SetColumns(w, w.TreeFileList1->IsZipFile() ? kAllZipColumns : kAllFileColumns);
    });
    ViewPartialItem =
        item("Display &Partial File Details...", [this](TChildForm& w) { ChoosePartialDetails(w); });
    ViewMenu->addSeparator();
    const char* const sorts[] = {"Sort by File &Name", "Sort by File &Type", "Sort by File &Size",
                                 "Sort by File &Date"};
    for (int i = 0; i < 4; ++i)
        ViewSortItems[static_cast<size_t>(i)] = item(sorts[i], [i](TChildForm& w) {
            w.TreeFileList1->SetSortBy(static_cast<TTreeFileListSortTypes>(i));
        });
    // Tree view is the window's own button; the entry and its separator stay hidden.
    ViewMenu->addSeparator()->setVisible(false);
    ViewTreeItem = item("T&ree View", [](TChildForm& w) { w.TreeViewBtn->click(); });
    ViewTreeItem->setVisible(false);
    connect(ViewMenu, &QMenu::aboutToShow, this, [this] { GuardHandler([&] { ViewMenuPopup(); }); });
}

void TMainForm::ViewMenuPopup() {
    const bool any = !ClientArea->subWindowList().isEmpty();
    for (QAction* a : ViewMenu->actions()) {
        a->setEnabled(any);
        a->setChecked(false);
    }
    TChildForm* w = ActiveFileWindow();
    if (!w) return;
    const TTreeFileList& l = *w->TreeFileList1;
    const bool zip = l.IsZipFile();
    const uint32_t bits = zip ? l.ZipDetails().Bits() : l.FileDetails().Bits();
    const uint32_t all = zip ? kAllZipColumns : kAllFileColumns;
    (bits == 1 ? ViewNameOnlyItem : bits == all ? ViewAllItem : ViewPartialItem)->setChecked(true);
    const size_t sort = static_cast<size_t>(l.SortBy());
    if (sort < ViewSortItems.size()) ViewSortItems[sort]->setChecked(true);
    ViewTreeItem->setChecked(l.TreeView());
}

void TMainForm::ChoosePartialDetails(TChildForm& w) {
    TTreeFileList& l = *w.TreeFileList1;
    if (l.IsZipFile()) return ChooseArchiveDetails(w);
    uint32_t bits = l.FileDetails().Bits();
    if (AskColumns(this, "Set File Details", kFileColumns, bits)) SetColumns(w, bits);
}

// The window shows the columns of `bits`: the header unless only the name is left; shown columns take
// their widths (the template's for a directory, the list's own for an archive, copied into the
// template), hidden ones 0; the list is read again.
void TMainForm::SetColumns(TChildForm& w, uint32_t bits) {
    TTreeFileList& l = *w.TreeFileList1;
    if (!l.IsZipFile()) {
        for (int c = fdName; c <= fdAttr; ++c)
            l.SetFileColumnWidth(c, TempTree->FileColumnWidth(c));
        w.ApplyFileDetails(SetOfBits<TTreeFileDetailItems>(bits));
        l.TreeView() ? l.RebuildTree() : l.ReloadList();
        w.UpdateButtons();
        return;
    }
    const TZipDetails set = SetOfBits<TZipDetailItems>(bits);
    l.SetZipDetails(set);
    TempTree->SetZipDetails(set);
    const QSignalBlocker quiet(w.Header);
    for (int c = zdName; c <= zdAttr; ++c) {
        TempTree->SetZipColumnWidth(c, l.ZipColumnWidth(c));
        w.Header->resizeSection(c, set.Has(static_cast<TZipDetailItems>(c)) ? l.ZipColumnWidth(c) : 0);
    }
    w.HeaderPanel->setVisible(bits != 1);
    l.viewport()->update();
}
