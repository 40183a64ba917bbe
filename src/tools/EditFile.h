// TEditForm: the text editor window. A top-level window of the main window that edits one plain text
// file: its menu, a button bar, the edit area FileEditor and a status bar.
//
// Commands (menu item and button run the same handler): New, Open, Save, Save As, Print, Close, Cut,
// Copy, Paste, Delete, Undo, Redo, Show Clipboard, Find, Find Next, the three wrap modes, Show
// Button Bar, Help (topic 212).
//
// Open and Save As ask through the file selector, with the program's hidden file types and barred
// drives; every file an editor window opens or writes is checked against the barred drives first.
// Closing a window with unsaved changes asks whether to save them; when the user wants them saved
// and the save does not happen (Save As cancelled, a write failed), the window stays open, so no
// text is lost.
//
// What the window takes from the program around it (TEditorHost): the start of the wrap choice
// ("WordWrap"), where it is written back when a window closes. The find settings are shared by all
// windows (SharedFindSettings).
#pragma once

#include <QMainWindow>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QToolBar;
class QToolButton;
class TOvcTextFileEditor;

struct TEditorHost {
    // The main window's "WordWrap" setting (null: windows start wrapping at the window edge).
    bool* WordWrap = nullptr;
};
TEditorHost& EditorHost();

// The name a new window edits.
inline constexpr const char* kUntitledName = "UNTITLED.TXT";

class TEditForm : public QMainWindow {
    Q_OBJECT
public:
    // A new window (FormCreate), not shown; `owner` owns it (null: it owns itself).
    explicit TEditForm(QWidget* owner = nullptr);

    // New: a shown window on "UNTITLED.TXT", untitled, with an empty text.
    static TEditForm* NewWindow(QWidget* owner);
    // A shown window on a file, loaded. On a failure the error is raised and no window stays.
    static TEditForm* OpenWindow(QWidget* owner, const std::string& path);

    // ---- controls ----
    TOvcTextFileEditor* FileEditor;
    QToolBar* ButtonBar;
    QToolButton *NewBtn, *OpenBtn, *SaveBtn, *PrintBtn, *CutBtn, *copyBtn, *PasteBtn, *UndoBtn, *RedoBtn,
        *FindBtn, *FindNextBtn;
    QMenu *FileMenu, *EditMenu, *OptionsMenu, *WrapMenu;
    QAction *NewItem, *OpenItem, *SaveItem, *SaveAsItem, *PrintItem, *CloseItem;
    QAction *UndoItem, *RedoItem, *CutItem, *CopyItem, *PasteItem, *DeleteItem, *ClipboardItem;
    QAction *FindItem, *FindNextItem, *WrapColumnItem, *WrapWindowItem, *NoWrapItem, *ShowBarItem, *HelpItem;
    QLabel *LocationPanel, *InfoPanel, *Panel3, *InsertPanel;

    // ---- state ----
    bool Untitled = false;
    // Whether the last close query let the window close.
    bool ClosedByQuery() const { return closeAllowed_; }

    // ---- handlers ----
    void NewBtnClick();
    void OpenBtnClick();
    // Save and Save As; true when the text was written.
    bool SaveBtnClick();
    bool SaveAsClick();
    void PrintBtnClick();
    // Prints the text on a printer already set up (the print dialog confirmed).
    void PrintText(QPrinter& printer);
    void CutBtnClick();
    void CopyBtnClick();
    void PasteBtnClick();
    void DeleteClick();
    void UndoBtnClick();
    void RedoBtnClick();
    void ShowClipboardClick();
    void FindBtnClick();
    void FindNextBtnClick();
    void WrapAtColumnClick();
    void WrapAtWindowClick();
    void NoWrapClick();
    void ShowButtonBarClick();
    void HelpClick();
    // The buttons' states and the status bar, after every caret or text change.
    void UpdateButtons();
    void EditMenuPopup();
    void FileEditorShowStatus();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildButtons();
    void BuildStatusBar();
    void SetFile(const std::string& path);
    // Find and Find Next after the dialog: search or replace with the shared settings.
    void RunSearch();
    bool FormCloseQuery();

    bool closeAllowed_ = false;
};

// Texts of the status bar.
std::string EditorSizeText(int64_t lines, int64_t bytes);
