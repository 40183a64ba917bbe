// The per-user home folder and the program's own folder.
#include "Home.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Plat {

namespace fs = std::filesystem;

// Takes the first set, non-empty one of THISTLEBROOK_HOME, XDG_CONFIG_HOME plus "/thistlebrook",
// or HOME (else "/tmp") plus "/.config/thistlebrook"; an empty variable counts as unset.
std::string HomeDir() {
    std::string dir;
    if (const char* h = std::getenv("THISTLEBROOK_HOME"); h && *h) {
        dir = h;
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        dir = std::string(x) + "/thistlebrook";
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home && *home ? home : "/tmp") + "/.config/thistlebrook";
    }
    // Trailing slashes go but a lone "/" stays: "/srv/th//" becomes "/srv/th".
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    // A failure to create the folder is ignored, and the path is returned all the same.
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string HomeSubdir(const std::string& name) {
    std::string dir = HomeDir() + "/" + name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

std::string ProgramHostPath() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Empty when the link cannot be read, which ProgramHostDir turns into the working directory.
    return ec ? std::string() : exe.string();
}

std::string ProgramHostDir() {
    std::string exe = ProgramHostPath();
    return exe.empty() ? fs::current_path().string() : fs::path(exe).parent_path().string();
}

std::string SiblingProgram(const std::string& name) {
    // Equal length first, then byte by byte through tolower on unsigned char, so "JOINTACK.EXE"
    // matches "Jointack.exe".
    const auto sameName = [&](const std::string& entry) {
        return entry.size() == name.size() &&
               std::equal(entry.begin(), entry.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    // An unreadable folder ends the loop at once and gives ""; among names differing only in case,
    // the first one the iterator lists wins.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(ProgramHostDir(), ec))
        if (entry.is_regular_file(ec) && sameName(entry.path().filename().string()))
            return entry.path().string();
    return {};
}

} // namespace Plat
