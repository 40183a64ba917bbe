// The one folder that holds every per-user file the programs keep.
//
// Emulates: the per-user places of Windows (the registry hives, the Windows folder, the user's
// settings). All of them live under one host folder: $THISTLEBROOK_HOME when set (tests and
// scripts set it), else $XDG_CONFIG_HOME/thistlebrook (~/.config/thistlebrook). Nothing outside it
// is written for the user's state.
#pragma once

#include <string>

namespace Plat {

// The home folder (host path, no trailing "/"), created on first use.
std::string HomeDir();

// A folder inside the home folder, created on demand ("Windows", "registry", "run", ...).
std::string HomeSubdir(const std::string& name);

// The folder of the running program (host path), from /proc/self/exe.
std::string ProgramHostDir();

// The full host path of the running program.
std::string ProgramHostPath();

// The host path of a program delivered beside the running one (Jointack.exe, Unfurlo.Exe), its
// name matched without case; "" when it is not there.
std::string SiblingProgram(const std::string& name);

} // namespace Plat
