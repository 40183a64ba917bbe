// The file routines the whole program shares: path joining and parents, existence tests, creating
// a directory with its missing parents, setting a file's date, numbered new files, the token reader
// for lists kept in one configuration value, number formatting and keyboard state.
//
// Paths are Windows paths ("C:\DATA\X.TXT") on the platform layer's drive table; failures are
// Windows error numbers (Plat::WinError).
#pragma once

#include "WinError.h"

#include <cstdint>
#include <string>
#include <utility>

// Creates `path` and every missing directory above it, parents first, stopping at the first failure.
// Does nothing when `error` is not 0 on entry; afterwards `error` is the failing creation's number
// (an existing directory is no failure).
void ForceDirs(std::string path, Plat::WinError& error);

// True for an existing directory. A path with wildcards tests its folder ("C:\WINDOWS\*.INI" tests
// "C:\WINDOWS"); a drive ("C:", "C:\") tests the drive with DriveExists.
bool DirExists(std::string path);

// True for a letter A to Z (either case) whose drive type is known (not 0). A letter that is not in
// the drive table has the no-root-directory type (1) and so counts as present, as the platform
// reports it: callers that need a usable drive test the type themselves.
bool DriveExists(char letter);

// True when a search for `pattern` (every kind of entry) finds at least one.
bool PathExists(const std::string& pattern);

// "C:\" + "A" = "C:\A"; "C:\X" + "A" = "C:\X\A"; "" + "A" = "A".
std::string JoinPath(const std::string& directory, const std::string& name);

// The path part (up to and including the last "\"), without that "\" when it is 4 or more
// characters long: "C:\A\B" gives "C:\A", "C:\A" gives "C:\", "C:\A\B\" gives "C:\A\B".
std::string ParentPath(const std::string& path);

// Sets a file's last-write time (packed DOS date-time), clearing read-only for the time of the
// change and putting it back afterwards. Returns 0 or the failing step's error number.
Plat::WinError SetFileDate(const std::string& path, uint32_t dosTime);

// Creates the first free "NNNNNNNN.<extension>" (8 digits from 00000001) in `directory` as an empty
// file and returns its path in `name`. False when it could not be created.
bool CreateNumberedFile(const std::string& directory, const std::string& extension, std::string& name);

// The n-th token (from 1) of a list: blanks and commas separate tokens, double quotes group
// characters (blanks and commas included) and are dropped. An empty or missing token gives `def`.
std::string NthToken(const std::string& text, int n, const std::string& def);

// The text before and after the first "|"; without "|", left is empty and right is the whole text.
std::pair<std::string, std::string> SplitAtBar(const std::string& text);

// Decimal with "," every three digits from the right: 1234567 gives "1,234,567".
std::string GroupDigits(int64_t value);

// Every blank removed, then read as a decimal integer; 0 when that fails (also out of range).
int StrToIntLoose(const std::string& text);

// Contains "*" or "?".
bool HasWildcards(const std::string& text);

// The Ctrl or Alt key is held at this moment.
bool CtrlDown();
bool AltDown();

// Colours of the display: 2^(bits per pixel x planes) when that product is below 9, else 16777216.
int64_t ScreenColours();

// Waits `milliseconds` without handling messages.
void Delay(uint32_t milliseconds);

// The exclamation sound.
void Beep();

// The platform's Windows directory; when it has no Windows path, the folder of the program file.
std::string WindowsDir();

inline int Min(int a, int b) {
    return a < b ? a : b;
}
inline int Max(int a, int b) {
    return a > b ? a : b;
}
