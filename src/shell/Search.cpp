// The search window: its controls, the coupling of the criteria, and the search itself.
#include "Search.h"

#include "ChildGlyphs.h"
#include "ErrorReport.h"
#include "Guard.h"
#include "Help.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "PathAccess.h"
#include "Policy.h"
#include "TreeFILELIST.h"
#include "WinPath.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// This is the value the walk callbacks put in `error` to end the walk. SearchButtonClick tells a
// stop from a read failure by stopRequest_, not by this value.
constexpr uint32_t kStopWalk = static_cast<uint32_t>(-1000);

// The buddy lets the label's & key move focus to the field the label names.
QLabel* Caption(const char* text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(buddy);
    return label;
}

QRadioButton* Radio(const char* name, const char* text, QWidget* parent) {
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// A pair of radio buttons that exclude each other, the first checked.
void Exclusive(QWidget* owner, std::initializer_list<QRadioButton*> buttons) {
    // The group is parented to the page, so it is freed with it. Checking the first button gives
    // each set a starting choice.
    auto* group = new QButtonGroup(owner);
    for (QRadioButton* b : buttons)
        group->addButton(b);
    (*buttons.begin())->setChecked(true);
}

QDoubleSpinBox* ByteBox(const char* name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(0);
    box->setRange(0, 9.0e15); // whole numbers of bytes, exact in a double
    box->setGroupSeparatorShown(false);
    return box;
}

QSpinBox* RangeBox(const char* name, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The same range, 0 to 999, serves as both the month count and the day count.
    box->setRange(0, 999);
    return box;
}

QDateTimeEdit* DatePicker(const char* name, QWidget* parent) {
    auto* picker = new QDateTimeEdit(QDateTime(QDate(1997, 11, 10), QTime(21, 43)), parent);
    picker->setObjectName(QString::fromLatin1(name));
    // Only the date is displayed, but Criteria passes the whole dateTime() on as the Between
    // range.
    picker->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

QToolButton* ResultButton(QWidget* parent, const char* name, TChildGlyph glyph, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(ChildGlyph(glyph));
    b->setIconSize(QSize(20, 20));
    b->setAutoRaise(true);
    // An empty hint leaves the button with no tooltip.
    if (*hint) b->setToolTip(QString::fromLatin1(hint));
    return b;
}

} // namespace

// The results list reads its folder only when the search walks: any other re-read (a new order, a
// new look) would run the walk again behind the user's back.
class TSearchResultsList : public TTreeFileList {
public:
    using TTreeFileList::TTreeFileList;
    // Set only while RunWalk runs, through its TReading guard.
    bool Reading = false;

protected:
    // A disabled list never reads, even during a walk.
    bool CanRead() const override { return Reading && isEnabled(); }
};

// ---------------------------------------------------------------- creation

TSearchForm::TSearchForm(TMainForm& main)
    : QWidget(&main, Qt::Window | Qt::WindowStaysOnTopHint), main_(main) {
    setObjectName(QStringLiteral("SearchForm"));
    // Closing deletes the window. closeEvent refuses the close while a walk runs, so the window is
    // never deleted while the walk's callbacks still use it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Search"));
    BuildControls();
    ConnectHandlers();
    // Limits of 524 to 525 wide keep the width practically fixed, while the height can range from
    // 350 to 1280.
    setMinimumSize(524, 350);
    setMaximumSize(525, 1280);
    resize(524, 420);
    // This runs after ConnectHandlers, so setting the saved search text emits textChanged.
    // SearchStringChange then selects the contents radio that matches the loaded text.
    FormCreate();
}

TSearchForm::~TSearchForm() = default;

void TSearchForm::BuildControls() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 0);
    auto* upper = new QHBoxLayout;
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // In tab text "&&" shows one literal ampersand instead of marking a shortcut key.
    PageControl1->addTab(BuildNamePage(), QStringLiteral("Name && Location"));
    PageControl1->addTab(BuildDatePage(), QStringLiteral("Date Modified"));
    PageControl1->addTab(BuildContentsPage(), QStringLiteral("File Contents"));
    PageControl1->addTab(BuildSizePage(), QStringLiteral("File Size"));
    upper->addWidget(PageControl1, 1);
    auto* side = new QVBoxLayout;
    auto button = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        side->addWidget(b);
    };
    button(SearchButton, "SearchButton", "&Search");
    button(StopBtn, "StopBtn", "S&top");
    button(ClearButton, "ClearButton", "&Clear");
    button(CloseButton, "CloseButton", "Close");
    button(HelpButton, "HelpButton", "&Help");
    side->addStretch(1);
    SearchButton->setDefault(true);
    SearchButton->setAutoDefault(true);
    // Stop is shown only while a walk runs; SearchButtonClick shows it and hides it again.
    StopBtn->hide();
    HelpButton->setIcon(ChildGlyph(TChildGlyph::Help));
    upper->addLayout(side);
    top->addLayout(upper);
    BuildResults(this);
}

