// TMainForm: the frame of the program. A multiple-document frame holding the file windows, a button
// bar along the top, the drawer bar along the right edge, the main menu and the invisible template
// list TempTree from which every new file window copies its display settings.
//
// Also here: program entry's single-instance rule, the window set-up shared by every way a file
// window is opened (OpenFileWindow), the New command, the Window and Help menus, the About box and
// the shutdown sequence. The configuration store and the start-up password come from their own
// parts of the program through the hooks below; without them the program runs on its defaults.
#pragma once

#include "Child.h"
#include "Config.h"
#include "DdeClient.h"
#include "Policy.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMdiArea;
class QMdiSubWindow;
class QAction;
class QMenu;
class QScrollArea;
class QToolButton;
class TQXSpeedButton;
class TMainForm;
class TDrawerBar;
class TSearchForm;

// The title a running copy of the file manager is found by, and the title this program gives itself.
inline constexpr const char* kRunningCopyTitle = "Pellucard! File Manager";
inline constexpr const char* kApplicationTitle = "Thistlebrook";

// Program entry's rule: when a program window of class "TApplication" titled "Pellucard! File
// Manager" runs, it is restored and brought to the top, and the result is true (this start ends).
bool BringRunningCopyForward();

// The configuration store's entry points: the whole configuration is read when the main window is
// first shown and written when it closes.
class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;
    virtual void LoadSettings(TMainForm& form) = 0;
    virtual void SaveSettings(TMainForm& form) = 0;
};

// How a file window is opened (-1: keep the window's default).
struct TFileWindowPlan {
    std::string Directory;
    std::string Mask = "*.*";
    TTreeFileDetails Details{fdName};
    TTreeFileListSortTypes Sort = sbName;
    int Left = -1, Top = -1, Width = -1, Height = -1;
    std::array<int, 5> Widths{-1, -1, -1, -1, -1};
    bool Restored = false; // reopened at start: the directory becomes the current directory too
    // A drawer's bars: the window may not leave Directory, may not change drives, shows no mask box.
    bool BarDirectories = false, BarDrives = false, BarMask = false;
};

// The main window serves the file windows (TFileWindowServices, MainServices.cpp) while it exists.
class TMainForm : public QMainWindow, public TFileWindowServices {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // ---- controls ----
    QWidget* Panel1;
    QWidget *NewPanel, *RunPanel, *SearchPanel, *SetupPanel;
    QToolButton *newBtn, *RunBtn, *SearchBtn, *EditBtn;
    QWidget* FilePanel;
    QScrollArea* ScrollBox1;
    QMdiArea* ClientArea;
    TTreeFileList* TempTree;
    QMenu *FileMenu, *DiskMenu, *DriveInfoMenu, *FormatMenu, *OptionsMenu, *WindowMenu, *HelpMenu;
    QAction *ShowBarItem, *MinimizeOnRunItem;
    QMenu* ViewMenu;
    QAction *ViewNameOnlyItem, *ViewAllItem, *ViewPartialItem, *ViewTreeItem;
    std::array<QAction*, 4> ViewSortItems{}; // by name, type, size, date
    Plat::TDdeClientConv* DdeClientConv1;

    // ---- state ----
    TAccessPolicy Policy;
    std::array<bool, 26> BarredDrives{}; // the disabled drives of DriveAccess (PublishPolicy)
    std::array<bool, 26> DriveAccess{};  // true: the drive may be used
    TMainSettings Settings;              // the store's settings of the commands
    std::vector<TDrawer> DrawerList;     // drawers, back-most first
    TDrawerBar* DrawerBar = nullptr;     // the drawer bar that shows them (Drawers.h)
    std::array<QCursor, 4> Cursors;      // 1 HandOpen, 2 HandPoint, 3 HandDrag
    bool FirstShowing() const { return firstShowing_; }

    // ---- hooks of later parts (absent: defaults, nothing saved) ----
    void SetSettingsStore(TSettingsStore* store) { store_ = store; }
    // Asks the start-up password when one is set; false when the answer is not accepted.
    std::function<bool()> CheckStartupPassword;
    // The preferences dialog, opened past the set-up password; true when it was confirmed.
    std::function<bool()> OpenPreferences;
    // Milliseconds of hourglass after the About box.
    int AboutBusyMs = 3000;

