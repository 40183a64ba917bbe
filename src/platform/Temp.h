// Temporary folder and numbered temporary files.
//
// Emulates: GetTempPathA (the folder, as a Windows path ending in "\": $TMPDIR's folder, else
// /tmp, mapped through the drive table; when that lies outside every drive, the folder "Temp" in
// the Windows folder) and GetTempFileNameA (PREFIX + hexadecimal number + ".TMP" in a folder; with
// unique = 0 the first free number from a starting point that differs per process and call is taken
// and the empty file is created in the same step (O_EXCL), so two callers never get the same name;
// 80 when all 65,535 numbers are taken; the number is at most four hexadecimal digits, upper case).
// Errors: 3 the folder does not exist, 267 it is a file, 123 illegal characters in the prefix,
// 5 a read-only folder.
#pragma once

#include "WinError.h"

#include <string>

namespace Plat {

std::string GetTempPath();

// `prefix`: up to its first three characters are used. `unique` != 0: that number, file not created.
WinError GetTempFileName(const std::string& dir, const std::string& prefix, unsigned unique, std::string& name);

} // namespace Plat
