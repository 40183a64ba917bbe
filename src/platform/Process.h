// Starting other programs.
//
// Emulates: CreateProcessA as the launcher calls it (a program, its command line, a current
// directory, start-up information with a show mode, no inherited handles), WaitForInputIdle, and
// the search of the system's program folders for a bare program name.
// Differs:
//   - A program gets its arguments as separate arguments (argv), never through a shell, so no
//     character of a file name can run anything else.
//   - The started program is detached at once: it runs in its own session, is nobody's child in this
//     process (nothing to release, no zombie), and outlives the file manager. Standard input is
//     /dev/null; standard output and error are the file manager's; no other descriptor is inherited.
//   - The show mode (1 normal, 2 minimized, 3 maximized) reaches the program as the environment
//     variable THISTLEBROOK_SHOWCMD; Linux has no common way to ask a program's first window to start
//     minimized or maximized, so only programs that read it follow it.
//   - Ready for input: Linux has no input-idle state. A started program counts as ready when it
//     first waits (its state in /proc is sleeping), or when it has ended. The wait is always bounded.
#pragma once

#include "WinError.h"

#include <functional>
#include <string>
#include <vector>

namespace Plat {

enum TShowCommand : int { swShowNormal = 1, swShowMinimized = 2, swShowMaximized = 3 };

struct TProcessStart {
    std::string program;           // host path of the program file
    std::vector<std::string> args; // its arguments (argv[1]..)
    std::string hostDir;           // its current directory; empty: the file manager's
    int showCommand = swShowNormal;
};

// Starts the program and reports whether it really started: 2 when the program file is missing,
// 5 when it may not be run, 193 when it is no program this system can run, 267 when the directory
// is not one, or the error of the start. `pid` is the started program's process id.
inline constexpr WinError kErrBadExeFormat = 193;
WinError StartProcess(const TProcessStart& start, int& pid);

// Waits until the process is ready for input (see above) or `timeoutMs` passed; `pump` is called
// between looks (the user interface keeps drawing). True when it became ready or ended.
bool WaitForInputIdle(int pid, int timeoutMs, const std::function<void()>& pump);

// Runs a helper program of the system (xdg-mime) to its end and returns what it printed (at most
// 64 KB), killing it after `timeoutMs`. 0 when it ran and exited with 0.
WinError RunAndCapture(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
                       std::string& output);

// The host path of a program found by name in the folders of PATH (the name as written); empty
// when none is there. A name with a "/" is not searched.
std::string FindProgramInPath(const std::string& name);

// Whether the host file is a program this system runs itself: it has an execute bit, and it is
// a native executable (ELF) or a script ("#!").
bool IsNativeProgram(const std::string& hostPath);

} // namespace Plat
