// The rename list: files that could not be replaced during the installation (the old program may be
// running) are written beside their targets and replaced at the next start.
//
// Emulates: the "[Rename]" section of WinInit.Ini in the Windows folder, whose lines
// "TARGET=SOURCE" (short 8.3 paths) Windows carries out at its next start: the target is replaced by
// the source ("NUL" as the target deletes the source). This system has no such restart step: the
// file manager carries the lines out as it starts (ApplyPendingRenames), and removes them.
#pragma once

#include "WinError.h"

#include <string>

namespace Plat {

// WinInit.Ini in the Windows folder.
std::string RenameListPath();

// Creates the list anew (an existing one is replaced) with its first line "[Rename]".
WinError StartRenameList(const std::string& listPath);
// Appends the line "short(target)=short(source)"; both must exist.
WinError AddPendingRename(const std::string& listPath, const std::string& target, const std::string& source);

// Carries out the lines of the list: each source replaces its target (a missing source is passed
// over); then the list is removed. Returns how many files were replaced.
int ApplyPendingRenames(const std::string& listPath = RenameListPath());

// The long form of a Windows path given with short (8.3) components; the path itself when a
// component cannot be found.
std::string LongPathOf(const std::string& shortPath);

} // namespace Plat