QWidget* TSearchForm::BuildNamePage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    FileName = new QLineEdit(page);
    FileName->setObjectName(QStringLiteral("FileName"));
    Location = new QLineEdit(page);
    Location->setObjectName(QStringLiteral("Location"));
    BrowseButton = new QPushButton(QStringLiteral("B&rowse..."), page);
    BrowseButton->setObjectName(QStringLiteral("BrowseButton"));
    SearchSubDirs = new QCheckBox(QStringLiteral("&Include Subfolders in Search"), page);
    SearchSubDirs->setObjectName(QStringLiteral("SearchSubDirs"));
    SearchSubDirs->setChecked(true);
    grid->addWidget(Caption("&File Name to Search for (*.* for All):", FileName, page), 0, 0, 1, 2);
    grid->addWidget(FileName, 1, 0, 1, 2);
    grid->addWidget(Caption("&Location (drive && directory) where Search will Begin:", Location, page), 2, 0,
                    1, 2);
    grid->addWidget(Location, 3, 0);
    grid->addWidget(BrowseButton, 3, 1);
    grid->addWidget(SearchSubDirs, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* TSearchForm::BuildDatePage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    IgnoreDate = Radio("IgnoreDate", "Search &All files regardless of Date", page);
    SearchOnDate = Radio("SearchOnDate", "&Limit the Search to Files with Dates:", page);
    // Each Exclusive call makes its own group, so choosing a date mode never unchecks the outer
    // "all files / limit" pair.
    Exclusive(page, {IgnoreDate, SearchOnDate});
    DateBetween = Radio("DateBetween", "&Between", page);
    DateMonths = Radio("DateMonths", "&During the Previous", page);
    DateDays = Radio("DateDays", "D&uring the Previous", page);
    Exclusive(page, {DateBetween, DateMonths, DateDays});
    DateTimePicker1 = DatePicker("DateTimePicker1", page);
    DateTimePicker2 = DatePicker("DateTimePicker2", page);
    MonthRange = RangeBox("MonthRange", page);
    DayRange = RangeBox("DayRange", page);
    grid->addWidget(IgnoreDate, 0, 0, 1, 4);
    grid->addWidget(SearchOnDate, 1, 0, 1, 4);
    grid->addWidget(DateBetween, 2, 0);
    grid->addWidget(DateTimePicker1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("and"), page), 2, 2);
    grid->addWidget(DateTimePicker2, 2, 3);
    grid->addWidget(DateMonths, 3, 0);
    grid->addWidget(MonthRange, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Months"), page), 3, 2);
    grid->addWidget(DateDays, 4, 0);
    grid->addWidget(DayRange, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Days"), page), 4, 2);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* TSearchForm::BuildContentsPage() {
    auto* page = new QWidget;
    auto* box = new QVBoxLayout(page);
    IgnoreContents = Radio("IgnoreContents", "Search &All files regardless of Contents", page);
    SearchOnContents =
        Radio("SearchOnContents", "&Limit the Search to Files containing the following Text:", page);
    Exclusive(page, {IgnoreContents, SearchOnContents});
    SearchString = new QLineEdit(page);
    SearchString->setObjectName(QStringLiteral("SearchString"));
    MatchCase = new QCheckBox(QStringLiteral("Match &Case"), page);
    MatchCase->setObjectName(QStringLiteral("MatchCase"));
    WholeWords = new QCheckBox(QStringLiteral("&Whole Words Only"), page);
    WholeWords->setObjectName(QStringLiteral("WholeWords"));
    WholeWords->hide(); // the content search looks for any occurrence
    for (QWidget* w : std::initializer_list<QWidget*>{IgnoreContents, SearchOnContents, SearchString,
                                                      MatchCase, WholeWords})
        box->addWidget(w);
    box->addStretch(1);
    return page;
}

QWidget* TSearchForm::BuildSizePage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    IgnoreSize = Radio("IgnoreSize", "Search &All files regardless of Size", page);
    SearchOnSize = Radio("SearchOnSize", "&Limit the Search to Files with Sizes:", page);
    Exclusive(page, {IgnoreSize, SearchOnSize});
    SizeType = new QComboBox(page);
    SizeType->setObjectName(QStringLiteral("SizeType"));
    SizeType->addItems({QStringLiteral("Equal To"), QStringLiteral("Less Than"),
                        QStringLiteral("Greater Than"), QStringLiteral("Between")});
    FileSize1 = ByteBox("FileSize1", page);
    ExtraSizePanel = new QWidget(page);
    ExtraSizePanel->setObjectName(QStringLiteral("ExtraSizePanel"));
    auto* extra = new QHBoxLayout(ExtraSizePanel);
    extra->setContentsMargins(0, 0, 0, 0);
    FileSize2 = ByteBox("FileSize2", ExtraSizePanel);
    extra->addWidget(new QLabel(QStringLiteral("and"), ExtraSizePanel));
    extra->addWidget(FileSize2, 1);
    extra->addWidget(new QLabel(QStringLiteral("bytes"), ExtraSizePanel));
    // The second size shows only for "Between"; SizeTypeChange toggles it.
    ExtraSizePanel->hide();
    grid->addWidget(IgnoreSize, 0, 0, 1, 3);
    grid->addWidget(SearchOnSize, 1, 0, 1, 3);
    grid->addWidget(SizeType, 2, 0);
    grid->addWidget(FileSize1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("bytes"), page), 2, 2);
    grid->addWidget(ExtraSizePanel, 3, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return page;
}

