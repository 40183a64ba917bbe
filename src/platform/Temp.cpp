// Temporary folder and numbered temporary file names.
#include "Temp.h"

#include "FileInternal.h"
#include "HostPath.h"
#include "Profile.h"
#include "WinPath.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Plat {

namespace {

bool IsHostDir(const std::string& host) {
    struct stat st {};
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first `count` characters of UTF-8 text (a character is never cut in two).
std::string FirstChars(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; i < text.size() && n < count; ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

std::string TempName(const std::string& prefix, unsigned number) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
    return prefix + hex + ".TMP";
}

} // namespace

std::string GetTempPath() {
    const char* env = std::getenv("TMPDIR");
    std::string host = env && *env ? env : "/tmp";
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    std::string win = IsHostDir(host) ? ToWinPath(host) : std::string();
    if (win.empty()) {
        std::string windows = GetWindowsDirectory();
        if (windows.empty()) return {};
        win = WinJoin(windows, "Temp");
        TResolved r = Resolve(win);
        if (!r.error && !r.exists) mkdir(r.host.c_str(), 0777);
    }
    if (win.back() != '\\') win += '\\';
    return win;
}

WinError GetTempFileName(const std::string& dir, const std::string& prefix, unsigned unique,
                         std::string& name) {
    if (dir.empty()) return kErrPathNotFound;
    TResolved r = Resolve(dir);
    if (r.error) return r.error;
    if (!r.exists) return kErrPathNotFound;
    if (!IsHostDir(r.host)) return kErrDirectory;
    std::string pre = FirstChars(prefix, 3);
    if (HasIllegalNameChars(pre)) return kErrInvalidName;

    if (unique != 0) {
        name = WinJoin(r.win, TempName(pre, unique));
        return kErrSuccess;
    }
    if (Internal::FolderIsReadOnly(r.host)) return kErrAccessDenied;
    // Start from a number that differs between processes and calls, then take the first free one.
    // O_EXCL makes taking a number and creating its file one step, so racing callers never share a
    // name.
    static std::atomic<unsigned> calls{0};
    unsigned start =
        static_cast<unsigned>(getpid()) * 40503u + static_cast<unsigned>(time(nullptr)) + calls++ * 7919u;
    for (unsigned i = 0; i < 0x10000; ++i) {
        unsigned n = (start + i) & 0xFFFF;
        if (n == 0) continue;
        std::string file = TempName(pre, n);
        std::string host = (r.host == "/" ? "" : r.host) + "/" + file;
        int fd = open(host.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            name = WinJoin(r.win, file);
            return kErrSuccess;
        }
        if (errno != EEXIST) return WinErrorFromErrno(errno);
    }
    return kErrFileExists;
}

} // namespace Plat
