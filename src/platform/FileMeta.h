// What the archive engine and the in-place rewriters need of a file beyond Files.h: symbolic links,
// replacing a file in one step, the host permission bits and the other marks of a file.
//
// Emulates: the reparse-point attribute (a symbolic link is reported, never followed), MoveFileExA
// with MOVEFILE_REPLACE_EXISTING (an atomic rename on the same drive), and keeping a file's security
// when it is replaced (here: the host permission bits).
#pragma once

#include "WinError.h"

#include <string>

namespace Plat {

// True when the entry itself (not what it points to) is a symbolic link; false when it is missing.
bool IsSymbolicLink(const std::string& path);

// Renames `from` over `to`, replacing `to` in one step (both on the same drive).
WinError ReplaceFile(const std::string& from, const std::string& to);

// Gives `to` the host permission bits of `from`.
WinError CopyFileMode(const std::string& from, const std::string& to);

// Gives `to` everything of `from` but its contents: the permission bits, the stored hidden, system
// and archive bits, and the times of last access and last write (to the nanosecond), so that a
// file rewritten through a temporary file and renamed into place looks as it did.
WinError CopyFileMarks(const std::string& from, const std::string& to);

// Gives a file the execute permission wherever it has the read permission: a program the system
// writes (a self-rejoining or self-extracting .EXE) runs here as it would on Windows.
WinError MarkExecutable(const std::string& path);

} // namespace Plat