void TSearchForm::BuildResults(QWidget* parent) {
    // This needs parent's layout to be the QVBoxLayout that BuildControls set up before calling
    // here. Called earlier, box would be null.
    auto* box = qobject_cast<QVBoxLayout*>(parent->layout());
    HeaderPanel = new QWidget(parent);
    HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    HeaderPanel->setFixedHeight(20);
    Header1 = MakeListHeader(HeaderPanel, "Header1", {"Name", "Size", "Date", "Time", "Attrib", ""});
    Header1->setSectionsClickable(true); // a click sorts the results by that column
    // The filter on the panel keeps Header1 exactly as wide as the panel; see eventFilter.
    HeaderPanel->installEventFilter(this);
    box->addWidget(HeaderPanel);
    results_ = new TSearchResultsList(parent);
    // results_ and TreeFileList1 are the same object. results_ keeps the derived type so RunWalk
    // can set Reading.
    TreeFileList1 = results_;
    TreeFileList1->setObjectName(QStringLiteral("TreeFileList1"));
    TreeFileList1->SetMultiSelect(true);
    TreeFileList1->SetListDetails(TTreeListDetails{ldFiles});
    TreeFileList1->SetFileMask("*.*");
    TreeFileList1->SetHeader(Header1);
    // The viewport filter handles press, release and move for dragging and the hover cursor. Mouse
    // tracking delivers moves even when no button is held, so the cursor can change on hover.
    TreeFileList1->viewport()->installEventFilter(this);
    TreeFileList1->viewport()->setMouseTracking(true);
    box->addWidget(TreeFileList1, 1);
    Panel4 = new QWidget(parent);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* status = new QHBoxLayout(Panel4);
    status->setContentsMargins(0, 2, 0, 2);
    status->setSpacing(1);
    StatusLabel = new QLabel(Panel4);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setMinimumWidth(40);
    // An Ignored width lets a long found path be cut off instead of widening the window.
    StatusLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(StatusLabel, 1);
    ZipBtn = ResultButton(Panel4, "ZipBtn", TChildGlyph::Zip, "Archive selected items");
    unZipBtn = ResultButton(Panel4, "unZipBtn", TChildGlyph::Unzip, "Extract selected items form Archive");
    EditBtn = ResultButton(Panel4, "EditBtn", TChildGlyph::Edit, "");
    copyBtn = ResultButton(Panel4, "copyBtn", TChildGlyph::Copy, "Copy Selected items");
    MoveBtn = ResultButton(Panel4, "MoveBtn", TChildGlyph::Move, "Move Selected Items");
    DelBtn = ResultButton(Panel4, "DelBtn", TChildGlyph::Delete, "");
    RenameBtn = ResultButton(Panel4, "RenameBtn", TChildGlyph::Rename, "Rename Selected Items");
    InfoBtn = ResultButton(Panel4, "InfoBtn", TChildGlyph::Info, "Get information about the selected items");
    SelectAllBtn = ResultButton(Panel4, "SelectAllBtn", TChildGlyph::SelectAll, "");
    for (QToolButton* b :
         {ZipBtn, unZipBtn, EditBtn, copyBtn, MoveBtn, DelBtn, RenameBtn, InfoBtn, SelectAllBtn})
        status->addWidget(b);
    box->addWidget(Panel4);
}

