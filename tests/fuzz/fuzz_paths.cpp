// ForceDirs and the path routines on any text a user could type into Make Directory: nothing may
// crash or call itself for ever, a path Windows would refuse makes nothing at all, and a path that
// was made exists afterwards.
#include "Drives.h"
#include "FileOps.h"
#include "HostPath.h"
#include "WinPath.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string gDir;
void RemoveScratch() {
    std::filesystem::remove_all(gDir);
}
bool Empty(const std::string& host) {
    return std::filesystem::is_empty(host);
}
void Clear(const std::string& host) {
    for (const auto& e : std::filesystem::directory_iterator(host))
        std::filesystem::remove_all(e.path());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/fuzzpaths.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    gDir = dir;
    std::filesystem::create_directories(gDir + "/c");
    std::filesystem::create_directories(gDir + "/a");
    setenv("THISTLEBROOK_DRIVES", ("C:=" + gDir + "/c;A:=" + gDir + "/a,2").c_str(), 1);
    setenv("THISTLEBROOK_HOME", (gDir + "/home").c_str(), 1);
    Plat::ReloadDriveTable();
    // The host's own working directory stays where libFuzzer finds its corpus; outside every drive,
    // the current directory of the Windows paths is "C:\".
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 300) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // As the file window takes it: a text without ":\" is a name in the window's folder.
    const std::string path = text.find(":\\") == std::string::npos ? JoinPath("C:\\W", text) : text;

    if (ParentPath(path).size() > path.size()) std::abort();
    (void)Plat::WinParent(path);
    (void)Plat::FullWinPath(path);
    (void)Plat::HostDriveOf(path);
    (void)DirExists(path);

    const Plat::WinError refused = Plat::NewPathError(path);
    Plat::WinError error = 0;
    ForceDirs(path, error);
    if (refused) {
        if (error != refused) std::abort();
        if (!Empty(gDir + "/c") || !Empty(gDir + "/a")) std::abort(); // a refused path made something
    } else if (error == 0 && path.size() > 2 && !HasWildcards(path) &&
               !DirExists(Plat::NormalizeSeparators(path))) {
        std::abort(); // reported made, but not there
    }
    Clear(gDir + "/c");
    Clear(gDir + "/a");
    return 0;
}
