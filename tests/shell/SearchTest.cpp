// The search window through the real main window: the toolbar opens it, a search walks a workspace
// tree with the criteria of the window's tabs, and the results go to the main window's services.
// The rules without pixels (date ranges, sizes, content, buttons) are tested as tables.
#include "Search.h"

#include "AbZipKit.h"
#include "Child.h"
#include "DialogScript.h"
#include "EditFile.h"
#include "FileOpWindow.h"
#include "Find.h"
#include "HostPath.h"
#include "Launch.h"
#include "Main.h"
#include "NewZip.h"
#include "NormalUser.h"
#include "OvcEditor.h"
#include "Rename.h"
#include "ScriptedMainForm.h"
#include "TreeFILELIST.h"
#include "Wait.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- rules

TEST(SearchRules, MonthsBackSubtractsTheDaysOfEachMonthSteppedThrough) {
    // Traced by hand, each step back subtracts the length of the month the date is in at that
    // moment. From 15 Mar 2024, March's 31 days give 13 Feb. February 2024's 29 more give 15 Jan.
    // From 31 Jan 2024, 31 and then December's 31 give 30 Nov 2023.
    struct {
        QDate from;
        int months;
        QDate expected;
    } cases[] = {
        {QDate(2024, 3, 15), 0, QDate(2024, 3, 15)},  {QDate(2024, 3, 15), 1, QDate(2024, 2, 13)},
        {QDate(2024, 3, 15), 2, QDate(2024, 1, 15)},  {QDate(2023, 3, 15), 1, QDate(2023, 2, 12)},
        {QDate(2023, 2, 20), 1, QDate(2023, 1, 23)},  // February of a common year has 28 days
        {QDate(2024, 1, 31), 2, QDate(2023, 11, 30)}, // January steps back to December of the year before
    };
    // The starting date and step count are streamed so that a failing row can be told apart from
    // the others.
    for (const auto& c : cases)
        EXPECT_EQ(MonthsBack(c.from, c.months), c.expected)
            << c.from.toString().toStdString() << " - " << c.months;
}

// With 0 days the range ends at today's 00:00, so only a stamp of exactly midnight today lies
// inside it. With 1 day the range reaches back into yesterday: 23:00 yesterday matches, but 23:00
// two days back does not.
TEST(SearchRules, DateRangesEndTodayAtMidnightAndIncludeBothEnds) {
    const QDate today(2024, 5, 20);
    TSearchCriteria c;
    c.ByDate = true;
    DaysRange(today, 0, c.RangeStart, c.RangeEnd);
    // Checking the conversion first pins what this packed value means before the range checks
    // below rely on it.
    const uint32_t midnight = 0x58B40000; // 20 May 2024 00:00:00
    EXPECT_EQ(DosDateTime(midnight), QDateTime(today, QTime(0, 0)));
    EXPECT_TRUE(DateMatches(c, midnight));
    // The hour field sits at bit 11 of the packed DOS value, as the dos lambda further down builds
    // it, so OR-ing in 9u << 11 moves this stamp to 09:00 the same day.
    EXPECT_FALSE(DateMatches(c, midnight | (9u << 11))) << "09:00 today lies after the end";
    DaysRange(today, 1, c.RangeStart, c.RangeEnd);
    EXPECT_TRUE(DateMatches(c, 0x58B30000 | (23u << 11))) << "yesterday 23:00";
    EXPECT_FALSE(DateMatches(c, 0x58B20000 | (23u << 11))) << "two days back";
    // From 20 May, one month back subtracts May's 31 days, so the range starts on 19 April.
    MonthsRange(today, 1, c.RangeStart, c.RangeEnd);
    EXPECT_EQ(c.RangeStart.date(), QDate(2024, 4, 19)); // May has 31 days
    EXPECT_FALSE(DateMatches(c, 0)) << "no valid date never matches";
}