void TSearchForm::ConnectHandlers() {
    // guard turns a member handler into a slot that runs it inside GuardHandler.
    auto guard = [this](void (TSearchForm::*handler)()) {
        return [this, handler] { GuardHandler([&] { (this->*handler)(); }); };
    };
    connect(SearchButton, &QPushButton::clicked, this, guard(&TSearchForm::SearchButtonClick));
    connect(StopBtn, &QPushButton::clicked, this, guard(&TSearchForm::StopBtnClick));
    connect(ClearButton, &QPushButton::clicked, this, guard(&TSearchForm::ClearButtonClick));
    connect(CloseButton, &QPushButton::clicked, this, [this] { close(); });
    connect(HelpButton, &QPushButton::clicked, this, guard(&TSearchForm::HelpButtonClick));
    connect(BrowseButton, &QPushButton::clicked, this, guard(&TSearchForm::BrowseButtonClick));
    connect(SearchString, &QLineEdit::textChanged, this, guard(&TSearchForm::SearchStringChange));
    connect(MatchCase, &QCheckBox::clicked, this, guard(&TSearchForm::SearchStringChange));
    connect(WholeWords, &QCheckBox::clicked, this, guard(&TSearchForm::SearchStringChange));
    // Changing the size type or either value selects "Limit by size", through SizeTypeChange.
    connect(SizeType, &QComboBox::currentIndexChanged, this, guard(&TSearchForm::SizeTypeChange));
    connect(FileSize1, &QDoubleSpinBox::valueChanged, this, guard(&TSearchForm::SizeTypeChange));
    connect(FileSize2, &QDoubleSpinBox::valueChanged, this, guard(&TSearchForm::SizeTypeChange));
    connect(DateBetween, &QRadioButton::clicked, this, guard(&TSearchForm::DateBetweenClick));
    // Editing either date selects the Between mode, as clicking its radio does.
    connect(DateTimePicker1, &QDateTimeEdit::dateTimeChanged, this, guard(&TSearchForm::DateBetweenClick));
    connect(DateTimePicker2, &QDateTimeEdit::dateTimeChanged, this, guard(&TSearchForm::DateBetweenClick));
    connect(DateMonths, &QRadioButton::clicked, this, guard(&TSearchForm::DateMonthsClick));
    connect(MonthRange, &QSpinBox::valueChanged, this, guard(&TSearchForm::DateMonthsClick));
    connect(DateDays, &QRadioButton::clicked, this, guard(&TSearchForm::DateDaysClick));
    connect(DayRange, &QSpinBox::valueChanged, this, guard(&TSearchForm::DateDaysClick));
    // sectionResized passes the section, the old width and the new width; the old width is not
    // used.
    connect(Header1, &QHeaderView::sectionResized, this,
            [this](int s, int, int n) { GuardHandler([&] { Header1Sized(s, n); }); });
    connect(Header1, &QHeaderView::sectionClicked, this, [this](int s) {
        // Date and Time both sort by date. Section 5, the empty last column, is outside the s < 5
        // test, so clicking it does nothing. Sorting is refused while a walk runs.
        static const TTreeFileListSortTypes bySection[] = {sbName, sbSize, sbDate, sbDate, sbType};
        if (s >= 0 && s < 5 && !searching_) GuardHandler([&] { SortResults(bySection[s]); });
    });
    connect(TreeFileList1, &TTreeFileList::MouseUp, this, [this](Qt::MouseButton b, QPoint at) {
        if (b == Qt::RightButton && !searching_) SortMenu(TreeFileList1->viewport()->mapToGlobal(at));
    });
    // Every change in the list, such as a new selection, re-derives the result buttons.
    TreeFileList1->OnChange = [this](TFileListModel&) { GuardHandler([&] { UpdateButtons(); }); };
    connect(TreeFileList1, &TTreeFileList::DblClick, this, guard(&TSearchForm::TreeFileList1DblClick));
    TreeFileList1->OnSearchBegin = [](TFileListModel&) {}; // the walk shows no busy cursor: it stays live
    connect(DelBtn, &QToolButton::clicked, this, guard(&TSearchForm::DelBtnClick));
    connect(copyBtn, &QToolButton::clicked, this, guard(&TSearchForm::copyBtnClick));
    connect(MoveBtn, &QToolButton::clicked, this, guard(&TSearchForm::MoveBtnClick));
    connect(RenameBtn, &QToolButton::clicked, this, guard(&TSearchForm::RenameBtnClick));
    connect(EditBtn, &QToolButton::clicked, this, guard(&TSearchForm::EditBtnClick));
    connect(InfoBtn, &QToolButton::clicked, this, guard(&TSearchForm::InfoBtnClick));
    connect(ZipBtn, &QToolButton::clicked, this, guard(&TSearchForm::ZipBtnClick));
    connect(unZipBtn, &QToolButton::clicked, this, guard(&TSearchForm::unZipBtnClick));
    connect(SelectAllBtn, &QToolButton::clicked, this, guard(&TSearchForm::SelectAllBtnClick));
}

