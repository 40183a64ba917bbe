// The programs delivered beside the file manager (Unfurlo.Exe, Jointack.exe, the help).
#pragma once

#include <string>

// The host path of the program `name` in the running program's own folder (its name matched
// without case), or "" when it is not there.
std::string SiblingProgram(const std::string& name);
