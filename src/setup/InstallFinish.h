// The installer's last steps and their undoing: the shortcut, the desktop's menu entry, the
// uninstall entry; and the removal of an installation (Unmoorex.Exe).
//
// The shortcut is a .LNK named after the program group in the "programs" folder: the value
// "programs" of HKCU\Software\microsoft\windows\currentversion\explorer\Shell Folders, or, when that
// value is missing, the desktop's applications folder ($XDG_DATA_HOME/applications). Beside it a
// freedesktop desktop entry (thistlebrook.desktop in the applications folder) puts the program in
// the desktop's menu under the group's name.
//
// The uninstall entry is the key HKLM\Software\microsoft\windows\currentversion\uninstall\<product>
// with "DisplayName" and "UnInstallString" (the uninstaller in the destination), and for the
// uninstaller: "InstallLocation", "Files" (the installed files, ";" between them), "Shortcut" and
// "DesktopEntry" (when they were made).
#pragma once

#include "InstallSteps.h"

#include <string>
#include <vector>

inline constexpr const char* kUninstallKey = "Software\\microsoft\\windows\\currentversion\\uninstall";
inline constexpr const char* kShellFoldersKey =
    "Software\\microsoft\\windows\\currentversion\\explorer\\Shell Folders";
inline constexpr const char* kDesktopEntryName = "thistlebrook.desktop";

// The "programs" folder as a Windows path ("" when it lies on no drive).
std::string ProgramsFolder();
// The desktop's applications folder (host path).
std::string ApplicationsFolder();

// Step 6: the shortcut and the menu entry; what was made is noted in `made`.
struct TShortcutsMade {
    std::string Shortcut;     // Windows path of the .LNK, "" when it could not be made
    std::string DesktopEntry; // host path, "" when it could not be made
};
TShortcutsMade MakeShortcuts(const TInstallState& state);

// Step 7: the uninstall entry. False when the registry refused it.
bool WriteUninstallEntry(const TInstallState& state, const TShortcutsMade& made);

// What an installation left, read from its uninstall entry (or, without one, the delivered files in
// `folder`, the uninstaller's own folder).
struct TInstallation {
    std::string Location;
    std::vector<std::string> Files; // Windows paths
    std::string Shortcut, DesktopEntry;
    bool Registered = false;
};
TInstallation FindInstallation(const std::string& product, const std::string& folder);
// What the uninstaller says, and all it does, when no installation is registered: without the entry
// it cannot tell the installer's work from a copy put there another way (a package, whose files
// belong to the package manager), so it removes nothing.
std::string NotRegisteredText(const std::string& product);

// Removes the installation: its files, the shortcut, the menu entry, the uninstall entry, and the
// destination folder when nothing else is left in it. The user's own files stay (among them the
// delivered *.LIB and *.DTP files, which the user fills), and the settings
// (HKCU\Software\Galdermoor\Thistlebrook) too unless `settings`. Returns the lines of a report:
// what could not be removed.
std::vector<std::string> RemoveInstallation(const std::string& product, const TInstallation& what,
                                            bool settings);

// An installation without dialogs (Install --unattended): the licence taken as accepted, the
// destination `dest` (a Windows or host path), the shortcut named `group` (none when empty), no
// start at the end. Failures are told to `ui`; 0 when installed, 1 when it stopped.
int InstallUnattended(TInstallState& state, const std::string& dest, const std::string& group,
                      TInstallUi& ui);