    // ---- operations ----
    void LoadSettings();
    void SaveSettings();
    TChildForm* OpenFileWindow(const TFileWindowPlan& plan);
    // The New command; null when no window opened.
    TChildForm* newBtnClick();
    std::vector<TChildForm*> FileWindows() const;
    TChildForm* ActiveFileWindow() const;
    // The Window menu as it drops down.
    void WindowMenuPopup();
    void CloseActive();
    void CloseAll();
    void TileVertical();
    void TileHorizontal();
    void Cascade();
    void ArrangeIcons();
    void RefreshAll();
    void HelpTopicClick();
    void WindowsHelpClick();
    void AboutClick();
    // Makes the access policy take effect everywhere but in the open file windows: the barred
    // drives follow the drive-access list (the Disk menu's drive lists too), the file windows' copy of the
    // policy is renewed, the toolbar follows the bar visibility rule and the menus the menu rule. Called
    // after the settings are loaded and after the preferences dialog closes.
    void PublishPolicy();
    // The bar visibility rule: the toolbar's panels follow their flags, the toolbar "&Show Button Bar".
    void BarVisibilityRule();
    // The open file windows take the policy: hidden file types, drive flags (windows on a
    // directory; an archive keeps its own), list permissions, shown system files and the file
    // window rule; each directory list is read again.
    void ApplyPolicyToFileWindows();
    // "Set &Preferences...": the set-up password gate, the preferences dialog, then the policy
    // published again (whatever the answer: passwords and drive flags change as they are edited).
    void SetPreferencesClick();
    // The open file windows take the drive-access list: a window on a drive it now disables (its
    // folder, or the archive it shows, lies there) is closed; the others' lists refuse the drive.
    void ApplyDriveAccessToFileWindows();
    // The File menu as it drops down: the menu rule, and the routed entries enabled by the active
    // file window (all enabled again when it closes, so their shortcuts keep working).
    void FileMenuPopup();
    // The Zip button of a directory window: "Create ZIP Archive", then the selected files and folders
    // (under their own names) go into the new archive, made self-extracting when asked.
    void CreateArchiveFromSelection(TChildForm& window);
    // The same for the selection of any directory list, stored relative to `baseDir`, the dialog
    // proposing `initialName`.
    void CreateArchiveFromList(TTreeFileList& list, const std::string& baseDir,
                               const std::string& initialName);
    // Extracts the items of the list's current entry, an archive file, that match `masks` (separated
    // by blanks) into a folder chosen with the directory selector (which starts at `startDir`).
    void UnzipCurrentArchive(TTreeFileList& list, const std::string& startDir, const std::string& masks);
    // The toolbar's "Search" and "S&earch...": a new search window, shown (null when AllowSearch is
    // off).
    TSearchForm* SearchClick();
    // "Display &Partial File Details..." on an archive window: "Set Archive File Details", then the
    // window (and the template for new archive windows) shows the chosen columns.
    void ChooseArchiveDetails(TChildForm& window);
    // "View Recyc&le Bin": the Trash's files in a file window.
    void ViewRecycleBin();
    // "&Print Directory...": the print dialog, then the active file window's list printed.
    void PrintDirectory();
    // "Create New &Text File": a new editor window on "UNTITLED.TXT" (MainEditor.cpp).
    void NewTextFileClick();
    // The View menu as it drops down: enabled with a child window, the checks follow the active list.
    void ViewMenuPopup();
    // "&Encrypt file" / "&Decrypt file": the selected files of the active file window, in place, with
    // one password (MainCrypt.cpp).
    void EncryptSelection(bool encrypt);
    // "&Split file across Drive...": the split dialog, then the split set written (MainSplit.cpp).
    void SplitFiles();
    // A file window plan on `dir` with the template's details and column widths.
    TFileWindowPlan TemplatePlan(const std::string& dir) const;

    // ---- launching (MainLaunch.cpp) ----
    // The "Run" button and "&Run...": the run dialog, or the focused entry of the active file window
    // started (at once, or through the run dialog while ConfirmRun is on).
    void RunSelected();
    // The run dialog with LastProgram (nothing when AllowRun is off).
    void ShowRunDialog();
    // "Ass&ociate...": the association dialog.
    void ShowAssociations();
    // A shell namespace path: the Recycle Bin and My Computer open in file windows.
    bool OpenNamespacePath(const std::string& program, const std::string& params);

    // ---- services of the file windows ----
    void CopyOrMoveSelection(TTreeFileList& source, const std::string& target, bool move) override;
    void DeleteSelection(TTreeFileList& list, bool noConfirm) override;
    void RunFileOperation(TFileOperation op, const std::vector<std::string>& from, const std::string& to,
                          bool noConfirm) override;
    bool RunDirectorySelector(const std::string& prompt, std::string& dir) override;
    void OpenEditor(const std::string& path) override;
    void Launch(const std::string& path, bool confirm) override;
    void OpenArchiveWindow(const std::string& archivePath) override;
    void AddToArchive(TChildForm& window, const std::string& archive, TTreeFileList& source,
                      const std::string& baseDir) override;
    void ExtractSelection(TChildForm& window, TTreeFileList& source, const std::string& targetDir,
                          bool move) override;
    void ZipSelection(TChildForm& window) override;
    void UnzipSelection(TChildForm& window) override;
    void DeleteFromArchive(TChildForm& window) override;
    void RenameInArchive(TChildForm& window) override;
    void ListArchive(TChildForm& window) override;
    void PreviewFile(TChildForm& window, const std::string& path) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildDriveMenus();
    void BuildFileMenu();
    void BuildOptionsMenu();
    void BuildViewMenu();
    // The file operation services' parts.
    void AfterFileOperation(TChildForm* window);
    bool ConfirmWipeAndDelete(size_t count);
    bool OnBarredDrive(const std::vector<std::string>& from, const std::string& to);
    void ChoosePartialDetails(TChildForm& window);
    void SetColumns(TChildForm& window, uint32_t bits);
    // Presses a button of the active file window, as the routed menu entries do.
    void PressFileWindowButton(TQXSpeedButton* TChildForm::*button);
    QToolButton* ToolButton(QWidget*& panel, const char* panelName, const char* name, const QString& caption,
                            const QIcon& icon, const char* hint);
    void FormShow();
    // The launcher's hooks, the shell's open action for files and folders, and the help openers.
    void InstallLaunchHooks();
    void RemoveLaunchHooks();

    TSettingsStore* store_ = nullptr;
    bool firstShowing_ = true;
    int publishedId_ = 0;
};

// A file list takes the template's look: font, colours, highlight colours, text case, icons.
void TakeTemplateLook(const TTreeFileList& temp, TTreeFileList& list);

// Top-level windows of this program whose class name, upper-cased, is `upperClass` ("TEDITFORM").
std::vector<QWidget*> TopLevelWindowsOfClass(const char* upperClass);
