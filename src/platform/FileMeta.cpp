// Symbolic links, replacing renames and permission bits over POSIX.
#include "FileMeta.h"

#include "FileInternal.h"
#include "HostPath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace Plat {

// Resolves the Windows path, then uses lstat so that the link itself is examined rather than its
// target; a resolve error or a missing entry both give false.
bool IsSymbolicLink(const std::string& path) {
    TResolved r = Resolve(path);
    if (r.error) return false;
    struct stat st {};
    return ::lstat(r.host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

WinError ReplaceFile(const std::string& from, const std::string& to) {
    TResolved a = Resolve(from), b = Resolve(to);
    if (a.error) return a.error;
    if (b.error) return b.error;
    // Both paths are resolved before anything changes; std::rename replaces an existing `to` in
    // one step, and its errno is mapped to a Windows error.
    if (std::rename(a.host.c_str(), b.host.c_str()) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

WinError CopyFileMode(const std::string& from, const std::string& to) {
    TResolved a = Resolve(from), b = Resolve(to);
    if (a.error) return a.error;
    if (b.error) return b.error;
    struct stat st {};
    // stat follows links, so a linked source lends its target's mode; the 07777 mask keeps the
    // permission, setuid, setgid and sticky bits and drops the file-type bits.
    if (::stat(a.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    if (::chmod(b.host.c_str(), st.st_mode & 07777) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

WinError CopyFileMarks(const std::string& from, const std::string& to) {
    TResolved a = Resolve(from), b = Resolve(to);
    if (a.error) return a.error;
    if (b.error) return b.error;
    struct stat st {};
    if (::stat(a.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    uint32_t bits = 0;
    // The stored bits are copied only when the source has them, masked to hidden, system and
    // archive; otherwise `to` keeps its own.
    if (Internal::ReadStoredBits(a.host.c_str(), bits))
        if (WinError e = Internal::WriteStoredBits(b.host.c_str(), bits & Internal::kStoredBits)) return e;
    if (::chmod(b.host.c_str(), st.st_mode & 07777) != 0) return WinErrorFromErrno(errno);
    // The access time comes first, then the last-write time, the order utimensat expects.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, b.host.c_str(), times, 0) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

WinError MarkExecutable(const std::string& path) {
    TResolved r = Resolve(path);
    if (r.error) return r.error;
    struct stat st {};
    if (::stat(r.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    const mode_t mode = st.st_mode & 07777;
    // Each read bit also grants execute: 0644 gives (0644 & 0444) >> 2 = 0111, so the mode becomes
    // 0755.
    if (::chmod(r.host.c_str(), mode | ((mode & 0444) >> 2)) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

} // namespace Plat
