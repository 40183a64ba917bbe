// The "Change File Attributes" dialog and the loop that applies it.
#include "GroupInfo.h"

#include "ErrorReport.h"
#include "FileOps.h"
#include "Find.h"
#include "Help.h"
#include "InOutError.h"
#include "Modal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bit order must match the states in GroupAttributes and the counts and box array in Prepare:
// archive, read-only, system, hidden.
constexpr uint32_t kAttrBits[] = {Plat::faArchive, Plat::faReadOnly, Plat::faSysFile, Plat::faHidden};

// The packed value holds the years since 1980 in the top seven bits, then the month, day, hour,
// minute and halved seconds; values at or below 0x20FFFF or beyond 32 bits are refused, as is any
// field that makes no valid date or time.
bool UnpackDos(int64_t packed, QDate& d, QTime& t) {
    if (packed <= 0x20FFFF || packed > 0xFFFFFFFFLL) return false;
    const auto v = static_cast<uint32_t>(packed);
    d = QDate(1980 + static_cast<int>(v >> 25), static_cast<int>((v >> 21) & 15),
              static_cast<int>((v >> 16) & 31));
    t = QTime(static_cast<int>((v >> 11) & 31), static_cast<int>((v >> 5) & 63),
              static_cast<int>((v & 31) * 2));
    return d.isValid() && t.isValid();
}

// This is the reverse of UnpackDos, and the seconds lose their last bit: 10:30:21 packs as
// 10:30:20.
uint32_t PackDos(const QDate& d, const QTime& t) {
    return static_cast<uint32_t>(d.year() - 1980) << 25 | static_cast<uint32_t>(d.month()) << 21 |
           static_cast<uint32_t>(d.day()) << 16 | static_cast<uint32_t>(t.hour()) << 11 |
           static_cast<uint32_t>(t.minute()) << 5 | static_cast<uint32_t>(t.second() / 2);
}

// A check box of three states: undecided when some but not all entries have the attribute.
void ShowCount(QCheckBox* box, int count, int total) {
    // The third state is offered only for a mixed selection; with 0 of 3 or 3 of 3 the box toggles
    // between two states only.
    box->setTristate(count > 0 && count < total);
    box->setCheckState(count == 0 ? Qt::Unchecked : count == total ? Qt::Checked : Qt::PartiallyChecked);
}

} // namespace

// Starting from the entry's own bits keeps undecided boxes and the bits outside the four. Example:
// old read-only plus directory, archive checked, read-only unchecked and the others undecided
// gives archive alone.
uint32_t GroupAttributes(uint32_t old, Qt::CheckState archive, Qt::CheckState readOnly, Qt::CheckState system,
                         Qt::CheckState hidden) {
    const Qt::CheckState states[] = {archive, readOnly, system, hidden};
    uint32_t attr = old;
    for (size_t i = 0; i < 4; ++i) {
        if (states[i] == Qt::Checked) attr |= kAttrBits[i];
        if (states[i] == Qt::Unchecked) attr &= ~kAttrBits[i];
    }
    return attr & ~static_cast<uint32_t>(Plat::faDirectory);
}

// Only the first letter of the locale's short format counts: a month-first format gives
// "MM/dd/yy", and any other order gives "dd/MM/yy".
QString TGroupInfoForm::DateForm() {
    const QString system = QLocale().dateFormat(QLocale::ShortFormat);
    return system.startsWith(QLatin1Char('M')) ? QStringLiteral("MM/dd/yy") : QStringLiteral("dd/MM/yy");
}

