// The configuration store: every setting of the program, kept in the current user's registry under
// HKEY_CURRENT_USER\Software\Galdermoor, read once when the main window is first shown and written
// once when it closes.
//
// Layout and encoding. Sections are subkeys: "Thistlebrook" (the product section), with the
// subkeys "Cabinet" (the drawers) and "FileWindow" (column defaults and the saved file windows).
// Every value is a string in the encodings of ConfigSection.h.
//
// This header holds what the main window keeps of the store (TMainSettings, the drawer records);
// the store itself is reached through RegistrySettingsStore().
#pragma once

#include "ConfigSection.h"

#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>

class TSettingsStore;

// The sections below the maker's key.
inline constexpr const char* kProductSection = "Thistlebrook";
inline constexpr const char* kCabinetSection = "Thistlebrook\\Cabinet";
inline constexpr const char* kFileWindowSection = "Thistlebrook\\FileWindow";

// The settings the main window holds for the program's commands (the file list's display settings
// live on the template list TempTree, the Allow flags on the access policy, the drive-access list
// and the drawers on the main window itself).
struct TMainSettings {
    bool ConfirmCopy = true;    // ask before copy and move
    bool ConfirmDel = true;     // ask before delete or recycle
    bool ConfirmArchive = true; // ask before adding to an existing archive
    bool ConfirmRun = true;     // the run dialog instead of running a file at once
    bool DeleteKey = true;      // true: delete removes files; false: they go to the recycle bin
    bool WordWrap = true;       // the text editor wraps lines
    bool MinimizeOnRun = false; // check mark of "Minimize on &Run"
    bool ShowBar = true;        // check mark of "&Show Button Bar"
    bool WipeFiles = false;     // overwrite files before deleting them
    int WipeNum = 3;            // overwrite passes
    std::string FileExtMask;    // hidden file types: ".EXE|.BAT|"
    std::string CabFontName = "MS Sans Serif";
    int CabFontSize = 8;
    int Encrypt = 0;         // index of the encryption method
    std::string LastProgram; // last command line of the run dialog
    std::string SearchLoc;   // start folder of the search window (the program's folder by default)
    std::string SearchName = "*.*";
    std::string SearchStr;
    std::string TempDir; // folder for temporary files
    // The two passwords exactly as stored (scrambled bytes; empty: no password). The access policy
    // turns them into the passwords and back.
    std::string StoredSetupPassword;   // value FMDllId
    std::string StoredStartupPassword; // value FMDLL
};

// One file cabinet drawer as the store keeps it. Every drawer button has the same look (58 by 50,
// silver, the pictures "FileOpen" and "FileClose", a red outline, the caption centred in
// CabFontName at CabFontSize); what differs from drawer to drawer is this record.
struct TDrawerRecord {
    int Left = 0, Top = 0;          // place on the drawer bar
    std::string Directory = "c:\\"; // start directory
    std::string Mask = "*.*";       // file mask
    std::string Caption;            // text on the drawer
    bool BarDirectories = true;     // the window may not leave the directory (sub-directories stay open)
    bool OpenAtDirectory = true;    // true: a file window at Directory; false: the special folder
    bool BarDrives = true;          // the window may not change drives
    int SpecialFolder = 1;          // special folder index (0..16)
    bool BarMask = false;           // the mask box is hidden
    int Face = 29;                  // button style: 29 bitmap, 1 three-dimensional border, 0 clear
    bool operator==(const TDrawerRecord&) const = default;
};

// A drawer of the drawer bar: its record and, once the bar shows it, its button.
struct TDrawer {
    TDrawerRecord Record;
    std::unique_ptr<QWidget> Button;
};

// The two drawers a first run starts with: "Control" (Control Panel) and "Printers", back to front.
TDrawerRecord DefaultControlDrawer();
TDrawerRecord DefaultPrintersDrawer();

// Drawers created from the store at most; a larger NumofCabinets is cut to this.
inline constexpr int kMaxStoredDrawers = 1024;

// The store over HKEY_CURRENT_USER (one for the program).
TSettingsStore& RegistrySettingsStore();