// Between includes both ends (10 and 20 match, 9 and 21 do not), and less-than is strict (10 is
// not less than 10). The greater-than row uses 5,000,000,000, which no 32-bit integer holds, so
// the comparison has to keep all 64 bits of the size.
TEST(SearchRules, SizesCompareAs64BitNumbers) {
    TSearchCriteria c;
    c.SizeType = stBetween;
    c.Size1 = 10;
    c.Size2 = 20;
    for (uint64_t s : {10, 15, 20})
        EXPECT_TRUE(SizeMatches(c, s)) << s;
    for (uint64_t s : {9, 21})
        EXPECT_FALSE(SizeMatches(c, s)) << s;
    c.SizeType = stGreaterThan;
    c.Size1 = 2'000'000'000;
    EXPECT_TRUE(SizeMatches(c, 5'000'000'000ull)) << "a 5 GB file is greater, not negative";
    c.SizeType = stLessThan;
    c.Size1 = 10;
    EXPECT_TRUE(SizeMatches(c, 9));
    EXPECT_FALSE(SizeMatches(c, 10));
    // Equal-to reuses the Size1 of 10 left over from the less-than row.
    c.SizeType = stEqualTo;
    EXPECT_TRUE(SizeMatches(c, 10));
}

// Content matching reads real files, so these cases run with a workspace whose ws creates them.
class SearchContent : public WorkspaceTest {};

// A match after 1010 filler characters is found, but one after 1030 is not, so lines are cut
// somewhere in between. A word split by a line break is not found, and LF-only line ends separate
// lines as CRLF does. Eight NUL bytes match three blanks, and an empty file or an empty search
// text never matches.
TEST_F(SearchContent, FollowsTheViewersLineRules) {
    const std::string longLine = std::string(1030, 'x') + "NEEDLE";
    struct {
        const char* name;
        std::string bytes, text;
        bool matchCase, expected;
    } cases[] = {
        {"PLAIN.TXT", "one\r\ntwo needle three\r\n", "needle", false, true},
        {"UPPER.TXT", "one NEEDLE\r\n", "needle", false, true},
        {"CASED.TXT", "one NEEDLE\r\n", "needle", true, false},
        {"EXACT.TXT", "one needle\r\n", "needle", true, true},
        {"LONG.TXT", longLine + "\r\n", "NEEDLE", false, false},
        {"SHORTER.TXT", std::string(1010, 'x') + "NEEDLE\r\n", "NEEDLE", false, true},
        {"ACROSS.TXT", "nee\r\ndle\r\n", "needle", false, false},
        {"UNIX.TXT", std::string(1100, 'a') + "\n" + std::string(1100, 'b') + "\nNEEDLE\n", "NEEDLE", false,
         true},
        {"NULS.BIN", std::string(8, '\0'), "   ", false, true},
        {"EMPTY.TXT", "", "x", false, false},
        {"EMPTYTEXT.TXT", "abc", "", false, false},
    };
    for (const auto& c : cases) {
        // Each case writes its own file under C:\C, so no two cases share contents.
        const std::string path = std::string("C:\\C\\") + c.name;
        ws.MakeFile(path, c.bytes);
        EXPECT_EQ(ContentMatches(path, c.text, c.matchCase, false), c.expected) << c.name;
    }
    // GONE.TXT is never made, so the open fails and the result is no match.
    EXPECT_FALSE(ContentMatches("C:\\C\\GONE.TXT", "x", false, false)) << "a file that cannot be opened";
}

// With nothing listed every flag is false, and once rows exist only Visible is set. A selected,
// current plain file enables the file actions, and a current archive swaps Zip for Unzip. A policy
// with every allow flag cleared leaves only Visible.
TEST(SearchRules, ResultButtonsFollowTheSelectionTheEntryAndTheFlags) {
    TFileListModel l;
    l.SetMultiSelect(true);
    EXPECT_EQ(SearchButtonStates(l, {}), TSearchButtonStates{}) << "nothing listed: nothing shown";
    // The first entry carries icon value 9 and the second the archive icon; only the second makes
    // the current entry count as an archive below.
    l.AddEntry('F', "C:\\W\\A.TXT", 9, 0, 0, 1, false, 0);
    l.AddEntry('F', "C:\\W\\B.ZIP", FileEntry::icArchive, 0, 0, 1, false, 0);
    TSearchButtonStates shown;
    shown.Visible = true;
    EXPECT_EQ(SearchButtonStates(l, {}), shown) << "listed, nothing selected";
    l.SetSelected(0, true);
    l.MakeCurrent(0);
    TSearchButtonStates file = shown;
    file.Zip = file.Edit = file.Copy = file.Move = file.Del = file.Rename = file.Info = true;
    EXPECT_EQ(SearchButtonStates(l, {}), file);
    l.MakeCurrent(1);
    TSearchButtonStates archive = file;
    archive.Zip = false;
    archive.Unzip = true;
    EXPECT_EQ(SearchButtonStates(l, {}), archive);
    TAccessPolicy none;
    // kAllowFlags holds a pointer to each bool member of TAccessPolicy, so this loop clears every
    // permission without naming them one by one.
    for (const TAllowFlag& f : kAllowFlags)
        none.*f.flag = false;
    EXPECT_EQ(SearchButtonStates(l, none), shown) << "every action taken away";
}

// ---------------------------------------------------------------- the window

class SearchWindowTest : public ::testing::Test {
protected:
    // XDG_DATA_HOME points into the workspace, so lookups of the desktop's data folder during the
    // test resolve inside this test's tree.
    void SetUp() override {
        setenv("XDG_DATA_HOME", (ws.Root() + "/xdg-data").c_str(), 1);
        // A.TXT and C.TXT hold the word in lower and upper case, while B.DOC and D.TXT lack it.
        // The floppy's copy lies on A:, which the store bars below.
        ws.MakeFile("C:\\TREE\\A.TXT", "alpha needle\r\n");
        ws.MakeFile("C:\\TREE\\B.DOC", "beta");
        ws.MakeFile("C:\\TREE\\SUB\\C.TXT", "gamma NEEDLE\r\n");
        ws.MakeFile("C:\\TREE\\SUB\\DEEP\\D.TXT", "delta");
        ws.MakeFile("A:\\FLOPPY.TXT", "needle on a floppy");
        // A zero delay makes file-operation progress windows show at once rather than after a
        // wait.
        TWindowedFileOpUi::ShowAfterMs = 0;
        // Index 0 is drive A:; the window must neither list nor examine files there.
        store.access[0] = false; // A: is barred
        form = std::make_unique<TScriptedSelectorForm>();
        form->SetSettingsStore(&store);
        form->show();
        // These settings seed the window's Location, name and text when it opens. A later test
        // checks that they are written back when the window closes.
        form->Settings.SearchLoc = "C:\\TREE";
        form->Settings.SearchName = "*.*";
        form->Settings.SearchStr.clear();
    }
    void TearDown() override {
        // Editor windows opened by a test are marked unmodified before the main window is
        // destroyed, so no unsaved text is met on the way out.
        for (QWidget* e : TopLevelWindowsOfClass("TEDITFORM"))
            static_cast<TEditForm*>(e)->FileEditor->SetModified(false);
        form.reset();
        // The file window host is shared state; resetting it keeps one test's mask or confirm
        // flags from reaching the next test.
        FileWindowHost() = TFileWindowHost{};
        unsetenv("XDG_DATA_HOME");
    }
    // The toolbar's Search button, as a user presses it.
    TSearchForm* Open() {
        form->SearchBtn->click();
        // Exactly one search window must exist. The last one found is returned, or null so that
        // the caller's ASSERT_TRUE stops the test.
        std::vector<QWidget*> found = TopLevelWindowsOfClass("TSEARCHFORM");
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : static_cast<TSearchForm*>(found.back());
    }
    // Full paths of the results, upper-cased, in list order.
    static std::vector<std::string> Results(TSearchForm& s) {
        std::vector<std::string> paths;
        for (int i = 0; i < s.TreeFileList1->Count(); ++i)
            paths.push_back(Plat::UpperCase(s.TreeFileList1->EntryPath(i)));
        // Sorting makes comparisons independent of the order in which the walk met the files.
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    // Paths are compared upper-cased, so callers pass them in upper case; a path that matches no
    // row selects nothing.
    static void Select(TSearchForm& s, std::initializer_list<const char*> paths) {
        TTreeFileList& l = *s.TreeFileList1;
        l.ClearSelection();
        bool first = true;
        for (const char* p : paths)
            for (int i = 0; i < l.Count(); ++i)
                if (Plat::UpperCase(l.EntryPath(i)) == p) {
                    l.SetSelected(i, true);
                    // The first path found becomes current, since the buttons follow the current
                    // entry as well as the selection.
                    if (first) l.MakeCurrent(i);
                    first = false;
                }
        // Reports the change as a user's own, the route by which the window's buttons follow the
        // selection.
        l.UserSelectionChanged();
    }
    // Runs the search, answering the "no match" alert when `none` says it comes.
    static void Search(TSearchForm& s, bool none = false) {
        // The script is armed before the click because the alert is modal and shows while click()
        // runs.
        TDialogScript script;
        if (none)
            script.Expect("Search Results", [](QDialog& d) {
                EXPECT_TRUE(TDialogScript::Texts(d).contains("No files match the current search criteria."));
                d.accept();
            });
        s.SearchButton->click();
        // With none false no alert is expected during the search.
        script.Done();
    }

    TWorkspace ws;
    TDriveStore store;
    std::unique_ptr<TScriptedSelectorForm> form;
};

// The window is checked as opened from the toolbar: its title, the stay-on-top flag, the Location
// taken from Settings.SearchLoc, and the result buttons hidden until a search lists something.
TEST_F(SearchWindowTest, ToolbarOpensAWindowThatFindsByNameBelowTheLocation) {
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->windowTitle(), "Search");
    EXPECT_TRUE(s->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(s->Location->text(), "C:\\TREE");
    EXPECT_FALSE(s->ZipBtn->isVisibleTo(s)) << "no results, no buttons";
    s->FileName->setText("*.txt");
    Search(*s);
    EXPECT_EQ(Results(*s), (std::vector<std::string>{"C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\C.TXT",
                                                     "C:\\TREE\\SUB\\DEEP\\D.TXT"}));
    // Both counts are 3 because only files passing the name mask count as examined; B.DOC is not
    // counted.
    EXPECT_EQ(s->StatusLabel->text(), " Found 3 Files out of 3 Files");
    EXPECT_FALSE(s->StopBtn->isVisibleTo(s));
    EXPECT_TRUE(s->ZipBtn->isVisibleTo(s));
    EXPECT_FALSE(s->ZipBtn->isEnabled()) << "nothing selected";

    // A click on the Size column orders the results by size; they are not looked for again.
    ws.MakeFile("C:\\TREE\\SUB\\DEEP\\NEW.TXT", "appeared after the search");
    // D.TXT holds 5 bytes and A.TXT and C.TXT hold 14 each, so D comes first. NEW.TXT stays
    // unlisted and the examined count stays 3, so the list was re-sorted, not searched again.
    s->Header1->sectionClicked(1);
    std::vector<std::string> bySize;
    for (int i = 0; i < s->TreeFileList1->Count(); ++i)
        bySize.push_back(Plat::UpperCase(s->TreeFileList1->EntryPath(i)));
    EXPECT_EQ(bySize, (std::vector<std::string>{"C:\\TREE\\SUB\\DEEP\\D.TXT", "C:\\TREE\\A.TXT",
                                                "C:\\TREE\\SUB\\C.TXT"}));
    EXPECT_EQ(s->ExaminedCount(), 3);

    // Without subfolders only C:\TREE itself is walked, which leaves A.TXT.
    s->SearchSubDirs->setChecked(false);
    Search(*s);
    EXPECT_EQ(Results(*s), std::vector<std::string>{"C:\\TREE\\A.TXT"});
}

// Without subfolders C:\TREE holds A.TXT, B.DOC and MY NOTES.LOG. "*.txt a*" is two patterns and
// A.TXT passes both, so the found and examined counts count it once per pattern, while the list
// holds a single row.
TEST_F(SearchWindowTest, TwoPatternsOfferAFileTwiceAndQuotesKeepABlank) {
    ws.MakeFile("C:\\TREE\\MY NOTES.LOG", "x");
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->SearchSubDirs->setChecked(false);
    s->FileName->setText("*.txt a*");
    Search(*s);
    EXPECT_EQ(s->FoundCount(), 2) << "A.TXT matches both patterns";
    EXPECT_EQ(s->ExaminedCount(), 2);
    EXPECT_EQ(Results(*s), std::vector<std::string>{"C:\\TREE\\A.TXT"}) << "and is listed once";
    // The quotes keep "my notes.*" as one pattern despite its blank.
    s->FileName->setText("\"my notes.*\"");
    Search(*s);
    EXPECT_EQ(Results(*s), std::vector<std::string>{"C:\\TREE\\MY NOTES.LOG"});
}

// The four .BIN files of 9, 10, 20 and 21 bytes straddle both ends of the 10-to-20 range used
// below.
TEST_F(SearchWindowTest, ContentDateAndSizeCriteriaNarrowTheResults) {
    ws.MakeFile("C:\\TREE\\TEN.BIN", std::string(10, 'x'));
    ws.MakeFile("C:\\TREE\\NINE.BIN", std::string(9, 'x'));
    ws.MakeFile("C:\\TREE\\TWENTY.BIN", std::string(20, 'x'));
    ws.MakeFile("C:\\TREE\\LARGE.BIN", std::string(21, 'x'));
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->SearchString->setText("needle");
    EXPECT_TRUE(s->SearchOnContents->isChecked()) << "typing a text switches the content filter on";
    Search(*s);
    EXPECT_EQ(Results(*s), (std::vector<std::string>{"C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\C.TXT"}))
        << "the floppy's file lies on a barred drive";
    // Match case leaves only A.TXT, whose "needle" is lower case; C.TXT holds "NEEDLE".
    s->MatchCase->click();
    Search(*s);
    EXPECT_EQ(Results(*s), std::vector<std::string>{"C:\\TREE\\A.TXT"});
    s->SearchString->clear();
    // Clearing the text switches back to ignoring contents, so the size and date searches below do
    // not also filter on content.
    EXPECT_TRUE(s->IgnoreContents->isChecked());

    // The combo's index is the size-type value itself. Choosing between also selects the size
    // filter and shows the second size field.
    s->SizeType->setCurrentIndex(stBetween);
    EXPECT_TRUE(s->SearchOnSize->isChecked());
    EXPECT_FALSE(s->ExtraSizePanel->isHidden());
    s->FileSize1->setValue(10);
    s->FileSize2->setValue(20);
    s->FileName->setText("*.bin");
    Search(*s);
    EXPECT_EQ(Results(*s), (std::vector<std::string>{"C:\\TREE\\TEN.BIN", "C:\\TREE\\TWENTY.BIN"}));
    // All four files pass *.bin and are examined, but only the 10-byte and 20-byte ones lie inside
    // the inclusive range.
    EXPECT_EQ(s->StatusLabel->text(), " Found 2 Files out of 4 Files");
    s->IgnoreSize->setChecked(true);

    // Days 0: only a time stamp of exactly today at 00:00.
    const QDateTime midnight(QDate::currentDate(), QTime(0, 0));
    const QDateTime morning(QDate::currentDate(), QTime(0, 2));
    // Packs a local date and time into the DOS layout: years since 1980 at bit 25, month at 21,
    // day at 16, hour at 11, minute at 5, and seconds halved in the low bits. 00:02 therefore
    // differs from midnight only in the minute field.
    auto dos = [](const QDateTime& t) {
        const QDate d = t.date();
        const QTime h = t.time();
        return static_cast<uint32_t>((d.year() - 1980) << 25 | d.month() << 21 | d.day() << 16 |
                                     h.hour() << 11 | h.minute() << 5 | h.second() / 2);
    };
    // A zero return is success here. Otherwise the files would keep the stamps of their creation
    // and the date checks would test nothing.
    ASSERT_EQ(Plat::SetFileDosTime("C:\\TREE\\TEN.BIN", dos(midnight)), 0u);
    ASSERT_EQ(Plat::SetFileDosTime("C:\\TREE\\NINE.BIN", dos(morning)), 0u);
    // Moving to 1 first makes the step to 0 a real change, so valueChanged fires even if 0 was
    // already the value. That signal is what selects the date filter and the days option checked
    // next.
    s->DayRange->setValue(1);
    s->DayRange->setValue(0);
    EXPECT_TRUE(s->SearchOnDate->isChecked() && s->DateDays->isChecked());
    // TEN.BIN, stamped 00:00 today, matches, while NINE.BIN at 00:02 lies after the range's end.
    // TWENTY.BIN and LARGE.BIN keep the time they were made in this run, which is later still.
    Search(*s);
    EXPECT_EQ(Results(*s), std::vector<std::string>{"C:\\TREE\\TEN.BIN"});

    // Between two picked dates, ends included with the pickers' time of day.
    s->DateTimePicker1->setDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0)));
    EXPECT_TRUE(s->DateBetween->isChecked());
    s->DateTimePicker2->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 1)));
    // The range from 1 Jan 2001 00:00 to today 00:01 holds TEN.BIN at 00:00 but not NINE.BIN at
    // 00:02, so the end is compared down to the minute, not only by date.
    Search(*s);
    EXPECT_EQ(Results(*s), std::vector<std::string>{"C:\\TREE\\TEN.BIN"});
}

