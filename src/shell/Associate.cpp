// The association dialog and the rules of the association table.
#include "Associate.h"

#include "ErrorReport.h"
#include "Glyphs.h"
#include "Guard.h"
#include "Help.h"
#include "MessageDialogs.h"
#include "Modal.h"
#include "Registry.h"
#include "SetAssociate.h"
#include "WinPath.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Upper bound on how many HKEY_CLASSES_ROOT subkeys ReadAssociations enumerates. Keys at index
// 1000 or later are never looked at, whether or not they name extensions.
constexpr size_t kMaxKeys = 1000;
const char* kTitle = "Associate";
const char* kAddFailedText = "Unable to add association. Access denied.";
const char* kDeleteFailedText =
    "Cannot delete this association. Either you are\rnot authorized to delete the "
    "association or another\rapplication is currently accessing it.";

// Sets the wait cursor on construction and restores it on destruction, so it comes back even when
// the guarded code throws. Apply's instance and BuildList's instance each undo only their own
// override.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// Whether `command` is opened by `program`: it begins with it, as a whole word.
bool OpenedBy(const std::string& command, const std::string& program) {
    // Upper-casing both makes the test case-insensitive. Example: command "C:\ED.EXE %1" with
    // program "c:\ed.exe" matches, because a space follows the prefix. "C:\ED.EXE2 %1" does not
    // match, because '2' follows it. An empty program matches nothing.
    const std::string c = Plat::UpperCase(command), p = Plat::UpperCase(program);
    return !p.empty() && c.rfind(p, 0) == 0 && (c.size() == p.size() || c[p.size()] == ' ');
}

// Draws the line between the two columns.
class TColumnLine : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the default cell first, then draws a vertical line at the right edge of column-0
    // cells only. save/restore keeps the pen change out of later painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != 0) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }
};

} // namespace

std::vector<TAssociation> ReadAssociations() {
    std::vector<TAssociation> list;
    Plat::TRegSnapshot snapshot(Plat::hkClassesRoot);
    Plat::TRegKey root = snapshot.Root();
    std::string name;
    // Enumeration stops at the first index that does not return success, or at kMaxKeys.
    for (size_t i = 0; i < kMaxKeys && root.EnumKey(i, name) == Plat::kErrSuccess; ++i) {
        // Only names starting with '.' are extensions; class keys such as "txtfile" are skipped.
        if (name.empty() || name[0] != '.') continue;
        TAssociation a{Plat::UpperCase(name), {}, {}};
        Plat::TRegKey key, command;
        if (root.OpenKey(name, key) == Plat::kErrSuccess) key.QueryValue("", a.FileType);
        // With no default value, the extension key is its own file type (upper-cased), so the
        // command is looked up under ".EXT\shell\open\command". The path is opened from root, not
        // from key.
        if (a.FileType.empty()) a.FileType = a.Ext;
        if (root.OpenKey(a.FileType + "\\shell\\open\\command", command) == Plat::kErrSuccess)
            command.QueryValue("", a.Command);
        // Entries without an open command are dropped, so every listed entry has a Command. The
        // dialog indexes list_ by row, relying on this sorted order.
        if (!a.Command.empty()) list.push_back(std::move(a));
    }
    // Plain byte order on the upper-cased Ext, so ".BAT" sorts before ".TXT".
    std::sort(list.begin(), list.end(),
              [](const TAssociation& x, const TAssociation& y) { return x.Ext < y.Ext; });
    return list;
}

std::string ProgramPart(const std::string& command) {
    // Example: "\"C:\ED.EXE\" %1" gives "\"C:\ED.EXE\"", quotes kept. Text before the first quote
    // is dropped, and an unclosed quote returns everything from the quote on. Without quotes,
    // "ED.EXE %1" gives "ED.EXE", and a command with no space comes back whole.
    const size_t quote = command.find('"');
    if (quote != std::string::npos) {
        const size_t end = command.find('"', quote + 1);
        return end == std::string::npos ? command.substr(quote) : command.substr(quote, end - quote + 1);
    }
    return command.substr(0, command.find(' '));
}

