// Profile (INI) files, and the folders they live in.
//
// Emulates: GetPrivateProfileStringA, WritePrivateProfileStringA (including its forms that delete a
// key or a whole section), GetPrivateProfileSectionA, GetPrivateProfileSectionNamesA, the system
// profile (GetProfileStringA: "win.ini" in the Windows folder), GetWindowsDirectoryA.
// - A file named without a folder ("iltwain.ini") lies in the Windows folder, as on Windows; any other
//   name is a Windows path (HostPath.h).
// - The format: "[Section]" lines, then "key=value" lines; blanks around names and values are
//   ignored, a value in double quotes loses them, lines starting with ";" are comments. Sections and
//   keys are found without case; the first of duplicates wins.
// - A change rewrites the file atomically (a temporary file beside it, flushed, then renamed over it)
//   under a lock on its folder, so two programs changing one file never lose a change and a crash
//   leaves the old file or the new one, never half of one. Comments, the order of lines and the
//   file's line ends (CR LF or LF) are kept; a missing file or section is created.
// - Differs: names and values holding a line break, or names holding "=" (keys) or "]" (sections),
//   and keys starting with ";" or "[", are refused with 87 instead of writing a file that reads
//   back differently.
//
// The Windows folder is the folder "Windows" in the home folder (Home.h), created on demand with its
// "Help" subfolder.
#pragma once

#include "WinError.h"

#include <string>
#include <utility>
#include <vector>

namespace Plat {

// The Windows folder as a Windows path (no trailing "\"); empty when it lies outside every drive.
std::string GetWindowsDirectory();
// The folder of the running program as a Windows path; empty when it lies outside every drive.
std::string GetProgramDirectory();

// The value, or `defaultValue` when the file, the section or the key is missing.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file);
WinError WritePrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& value, const std::string& file);
// Deleting what does not exist succeeds.
WinError DeletePrivateProfileKey(const std::string& section, const std::string& key, const std::string& file);
WinError DeletePrivateProfileSection(const std::string& section, const std::string& file);

using TProfileEntries = std::vector<std::pair<std::string, std::string>>;
// The keys and values of a section in file order (empty when missing).
TProfileEntries GetPrivateProfileSection(const std::string& section, const std::string& file);
std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file);

// The system profile: "win.ini" in the Windows folder.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue);

} // namespace Plat