TEST_F(SearchWindowTest, LocationsAreHeldToTheBarredDrives) {
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    TDialogScript blank;
    // A blank Location is refused with an alert before any walk begins.
    blank.Expect("Invalid Drive/Directory", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("The Drive/Directory field is blank."));
        d.accept();
    });
    s->Location->clear();
    s->SearchButton->click();
    blank.Done();

    // A barred drive, and a folder of C: that is really the barred drive's, are not searched, silently.
    std::filesystem::create_directory_symlink(ws.Host("A:\\"), ws.Host("C:\\TREE") + "/LINKED");
    // LINKED is a folder of C: whose host target is A:'s folder, so the check must follow where a
    // path really leads, not just read its drive letter. The lower-case "a:" without a backslash
    // is also refused.
    for (const char* location : {"A:\\", "a:", "C:\\TREE\\LINKED"}) {
        s->Location->setText(location);
        // No Expect is armed, so no dialog is expected: a barred location raises neither an alert
        // nor the no-match message.
        TDialogScript none;
        s->SearchButton->click();
        none.Done();
        EXPECT_EQ(s->TreeFileList1->Count(), 0) << location;
        // Zero examined shows that the walk never started, not merely that nothing matched.
        EXPECT_EQ(s->ExaminedCount(), 0) << location;
    }
    // Walking C:\TREE does not go down the link into A:.
    s->Location->setText("C:\\TREE");
    Search(*s);
    // The name mask is *.*, so FLOPPY.TXT would be listed if the walk went down LINKED.
    for (const std::string& p : Results(*s))
        EXPECT_EQ(p.find("FLOPPY"), std::string::npos) << p;

    TDialogScript missing;
    missing.Expect("Invalid Drive/Directory", [](QDialog& d) { d.accept(); });
    s->Location->setText("C:\\NO SUCH FOLDER");
    s->SearchButton->click();
    missing.Done();

    // The browse button goes through the main window's directory selector.
    form->Answer = "C:\\TREE\\SUB";
    // Answer is what the scripted main window's directory selector returns, and Prompts records
    // each prompt it was shown.
    s->BrowseButton->click();
    EXPECT_EQ(form->Prompts.back(), "Select the Location where your Search will Begin");
    EXPECT_EQ(s->Location->text(), "C:\\TREE\\SUB");
}

