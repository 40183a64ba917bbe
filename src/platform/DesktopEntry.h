// freedesktop.org desktop entries (.desktop files): read, and turned into the program start the
// desktop would make of them.
//
// Reads the freedesktop desktop entry format: the group "[Desktop Entry]", "Key=Value" lines, comments
// "#"; the escapes of string values (\s \n \t \r \\); the Exec key's quoting (arguments separated by
// spaces, double-quoted arguments with \" \` \$ \\ inside) and field codes:
//   %f %u  the one file (as a path),  %F %U  the files,  %i  "--icon" and the Icon key,
//   %c  the Name key,  %k  the entry's own file,  %%  a "%"; the deprecated codes are dropped.
// TryExec must name an existing program; Path is the working directory; Terminal=true runs the
// command in the system's terminal emulator (x-terminal-emulator, else xterm) with "-e".
// Type=Link entries give their URL. Localised keys (Name[de]) are not read.
#pragma once

#include "WinError.h"

#include <map>
#include <string>
#include <vector>

namespace Plat {

struct TDesktopEntry {
    std::map<std::string, std::string> keys; // of the group "[Desktop Entry]", values unescaped
    std::string hostPath;                    // the file it was read from
    std::string Value(const std::string& key) const;
};

// Parses the text of a desktop entry; false when it has no "[Desktop Entry]" group.
bool ParseDesktopEntry(const std::string& text, TDesktopEntry& entry);
WinError LoadDesktopEntry(const std::string& hostPath, TDesktopEntry& entry);

// The arguments of an Exec value, quoting applied, field codes left in place; false when the
// quoting is broken.
bool SplitExec(const std::string& exec, std::vector<std::string>& args);

struct TDesktopCommand {
    std::string program;           // host path of the program
    std::vector<std::string> args; // its arguments
    std::string hostDir;           // working directory (the Path key), or empty
    std::string url;               // Type=Link: the URL to open (program empty)
};

// The command that starts an application entry with `files` (host paths). 1155 when it is no
// application or link entry or has no Exec, 2 when its program (or TryExec, or a terminal it
// needs) is not found, 13 when its Exec is malformed.
WinError DesktopEntryCommand(const TDesktopEntry& entry, const std::vector<std::string>& files,
                             TDesktopCommand& command);

// Writing: an Exec argument quoted so that SplitExec gives it back (double quotes, with \" \` \$
// \\ inside, "%" doubled), and a desktop entry's text from its keys in order ("[Desktop Entry]",
// then "Key=Value" lines with the string escapes applied).
std::string ExecQuote(const std::string& arg);
std::string DesktopEntryText(const std::vector<std::pair<std::string, std::string>>& keys);
// Writes a desktop entry (a temporary file renamed into place), readable by everyone.
WinError SaveDesktopEntry(const std::string& hostPath,
                          const std::vector<std::pair<std::string, std::string>>& keys);

// The file of a desktop id ("org.example.App.desktop") in the applications folders of
// XDG_DATA_HOME and XDG_DATA_DIRS, where "-" in the id may stand for a subfolder; empty when none.
std::string FindDesktopFile(const std::string& desktopId);

} // namespace Plat
