// The shell's special folders (SHGetSpecialFolderLocation, SHGetPathFromIDList) over the freedesktop
// places.
//
// Emulates: the roots a shell namespace tree can start at. Those that are real folders on Windows
// map to their XDG homes: the desktop and document folders and the templates from user-dirs.dirs,
// the Trash for the Recycle Bin, the applications folders for the Start Menu and Programs, the
// autostart folder for Startup, the font folders, the GTK bookmarks for Favorites and the recently
// used files for Recent. Differs: the Desktop itself, Control Panel, Drives, Printers and Network
// Neighborhood have no folder on Linux; they are virtual folders whose items the shell's tree makes
// (TSystemTreeView), and their host path here is empty.
#pragma once

#include <string>
#include <vector>

namespace Plat {

enum TRootFolder {
    rfDesktop,
    rfControlPanel,
    rfDesktopDir,
    rfDocumentDir,
    rfDrives,
    rfFavoriteURLs,
    rfFonts,
    rfNetHood,
    rfNetHoodDir,
    rfPrinters,
    rfPrograms,
    rfRecentDir,
    rfRecycleBin,
    rfStartMenu,
    rfStartup,
    rfTemplates
};

// The root of the drawers' special folder `index` (0 "Control Panel" .. 16 "Templates"); an index
// outside 0..16 gives rfDesktop.
TRootFolder RootFolderOfSpecial(int index);

// The host folder a root stands for (empty for the virtual ones). It may not exist.
std::string SpecialFolderHostPath(TRootFolder root);

// A folder of $XDG_CONFIG_HOME/user-dirs.dirs ("DESKTOP", "DOCUMENTS", "TEMPLATES"), or
// $HOME/`fallback` when the file does not name it.
std::string XdgUserDir(const std::string& name, const std::string& fallback);

// The folders the GTK bookmarks name (file URLs only), and the files the desktop's list of
// recently used files names (newest last), as host paths.
std::vector<std::string> BookmarkedFolders();
std::vector<std::string> RecentlyUsedFiles();

} // namespace Plat
