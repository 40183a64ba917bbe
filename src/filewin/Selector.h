// What the directory selector (Dirsel.h) and the file selector (Filesel.h) share: a file list that
// only goes where the access policy lets it, the location box above it, the view buttons, the OK,
// Cancel and Help buttons, the watcher on the listed folder, the drive flags, and the settings both
// keep alike (window position, list font).
//
// The lock-down holds inside the selectors: the list is given the caller's barred drives and the
// configured drive access, every move (a double-click, a typed location, a typed name) goes through
// the list's DirectoryAllowed, which also looks at the drive that really holds a path's host folder,
// and hidden and system entries show only while the access policy allows them.
#pragma once

#include "ConfigSection.h"
#include "FileChange.h"
#include "TreeFILELIST.h"

#include <QDialog>
#include <array>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// Per drive letter A to Z: true when the caller bars the drive.
using TBarredDrives = std::array<bool, 26>;

// The alert text for a location the list cannot go to.
std::string InvalidLocationText(const std::string& path);

// The folder a selector starts in: `dir`, or the current folder when it is empty; when the list may
// not show it, the root of the first drive from C: to Z: that the list may show and the platform
// knows; empty when there is none.
std::string SelectorStartFolder(const TFileListModel& list, std::string dir);

// The folder part and the last part of a typed location with "*" or "?" in its last part
// ("C:\TEMP\*.TXT" gives "C:\TEMP" and "*.TXT"; "C:\*.*" gives "C:\" and "*.*"). A location without
// wildcards is all folder.
struct TLocationParts {
    std::string Folder;
    std::string Mask;
};
TLocationParts SplitLocation(const std::string& text);

class TSelectorDialog : public QDialog {
    Q_OBJECT
public:
    ~TSelectorDialog() override;

    QLabel* LocationLabel;
    QLineEdit* LocationBox;
    TTreeFileList* TreeFileList1;
    QToolButton* TreeViewBtn;
    QToolButton* NormViewBtn;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;

    TDirectoryWatch& Watch() { return *watch_; }

    void TreeViewBtnClick();
    void NormViewBtnClick();
    void HelpButtonClick();

protected:
    // `section` is the dialog's own settings section below the maker's key; `helpTopic` the Help
    // button's context.
    TSelectorDialog(const char* section, int helpTopic);

    // The list's drive flags: allowed where the caller does not bar a drive, then as the stored
    // drive access ("Drive0".."Drive25" of the product section) says, which wins.
    void SetDriveFlags(const TBarredDrives& barred);
    void LoadDriveAccess(const ConfigDetail::TSectionReader& product);
    // "WindowPos", "SelTreeView", "FontName", "FontSize" and "ShowSystemFiles" (granted only while
    // the access policy shows hidden files) of the dialog's section.
    void LoadCommonSettings(const ConfigDetail::TSectionReader& own);
    // "WindowPos" and "SelTreeView".
    void SaveCommonSettings(const ConfigDetail::TSectionWriter& own) const;
    const char* Section() const { return section_; }

    // Starts the list in `dir` (SelectorStartFolder) in the view the settings chose, and shows the
    // view button that fits.
    void StartList(const std::string& dir);
    // After the list moved to another folder: the process's current folder follows it (so typed
    // relative paths are taken from there), and the folder is watched.
    void Moved();
    // The double-click rule on drive, root, parent and folder entries; false for other entries.
    bool OpenCurrentEntry();
    // The location box shows the list's folder, unless the user is typing in it.
    void ShowLocation();
    // Shows the location alert, titled `title`, and puts the focus back into the location box.
    void RefuseLocation(const std::string& title, const std::string& path);

    bool Focused(const QWidget* w) const;
    void ShowViewButtons();
    // OK, Cancel and Help one below the other (a new layout for the caller to place).
    QVBoxLayout* ButtonColumn();
    // The row that holds the location box and the view buttons.
    QWidget* LocationRow() const { return locationRow_; }
    // The location box left by the user (not when the window merely loses the focus): takes what was
    // typed; false when it was refused (the focus is then back in the box).
    virtual bool LocationBoxExit() = 0;
    // OK pressed in the location box: runs LocationBoxExit and, when it was taken, gives the list
    // the focus.
    void LeaveLocationBox();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const char* section_;
    int helpTopic_;
    QWidget* locationRow_;
    bool inLocationExit_ = false;
    // Made after the list; destroyed before QWidget frees the list widget.
    std::unique_ptr<TDirectoryWatch> watch_;
};