// The main window's hidden-type mask and its policy both reach the search. .EXE files are hidden
// by the mask, and the dot-named .secret.txt is left out while AllowHidden is false.
TEST_F(SearchWindowTest, HiddenTypesAndHiddenFilesFollowThePolicy) {
    ws.MakeFile("C:\\TREE\\TOOL.EXE", "needle");
    ws.MakeFile("C:\\TREE\\.secret.txt", "needle");
    FileWindowHost().FileExtMask = ".EXE|";
    form->Policy.AllowHidden = false;
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->SearchString->setText("needle");
    Search(*s);
    EXPECT_EQ(Results(*s), (std::vector<std::string>{"C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\C.TXT"}));
    // Six files lie under C:\TREE; without TOOL.EXE and .secret.txt, 4 are examined.
    EXPECT_EQ(s->ExaminedCount(), 4) << "neither the hidden type nor the hidden file is read";
    form->Policy.AllowHidden = true;
    Search(*s);
    // The policy is read again at each search, so the same window now finds .secret.txt beside
    // A.TXT and C.TXT.
    EXPECT_EQ(Results(*s).size(), 3u) << "the hidden file is found once hidden files are allowed";
}

// Thirty files that cannot match keep the walk running long enough to interrupt it.
TEST_F(SearchWindowTest, StopAndCloseEndTheWalkAtTheNextExaminedFile) {
    for (int i = 0; i < 30; ++i)
        ws.MakeFile("C:\\TREE\\MANY\\F" + std::to_string(i) + ".TXT", "nothing here");
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    // A LiveEveryMs of 0 lets the window handle events during the walk as often as it can, so the
    // zero-delay timer below fires while Searching() is still true.
    s->LiveEveryMs = 0;
    s->SearchString->setText("never there");
    QTimer::singleShot(0, s, [s] {
        EXPECT_TRUE(s->Searching());
        EXPECT_TRUE(s->StopBtn->isVisible());
        s->StopBtn->click();
    });
    // A stopped walk still ends with the no-match alert, so the helper is told to expect it.
    Search(*s, true);
    EXPECT_FALSE(s->Searching());
    // At most two files are examined before the stop is seen, so the walk ends at the next
    // examined file rather than running on.
    EXPECT_LE(s->ExaminedCount(), 2) << "stopped before any match";
    EXPECT_TRUE(s->StatusLabel->text().contains("stopped"));

    // The QPointer turns null once the window is deleted, which is how the test sees that closing
    // during the walk ended the window.
    QPointer<TSearchForm> window(s);
    QTimer::singleShot(0, s, [s] { s->close(); });
    s->SearchString->setText("needle");
    s->SearchButton->click(); // no alert: the window closes as the walk ends
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); })) << "the window closed after its walk";
    // The values typed in the window are copied back to the main window's settings as it goes.
    EXPECT_EQ(form->Settings.SearchStr, "needle") << "the window's values go back to the settings";
    EXPECT_EQ(form->Settings.SearchLoc, "C:\\TREE");
}

