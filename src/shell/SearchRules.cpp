// The search window's rules: date ranges, the file test and the result buttons.
#include "SearchRules.h"

#include "FileEntry.h"
#include "FileListModel.h"
#include "ViewerCore.h"
#include "WinPath.h"

namespace {

// This is the Gregorian test with one more exception: a year divisible by 100 is leap only when it
// is also divisible by 400, and a year divisible by 4000 is never leap.
bool LeapYear(int y) {
    return y % 4 == 0 && y % 4000 != 0 && (y % 100 != 0 || y % 400 == 0);
}

int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `m` must lie in 1..12, which QDate::month() gives for a valid date.
    return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

} // namespace

// Each step subtracts the length of the month being tracked, starting with the month `end` is in,
// and then moves the tracked month back by one. For example, one month back from a day in March
// subtracts 31 days, and a second step subtracts a further 28 or 29 days for February.
QDate MonthsBack(QDate end, int months) {
    QDate d = end;
    int y = end.year(), m = end.month();
    for (int i = 0; i < months; ++i) {
        d = d.addDays(-DaysInMonth(y, m));
        // When January wraps to December the tracked year drops too, so the next step uses that
        // year's December with its 31 days.
        if (--m == 0) {
            m = 12;
            --y;
        }
    }
    return d;
}

void MonthsRange(QDate today, int months, QDateTime& start, QDateTime& end) {
    // Both ends are at midnight. Because DateMatches includes the end, the range stops at the very
    // start of `today`, and files written later today fall outside it.
    end = QDateTime(today, QTime(0, 0));
    start = QDateTime(MonthsBack(today, months), QTime(0, 0));
}

void DaysRange(QDate today, int days, QDateTime& start, QDateTime& end) {
    end = QDateTime(today, QTime(0, 0));
    // With days = 7 the range runs from midnight seven days before `today` up to midnight at the
    // start of `today`.
    start = QDateTime(today.addDays(-days), QTime(0, 0));
}

QDateTime DosDateTime(uint32_t packed) {
    // The high word holds the date: the year since 1980 in bits 9–15, the month in bits 5–8 and
    // the day in bits 0–4. The low word holds the time: hours in bits 11–15, minutes in bits 5–10
    // and halved seconds in bits 0–4, so a seconds field of 15 means 30 s.
    const uint32_t date = packed >> 16, time = packed & 0xFFFF;
    const QDate d(1980 + static_cast<int>(date >> 9), static_cast<int>((date >> 5) & 15),
                  static_cast<int>(date & 31));
    const QTime t(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 63),
                  static_cast<int>((time & 31) * 2));
    // A month or day of 0, an hour above 23 or halved seconds above 29 give an invalid QDateTime.
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

bool DateMatches(const TSearchCriteria& c, uint32_t dosTime) {
    const QDateTime t = DosDateTime(dosTime);
    // A time that cannot be decoded never matches, whatever the range is.
    return t.isValid() && c.RangeStart <= t && t <= c.RangeEnd;
}

bool SizeMatches(const TSearchCriteria& c, uint64_t size) {
    // The size is compared as signed because Size1 and Size2 are int64_t.
    const auto s = static_cast<int64_t>(size);
    switch (c.SizeType) {
    case stEqualTo:
        return s == c.Size1;
    case stLessThan:
        return s < c.Size1;
    case stGreaterThan:
        return s > c.Size1;
    case stBetween:
        // Both bounds are included. If Size1 is greater than Size2, no size matches.
        return c.Size1 <= s && s <= c.Size2;
    }
    // This is reached only for a SizeType outside the four enumerators.
    return false;
}

bool ContentMatches(const std::string& winPath, const std::string& text, bool matchCase, bool wholeWord) {
    TViewerFile file;
    // Only EViewerError is caught here; any other exception from opening or searching passes to
    // the caller.
    try {
        file.Open(winPath);
        TViewerSearchOptions options;
        options.FromStart = true;
        options.MatchCase = matchCase;
        options.WholeWord = wholeWord;
        uint64_t start = 0, length = 0;
        // `start` and `length` receive where the hit is and are then discarded; only whether a hit
        // exists decides the result.
        return ViewerSearch(file, text, options, false, 0, start, length);
    } catch (const EViewerError&) {
        return false;
    }
}

bool SearchFileMatches(const TSearchCriteria& c, const Plat::TFindData& file, const std::string& dir) {
    // A test that is switched off passes, so with no test enabled every file matches.
    if (c.ByDate && !DateMatches(c, file.time)) return false;
    if (c.BySize && !SizeMatches(c, file.size)) return false;
    // The full Windows path is joined from the search folder and the entry's name.
    if (c.ByContent && !ContentMatches(Plat::WinJoin(dir, file.name), c.Text, c.MatchCase, c.WholeWord))
        return false;
    return true;
}

TSearchButtonStates SearchButtonStates(const TFileListModel& l, const TAccessPolicy& p) {
    TSearchButtonStates s;
    s.Visible = l.Count() > 0;
    const int i = l.ItemIndex();
    const char kind = i >= 0 && i < l.Count() ? l.EntryKind(i) : 0;
    const bool selected = s.Visible && (kind == 'E' || kind == 'F') && l.SelCount() > 0;
    if (!selected) return s;
    const bool archive = l.EntryIcon(i) == FileEntry::icArchive;
    s.Zip = !archive && p.AllowArchive;
    s.Unzip = archive && p.AllowArchive;
    s.Edit = kind == 'F' && p.AllowEdit;
    s.Copy = p.AllowCopy;
    s.Move = p.AllowMove;
    s.Del = p.AllowDelete;
    s.Rename = p.AllowRename;
    s.Info = p.AllowAttrib;
    return s;
}

std::string SearchStatusText(int found, int examined) {
    return " Found " + std::to_string(found) + " Files out of " + std::to_string(examined) + " Files";
}
