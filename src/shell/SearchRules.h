// The rules of the search window without its pixels: the criteria of one search, the test each
// candidate file passes, the months-back date rule, and which result buttons the window offers.
//
// Dates are wall-clock local date-times, as the files' packed DOS times are. Sizes are 64-bit, as
// the file list keeps them, so files beyond 2 GB compare by their real size.
#pragma once

#include "AccessPolicy.h"
#include "Find.h"

#include <QDate>
#include <QDateTime>
#include <cstdint>
#include <string>

class TFileListModel;

enum TSearchSizeType { stEqualTo, stLessThan, stGreaterThan, stBetween };

struct TSearchCriteria {
    bool ByDate = false;
    QDateTime RangeStart, RangeEnd; // both ends included
    bool BySize = false;
    TSearchSizeType SizeType = stEqualTo;
    int64_t Size1 = 0, Size2 = 0;
    bool ByContent = false;
    std::string Text;
    bool MatchCase = false;
    bool WholeWord = false; // handed to the viewer's search, which looks for any occurrence
};

// `end` stepped back `months` times, each step subtracting the number of days of the month the
// date is in, then moving to the month before.
QDate MonthsBack(QDate end, int months);
// The range of "during the previous N months/days": from the rule's start to `today` at 00:00.
void MonthsRange(QDate today, int months, QDateTime& start, QDateTime& end);
void DaysRange(QDate today, int days, QDateTime& start, QDateTime& end);

// A packed DOS date-time (date in the high word) as a local wall-clock date-time; invalid when the
// value holds no valid date.
QDateTime DosDateTime(uint32_t packed);

bool DateMatches(const TSearchCriteria& c, uint32_t dosTime);
bool SizeMatches(const TSearchCriteria& c, uint64_t size);
// The viewer's text search from the start of the file. A file that cannot be opened or read does
// not match.
bool ContentMatches(const std::string& winPath, const std::string& text, bool matchCase, bool wholeWord);
// Date and size first, so that they spare the content's reads.
bool SearchFileMatches(const TSearchCriteria& c, const Plat::TFindData& file, const std::string& dir);

// The result buttons: shown while the list has entries; each enabled by its rule and its flag.
struct TSearchButtonStates {
    bool Visible = false;
    bool Zip = false, Unzip = false, Edit = false, Copy = false, Move = false, Del = false, Rename = false,
         Info = false;
    bool SelectAll = true;
    bool operator==(const TSearchButtonStates&) const = default;
};
TSearchButtonStates SearchButtonStates(const TFileListModel& list, const TAccessPolicy& policy);

// The status line after a search: " Found N Files out of M Files".
std::string SearchStatusText(int found, int examined);