// The saved location, name and text come back from the main settings; closeEvent writes them there
// again.
void TSearchForm::FormCreate() {
    const TMainSettings& s = main_.Settings;
    Location->setText(QString::fromStdString(s.SearchLoc));
    FileName->setText(QString::fromStdString(s.SearchName));
    SearchString->setText(QString::fromStdString(s.SearchStr));
    {
        // The blocker keeps this initial choice from emitting currentIndexChanged, which would
        // call SizeTypeChange and turn size filtering on.
        const QSignalBlocker quiet(SizeType);
        SizeType->setCurrentIndex(stEqualTo);
    }
    TreeFileList1->viewport()->setCursor(main_.Cursors[3]);
    CopyTemplateLook();
    UpdateButtons();
}

// The results list takes its details, column widths, font, colours and text case from
// main_.TempTree, so it looks like a file window.
void TSearchForm::CopyTemplateLook() {
    const TTreeFileList& t = *main_.TempTree;
    TTreeFileList& l = *TreeFileList1;
    const TTreeFileDetails details = t.FileDetails();
    l.SetFileDetails(details);
    {
        // Signals are blocked so that these resizes do not run Header1Sized, which would write the
        // widths back into the list.
        const QSignalBlocker quiet(Header1);
        for (int c = 0; c < 5; ++c) {
            l.SetFileColumnWidth(c, t.FileColumnWidth(c));
            // A column the template does not show gets width 0 in the header, while the list still
            // keeps the template's width for it.
            Header1->resizeSection(c, details.Has(static_cast<TTreeFileDetailItems>(c)) ? t.FileColumnWidth(c)
                                                                                        : 0);
        }
    }
    l.setFont(t.font());
    l.setPalette(t.palette());
    l.SetHighlightFG(t.HighlightFG());
    l.SetHighlightBG(t.HighlightBG());
    l.SetTextCase(t.TextCase());
    // The header is hidden when the name is the only column, since there is nothing else to label
    // or sort by.
    HeaderPanel->setVisible(!(details == TTreeFileDetails{fdName}));
}

// ---------------------------------------------------------------- criteria

void TSearchForm::SearchStringChange() {
    (SearchString->text().isEmpty() ? IgnoreContents : SearchOnContents)->setChecked(true);
}

// Any size edit selects "Limit by size". The second value shows only when the type is Between.
void TSearchForm::SizeTypeChange() {
    SearchOnSize->setChecked(true);
    ExtraSizePanel->setVisible(SizeType->currentIndex() == stBetween);
}

// Both radios are set, so editing a date both limits by date and picks the Between mode.
void TSearchForm::DateBetweenClick() {
    SearchOnDate->setChecked(true);
    DateBetween->setChecked(true);
}

void TSearchForm::DateMonthsClick() {
    SearchOnDate->setChecked(true);
    DateMonths->setChecked(true);
}

void TSearchForm::DateDaysClick() {
    SearchOnDate->setChecked(true);
    DateDays->setChecked(true);
}

// The range is always computed, even when ByDate is false. The three radios choose how: Between
// takes the two pickers, while Months and Days compute the range from today and the count.
TSearchCriteria TSearchForm::Criteria(QDate today) const {
    TSearchCriteria c;
    c.ByDate = SearchOnDate->isChecked();
    if (DateBetween->isChecked()) {
        c.RangeStart = DateTimePicker1->dateTime();
        c.RangeEnd = DateTimePicker2->dateTime();
    } else if (DateMonths->isChecked()) {
        MonthsRange(today, MonthRange->value(), c.RangeStart, c.RangeEnd);
    } else {
        DaysRange(today, DayRange->value(), c.RangeStart, c.RangeEnd);
    }
    c.BySize = SearchOnSize->isChecked();
    // An index of -1, meaning no selection, becomes type 0 instead of an invalid enum value.
    c.SizeType = static_cast<TSearchSizeType>(std::max(SizeType->currentIndex(), 0));
    // The boxes allow only whole numbers up to 9e15, so the conversion to int64_t loses nothing.
    c.Size1 = static_cast<int64_t>(FileSize1->value());
    c.Size2 = static_cast<int64_t>(FileSize2->value());
    c.ByContent = SearchOnContents->isChecked();
    c.Text = SearchString->text().toStdString();
    c.MatchCase = MatchCase->isChecked();
    c.WholeWord = WholeWords->isChecked();
    return c;
}

// Clearing is refused during a walk. It resets the name, subfolder box, text, radios, results and
// status, but leaves the location, dates, counts and sizes as they are.
void TSearchForm::ClearButtonClick() {
    if (searching_) return;
    FileName->setText(QStringLiteral("*.*"));
    SearchSubDirs->setChecked(true);
    SearchString->clear();
    StatusLabel->clear();
    IgnoreDate->setChecked(true);
    IgnoreSize->setChecked(true);
    IgnoreContents->setChecked(true);
    TreeFileList1->Clear();
    UpdateButtons();
}

