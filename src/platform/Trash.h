// Delete to the Recycle Bin, realised as the freedesktop.org Trash.
//
// Emulates: SHFileOperationA(FO_DELETE) with FOF_ALLOWUNDO. A file or folder is moved into a trash
// folder that holds "files/" (the trashed items) and "info/" (one NAME.trashinfo per item with the
// original path and the deletion time, "[Trash Info]", "Path=" percent-encoded, "DeletionDate=" local
// time YYYY-MM-DDThh:mm:ss). The info file is created first with O_EXCL, which reserves the name;
// a name already in the trash gets ".2", ".3", ... The home trash is $XDG_DATA_HOME/Trash
// (~/.local/share/Trash); an item on another file system goes to "$topdir/.Trash-$uid" of its own
// mount, with Path relative to that top folder. An item is never deleted outright: when no trash
// can take it the call fails and the item stays.
#pragma once

#include "WinError.h"

#include <string>

namespace Plat {

// Moves the item to the trash; `trashedHostPath` (optional) receives where it went.
WinError MoveToTrash(const std::string& winPath, std::string* trashedHostPath = nullptr);

// The home trash folder (host path), created on demand.
std::string HomeTrashDir();

} // namespace Plat