// The window is sampled at every event-loop turn during the walk to see rows arrive, buttons stay
// off, and a user's pick survive later rows.
TEST_F(SearchWindowTest, ResultsJoinTheListWhileTheWalkRuns) {
    // The 40 files plus A.TXT, C.TXT and D.TXT give the 43 expected results.
    for (int i = 0; i < 40; ++i)
        ws.MakeFile("C:\\TREE\\MANY\\F" + std::to_string(i) + ".TXT", "x");
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->LiveEveryMs = 0;
    // A ListEveryMs of 0 lets found rows join the list at each live moment instead of all at the
    // end.
    s->ListEveryMs = 0;
    s->FileName->setText("*.txt");
    std::vector<int> shown; // the rows listed at each moment the window was live during the walk
    bool picked = false, actionsOffered = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, s, [&] {
        // Samples taken outside the walk are skipped, so the vector records only mid-walk states.
        if (!s->Searching()) return;
        TTreeFileList& l = *s->TreeFileList1;
        shown.push_back(l.Count());
        actionsOffered = actionsOffered || s->DelBtn->isEnabled() || s->ZipBtn->isEnabled();
        // The user picks a result while the walk goes on; later results must not move the pick.
        if (!picked && l.Count() > 0) {
            l.SetSelected(0, true);
            l.MakeCurrent(0);
            l.UserSelectionChanged();
            picked = true;
        }
    });
    tick.start(0);
    Search(*s);
    tick.stop();
    ASSERT_EQ(s->TreeFileList1->Count(), 43);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int n) { return n > 0 && n < 43; }))
        << "results were listed before the walk ended";
    // A sorted sequence means no sample saw fewer rows than an earlier one.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "rows are only ever added";
    EXPECT_FALSE(actionsOffered) << "the actions wait for the end of the walk";
    ASSERT_TRUE(picked);
    EXPECT_EQ(s->TreeFileList1->SelCount(), 1);
    // ItemIndex is the current row, which must still be selected after the further rows were
    // added.
    const int current = s->TreeFileList1->ItemIndex();
    ASSERT_GE(current, 0);
    EXPECT_TRUE(s->TreeFileList1->Selected(current)) << "the picked result stays picked and current";
    EXPECT_EQ(s->StatusLabel->text(), " Found 43 Files out of 43 Files");
    EXPECT_TRUE(s->DelBtn->isEnabled());
}

