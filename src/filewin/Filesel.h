// TFileSelectorDialog and RunFileSelector: the dialog in which the user picks or names a file (a
// file to open or to save as, a program, a new archive, files to split). It lists drives, folders
// and files in normal or tree view, with the location box, the file name, a list of filters over an
// editable mask box, and a switch between names only and all details.
//
// The preview pane beside or below the list needs the text viewer of the preview; this build has
// none, so the "Show &Preview" box stays hidden even where a caller allows the preview, and the
// preview settings are written back as they were read.
//
// Settings: section "Thistlebrook\File Browser" ("WindowPos", "DetailWidth", "SelTreeView",
// "GenericIcon", "ShowFileDetails", "InvertFileList", "Preview", "SplitDir", "SplitPos",
// "ShowSystemFiles", "TextCase", "FontName", "FontSize", and the extra filters "FileMask0",
// "FileMask1", ...), and of the product section the drive access and "FileExtMask". Help topic 220.
#pragma once

#include "Selector.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QHeaderView;

// A filter entry: "description|patterns" ("All Files|*.*").
struct TFileFilter {
    std::string Description;
    std::string Patterns;
};
// The filters offered for a starting mask: "Default (<mask>)|<mask>" first, then the stored ones
// "FileMask0", "FileMask1"... up to the first missing one (at most 1001), or, when none is stored,
// the four built-in ones.
std::vector<TFileFilter> SelectorFilters(const std::string& mask, const ConfigDetail::TSectionReader& own);

class TFileSelectorDialog : public TSelectorDialog {
    Q_OBJECT
public:
    // `nameRequired` false: the list shows the "NEW" entry and an empty name is accepted.
    // `multiSelect`: several files may be selected (SelectedFiles).
    TFileSelectorDialog(bool nameRequired, bool previewAllowed, bool multiSelect);

    QWidget* HeaderPanel;
    QHeaderView* Header;
    QLineEdit* FName;
    QComboBox* FilterList;
    QLineEdit* FilterBox; // the editable text of FilterList
    QCheckBox* ShowDetail;
    QCheckBox* Preview;

    // Gives the list the caller's barred drives and hidden extensions, reads the settings (with the
    // filters for `mask`), starts the list in `dir` and puts `fileName` into the name box.
    void Prepare(const std::string& dir, const std::string& mask, const std::string& hiddenExtensions,
                 const TBarredDrives& barred, const std::string& fileName);
    void SaveSettings();
    // The chosen name: the name box, made a full path from the list's folder.
    std::string ChosenName() const { return chosen_; }
    // The selected file entries of the list.
    std::vector<TItemInfo> SelectedFiles() const;

    void TreeFileList1Change();
    void TreeFileList1DblClick();
    void OkButtonClick();
    bool LocationBoxExit() override;
    void FilterListChange(int index);
    bool FilterBoxExit();
    void ShowDetailClick();
    void HeaderSized(int section, int oldWidth, int newWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void LoadSettings(const std::string& mask);
    // Moves the list to a typed location ("C:\TEMP", "C:\TEMP\*.TXT", "*.DOC"); false when refused.
    bool ApplyLocation(const std::string& text);
    // Whether the typed name may be returned (`chosen_` is then its full path).
    bool TakeName(const std::string& name);

    bool nameRequired_;
    bool keyboardFilter_ = false; // the filter was changed by the keyboard in the closed list
    std::string splitDir_ = "Vert";
    int splitPos_ = 250;
    std::string chosen_;
};

// Asks for a file under `caption`. `dir` and `mask` (in/out): the starting folder (the current
// folder when empty) and mask ("*.*" when empty); on return, whatever the result, the list's folder
// and mask. `hiddenExtensions`: the hidden file types (".EXE|.BAT|"). `fileName` (in/out): the
// proposed name; on return the chosen one as a full path. True when the user confirmed with a name,
// or without one when none is required.
bool RunFileSelector(const std::string& caption, std::string& dir, std::string& mask,
                     const std::string& hiddenExtensions, const TBarredDrives& barred, bool nameRequired,
                     bool previewAllowed, std::string& fileName);
// The same with several files selectable: on OK `selected` receives every selected file entry.
bool RunFileSelector(const std::string& caption, std::string& dir, std::string& mask,
                     const std::string& hiddenExtensions, const TBarredDrives& barred, bool nameRequired,
                     bool previewAllowed, std::string& fileName, std::vector<TItemInfo>& selected);
