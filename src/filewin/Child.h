// TChildForm: the file window. One document window of the main window's frame that shows one
// directory, one directory tree or one zip archive in its file list, with two button bars above the
// list, a column header, a status line below and a preview pane that the enhanced view shows beside
// the list.
//
// The rules of the window that need no pixels are free functions below (button states, the status
// line text, the target of a drop, the files of select-all), so tests reach them through the model.
// The window's work that belongs to other services (copy, move, delete, archives, editor, launcher,
// directory selector) goes through FileWindowHost() (ChildServices.h).
#pragma once

#include "ChildServices.h"
#include "FileChange.h"
#include "TreeFILELIST.h"

#include <QWidget>
#include <memory>
#include <string>

class QComboBox;
class QHeaderView;
class QLabel;
class QDragMoveEvent;
class QDropEvent;
class QRubberBand;
class TQXSpeedButton;

// ---- rules without pixels ----

struct TChildButtonStates {
    bool TreeView = false, mkDir = false, View = false, root = false, Parent = false, Zip = false,
         unZip = false, Edit = false, copy = false, Move = false, Del = false, Rename = false, Info = false;
    bool operator==(const TChildButtonStates&) const = default;
};
// The enabled state of every button for the list as it stands.
TChildButtonStates ChildButtonStates(const TFileListModel& list);

// "        Selected n items (size) from count items (total)".
std::string ChildStatusText(const TFileListModel& list);
inline constexpr const char* kDragHintText =
    "        Ctrl - Moves items, Alt - Prevents items from being added to archive";

// The target of a list-to-list drop on `target` at entry `index` (-1: no entry under the mouse).
// Empty: nothing happens. `isArchive` tells whether the target is an archive.
struct TDropTarget {
    std::string Path;
    bool IsArchive = false;
    bool Empty() const { return Path.empty(); }
};
TDropTarget ChildDropTarget(const TFileListModel& target, int index, bool sameList, bool altHeld);

// The entries select-all treats as files.
bool IsSelectAllFile(const TFileListModel& list, int index);

// Five header widths from the value `Sections` ("58 152 80 80 80"; missing ones take these defaults).
std::array<int, 5> ParseHeaderSections(const std::string& value);

class TChildForm : public QWidget {
    Q_OBJECT
public:
    // `parent` is the frame that holds the window (the main window's document area or null).
    explicit TChildForm(QWidget* parent = nullptr);
    ~TChildForm() override;

    // ---- controls ----
    QWidget *Panel1, *Panel2;
    QWidget *InfoPanel, *ZipPanel, *UnzipPanel, *CopyPanel, *MovePanel, *RenamePanel, *DelPanel, *EditPanel,
        *DirPanel;
    TQXSpeedButton *InfoBtn, *ZipBtn, *unZipBtn, *copyBtn, *MoveBtn, *RenameBtn, *DelBtn, *EditBtn, *mkDirBtn;
    TQXSpeedButton *NormViewBtn, *ViewBtn, *TreeViewBtn, *SelectAllBtn, *rootBtn, *ParentBtn;
    QComboBox* FileMaskBox;
    QWidget* HeaderPanel;
    QHeaderView* Header1; // directory columns
    QHeaderView* Header;  // archive columns
    QWidget *MainPanel, *FileListPanel, *SplitterPanel, *ViewerPanel;
    TTreeFileList* TreeFileList1;
    QWidget* Panel5;
    QLabel* StatusLabel;
    TQXSpeedButton* SpeedButton1;

    // ---- operations other windows use ----
    void WatchDirectoryForChanges();
    void ThreadDone();
    TDirectoryWatch& Watch() { return *watch_; }
    void LoadDefaults();
    void UpdateButtons();
    void UpdateStatus();
    // Sets the detail set, shows the header unless it is name only, sizes its sections.
    void ApplyFileDetails(TTreeFileDetails details);
    bool PreviewVisible() const;
    // The list-pane width kept for when the preview pane is shown again.
    int OldViewerPos() const { return listPaneWidth_; }
    void SetOldViewerPos(int width) { listPaneWidth_ = width; }

