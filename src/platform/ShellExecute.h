// What starting a command line, a document, a shortcut or a desktop entry comes down to: the
// program file, its separate arguments and its current directory.
//
// Emulates: FindExecutableA and the parts of CreateProcessA and ShellExecuteA that the launcher
// relies on.
//   - A command line is a program followed by arguments, split by the Windows rules (CommandLine.h).
//     A line that as a whole names an existing file is that file alone, whatever it holds (spaces,
//     ";", quotes). An unquoted program with spaces is found as CreateProcess finds it: the shortest
//     run of words that names an existing file. A bare name (no folder) is looked for in the
//     current folder, then in the folders of PATH.
//   - Arguments that are Windows paths on a drive ("C:\DATA\A.TXT") reach the program as their host
//     paths, so a Linux program can open them; every other argument is passed as written.
//   - The program for a document (FindExecutable): the association in the emulated
//     HKEY_CLASSES_ROOT first (".EXT" -> file type, or the extension itself -> "shell\open\command",
//     where "%1" and "%L" stand for the document, "%*" for the further arguments, and the document is
//     added at the end when the command names it nowhere); then, for a native program or a script
//     with its execute bit, the file itself; otherwise the desktop's default application for the
//     file's type (xdg-mime, the desktop entry started as the desktop would, DesktopEntry.h); last,
//     xdg-open. None of them: 1155 (no association).
//   - A shortcut (.LNK) runs its target with its arguments in its working directory (or the
//     target's folder); a desktop entry (.DESKTOP) runs as the desktop would run it.
//   - The start folder is the folder of the program or document named, or the shortcut's; while it
//     is not empty and does not exist, its last character is dropped.
//   - A line with "::" is a shell namespace path: the program before it, the parameters from it.
// Every path the start would touch (program, document, shortcut target, working folder, path
// arguments) is put to the caller's rules first; one refusal refuses the whole start.
#pragma once

#include "Process.h"
#include "WinError.h"

#include <functional>
#include <string>
#include <vector>

namespace Plat {

// The association of an extension (".TXT", upper or lower case) in HKEY_CLASSES_ROOT: its file
// type (the extension key's default value, or the extension itself upper-cased when that is
// empty) and the default value of "<type>\shell\open\command". False when there is no command.
bool ClassesRootAssociation(const std::string& extension, std::string& fileType, std::string& command);

struct TLaunchRules {
    // False for a Windows path that may not be used (a barred drive).
    std::function<bool(const std::string& winPath)> PathAllowed;
    // True for a file name of a hidden file type.
    std::function<bool(const std::string& name)> TypeHidden;
};

enum class TLaunchKind {
    start,         // start the process of `start`
    refused,       // one of the rules refused it: nothing is said
    failed,        // `error` tells why
    namespacePath, // a shell namespace path: `program` and `params`
    folder,        // the line names a folder (`folder`)
};

struct TLaunchPlan {
    TLaunchKind kind = TLaunchKind::failed;
    WinError error = kErrSuccess;
    TProcessStart start; // program, arguments, host folder
    std::string winDir;  // the start folder as a Windows path ("" for none)
    std::string program; // namespace path: the text before "::"
    std::string params;  // namespace path: from "::" to the end
    std::string folder;  // a folder named by the line
};

TLaunchPlan PlanLaunch(const std::string& commandLine, const TLaunchRules& rules);

// Starts a file as the launcher would, without rules: for the programs outside the file manager
// (the rejoiner runs the file its set names). 0 when it started.
WinError OpenFile(const std::string& winPath);

// The nearest existing folder of a start folder: its last character dropped while it is not empty
// and names no existing folder.
std::string NearestExistingFolder(std::string winDir);

// The extension of a file name or path, upper-cased with its point (".TXT"); "" when none.
std::string UpperExtension(const std::string& path);

} // namespace Plat