void TSearchForm::BrowseButtonClick() {
    if (searching_) return;
    std::string dir = Location->text().toStdString();
    if (main_.RunDirectorySelector("Select the Location where your Search will Begin", dir))
        Location->setText(QString::fromStdString(dir));
}

void TSearchForm::HelpButtonClick() {
    static const int topics[] = {226, 227, 228, 229};
    // Each tab has its own topic, from 226 to 229. The clamp maps an index of -1 (no tab) to 226.
    ShowHelpTopic(topics[std::clamp(PageControl1->currentIndex(), 0, 3)]);
}

// ---------------------------------------------------------------- the search

std::string TSearchForm::CheckedLocation() {
    // The location is upper-cased and trimmed for the checks. The alerts show the text as it was
    // typed.
    const std::string text = Plat::UpperCase(Location->text().trimmed().toStdString());
    if (text.empty()) {
        ShowAlert("Invalid Drive/Directory", "The Drive/Directory field is blank.\rPlease enter a Drive and "
                                             "Directory\rwhere you want the search to begin.");
        Location->setFocus();
        return {};
    }
    // Only a full path names one place: "X:\..." (or "X:" for its root).
    const bool full = text.size() >= 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] == ':' &&
                      (text.size() == 2 || text[2] == '\\');
    std::array<bool, 26> allowed{};
    for (size_t i = 0; i < 26; ++i)
        allowed[i] = !main_.BarredDrives[i];
    // A barred drive, or a folder whose real place lies on one, is not searched, and nothing is
    // said about it.
    if (full && BarredDriveOf(text, allowed)) return {};
    // "C:" becomes "C:\" before it is expanded, so it names the drive's root.
    const std::string path = full ? Plat::FullWinPath(text.size() == 2 ? text + "\\" : text) : std::string();
    uint32_t attr = 0;
    // The location must exist and be a folder. A file, or a folder whose attributes cannot be
    // read, gets the same alert.
    if (path.empty() || Plat::GetFileAttributes(path, attr) != Plat::kErrSuccess ||
        !(attr & Plat::faDirectory)) {
        ShowAlert("Invalid Drive/Directory", Location->text().trimmed().toStdString() +
                                                 "\ris not a drive and directory that can be searched.");
        Location->setFocus();
        return {};
    }
    return path;
}

void TSearchForm::SearchButtonClick() {
    if (searching_) return;
    const std::string location = CheckedLocation();
    if (location.empty()) return;
    // Flags and the Stop button are set before the list is cleared and the walk starts.
    // UpdateButtons therefore already sees searching_ and disables the actions.
    stopRequest_ = false;
    searching_ = true;
    StopBtn->show();
    SearchButton->setEnabled(false);
    TreeFileList1->Clear();
    UpdateButtons();
    // The criteria are taken once, with today's date, so the whole walk uses one fixed date range
    // even if the date changes during it.
    criteria_ = Criteria(QDate::currentDate());
    examined_ = found_ = 0;
    lastFound_.clear();
    // An exception ends the walk. The results found so far stay, and the status text is still
    // built below.
    try {
        RunWalk(location);
    } catch (...) {
        // A walk that fails keeps what it found.
    }
    searching_ = false;
    StopBtn->hide();
    SearchButton->setEnabled(true);
    // A close asked for during the walk was refused in closeEvent. Now that searching_ is false,
    // this close() is accepted, and the results alert and status are skipped.
    if (closePending_) {
        close();
        return;
    }
    if (TreeFileList1->Count() == 0)
        ShowAlert("Search Results", "No files match the current search criteria.");
    std::string status = SearchStatusText(found_, examined_);
    // A stop is reported in preference to a read error.
    if (stopRequest_)
        status += " (stopped)";
    else if (TreeFileList1->LastError() != 0)
        status += " (ended at a folder that could not be read)";
    StatusLabel->setText(QString::fromStdString(status));
    UpdateButtons();
}