    // ---- handlers ----
    void TreeFileList1DblClick();
    void TreeFileList1Change();
    void TreeFileList1MouseUp(Qt::MouseButton button, QPoint at);
    void TreeViewBtnClick();
    void NormViewBtnClick();
    void rootBtnClick();
    void ParentBtnClick();
    void SelectAllBtnClick();
    void FileeditMaskBoxExit();
    void copyBtnClick();
    void MoveBtnClick();
    void DelBtnClick();
    void RenameBtnClick();
    void mkDirBtnClick();
    void EditBtnClick();
    void InfoBtnClick();
    void ZipBtnClick();
    void unZipBtnClick();
    void ViewBtnClick();
    void SpeedButton1Click();
    void Header1Sized(int section, int oldWidth, int newWidth);
    void HeaderSized(int section, int oldWidth, int newWidth);
    // A list-to-list drop at entry `index` (-1: none) from `source`.
    void TreeFileList1DragDrop(TTreeFileList& source, int index, bool ctrlHeld, bool altHeld);
    // Files dropped from the desktop at the screen point `globalPos` (Windows paths; empty: a name
    // outside every drive).
    void FilesDropped(const std::vector<std::string>& paths, QPoint globalPos);
    // The button a desktop drop at `globalPos` lands on (null: none of them).
    TQXSpeedButton* DropButtonAt(QPoint globalPos) const;
    // The Allow flag that shows or hides one of the nine command buttons (null for other buttons).
    bool TAccessPolicy::*ButtonFlag(const TQXSpeedButton* button) const;
    // A drag over one of the buttons that take drops: accepted from this window's own list and, as
    // files, from outside the program (`source` null with file URLs).
    bool AcceptButtonDrop(const QObject* source, bool hasUrls) const;
    // A drop on `button`: a drag from the own list presses it; files go to FilesDropped.
    void ButtonDropped(TQXSpeedButton* button, const QObject* source, const std::vector<std::string>& paths,
                       QPoint globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The window's own change to its folder: the watcher stops while it lasts, and when the scope
    // ends, however it ends, the list is read again, the buttons follow and the folder is watched anew
    // (so the window's own change causes no second re-read).
    class TOwnChange {
    public:
        explicit TOwnChange(TChildForm& window);
        ~TOwnChange();
        TOwnChange(const TOwnChange&) = delete;
        TOwnChange& operator=(const TOwnChange&) = delete;

    private:
        TChildForm& window_;
    };

    void BuildControls();
    TQXSpeedButton* MakeButton(QWidget* parent, const char* name, const QIcon& icon, const char* hint);
    QWidget* ButtonPanel(const char* panelName, TQXSpeedButton*& button, const char* name, const QIcon& icon,
                         const char* hint);
    void WireButtonDrops(TQXSpeedButton* button);
    void Navigated();
    void ShellOpen();
    void Reread();
    std::string CurrentKindPath(char& kind) const;
    // Drag from the list.
    bool ListMouseMove(QMouseEvent* e);
    bool ListMousePress(QMouseEvent* e);
    bool ListMouseRelease(QMouseEvent* e);
    void StartListDrag();
    void ListDragOver(QDragMoveEvent* e);
    void ListDrop(QDropEvent* e);
    void ShowHighlight(int index);
    void HideHighlight();
    bool SplitterEvent(QEvent* e);

    // Made after the list; destroyed with the members, before QWidget frees the list widget.
    std::unique_ptr<TDirectoryWatch> watch_;
    int listPaneWidth_ = 260;
    bool dragging_ = false;
    bool pressPending_ = false;
    QPoint pressPos_;
    int pressIndex_ = -1;
    QWidget* highlight_ = nullptr;
    int highlightIndex_ = -1;
    QRubberBand* splitLine_ = nullptr;
    int menuEntry_ = -1; // the entry whose context menu is open
    bool splitDrag_ = false;
};

// Drags the selection of a directory list: onto another file list (which finds the source list in
// the drag), and outside the program as file URLs. Returns when the drag has ended.
void StartFileListDrag(TTreeFileList& list);

// The mime type of a drag from a file list (the data is unused: the source is the list widget).
inline constexpr const char* kFileListDragMime = "application/x-thistlebrook-filelist";
