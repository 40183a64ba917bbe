// The freedesktop.org Trash: files/ and info/ with one .trashinfo per trashed item.
#include "Trash.h"

#include "HostPath.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Plat {

namespace {

bool MakeDirs(const std::string& path, mode_t mode) {
    // For "/a/b/c" this tries mkdir on "/a", "/a/b" and "/a/b/c" in turn. EEXIST is tolerated, so
    // ancestors that already exist are fine.
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || (path[i] == '/' && i > 0)) {
            cur = path.substr(0, i);
            if (mkdir(cur.c_str(), mode) != 0 && errno != EEXIST) return false;
        }
    }
    struct stat st {};
    // The final stat decides the result. If a plain file already holds the name, the result is
    // false even though every mkdir reported EEXIST.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Percent-encoding of a path for the Path= line: unreserved characters and "/" stay.
std::string EncodePath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Every other byte becomes %XX in upper-case hex. This covers spaces and each byte of a
    // multi-byte UTF-8 character, so "a b" becomes "a%20b".
    for (unsigned char c : path) {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Parent(const std::string& host) {
    size_t slash = host.find_last_of('/');
    // "/a" gives "/", "/a/b" gives "/a", and a name with no slash at all gives "/".
    return slash == 0 || slash == std::string::npos ? "/" : host.substr(0, slash);
}

// The top folder of the mount that holds `host`: the last ancestor on the same device.
std::string MountTop(const std::string& host, dev_t dev) {
    // Given /mnt/usb/x/y on a mount at /mnt/usb: cur starts at /mnt/usb/x. /mnt/usb has the same
    // device, so cur moves up to it. /mnt is on another device, so the loop stops and returns
    // "/mnt/usb". A failed stat also stops the climb.
    std::string cur = Parent(host);
    while (cur != "/") {
        std::string up = Parent(cur);
        struct stat st {};
        if (stat(up.c_str(), &st) != 0 || st.st_dev != dev) break;
        cur = up;
    }
    return cur;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried. A partial write just advances done, and the loop
        // carries on from there.
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write counts as failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string HomeTrashDir() {
    const char* data = std::getenv("XDG_DATA_HOME");
    std::string base;
    // XDG_DATA_HOME is used only when it is absolute. Otherwise HOME is used, and "/tmp" when HOME
    // is empty too.
    if (data && *data == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.local/share";
    }
    std::string dir = base + "/Trash";
    // Failures here are ignored and the path is returned anyway. MoveToTrash finds out through its
    // own stat of the folder.
    MakeDirs(dir + "/files", 0700);
    MakeDirs(dir + "/info", 0700);
    return dir;
}

WinError MoveToTrash(const std::string& winPath, std::string* trashedHostPath) {
    TResolved r = Resolve(winPath);
    if (r.error) return r.error;
    if (!r.exists) return r.parentExists ? kErrFileNotFound : kErrPathNotFound;
    struct stat item {};
    // lstat is used, so a symbolic link is itself moved to the trash rather than its target, and
    // the device compared below is the link's.
    if (lstat(r.host.c_str(), &item) != 0) return WinErrorFromErrno(errno);
    // The root folder itself is refused.
    if (r.host == "/" || Parent(r.host) == r.host) return kErrAccessDenied;

    std::string trash = HomeTrashDir();
    std::string infoPath = r.host;
    struct stat home {};
    // A trash folder that cannot be stat'ed also sends the item to its own mount's trash, not just
    // a device mismatch.
    if (stat(trash.c_str(), &home) != 0 || home.st_dev != item.st_dev) {
        // Another file system: its own trash in its top folder, paths relative to that folder.
        std::string top = MountTop(r.host, item.st_dev);
        std::string shared = (top == "/" ? "" : top) + "/.Trash";
        struct stat st {};
        // The shared "$top/.Trash" is used only when it is a real directory, not a link, with the
        // sticky bit set. The item then goes to a per-user folder inside it. Otherwise
        // ".Trash-$uid" is used.
        if (lstat(shared.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX))
            trash = shared + "/" + std::to_string(getuid());
        else
            trash = (top == "/" ? "" : top) + "/.Trash-" + std::to_string(getuid());
        if (!MakeDirs(trash + "/files", 0700) || !MakeDirs(trash + "/info", 0700)) return kErrAccessDenied;
        // With top "/mnt/usb" and host "/mnt/usb/x/y", Path becomes "x/y". With top "/", the
        // leading slash is dropped, so "/x/y" becomes "x/y".
        infoPath = top == "/" ? r.host.substr(1) : r.host.substr(top.size() + 1);
    }

    std::string base = r.host.substr(r.host.find_last_of('/') + 1);
    char when[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tm);
    std::string text = "[Trash Info]\nPath=" + EncodePath(infoPath) + "\nDeletionDate=" + when + "\n";

    // Attempt 1 uses the plain name and later attempts append ".2", ".3" and so on. Creating the
    // info file with O_EXCL reserves the name, so a concurrent trasher moves on to the next
    // number.
    for (int n = 1; n < 100000; ++n) {
        std::string name = n == 1 ? base : base + "." + std::to_string(n);
        std::string info = trash + "/info/" + name + ".trashinfo";
        std::string target = trash + "/files/" + name;
        int fd = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return WinErrorFromErrno(errno);
        }
        struct stat taken {};
        // The info file was just created fresh, so an existing files/NAME has no info of its own.
        // The reservation is released and the next number is tried.
        if (lstat(target.c_str(), &taken) == 0) { // a stray item without its info file
            close(fd);
            unlink(info.c_str());
            continue;
        }
        bool written = WriteAll(fd, text);
        // A failing close also counts as a failed write, because buffered data may not have
        // reached the disk.
        if (close(fd) != 0) written = false;
        if (!written) {
            unlink(info.c_str());
            return kErrWriteFault;
        }
        // rename only moves within one file system, so the item is never copied. On any failure
        // the info file is removed, the item stays where it was, and EXDEV is reported as 17.
        if (rename(r.host.c_str(), target.c_str()) != 0) {
            int err = errno;
            unlink(info.c_str());
            return err == EXDEV ? kErrNotSameDevice : WinErrorFromErrno(err);
        }
        if (trashedHostPath) *trashedHostPath = target;
        return kErrSuccess;
    }
    return kErrFileExists;
}

} // namespace Plat
