// Running the built programs from tests as a script would: one shell command line.
#pragma once

#include <cstdlib>
#include <string>

// Runs a shell command; its exit code (-1 when it did not end normally).
inline int Shell(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return (status & 0x7F) == 0 ? (status >> 8) & 0xFF : -1;
}

// A word for the shell: `s` in single quotes (`s` must hold none).
inline std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}