TEST_F(SearchWindowTest, DoubleClickOpensAResultAsAFileWindowWould) {
    ws.MakeFile("C:\\TREE\\EMPTY.ZIP", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    // Two patterns list exactly A.TXT and EMPTY.ZIP, one plain file and one archive.
    s->FileName->setText("A.TXT *.ZIP");
    Search(*s);
    ASSERT_EQ(s->TreeFileList1->Count(), 2);
    auto doubleClick = [&](const char* path) {
        TTreeFileList& l = *s->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::UpperCase(l.EntryPath(i)) == path) {
                // A double-click is a click and a second press (mouseDClick alone sends only the latter).
                QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, l.ItemRect(i).center());
                QTest::mouseDClick(l.viewport(), Qt::LeftButton, {}, l.ItemRect(i).center());
            }
    };
    // Both the main window's settings and the shared host get the confirm flag, and the test then
    // expects the Run Program dialog.
    form->Settings.ConfirmRun = true;
    FileWindowHost().ConfirmRun = true;
    {
        // A file goes to the launcher, which asks first as the settings say.
        TDialogScript script;
        std::string asked;
        script.Expect("Run Program", [&](QDialog& d) {
            asked = dynamic_cast<TLaunchForm&>(d).Command->text().toStdString();
            // Rejecting the dialog keeps anything from running; only the command it was given is
            // checked.
            d.reject();
        });
        doubleClick("C:\\TREE\\A.TXT");
        script.Done();
        EXPECT_TRUE(Plat::SameName(asked, "C:\\TREE\\A.TXT")) << asked;
    }
    {
        // Without the right to run programs nothing starts and nothing is asked.
        form->Policy.AllowRun = false;
        // No Expect is armed, so any dialog raised by this double-click is unexpected.
        TDialogScript none;
        doubleClick("C:\\TREE\\A.TXT");
        none.Done();
    }
    // An archive opens in an archive window.
    doubleClick("C:\\TREE\\EMPTY.ZIP");
    // The archive window joins the main window's file windows, where it is recognised as a zip
    // list named after EMPTY.ZIP.
    const std::vector<TChildForm*> windows = form->FileWindows();
    EXPECT_TRUE(std::any_of(windows.begin(), windows.end(), [](TChildForm* w) {
        return w->TreeFileList1->IsZipFile() &&
               Plat::SameName(w->TreeFileList1->ArchiveName, "C:\\TREE\\EMPTY.ZIP");
    }));
}

