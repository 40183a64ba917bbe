// TSearchForm: the search window. It finds files below a folder by name patterns, date, size and
// content, lists them with their full paths, and acts on the results through the main window's
// services (delete, copy, move, rename, edit, properties, new archive, extract, drag onto a file
// window).
//
// The walk is the results list's own search mode: the list reads the location with the name
// patterns and asks OnAddFile about each candidate; the window's file test (SearchRules.h) decides.
// The test lets pending events run now and then, so the window stays live, and looks at the Stop
// request after every examined file and every folder entered. The window is not destroyed while
// the walk runs: a close request stops the walk and the window closes when it has ended.
//
// Lock-down: the location must be a full path on a drive that is not barred (its real place too);
// folders of barred drives, hidden and system files while AllowHidden is off, and files of hidden
// types are never walked, tested or listed; each result button follows its Allow flag.
#pragma once

#include "FileListModel.h"
#include "SearchRules.h"

#include <QElapsedTimer>
#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QHeaderView;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TMainForm;
class TTreeFileList;
class TSearchResultsList;

class TSearchForm : public QWidget {
    Q_OBJECT
public:
    // A top-level window owned by `main` (destroyed on close or with it).
    explicit TSearchForm(TMainForm& main);
    ~TSearchForm() override;

    // ---- controls ----
    QTabWidget* PageControl1;
    QLineEdit *FileName, *Location;
    QPushButton* BrowseButton;
    QCheckBox* SearchSubDirs;
    QRadioButton *IgnoreDate, *SearchOnDate, *DateBetween, *DateMonths, *DateDays;
    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;
    QSpinBox *MonthRange, *DayRange;
    QRadioButton *IgnoreContents, *SearchOnContents;
    QLineEdit* SearchString;
    QCheckBox *MatchCase, *WholeWords;
    QRadioButton *IgnoreSize, *SearchOnSize;
    QComboBox* SizeType;
    QDoubleSpinBox *FileSize1, *FileSize2; // whole bytes, 64-bit
    QWidget* ExtraSizePanel;
    QPushButton *SearchButton, *StopBtn, *ClearButton, *CloseButton, *HelpButton;
    QWidget* HeaderPanel;
    QHeaderView* Header1;
    TTreeFileList* TreeFileList1;
    QWidget* Panel4;
    QLabel* StatusLabel;
    QToolButton *ZipBtn, *unZipBtn, *EditBtn, *copyBtn, *MoveBtn, *DelBtn, *RenameBtn, *InfoBtn,
        *SelectAllBtn;

    // Pending events run at least this often (milliseconds) while a search walks, and the files found
    // join the results at least this often.
    int LiveEveryMs = 40;
    int ListEveryMs = 100;
    bool Searching() const { return searching_; }
    int ExaminedCount() const { return examined_; }
    int FoundCount() const { return found_; }
    // The criteria as the controls hold them (the date range worked out for `today`).
    TSearchCriteria Criteria(QDate today) const;

    // ---- handlers ----
    void SearchButtonClick();
    void StopBtnClick() { stopRequest_ = true; }
    void ClearButtonClick();
    void BrowseButtonClick();
    void HelpButtonClick();
    void SearchStringChange();
    void SizeTypeChange();
    void DateBetweenClick();
    void DateMonthsClick();
    void DateDaysClick();
    void Header1Sized(int section, int newWidth);
    void UpdateButtons();
    // A double-click (or Enter) on a result opens it as a file window would.
    void TreeFileList1DblClick();
    // Result actions (SearchActions.cpp).
    void DelBtnClick();
    void copyBtnClick() { CopyOrMove(false); }
    void MoveBtnClick() { CopyOrMove(true); }
    void RenameBtnClick();
    void EditBtnClick();
    void InfoBtnClick();
    void ZipBtnClick();
    void unZipBtnClick();
    void SelectAllBtnClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QWidget* BuildNamePage();
    QWidget* BuildDatePage();
    QWidget* BuildContentsPage();
    QWidget* BuildSizePage();
    void BuildResults(QWidget* parent);
    void ConnectHandlers();
    void FormCreate();
    void CopyTemplateLook();
    // Checks the location; the full path to search, or "" when the search may not start.
    std::string CheckedLocation();
    void RunWalk(const std::string& location);
    void FileTest(const Plat::TFindData& s, const std::string& path, bool& ok, uint32_t& error);
    void KeepLive(bool force);
    void CopyOrMove(bool move);
    // Drops the results whose files are gone (after a delete, move or rename).
    void DropVanishedResults();
    bool ListMouseMove(QMouseEvent* e);
    void SortMenu(const QPoint& at);
    // The results in another order, as they are (the files are not looked for again).
    void SortResults(TTreeFileListSortTypes order);
    // Lists exactly `items` again (sorted by the list's order).
    void Relist(const std::vector<TItemInfo>& items);

    TMainForm& main_;
    TSearchResultsList* results_ = nullptr; // TreeFileList1
    TSearchCriteria criteria_;
    std::string searchDir_; // the folder the last search walked
    int examined_ = 0, found_ = 0;
    bool stopRequest_ = false;
    bool searching_ = false;
    bool closePending_ = false;
    QElapsedTimer sinceEvents_, sinceListed_;
    QPoint pressPos_;
    bool pressOnSelected_ = false;
    int cursorShown_ = 0;              // index in the main window's cursors
    std::string lastFound_;            // shown in the status line while the walk runs
    std::vector<std::string> renamed_; // results renamed by the last Rename, listed again
};
