// TDirSelectorDialog and RunDirectorySelector: the dialog in which the user picks a folder (the
// destination of a copy or a move, where a search begins, where to extract...). It lists drives and
// folders only, in normal or tree view, with a location box into which a folder can be typed; when
// the caller offers it, a typed folder that does not exist is created on request.
//
// Settings: section "Thistlebrook\Dir Browser" ("WindowPos", "ShowSystemFiles", "FontName",
// "FontSize", "SelTreeView", "NormalText" and "SelectedText" as text colour,background colour), and
// of the product section "TextCase" and the drive access "Drive0".."Drive25". "WindowPos" and
// "SelTreeView" are written when the dialog closes. Help topic 210.
#pragma once

#include "Selector.h"

class TDirSelectorDialog : public TSelectorDialog {
    Q_OBJECT
public:
    // `offerCreate`: a typed folder that does not exist may be created.
    explicit TDirSelectorDialog(bool offerCreate);

    // Gives the list the caller's barred drives, reads the settings and starts the list in `dir`
    // (the current folder when empty).
    void Prepare(const std::string& dir, const TBarredDrives& barred);
    // Writes the settings kept at close; a failure is reported and goes no further.
    void SaveSettings();

    void TreeFileList1Change();
    void TreeFileList1DblClick();
    void OkButtonClick();
    bool LocationBoxExit() override;

private:
    void LoadSettings();
    bool offerCreate_;
};

// Asks for a folder under `caption`, starting in `dir` (the current folder when empty). `barred`:
// the drives the caller bars (the stored drive access has the last word). True, with `dir` the chosen
// folder, when the user confirms; false with `dir` unchanged otherwise.
bool RunDirectorySelector(const std::string& caption, std::string& dir, bool offerCreate,
                          const TBarredDrives& barred);