// SearchButtonClick treats the return of this call as the end of the walk, so the walk runs inside
// SetDirAndMask at the end of this function.
void TSearchForm::RunWalk(const std::string& location) {
    TTreeFileList& l = *TreeFileList1;
    for (size_t i = 0; i < 26; ++i)
        l.DriveAllowed[i] = !main_.BarredDrives[i];
    l.FileExtMask = FileWindowHost().FileExtMask;
    l.SetShowSystemFiles(main_.Policy.AllowHidden);
    // OnAddFile decides, for each file, whether it joins the results.
    l.OnAddFile = [this](TFileListModel&, Plat::TFindData& s, const std::string& path, bool& ok,
                         uint32_t& error) { FileTest(s, path, ok, error); };
    // OnSearchFolder runs for each folder. It keeps the window responsive and can end the walk at
    // folder level too.
    l.OnSearchFolder = [this](TFileListModel&, const std::string&, uint32_t& error) {
        KeepLive(false);
        if (stopRequest_) error = kStopWalk;
    };
    // These scope guards remove the folder hook and clear Reading even when the walk throws.
    // Otherwise a later re-read, such as a new sort or a new look, would run the walk again.
    struct TUnhook {
        TTreeFileList& l;
        ~TUnhook() { l.OnSearchFolder = nullptr; }
    } unhook{l};
    struct TReading {
        TSearchResultsList& l;
        explicit TReading(TSearchResultsList& list) : l(list) { l.Reading = true; }
        ~TReading() { l.Reading = false; }
    } reading{*results_};
    l.SetSearchMode(SearchSubDirs->isChecked() ? smSubDirectories : smNormal);
    std::string mask = FileName->text().trimmed().toStdString();
    // A blank name means every file.
    if (mask.empty()) mask = "*.*";
    searchDir_ = location;
    // Both timers start just before the walk, so the first redraw and the first listing come one
    // interval after it begins.
    sinceEvents_.start();
    sinceListed_.start();
    l.SetDirAndMask(mask, location);
}

// Every file the walk offers is counted as examined, whether or not it matches. lastFound_ keeps
// the full path of the newest match for the status line.
void TSearchForm::FileTest(const Plat::TFindData& s, const std::string& path, bool& ok, uint32_t& error) {
    ++examined_;
    ok = SearchFileMatches(criteria_, s, path);
    if (ok) {
        ++found_;
        lastFound_ = Plat::WinJoin(path, s.name);
    }
    KeepLive(false);
    if (stopRequest_) error = kStopWalk;
}

// Lets the window redraw and its Stop and Close act, a few dozen times a second.
void TSearchForm::KeepLive(bool force) {
    // Without force, calls that come sooner than LiveEveryMs after the last pass return at once,
    // so per-file callbacks cost little.
    if (!force && sinceEvents_.elapsed() < LiveEveryMs) return;
    // The status line shows the file found last; the results list what was found so far.
    if (!lastFound_.empty()) StatusLabel->setText(QString::fromStdString(lastFound_));
    // The list is refilled only every ListEveryMs, which can be less often than events are
    // processed.
    if (force || sinceListed_.elapsed() >= ListEveryMs) {
        TreeFileList1->ListFoundSoFar();
        UpdateButtons();
        sinceListed_.restart();
    }
    // Processing events lets Stop, Escape and Close run during the walk. They only set flags,
    // which the callbacks check right after this call returns.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sinceEvents_.restart();
}

void TSearchForm::UpdateButtons() {
    TTreeFileList& l = *TreeFileList1;
    // The hidden-file setting is applied again each time, so a policy change also reaches the
    // results list.
    l.SetShowSystemFiles(main_.Policy.AllowHidden);
    const TSearchButtonStates s = SearchButtonStates(l, main_.Policy);
    const std::pair<QToolButton*, bool> buttons[] = {
        {ZipBtn, s.Zip}, {unZipBtn, s.Unzip},   {EditBtn, s.Edit}, {copyBtn, s.Copy},   {MoveBtn, s.Move},
        {DelBtn, s.Del}, {RenameBtn, s.Rename}, {InfoBtn, s.Info}, {SelectAllBtn, true}};
    // While the walk runs the results are only looked at: the actions wait for its end.
    for (const auto& [button, enabled] : buttons) {
        // All nine buttons follow s.Visible together. SelectAll is always enabled except during a
        // walk.
        button->setVisible(s.Visible);
        button->setEnabled(enabled && !searching_);
    }
}

void TSearchForm::TreeFileList1DblClick() {
    TTreeFileList& l = *TreeFileList1;
    TItemInfo info;
    // Only a result of kind 'F' opens. Any other kind, or a double-click off an item, does
    // nothing.
    if (!l.GetItemInfo(l.ItemIndex(), info) || info.Kind != 'F') return;
    OpenListedFile(info.Path, info.Icon);
}

void TSearchForm::Header1Sized(int section, int newWidth) {
    // The Name column never shrinks below 30. resizeSection emits sectionResized again, which
    // comes back here with 30 and goes on to store that width.
    if (section == fdName && newWidth < 30) {
        Header1->resizeSection(section, 30);
        return;
    }
    if (section < fdName || section > fdAttr) return;
    // Widths of columns that are not shown are not stored, so they keep the template's value.
    if (TreeFileList1->FileDetails().Has(static_cast<TTreeFileDetailItems>(section)))
        TreeFileList1->SetFileColumnWidth(section, newWidth);
    TreeFileList1->viewport()->update();
}

