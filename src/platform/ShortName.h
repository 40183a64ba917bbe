// Short (8.3) names.
//
// Emulates: GetShortPathNameA: each component of an existing path in the form Windows gives it.
// A name that is already a valid 8.3 name in upper case stays as it is; another becomes its first
// six legal characters (upper-cased, blanks and dots dropped, illegal 8.3 characters as "_") +
// "~" + n, and up to three characters of the last extension, where n counts up from 1 past the
// short names already taken in that folder, in the folder's sorted order ("Program Files" ->
// "PROGRA~1", the next "Program Data" -> "PROGRA~2").
// Also the pure rule: ShortNameOf(name, taken) gives the short form given the names already taken.
#pragma once

#include "WinError.h"

#include <set>
#include <string>

namespace Plat {

// 2 or 3 when the path does not exist.
WinError GetShortPathName(const std::string& path, std::string& shortPath);

bool IsShortName(const std::string& name);
std::string ShortNameOf(const std::string& longName, const std::set<std::string>& takenUpper);

} // namespace Plat
