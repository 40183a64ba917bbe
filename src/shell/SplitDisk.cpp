// The split dialog.
#include "SplitDisk.h"

#include "Balloon.h"
#include "Filesel.h"
#include "Glyphs.h"
#include "Guard.h"
#include "Help.h"
#include "MessageDialogs.h"
#include "PathAccess.h"
#include "SplitSet.h"
#include "WinPath.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

// The run combo holds "None" at index 0 and then one entry per file, so valid indices run from 0
// to count inclusive. Any other old index falls back to 0, including -1 from an empty combo.
// Example: with 3 files and the third chosen (index 3), removing a file gives count 2, and 3 > 2
// resets the choice to "None". The index is kept, not the name, so removing an earlier file moves
// the choice onto the next file.
int KeptRunChoice(int oldChoice, int count) {
    return oldChoice >= 0 && oldChoice <= count ? oldChoice : 0;
}

namespace {

QToolButton* SignButton(QWidget* parent, const char* name, const QString& sign, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(sign);
    b->setToolTip(QLatin1String(hint));
    b->setFixedSize(26, 26);
    return b;
}

QLabel* Caption(QWidget* parent, const char* text, QWidget* buddy) {
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TSplitForm::TSplitForm(QWidget* parent) : QDialog(parent) {
    setObjectName("SplitForm");
    setWindowTitle(QStringLiteral("Split file across drive..."));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setMinimumSize(380, 120);
    SpeedButton3 = SignButton(this, "SpeedButton3", QStringLiteral("+"), "Add User to Selected Group");
    SpeedButton4 = SignButton(this, "SpeedButton4", QStringLiteral("-"), "Remove User from selected Group");
    SplitEdit = new QLineEdit(this);
    SplitEdit->setObjectName("SplitEdit");
    SpinEdit1 = new QSpinBox(this);
    SpinEdit1->setObjectName("SpinEdit1");
    // The spin box range alone keeps the capacity within its limits; SplitBtnClick does not check
    // the value again.
    SpinEdit1->setRange(int(kSplitMinCapacity), int(kSplitMaxCapacity));
    SpinEdit1->setValue(int(kSplitDefaultCapacity));
    SpinEdit1->setSingleStep(100000);
    SpinEdit1->setSuffix(QStringLiteral(" bytes"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    Prompt = new TBalloon(this);
    Prompt->setObjectName("Prompt");
    Prompt->SetCaption(QString::fromLatin1(kSplitPromptText));
    Prompt->setMinimumHeight(84);
    // The balloon wraps its caption; so must its size, or the dialog grows as wide as the text.
    Prompt->setWordWrap(true);
    SplitBtn = new QPushButton(GlyphOk(), QStringLiteral("Split"), this);
    CancelBtn = new QPushButton(GlyphCancel(), QStringLiteral("Cancel"), this);
    HelpBtn = new QPushButton(GlyphHelp(), QStringLiteral("&Help"), this);
    SplitBtn->setObjectName("SplitBtn");
    // Split stays the default even though the loop below clears auto-default on all three buttons,
    // so Enter presses Split whichever button has focus.
    SplitBtn->setDefault(true);

    auto* grid = new QGridLayout;
    grid->addWidget(Caption(this, "Files to Split:", ListBox1), 0, 0, 1, 2);
    // The list spans grid rows 1 and 2 so the + and - buttons can stack beside it in column 1.
    grid->addWidget(ListBox1, 1, 0, 2, 1);
    grid->addWidget(SpeedButton3, 1, 1, Qt::AlignTop);
    grid->addWidget(SpeedButton4, 2, 1, Qt::AlignTop);
    grid->addWidget(Caption(this, "Split File Name:", SplitEdit), 3, 0, 1, 2);
    grid->addWidget(SplitEdit, 4, 0, 1, 2);
    grid->addWidget(Caption(this, "Split file Size:", SpinEdit1), 5, 0, 1, 2);
    grid->addWidget(SpinEdit1, 6, 0, Qt::AlignLeft);
    grid->addWidget(Caption(this, "Run this file after the above files have been reassembled:", ComboBox1), 7,
                    0, 1, 2);
    grid->addWidget(ComboBox1, 8, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {SplitBtn, CancelBtn, HelpBtn}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
    }
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(Prompt);
    column->addLayout(buttons);

    // Each click handler runs inside GuardHandler, so errors they raise, such as EDriveBarred from
    // SplitBtnClick, are handed to it.
    connect(SpeedButton3, &QToolButton::clicked, this,
            [this] { GuardHandler([&] { SpeedButton3Click(); }); });
    connect(SpeedButton4, &QToolButton::clicked, this,
            [this] { GuardHandler([&] { SpeedButton4Click(); }); });
    connect(SplitBtn, &QPushButton::clicked, this, [this] { GuardHandler([&] { SplitBtnClick(); }); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { GuardHandler([] { ShowHelpTopic(205); }); });
    // At this point the combo is empty and its index is -1, which KeptRunChoice turns into 0, so
    // the dialog opens on "None".
    RebuildRunChoices();
}

void TSplitForm::SetFiles(const std::vector<std::string>& files) {
    ListBox1->clear();
    AddFiles(files);
}

std::vector<std::string> TSplitForm::Files() const {
    std::vector<std::string> files;
    for (int i = 0; i < ListBox1->count(); ++i)
        files.push_back(ListBox1->item(i)->text().toStdString());
    return files;
}

// Paths are appended as given, with no check for duplicates or barred drives; drives are checked
// only when Split is pressed.
void TSplitForm::AddFiles(const std::vector<std::string>& files) {
    for (const std::string& f : files)
        ListBox1->addItem(QString::fromStdString(f));
    RebuildRunChoices();
}

void TSplitForm::RebuildRunChoices() {
    // The index must be read before clear(), which empties the combo and resets its index.
    const int kept = KeptRunChoice(ComboBox1->currentIndex(), ListBox1->count());
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("None"));
    for (int i = 0; i < ListBox1->count(); ++i)
        ComboBox1->addItem(ListBox1->item(i)->text());
    ComboBox1->setCurrentIndex(kept);
}

void TSplitForm::SpeedButton3Click() {
    // The selector starts in the folder of the output path typed so far.
    std::string dir = Plat::WinParent(SplitEdit->text().toStdString()), mask = "*.*", name;
    std::vector<TItemInfo> selected;
    if (!RunFileSelector("Select a File to Split", dir, mask, HiddenExtensions, Barred, true, false, name,
                         selected))
        return;
    std::vector<std::string> files;
    // Only entries of kind 'F' are taken from the selection; the returned name is used only when
    // no such entry came back.
    for (const TItemInfo& item : selected)
        if (item.Kind == 'F') files.push_back(item.Path);
    if (files.empty() && !name.empty()) files.push_back(name);
    AddFiles(files);
}

void TSplitForm::SpeedButton4Click() {
    // currentRow is -1 when no row is selected, and then nothing is removed.
    const int row = ListBox1->currentRow();
    if (row < 0) return;
    // takeItem hands the item's ownership back, so it must be deleted here.
    delete ListBox1->takeItem(row);
    RebuildRunChoices();
}

void TSplitForm::SplitBtnClick() {
    const std::string output = SplitEdit->text().trimmed().toStdString();
    // The drive check wants the drives that may be used, so Barred is inverted, one flag per drive
    // letter.
    std::array<bool, 26> allowed{};
    for (size_t i = 0; i < allowed.size(); ++i)
        allowed[i] = !Barred[i];
    // Checks run in order: at least one file, an absolute output path with a file name, each
    // input's drive, then the output's drive. The first failure keeps the dialog open.
    if (ListBox1->count() == 0) return ShowAlert("Split file", "Please add the files to split.");
    if (!Plat::IsAbsoluteWinPath(output) || Plat::WinFileName(output).empty())
        return ShowAlert(
            "Split file",
            "Please give the split file's full name, with its drive and folder (C:\\SETUP.EXE).");
    for (const std::string& path : Files())
        if (const char d = BarredDriveOf(path, allowed)) throw EDriveBarred(d);
    if (const char d = BarredDriveOf(output, allowed)) throw EDriveBarred(d);
    accept();
}