// The results' own menu: the orders the list can sort them in (also a click on a column header).
void TSearchForm::SortMenu(const QPoint& at) {
    // Each popup deletes itself when it closes, so repeated right-clicks do not pile up menus.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, TTreeFileListSortTypes> orders[] = {{"Sort by &Name", sbName},
                                                                     {"Sort by &Type", sbType},
                                                                     {"Sort by &Size", sbSize},
                                                                     {"Sort by &Date", sbDate}};
    for (const auto& [caption, order] : orders) {
        QAction* a = menu->addAction(QString::fromLatin1(caption), this, [this, order] {
            if (!searching_) GuardHandler([&] { SortResults(order); });
        });
        a->setCheckable(true);
        // The current sort order is shown as the checked entry.
        a->setChecked(TreeFileList1->SortBy() == order);
    }
    menu->popup(at);
}

// ---------------------------------------------------------------- closing

void TSearchForm::closeEvent(QCloseEvent* event) {
    // The texts are saved even when the close is refused, because the window will close again
    // after the walk.
    TMainSettings& s = main_.Settings;
    s.SearchLoc = Location->text().toStdString();
    s.SearchName = FileName->text().toStdString();
    s.SearchStr = SearchString->text().toStdString();
    if (searching_) {
        // The walk calls back into this window: it ends first, then the window closes.
        stopRequest_ = true;
        closePending_ = true;
        // Ignoring the event keeps the window open. SearchButtonClick closes it once the walk has
        // returned.
        event->ignore();
        return;
    }
    event->accept();
}

void TSearchForm::keyPressEvent(QKeyEvent* event) {
    // During a walk, Escape only asks the walk to stop; after the walk, Escape closes the window.
    if (event->key() == Qt::Key_Escape) {
        if (searching_)
            stopRequest_ = true;
        else
            close();
        return;
    }
    // Enter starts a search unless the results list has focus, where the key is left to the list.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !searching_ &&
        !TreeFileList1->hasFocus()) {
        GuardHandler([&] { SearchButtonClick(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TSearchForm::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets the panel's own resize handling run as well.
    if (watched == HeaderPanel && event->type() == QEvent::Resize) {
        Header1->resize(HeaderPanel->width(), Header1->height());
        return false;
    }
    if (watched != TreeFileList1->viewport()) return false;
    bool consumed = false;
    GuardHandler([&] {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            const int i = TreeFileList1->ItemAt(e->position().toPoint());
            // Only a plain left press on a selected item can start a drag. A modifier or another
            // button leaves selection to the list.
            pressOnSelected_ = e->button() == Qt::LeftButton && i >= 0 && TreeFileList1->Selected(i) &&
                               e->modifiers() == Qt::NoModifier;
            pressPos_ = e->position().toPoint();
            // A press on one of several selected results keeps the selection, so they drag together.
            consumed = pressOnSelected_ && TreeFileList1->SelCount() > 1;
            break;
        }
        case QEvent::MouseButtonRelease:
            // A release with no drag does what the consumed press skipped: the selection becomes
            // just the item under the mouse, or nothing when the release is off every item.
            if (pressOnSelected_ && TreeFileList1->SelCount() > 1) {
                const int i = TreeFileList1->ItemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
                TreeFileList1->ClearSelection();
                if (i >= 0) {
                    TreeFileList1->SetSelected(i, true);
                    TreeFileList1->MakeCurrent(i);
                }
                TreeFileList1->UserSelectionChanged();
                TreeFileList1->viewport()->update();
            }
            pressOnSelected_ = false;
            break;
        case QEvent::MouseMove:
            consumed = ListMouseMove(static_cast<QMouseEvent*>(event));
            break;
        default:
            break;
        }
    });
    return consumed;
}

// TreeFileList1MouseMove: over a selected result the open hand shows that it can be dragged onto a
// file window; past the drag distance the drag starts.
bool TSearchForm::ListMouseMove(QMouseEvent* e) {
    TTreeFileList& l = *TreeFileList1;
    const std::array<QCursor, 4>& cursors = main_.Cursors;
    // The drag starts once the pointer has moved the platform's drag distance, measured as a
    // Manhattan distance, from the press point.
    if (pressOnSelected_ && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // The flag is cleared so that one press starts only one drag.
        pressOnSelected_ = false;
        StartFileListDrag(l);
        return true;
    }
    const int i = l.ItemAt(e->position().toPoint());
    // Cursor entry 1 shows over a selected item and entry 2 anywhere else. It is set only when it
    // changes, not on every move.
    const int wanted = i >= 0 && l.Selected(i) ? 1 : 2;
    if (cursorShown_ != wanted) {
        l.viewport()->setCursor(cursors[static_cast<size_t>(wanted)]);
        cursorShown_ = wanted;
    }
    return false;
}