TGroupInfoForm::TGroupInfoForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("GroupInfoForm"));
    setWindowTitle(QStringLiteral("Change File Attributes"));
    auto* box = new QVBoxLayout(this);
    Prompt = new QLabel(this);
    Prompt->setTextFormat(Qt::PlainText);
    box->addWidget(Prompt);
    auto* grid = new QGridLayout;
    auto check = [this](const char* caption) { return new QCheckBox(QString::fromLatin1(caption), this); };
    FArchive = check("&Archive");
    FReadOnly = check("&Read Only");
    FSystem = check("&System");
    FHidden = check("&Hidden");
    grid->addWidget(FArchive, 0, 0);
    grid->addWidget(FReadOnly, 1, 0);
    grid->addWidget(FSystem, 0, 1);
    grid->addWidget(FHidden, 1, 1);
    DateCheck = check("Change &Date to:");
    TimeCheck = check("Change &Time to:");
    FDate = new QLineEdit(this);
    FDate->setObjectName(QStringLiteral("FDate"));
    // The year digits are optional in the mask and two at most; ReadDateTime widens a two-digit
    // year to the range 1980 to 2079.
    FDate->setInputMask(QStringLiteral("00/00/99;_"));
    FTime = new QLineEdit(this);
    FTime->setObjectName(QStringLiteral("FTime"));
    // The first hour digit is optional; the two letters after the minutes are forced to upper
    // case, to match "AP" when read back.
    FTime->setInputMask(QStringLiteral("09:99 >AA;_"));
    grid->addWidget(DateCheck, 2, 0);
    grid->addWidget(FDate, 2, 1);
    grid->addWidget(TimeCheck, 3, 0);
    grid->addWidget(FTime, 3, 1);
    box->addLayout(grid);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("Ok"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    HelpButton = new QPushButton(QStringLiteral("Help"), this);
    for (QPushButton* b : {OkButton, CancelButton, HelpButton})
        row->addWidget(b);
    box->addLayout(row);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { ShowHelpTopic(208); });
}

void TGroupInfoForm::Prepare(const TTreeFileList& list, bool informOnly) {
    int counts[4] = {0, 0, 0, 0};
    int total = 0;
    TItemInfo info, first;
    // One pass counts how many selected entries carry each attribute and keeps the first entry for
    // the single-item prompt.
    for (int cursor = 0; list.NextSelected(cursor, info); ++total) {
        if (total == 0) first = info;
        for (size_t i = 0; i < 4; ++i)
            if (info.Attr & kAttrBits[i]) ++counts[i];
    }
    FDate->clear();
    FTime->clear();
    // With one entry its name and its current date and time are shown; formatting in the C locale
    // keeps the text in the form ReadDateTime parses.
    if (total < 2) {
        Prompt->setText(QStringLiteral("Change Attributes of ") + QString::fromStdString(first.Name));
        QDate d;
        QTime t;
        if (UnpackDos(first.Time, d, t)) {
            FDate->setText(QLocale::c().toString(d, DateForm()));
            FTime->setText(QLocale::c().toString(t, QStringLiteral("hh:mm AP")));
        }
    } else {
        Prompt->setText(QStringLiteral("Change Attributes of all %1 items").arg(total));
    }
    // The flags are cleared after filling, so ReadDateTime acts only on fields the user has typed
    // in.
    FDate->setModified(false);
    FTime->setModified(false);
    QCheckBox* boxes[] = {FArchive, FReadOnly, FSystem, FHidden};
    for (size_t i = 0; i < 4; ++i) {
        ShowCount(boxes[i], counts[i], total);
        boxes[i]->setEnabled(!informOnly);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(DateCheck), static_cast<QWidget*>(TimeCheck), static_cast<QWidget*>(FDate),
          static_cast<QWidget*>(FTime), static_cast<QWidget*>(CancelButton)})
        w->setVisible(!informOnly);
}

