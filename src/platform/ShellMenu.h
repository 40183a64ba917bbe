// The shell context menu of a path, and the shell actions behind its items.
//
// Emulates: the Windows shell's context menu of an item (IContextMenu over the shell namespace),
// with the Windows captions, and the verbs behind them:
//   a file:    "&Open", "Cu&t", "&Copy", "&Delete", "Rena&me", "P&roperties"
//   a folder:  "&Open", "&Explore", "&Find...", "Cu&t", "&Copy", "&Delete", "Rena&me", "P&roperties"
//   a drive:   "&Open", "&Explore", "&Find...", "Cop&y Disk..." and "&Format..." (removable drives
//              only), "P&roperties"
// Separators are items with an empty command. The actions:
//   open/explore  a folder goes to the open-folder handler, a file to the open-file handler; with no
//                 handler set the command fails with 1155 (no association). Never the desktop's
//                 file manager or association, which know nothing of the program's lock-down;
//   find          the find handler (none set: nothing happens);
//   cut/copy      the item's URL on the clipboard, marked cut or copied for desktop file managers;
//   delete        after the question "Confirm File Delete", the item goes to the Trash (Trash.h);
//   rename        a new name is asked and the item renamed in its folder;
//   properties    our own property sheet (PropertySheet.h);
//   copydisk/format  delegated to the desktop's disk tool when present, else a "not available"
//                 message; never destructive here.
// Every question and message is a modal dialog through ExecModal.
#pragma once

#include "WinError.h"

#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace Plat {

struct TShellMenuItem {
    std::string caption; // with its "&"
    std::string command; // "open", "explore", "find", "cut", "copy", "delete", "rename", "properties",
                         // "copydisk", "format"; empty for a separator
};

// The items for a path ("X:\" for a drive); empty when the path does not exist.
std::vector<TShellMenuItem> ShellMenuItems(const std::string& winPath);

// Carries out one command on the path; 0, or the Windows error number. A cancelled question is
// success (nothing done).
WinError InvokeShellCommand(const std::string& winPath, const std::string& command, QWidget* owner);

using TPathHandler = std::function<void(const std::string& winPath)>;
// Handlers for the open action (empty restores the default) and for "&Find...".
void SetOpenFolderHandler(TPathHandler handler);
void SetOpenFileHandler(TPathHandler handler);
void SetFindHandler(TPathHandler handler);

} // namespace Plat