// Clear resets the criteria to their defaults, keeps MatchCase, the month count and the Location,
// and empties the results.
TEST_F(SearchWindowTest, ClearResetsTheCriteriaButNotTheLocation) {
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->FileName->setText("*.txt");
    s->SearchSubDirs->setChecked(false);
    s->SearchString->setText("needle");
    s->MatchCase->setChecked(true);
    // The month count selects a date filter ending at today's 00:00, and every file was made
    // during this run, so nothing matches and the no-match alert comes.
    s->MonthRange->setValue(3);
    s->FileSize1->setValue(5);
    Search(*s, true); // nothing changed since today's midnight
    s->ClearButton->click();
    EXPECT_EQ(s->FileName->text(), "*.*");
    EXPECT_TRUE(s->SearchSubDirs->isChecked());
    EXPECT_TRUE(s->SearchString->text().isEmpty());
    EXPECT_TRUE(s->IgnoreDate->isChecked() && s->IgnoreSize->isChecked() && s->IgnoreContents->isChecked());
    EXPECT_TRUE(s->MatchCase->isChecked());
    EXPECT_EQ(s->MonthRange->value(), 3);
    EXPECT_EQ(s->Location->text(), "C:\\TREE");
    EXPECT_EQ(s->TreeFileList1->Count(), 0);
    // With no results, the result buttons, Select All among them, are hidden again.
    EXPECT_FALSE(s->SelectAllBtn->isVisibleTo(s));
}

TEST_F(SearchWindowTest, ActionsActOnTheSelectedResultsThroughTheMainWindow) {
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->FileName->setText("*.txt");
    Search(*s);

    // Select All selects every result; pressed again it clears the selection.
    Select(*s, {"C:\\TREE\\A.TXT"});
    // With one row already picked, Select All selects all three, and a second press clears the
    // selection.
    s->SelectAllBtn->click();
    EXPECT_EQ(s->TreeFileList1->SelCount(), 3);
    EXPECT_TRUE(s->copyBtn->isEnabled());
    s->SelectAllBtn->click();
    EXPECT_EQ(s->TreeFileList1->SelCount(), 0);

    // Edit opens each result from its own folder.
    Select(*s, {"C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\C.TXT"});
    // Each selected result opens in its own editor, titled with its full path.
    s->EditBtn->click();
    std::vector<std::string> captions;
    for (QWidget* e : TopLevelWindowsOfClass("TEDITFORM"))
        captions.push_back(Plat::UpperCase(e->windowTitle().toStdString()));
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions, (std::vector<std::string>{"C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\C.TXT"}));

    // Copy asks for a folder and copies from the results' own folders.
    ws.MakeDir("C:\\OUT");
    form->Answer = "C:\\OUT";
    Select(*s, {"C:\\TREE\\SUB\\C.TXT", "C:\\TREE\\SUB\\DEEP\\D.TXT"});
    s->copyBtn->click();
    EXPECT_EQ(form->Prompts.back(), "Enter a directory to copy the selected files to");
    // C.TXT and D.TXT come from different folders, and both land directly in C:\OUT.
    EXPECT_TRUE(ws.Exists("C:\\OUT\\C.TXT") && ws.Exists("C:\\OUT\\D.TXT"));

    // Rename renames within the result's folder and lists it under the new name.
    TDialogScript rename;
    rename.Expect("Rename", [](QDialog& d) {
        auto& r = dynamic_cast<TRenameOneDialog&>(d);
        // FName2 is the new-name field, and OK renames D.TXT within its own folder.
        r.FName2->setText("E.TXT");
        r.OkButton->click();
    });
    Select(*s, {"C:\\TREE\\SUB\\DEEP\\D.TXT"});
    s->RenameBtn->click();
    rename.Done();
    EXPECT_TRUE(ws.Exists("C:\\TREE\\SUB\\DEEP\\E.TXT"));
    // The renamed row stays among the results under its new name, without a new search.
    EXPECT_EQ(Results(*s), (std::vector<std::string>{"C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\C.TXT",
                                                     "C:\\TREE\\SUB\\DEEP\\E.TXT"}));

    // Delete goes through the main window's delete (its confirmation) and the result goes.
    TDialogScript del;
    // The main window's delete confirmation is answered Yes; the file and its row both go.
    del.Expect("Confirm File Delete", [](QDialog& d) { TDialogScript::Click(d, "Yes"); });
    Select(*s, {"C:\\TREE\\A.TXT"});
    s->DelBtn->click();
    del.Done();
    EXPECT_FALSE(ws.Exists("C:\\TREE\\A.TXT"));
    EXPECT_EQ(Results(*s), (std::vector<std::string>{"C:\\TREE\\SUB\\C.TXT", "C:\\TREE\\SUB\\DEEP\\E.TXT"}));
}

