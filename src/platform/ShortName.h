// Short (8.3) names.
//
// Emulates: GetShortPathNameA: each component of an existing path in the form Windows gives it.
// A name that is already a valid 8.3 name (in any case) stays as it is, as on NTFS, where such a name
// has no separate short name. Another becomes its first six legal characters (upper-cased, blanks
// and dots dropped, characters an 8.3 name cannot hold as "_") + "~" + n, and up to three characters
// of the last extension, where n counts up from 1 past the short names already taken in that folder:
// 8.3 names take their own forms first, then the other names in the folder's sorted order (without
// case) ("Program Files" -> "PROGRA~1", the next "Program Data" -> "PROGRA~2"; from n = 10 on the
// base shrinks so the name stays within eight characters: "PROGR~10").
// Also the pure rule: ShortNameOf(name, taken) gives the short form given the names already taken
// (upper-cased); IsShortName tells a valid 8.3 name in upper case.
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
