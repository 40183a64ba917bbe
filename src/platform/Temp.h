// Temporary folder and numbered temporary files.
//
// Emulates: GetTempPathA (the folder, as a Windows path ending in "\": $TMPDIR's folder, else
// /tmp, mapped through the drive table; when that lies outside every drive, the folder "Temp" in
// the Windows folder) and GetTempFileNameA (PREFIX + hexadecimal number + ".TMP" in a folder; with
// unique = 0 the first free number is taken and the empty file is created, so two callers never get
// the same name).
#pragma once

#include "WinError.h"

#include <string>

namespace Plat {

std::string GetTempPath();

// `prefix`: up to its first three characters are used. `unique` != 0: that number, file not created.
WinError GetTempFileName(const std::string& dir, const std::string& prefix, unsigned unique, std::string& name);

} // namespace Plat