TApplyResult ApplyAssociation(const std::vector<TAssociation>& list, const std::string& ext,
                              const std::string& program, const std::function<bool()>& askReplace) {
    // The first type in sorted order whose command starts with the program is reused. Types
    // beginning with '.' are skipped, so a new extension never points at another extension's key.
    std::string reused;
    for (const TAssociation& a : list)
        if (!a.FileType.empty() && a.FileType[0] != '.' && OpenedBy(a.Command, program)) {
            reused = a.FileType;
            break;
        }
    Plat::TRegKey existing;
    // Existence is tested before the batch opens, so the question comes before any write. With an
    // empty askReplace, an existing key is replaced without asking, and declined returns with
    // nothing written.
    const bool exists = Plat::RegRoot(Plat::hkClassesRoot).OpenKey(ext, existing) == Plat::kErrSuccess;
    if (exists && askReplace && !askReplace()) return TApplyResult::declined;
    Plat::TRegTransaction batch(Plat::hkClassesRoot);
    if (batch.Error()) return TApplyResult::failed;
    Plat::TRegKey root = batch.Root(), key;
    // The old key is deleted inside the same batch, before the new one is created.
    if (exists && root.DeleteKey(ext) != Plat::kErrSuccess) return TApplyResult::failed;
    // Two shapes. With no reused type, ".DOC\shell\open\command" gets the value "C:\ED.EXE %1".
    // With reused "docfile", ".DOC" gets the default value "docfile". key refers to whichever key
    // was created, so the SetValue below sets its default value.
    Plat::WinError e =
        reused.empty() ? root.CreateKey(ext + "\\shell\\open\\command", key) : root.CreateKey(ext, key);
    if (!e) e = key.SetValue("", reused.empty() ? program + " %1" : reused);
    // Each step runs only when the one before returned no error, so Commit is reached only when
    // all of them succeeded.
    if (!e) e = batch.Commit();
    return e ? TApplyResult::failed : TApplyResult::applied;
}

Plat::WinError DeleteAssociation(const std::vector<TAssociation>& list, const TAssociation& association) {
    Plat::TRegTransaction batch(Plat::hkClassesRoot);
    if (batch.Error()) return batch.Error();
    Plat::TRegKey root = batch.Root();
    // The extension key goes first; a failure here returns before the type key is touched.
    if (Plat::WinError e = root.DeleteKey(association.Ext)) return e;
    // list still holds the association being deleted, and the Ext comparison keeps it from
    // counting as a sharer.
    const bool shared = std::any_of(list.begin(), list.end(), [&](const TAssociation& a) {
        return a.Ext != association.Ext && Plat::SameName(a.FileType, association.FileType);
    });
    // When FileType is the extension itself, its key was just deleted, so there is no second
    // delete. Example: deleting ".LOG" with type "txtfile" keeps "txtfile" while ".TXT" also uses
    // it.
    if (!shared && !Plat::SameName(association.FileType, association.Ext)) {
        const Plat::WinError e = root.DeleteKey(association.FileType);
        // A type key that is already missing counts as deleted.
        if (e && e != Plat::kErrFileNotFound) return e;
    }
    return batch.Commit();
}

// ---------------------------------------------------------------- the dialog

TAssociateDialog::TAssociateDialog(const TBarredDrives& barred, QWidget* parent)
    : QDialog(parent), barred_(barred) {
    setObjectName(QStringLiteral("AssociateDialog"));
    setWindowTitle(QString::fromLatin1(kTitle));
    auto* top = new QVBoxLayout(this);
    Note = new QLabel(
        QStringLiteral(
            "Use this feature to link documents to the program used to edit them. For example, you "
            "might link files ending in \".LET\" to your word processor so that double-clicking on "
            "\"REMINDER.LET\" launches your editor with the REMINDER document ready for editing.    "),
        this);
    Note->setWordWrap(true);
    top->addWidget(Note);
    auto* row = new QHBoxLayout;
    ListBox1 = new QTreeWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setColumnCount(2);
    ListBox1->setHeaderLabels({QStringLiteral("File Ext"), QStringLiteral("Associated Application")});
    // The sections' widths of old (44 and 119), or what their captions need in today's fonts.
    const QFontMetrics metrics(ListBox1->header()->font());
    // Column 0 is at least 44 pixels wide, or the caption's width plus 16 when that is larger.
    ListBox1->header()->resizeSection(
        0, std::max(44, metrics.horizontalAdvance(QStringLiteral("File Ext")) + 16));
    ListBox1->header()->resizeSection(1, 119);
    ListBox1->header()->setStretchLastSection(true);
    ListBox1->setRootIsDecorated(false);
    ListBox1->setUniformRowHeights(true);
    ListBox1->setItemDelegate(new TColumnLine(ListBox1));
    ListBox1->setMinimumSize(300, 200);
    row->addWidget(ListBox1, 1);
    auto* side = new QVBoxLayout;
    AddBtn = new QPushButton(QStringLiteral("&Add..."), this);
    EditBtn = new QPushButton(QStringLiteral("&Edit..."), this);
    DeleteBtn = new QPushButton(QStringLiteral("&Delete"), this);
    DoneBtn = new QPushButton(GlyphOk(), QStringLiteral("Done"), this);
    HelpBtn = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    for (QPushButton* b : {AddBtn, EditBtn, DeleteBtn})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(DoneBtn);
    side->addWidget(HelpBtn);
    row->addLayout(side);
    top->addLayout(row);
    resize(480, 360);
    connect(ListBox1, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // Double-click edits the current item; like the buttons, it runs inside GuardHandler.
    connect(ListBox1, &QTreeWidget::itemDoubleClicked, this,
            [this] { GuardHandler([&] { EditBtnClick(); }); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { GuardHandler([&] { AddBtnClick(); }); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { GuardHandler([&] { EditBtnClick(); }); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { GuardHandler([&] { DeleteBtnClick(); }); });
    connect(DoneBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpTopic(203); });
    // A failure in the first read is reported, and the dialog still opens with whatever the list
    // holds.
    try {
        BuildList();
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
}

int TAssociateDialog::Run() {
    return ExecModal(*this);
}

void TAssociateDialog::BuildList() {
    TBusyCursor busy;
    // The selected row and the topmost visible row (the item at viewport point 0,0) are read
    // before clear(), which deletes the items.
    const int selected =
        ListBox1->currentItem() ? ListBox1->indexOfTopLevelItem(ListBox1->currentItem()) : -1;
    const QTreeWidgetItem* topItem = ListBox1->itemAt(0, 0);
    const int topRow = topItem ? ListBox1->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(topItem)) : 0;
    list_ = ReadAssociations();
    ListBox1->clear();
    for (const TAssociation& a : list_)
        ListBox1->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(a.Ext.substr(1)), QString::fromStdString(ProgramPart(a.Command))}));
    const int count = ListBox1->topLevelItemCount();
    if (count > 0 && topRow < count)
        ListBox1->scrollToItem(ListBox1->topLevelItem(topRow), QAbstractItemView::PositionAtTop);
    // The selection is clamped when the list shrank. Example: row index 4 selected, 4 rows left
    // after a delete, so min(4, 3) selects row 3.
    if (selected >= 0 && count > 0)
        ListBox1->setCurrentItem(ListBox1->topLevelItem(std::min(selected, count - 1)));
    UpdateButtons();
}

