// The real file system beneath the shell file operation.
#include "FileOpLayer.h"

#include "FileInternal.h"
#include "Trash.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Plat {

namespace {

// Turns a system call's 0 or -1 into 0 or errno. It must be called directly on that call's result,
// before anything else can change errno.
int Err(int rc) {
    return rc == 0 ? 0 : errno;
}

} // namespace

int TFileOpLayer::Lstat(const std::string& path, struct stat& st) {
    return Err(lstat(path.c_str(), &st));
}

// Appends to `entries` without clearing it, and leaves entries read before an error in place.
int TFileOpLayer::ListFolder(const std::string& path, std::vector<TDirEntryName>& entries) {
    DIR* dir = opendir(path.c_str());
    if (!dir) return errno;
    // readdir returns null both at the end and on an error, so errno is cleared first to tell the
    // two apart.
    errno = 0;
    while (dirent* e = readdir(dir)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        entries.push_back({n, e->d_type});
    }
    int err = errno;
    closedir(dir);
    return err;
}

int TFileOpLayer::ReadLink(const std::string& path, std::string& target) {
    // readlink neither null-terminates nor reports truncation. A result that fills the buffer may
    // be cut short, so the size doubles (256, 512, ...) until the result is strictly smaller than
    // the buffer.
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) < buf.size()) {
            buf.resize(static_cast<size_t>(n));
            target = std::move(buf);
            return 0;
        }
        buf.resize(buf.size() * 2);
    }
}

bool TFileOpLayer::ReadDosBits(const std::string& path, uint32_t& bits) {
    return Internal::ReadStoredBits(path.c_str(), bits);
}

int TFileOpLayer::OpenRead(const std::string& path, int& fd) {
    // O_NOFOLLOW makes the open fail when the last component is a symbolic link.
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd < 0 ? errno : 0;
}

int TFileOpLayer::OpenUnnamed(const std::string& folder, mode_t mode, int& fd) {
    fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    return fd < 0 ? errno : 0;
}

int TFileOpLayer::OpenNew(const std::string& path, mode_t mode, int& fd) {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    return fd < 0 ? errno : 0;
}

int TFileOpLayer::OpenWrite(const std::string& path, int& fd) {
    fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    return fd < 0 ? errno : 0;
}

int TFileOpLayer::LinkUnnamed(int fd, const std::string& path) {
    // Names an O_TMPFILE file by linking its /proc/self/fd entry. AT_SYMLINK_FOLLOW makes linkat
    // link the open file instead of the proc link itself.
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    return Err(linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW));
}

int TFileOpLayer::Clone(int in, int out) {
    return Err(ioctl(out, FICLONE, in));
}

int TFileOpLayer::CopyRange(int in, int out, size_t length, size_t& copied) {
    copied = 0;
    for (;;) {
        // One successful call returns at once, even when it is short. Only the errors listed on
        // the next lines switch to the buffered copy.
        ssize_t n = copy_file_range(in, nullptr, out, nullptr, length, 0);
        if (n >= 0) {
            copied = static_cast<size_t>(n);
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
        break;
    }
    // Not offered between these two files: through a buffer, up to `length` bytes.
    static thread_local std::vector<char> buf(1 << 16);
    while (copied < length) {
        ssize_t got = read(in, buf.data(), std::min(length - copied, buf.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        size_t written = 0;
        if (int e = TFileOpLayer::Write(out, buf.data(), static_cast<size_t>(got), written)) return e;
        copied += written;
    }
    return 0;
}

// Loops over short writes and retries EINTR until all `size` bytes are written.
int TFileOpLayer::Write(int fd, const void* data, size_t size, size_t& written) {
    written = 0;
    const char* p = static_cast<const char*>(data);
    while (written < size) {
        ssize_t n = write(fd, p + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        written += static_cast<size_t>(n);
    }
    return 0;
}

int TFileOpLayer::Truncate(int fd, off_t length) {
    return Err(ftruncate(fd, length));
}

int TFileOpLayer::Sync(int fd) {
    // EINVAL from fsync, which means the descriptor does not support syncing, is not reported.
    return fsync(fd) != 0 && errno != EINVAL ? errno : 0;
}

int TFileOpLayer::SyncFileSystem(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = Err(syncfs(fd));
    close(fd);
    return err;
}

int TFileOpLayer::Close(int fd) {
    // EINTR from close is not reported; the descriptor is not closed again.
    return close(fd) != 0 && errno != EINTR ? errno : 0;
}

int TFileOpLayer::SetMarks(int fd, const uint32_t* bits, mode_t mode, const struct timespec times[2]) {
    // Sets the DOS bits first, then the permission bits masked to 07777, then the times. Any
    // failure writing the bits is reported as ENOTSUP.
    if (bits && Internal::WriteStoredBitsFd(fd, *bits) != 0) return ENOTSUP;
    if (fchmod(fd, mode & 07777) != 0) return errno;
    return Err(futimens(fd, times));
}

int TFileOpLayer::Rename(const std::string& from, const std::string& to, bool replace) {
    if (replace) return Err(rename(from.c_str(), to.c_str()));
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL or ENOSYS means renameat2 or its no-replace flag is not offered. The code then checks
    // with lstat and uses a plain rename.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the no-replace rename: look first.
    struct stat st {};
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    return Err(rename(from.c_str(), to.c_str()));
}

int TFileOpLayer::Unlink(const std::string& path) {
    return Err(unlink(path.c_str()));
}

int TFileOpLayer::MakeFolder(const std::string& path, mode_t mode) {
    return Err(mkdir(path.c_str(), mode));
}

int TFileOpLayer::RemoveFolder(const std::string& path) {
    return Err(rmdir(path.c_str()));
}

int TFileOpLayer::MakeLink(const std::string& target, const std::string& path) {
    return Err(symlink(target.c_str(), path.c_str()));
}

int TFileOpLayer::SetFolderMarks(const std::string& path, const uint32_t* bits, mode_t mode,
                                 const struct timespec times[2]) {
    if (bits && Internal::WriteStoredBits(path.c_str(), *bits) != 0) return ENOTSUP;
    if (chmod(path.c_str(), mode & 07777) != 0) return errno;
    // AT_SYMLINK_NOFOLLOW sets the times on a link itself rather than on what it points to.
    return Err(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

int TFileOpLayer::Chmod(const std::string& path, mode_t mode) {
    return Err(chmod(path.c_str(), mode & 07777));
}

uint32_t TFileOpLayer::MoveToTrash(const std::string& winPath) {
    return Plat::MoveToTrash(winPath);
}

// A single instance is created on the first call and shared by every caller.
TFileOpLayer& RealFileOpLayer() {
    static TFileOpLayer real;
    return real;
}

} // namespace Plat
