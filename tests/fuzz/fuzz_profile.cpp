// Profile files from outside: any bytes as a profile file must read without harm, and a value
// written into it must read back as written, with every other section still readable.
#include "Drives.h"
#include "Profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
std::string gDir, gFile;
void RemoveScratch() {
    std::filesystem::remove_all(gDir);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/fuzzprofile.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    setenv("THISTLEBROOK_DRIVES", (std::string("C:=") + dir).c_str(), 1);
    setenv("THISTLEBROOK_HOME", (std::string(dir) + "/home").c_str(), 1);
    Plat::ReloadDriveTable();
    gDir = dir;
    gFile = gDir + "/f.ini";
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(gFile.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const char* ini = "C:\\f.ini";
    std::vector<std::string> before = Plat::GetPrivateProfileSectionNames(ini);
    for (const std::string& s : before)
        Plat::GetPrivateProfileSection(s, ini);
    // A key and value taken from the input itself.
    std::string key =
        size > 2 ? std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 6)) : "k";
    std::string value =
        size > 8 ? std::string(reinterpret_cast<const char*>(data) + 6, std::min<size_t>(size - 6, 12)) : "v";
    if (Plat::WritePrivateProfileString("Fuzz", key, value, ini) == 0) {
        if (Plat::GetPrivateProfileString("fuzz", key, "\x01missing", ini) != value) std::abort();
        // Every section that was there is still there.
        std::vector<std::string> after = Plat::GetPrivateProfileSectionNames(ini);
        for (const std::string& s : before)
            if (std::find(after.begin(), after.end(), s) == after.end()) std::abort();
    }
    return 0;
}