TEST_F(SearchWindowTest, ZipPutsTheResultsIntoANewArchiveAndUnzipExtractsOne) {
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->FileName->setText("*.txt");
    Search(*s);
    s->SelectAllBtn->click();
    TDialogScript script;
    script.Expect("Create ZIP Archive", [](QDialog& d) {
        auto& f = dynamic_cast<TZipCreateForm&>(d);
        // The proposed archive lies in the search location, C:\TREE.
        EXPECT_EQ(f.FName->text().toStdString(), "C:\\TREE\\Untitled.ZIP");
        f.FName->setText("C:\\FOUND.ZIP");
        f.OKBtn->click();
    });
    s->ZipBtn->click();
    script.Done();
    ASSERT_TRUE(ws.Exists("C:\\FOUND.ZIP"));
    TAbZipKit kit;
    kit.SetFileName("C:\\FOUND.ZIP");
    std::vector<std::string> names;
    // The archive's item names hold the folders below the location with forward slashes, so
    // upper-cased relative paths are compared.
    for (int i = 0; i < kit.ItemCount(); ++i)
        names.push_back(Plat::UpperCase(kit.ItemAt(i)->FileName));
    kit.SetFileName("");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "SUB/C.TXT", "SUB/DEEP/D.TXT"}))
        << "results of subfolders keep the way from the location";

    // The archive found by a search extracts the items matching the search's patterns.
    s->Location->setText("C:\\");
    s->SearchSubDirs->setChecked(false);
    s->FileName->setText("*.zip");
    Search(*s);
    Select(*s, {"C:\\FOUND.ZIP"});
    EXPECT_TRUE(s->unZipBtn->isEnabled());
    // With an archive current, Unzip replaces Zip, as the button-state table requires.
    EXPECT_FALSE(s->ZipBtn->isEnabled());
    ws.MakeDir("C:\\UNPACKED");
    form->Answer = "C:\\UNPACKED";
    s->unZipBtn->click();
    EXPECT_EQ(form->Prompts.back(), "Enter a directory to Extract the Zip files to");
    // A.TXT is an item with no folder part, so it lands directly in C:\UNPACKED.
    EXPECT_EQ(ws.ReadFile("C:\\UNPACKED\\A.TXT"), "alpha needle\r\n")
        << "every item, not only those named *.zip";
}

TEST_F(SearchWindowTest, ResultsDroppedOnAFileWindowAreCopiedThere) {
    ws.MakeDir("C:\\DROP");
    // A file window on C:\DROP is the drop target for the selected results.
    TChildForm* w = form->OpenFileWindow({.Directory = "C:\\DROP"});
    ASSERT_TRUE(w);
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->FileName->setText("*.txt");
    Search(*s);
    // The drop is passed -1 and both flags false; the check below shows that this copies the
    // selection into the window's folder.
    Select(*s, {"C:\\TREE\\A.TXT", "C:\\TREE\\SUB\\C.TXT"});
    // What a drop of the results' drag on the window's list does.
    w->TreeFileList1DragDrop(*s->TreeFileList1, -1, false, false);
    EXPECT_TRUE(ws.Exists("C:\\DROP\\A.TXT") && ws.Exists("C:\\DROP\\C.TXT"));
}

// Delete and archive rights are taken away before the window opens, so after a search the delete
// and zip buttons stay off while copy stays on.
TEST_F(SearchWindowTest, ActionButtonsFollowThePolicyAndTheMenuOpensTheWindowToo) {
    form->Policy.AllowDelete = false;
    form->Policy.AllowArchive = false;
    TSearchForm* s = Open();
    ASSERT_TRUE(s);
    s->FileName->setText("*.txt");
    Search(*s);
    Select(*s, {"C:\\TREE\\A.TXT"});
    EXPECT_FALSE(s->DelBtn->isEnabled());
    EXPECT_FALSE(s->ZipBtn->isEnabled());
    EXPECT_TRUE(s->copyBtn->isEnabled());
    s->DelBtn->click(); // held to the flag even when pressed
    EXPECT_TRUE(ws.Exists("C:\\TREE\\A.TXT"));
    s->close();
    // The close may take effect later, so the test waits until no search window remains before
    // opening one again from the menu.
    ASSERT_TRUE(WaitFor([] { return TopLevelWindowsOfClass("TSEARCHFORM").empty(); }));

    // The File menu's entry is matched by its text, accelerator marker included, and opens the
    // same window as the toolbar.
    for (QAction* a : form->FileMenu->actions())
        if (a->text() == "S&earch...") a->trigger();
    EXPECT_EQ(TopLevelWindowsOfClass("TSEARCHFORM").size(), 1u);
    form->Policy.AllowSearch = false;
    // With AllowSearch cleared, SearchClick opens no window and returns null.
    EXPECT_EQ(form->SearchClick(), nullptr);
}

TEST(SearchWalk, AnUnreadableSubfolderEndsTheWalkKeepingWhatWasFound) {
    // Permission bits bind only a non-root user, so the walk runs under RunAsNormalUser.
    EXPECT_TRUE(RunAsNormalUser([] {
        TWorkspace ws;
        ws.MakeFile("C:\\T\\TOP.TXT", "x");
        ws.MakeFile("C:\\T\\LOCKED\\IN.TXT", "x");
        // Taking every permission away from LOCKED makes the folder unreadable to the walk.
        std::filesystem::permissions(ws.Host("C:\\T\\LOCKED"), std::filesystem::perms::none);
        TFileListModel l;
        l.SetListDetails(TTreeListDetails{ldFiles});
        l.SetSearchMode(smSubDirectories);
        int offered = 0;
        // OnAddFile is called for each file the walk offers, so the count shows that TOP.TXT was
        // offered and IN.TXT was never reached.
        l.OnAddFile = [&](TFileListModel&, Plat::TFindData&, const std::string&, bool&, uint32_t&) {
            ++offered;
        };
        l.SetDirAndMask("*.TXT", "C:\\T");
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(l.Count(), 1);
        EXPECT_NE(l.LastError(), 0u) << "the walk tells that it ended early";
        // The permissions are restored so that the workspace can remove LOCKED when it is torn
        // down.
        std::filesystem::permissions(ws.Host("C:\\T\\LOCKED"), std::filesystem::perms::owner_all);
    }));
}

} // namespace