bool TGroupInfoForm::ReadDateTime(std::optional<QDate>& date, std::optional<QTime>& time,
                                  std::string& error) const {
    date.reset();
    time.reset();
    // A field counts only when its box is ticked and its text was edited; otherwise the optional
    // stays empty and every file keeps that part.
    if (DateCheck->isChecked() && FDate->isModified()) {
        QDate d = QLocale::c().toDate(FDate->text(), DateForm());
        // Two-digit years: 1980 to 2079, the years a DOS date holds.
        if (d.isValid() && d.year() < 1980) d = d.addYears(100);
        if (!d.isValid() || d.year() > 2107) {
            error = FDate->text().toStdString() + "\nis not a valid date.";
            return false;
        }
        date = d;
    }
    if (TimeCheck->isChecked() && FTime->isModified()) {
        // simplified() trims and collapses white space before the text is parsed against "h:mm
        // AP".
        const QTime t = QLocale::c().toTime(FTime->text().simplified(), QStringLiteral("h:mm AP"));
        if (!t.isValid()) {
            error = FTime->text().toStdString() + "\nis not a valid time.";
            return false;
        }
        time = t;
    }
    return true;
}

// ---------------------------------------------------------------- the command

namespace {

// The new date-time of a file: the entered date and time (seconds 0), the entered date with the
// file's own time, or the file's date with the entered time (seconds 0).
uint32_t NewDosTime(int64_t old, const std::optional<QDate>& date, const std::optional<QTime>& time) {
    QDate d;
    QTime t;
    // An unreadable old stamp falls back to midnight on 1 January 1980 before the entered parts
    // replace it.
    if (!UnpackDos(old, d, t)) {
        d = QDate(1980, 1, 1);
        t = QTime(0, 0);
    }
    if (date) d = *date;
    // Example: 14:45 entered with no date, on a file stamped 2001-06-02 08:10:32, gives 2001-06-02
    // 14:45:00.
    if (time) t = QTime(time->hour(), time->minute(), 0);
    return PackDos(d, t);
}

void ApplyGroupInfo(TGroupInfoForm& form, TTreeFileList& list, const std::optional<QDate>& date,
                    const std::optional<QTime>& time) {
    std::vector<TItemInfo> items;
    TItemInfo info;
    // The selection is copied first, so the changes below work from a fixed set of entries.
    for (int cursor = 0; list.NextSelected(cursor, info);)
        items.push_back(info);
    const int focused = list.ItemIndex(), top = list.TopIndex();
    // Painting stays off during the loop; TResume restores the scroll position, the focus while it
    // is still in range, and painting on every exit, including one by exception.
    list.setUpdatesEnabled(false);
    struct TResume {
        TTreeFileList& l;
        int focused, top;
        ~TResume() {
            l.SetTopIndex(top);
            if (focused >= 0 && focused < l.Count()) l.SetItemIndex(focused);
            l.setUpdatesEnabled(true);
        }
    } resume{list, focused, top};
    for (const TItemInfo& item : items) {
        // Dates change only for entries of kind 'F', and only when a date or time was asked for;
        // the attributes go to every entry.
        if (item.Kind == 'F' && (date || time))
            CheckIO(SetFileDate(item.Path, NewDosTime(item.Time, date, time)), item.Path);
        const uint32_t attr =
            GroupAttributes(item.Attr, form.FArchive->checkState(), form.FReadOnly->checkState(),
                            form.FSystem->checkState(), form.FHidden->checkState());
        CheckIO(Plat::SetFileAttributes(item.Path, attr), item.Path);
    }
}

} // namespace

void ChangeFileAttributes(QWidget* owner, TTreeFileList& list, bool informOnly) {
    try {
        // A zip listing or an empty selection shows no dialog, but the list is still reloaded
        // below.
        if (list.IsZipFile() || list.SelCount() < 1) return;
        TGroupInfoForm form(owner);
        form.Prepare(list, informOnly);
        std::optional<QDate> date;
        std::optional<QTime> time;
        for (;;) {
            // Cancel, or Ok in inform-only mode, ends here; a bad date or time shows its message
            // and reopens the same dialog with the entries kept.
            if (ExecModal(form) != QDialog::Accepted || informOnly) return;
            std::string error;
            if (form.ReadDateTime(date, time, error)) break;
            ShowError(error);
        }
        ApplyGroupInfo(form, list, date, time);
    } catch (...) {
        ShowErrorReport(std::current_exception());
    }
    list.TreeView() ? list.RebuildTree() : list.ReloadList();
}