void TAssociateDialog::UpdateButtons() {
    const bool row = !ListBox1->selectedItems().isEmpty();
    EditBtn->setEnabled(row);
    DeleteBtn->setEnabled(row);
}

void TAssociateDialog::Apply(const std::string& ext, const std::string& program, bool ask) {
    std::function<bool()> question;
    // The lambda captures ext by reference; it is only called inside ApplyAssociation, while
    // Apply's frame is alive.
    if (ask)
        question = [&] {
            return AskYesNo(kTitle, "The file extension " + ext +
                                        " is already associated with\ranother "
                                        "application. Do you want to replace it?");
        };
    TApplyResult result;
    {
        TBusyCursor busy;
        result = ApplyAssociation(list_, ext, program, question);
    }
    // Declined changes nothing, so there is no reread. A failed apply still rereads, so the list
    // shows what the registry holds.
    if (result == TApplyResult::declined) return;
    BuildList();
    if (result == TApplyResult::failed) ShowAlert(kTitle, kAddFailedText);
}

void TAssociateDialog::AddBtnClick() {
    TAssociateEditDialog edit(QStringLiteral("Add Association"), barred_, this);
    if (ExecModal(edit) != QDialog::Accepted) return;
    Apply(edit.Extension(), edit.Program(), true);
}

void TAssociateDialog::EditBtnClick() {
    QTreeWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    // Rows map to list_ indices because BuildList adds items in list_ order; at() checks the
    // bound.
    const TAssociation a = list_.at(static_cast<size_t>(ListBox1->indexOfTopLevelItem(item)));
    TAssociateEditDialog edit(QStringLiteral("Edit Association"), barred_, this);
    edit.FileExt->setText(QString::fromStdString(a.Ext.substr(1)));
    edit.FileExt->setReadOnly(true);
    // Only the program part is filled in, so arguments from the old command are not shown for
    // editing.
    edit.AppPath->setText(QString::fromStdString(ProgramPart(a.Command)));
    edit.AppPath->setFocus();
    if (ExecModal(edit) != QDialog::Accepted) return;
    // The replace question is asked only when Extension() differs from the stored a.Ext.
    Apply(edit.Extension(), edit.Program(), edit.Extension() != a.Ext);
}

void TAssociateDialog::DeleteBtnClick() {
    QTreeWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    const TAssociation a = list_.at(static_cast<size_t>(ListBox1->indexOfTopLevelItem(item)));
    if (!AskYesNo("Delete Association", a.Ext + "\r\rDo you really want to delete this association?")) return;
    // On failure the alert shows and the list is not reread.
    if (DeleteAssociation(list_, a) != Plat::kErrSuccess) {
        ShowAlert(kTitle, kDeleteFailedText);
        return;
    }
    BuildList();
}
