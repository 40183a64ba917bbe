// The per-user home folder and the program's own folder.
#include "Home.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Plat {

namespace fs = std::filesystem;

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
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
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
    return ec ? std::string() : exe.string();
}

std::string ProgramHostDir() {
    std::string exe = ProgramHostPath();
    return exe.empty() ? fs::current_path().string() : fs::path(exe).parent_path().string();
}

} // namespace Plat
