// Windows path rules as pure functions: no disk access, testable on any host.
//
// Emulates: how Windows names files: "\" separators (and "/" accepted on input), drive letters,
// names compared without case, the wildcard rules of FindFirstFile ("*.*" also matches names with
// no dot, "*." matches only names with no dot), and the characters a name may not contain.
// Differs: names are UTF-8 and upper-casing is Unicode-aware (what "ANSI upper-casing" becomes
// when names are UTF-8).
#pragma once

#include "WinError.h"

#include <string>
#include <string_view>
#include <vector>

namespace Plat {

// "/" becomes "\"; runs of separators after the first two characters fold into one.
std::string NormalizeSeparators(std::string_view path);

// The upper-cased drive letter of "X:..." or 0 when the path does not start with one.
char DriveLetterOf(std::string_view path);

// True for "X:\..." (drive letter, colon, separator).
bool IsAbsoluteWinPath(std::string_view path);

// The path without its last component: "C:\A\B" -> "C:\A", "C:\A" -> "C:\", "C:\" -> "C:\".
std::string WinParent(std::string_view path);

// The last component: "C:\A\B.TXT" -> "B.TXT"; "C:\" -> "".
std::string WinFileName(std::string_view path);

// "C:\A" + "B" -> "C:\A\B"; "C:\" + "B" -> "C:\B"; an empty directory gives the name alone.
std::string WinJoin(std::string_view dir, std::string_view name);

// Splits "C:\A\B" into {"C:", "A", "B"}; a relative path gives its components only.
std::vector<std::string> WinComponents(std::string_view path);

// Collapses "." and ".." components of an absolute path ("C:\A\..\B" -> "C:\B"); ".." never climbs
// above the root.
std::string WinCanonical(std::string_view absPath);

// A name (one component) holds a character Windows forbids: < > : " / \ | ? * or a control char.
bool HasIllegalNameChars(std::string_view name);

// Whether Windows would take `name` as the name of a new file or folder: 0; 123 for an empty name,
// "." or "..", a character it forbids, or one of its device names (CON, PRN, AUX, NUL, COM1-9,
// LPT1-9, also with an extension); 206 for a name longer than a host name may be (255 bytes).
// A name is never shortened or changed to make it fit.
WinError NewNameError(std::string_view name);

// The same for a path whose folders are to be made: every name after the drive ("X:") must pass
// NewNameError ("." and ".." only move along the path). A name holding ":" ("a:b", "C:\A\B:"), and
// a network or device name ("\\?\C:\X", "\\SERVER\SHARE"), give 123; an empty path 3.
WinError NewPathError(std::string_view path);

// One UTF-8 code point at text[i]: its length, 0 for an invalid or cut sequence.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp);
// Appends the UTF-8 form of a code point.
void EncodeUtf8(char32_t cp, std::string& out);

// Unicode-aware upper and lower case of UTF-8 text; invalid bytes are kept as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

// Names compared without case, as Windows compares file names.
bool SameName(std::string_view a, std::string_view b);

// The FindFirstFile match of one name against one pattern of "*" and "?", without case.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// The same for a pattern and a name both upper-cased already (a walk upper-cases each name once).
bool WildcardMatchUpper(std::string_view upperPattern, std::string_view upperName);

} // namespace Plat
