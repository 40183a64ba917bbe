// Files over POSIX: sharing modes, capacity limits, fault injection, and the folder operations.
#include "Files.h"

#include "Drives.h"
#include "FileInternal.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Plat {

using namespace Internal;

// ---------------------------------------------------------------------------------------------
// Sharing modes
//
// Every open handle marks itself with one shared open-file-description lock (F_OFD_SETLK,
// F_RDLCK) on one byte far past any real end of file: the byte of its mode, kLockBase + (access - 1)
// * 4 + share, one of twelve. Such locks belong to the open file description, so two handles of
// one process conflict just as two processes do, and they vanish with the handle, also when a
// process dies.
// An open first takes its mark and only then looks (F_OFD_GETLK) over the twelve bytes for the
// marks of others. Two modes conflict when one wants to read where the other denies reading, or to
// write where the other denies writing. A look over the whole range reports one mark held by
// another handle; when that mode does not conflict, the bytes before and after it are looked at in
// turn, so the usual case (nobody else has the file open) costs one look. Because each side marks
// before it looks, of two opens racing for conflicting modes at least one sees the other; both may
// fail (as Windows may report a sharing violation for a race), but never both succeed. Deleting or
// renaming a file looks for any mark: Windows refuses both while the file is open (the system
// never asks for delete sharing).
// The bytes at kLockBase.. are reserved: no caller may lock them for its own purposes.

namespace {

constexpr off_t kLockBase = 0x7FFFFFFFFFFF0000LL;
constexpr int kLockModes = 12;

int ModeIndex(uint32_t access, uint32_t share) {
    return static_cast<int>((access - 1) * 4 + share);
}

// Whether handles in modes `a` and `b` (ModeIndex) may be open together.
bool ModesConflict(int a, int b) {
    uint32_t accA = static_cast<uint32_t>(a / 4 + 1), shareA = static_cast<uint32_t>(a % 4);
    uint32_t accB = static_cast<uint32_t>(b / 4 + 1), shareB = static_cast<uint32_t>(b % 4);
    auto refuses = [](uint32_t acc, uint32_t share) {
        return ((acc & faccRead) && !(share & fshRead)) || ((acc & faccWrite) && !(share & fshWrite));
    };
    return refuses(accA, shareB) || refuses(accB, shareA);
}

// A mark another open file description holds in [from, to) (mode indexes): its first byte, or -1.
int OthersMark(int fd, int from, int to) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + from;
    fl.l_len = to - from;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return -1;
    return static_cast<int>(std::max<off_t>(fl.l_start - kLockBase, from));
}

// Another handle holds a mark in [from, to) that conflicts with mode `mine`.
bool ConflictIn(int fd, int mine, int from, int to) {
    while (from < to) {
        int held = OthersMark(fd, from, to);
        if (held < 0) return false;
        if (ModesConflict(mine, held)) return true;
        // Not this one: look at the bytes before it, then go on after it.
        if (ConflictIn(fd, mine, from, held)) return true;
        from = held + 1;
    }
    return false;
}

// Takes the mark of a new handle; false on a conflict with an open handle.
bool ClaimSharing(int fd, uint32_t access, uint32_t share) {
    const int mine = ModeIndex(access, share);
    struct flock fl {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kLockBase + mine;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) return true; // no locks on this file system: not enforced
    return !ConflictIn(fd, mine, 0, kLockModes);
}

// A regular file that some handle (of any of our processes) has open.
bool FileInUse(const std::string& host) {
    int fd = open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool busy = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && OthersMark(fd, 0, kLockModes) >= 0;
    close(fd);
    return busy;
}

// ---------------------------------------------------------------------------------------------
// Fault injection: a byte budget for TFile::Write, process-wide.

std::mutex gFaultMutex;
bool gFaultArmed = false;
uint64_t gFaultBudget = 0;
WinError gFaultError = kErrDiskFull;

// How many of `size` bytes the fault seam lets through, and the error for the rest.
size_t FaultAllowance(size_t size, WinError& error) {
    std::lock_guard lock(gFaultMutex);
    if (!gFaultArmed) return size;
    if (size <= gFaultBudget) {
        gFaultBudget -= size;
        return size;
    }
    size_t allowed = static_cast<size_t>(gFaultBudget);
    gFaultBudget = 0;
    error = gFaultError;
    return allowed;
}

WinError OpenErrorFromErrno(int err, bool creating) {
    if (err == ENOENT) return creating ? kErrPathNotFound : kErrFileNotFound;
    if (err == EEXIST) return kErrFileExists;
    if (err == EISDIR) return kErrAccessDenied;
    return WinErrorFromErrno(err);
}

bool IsDriveRoot(const TResolved& r) {
    return WinComponents(r.win).size() <= 1;
}

} // namespace

void TFileFaults::FailWritesAfter(uint64_t failAfterBytes, WinError error) {
    std::lock_guard lock(gFaultMutex);
    gFaultArmed = true;
    gFaultBudget = failAfterBytes;
    gFaultError = error;
}

void TFileFaults::Clear() {
    std::lock_guard lock(gFaultMutex);
    gFaultArmed = false;
}

// ---------------------------------------------------------------------------------------------
// TFile

TFile::~TFile() {
    Close();
}

TFile::TFile(TFile&& other) noexcept
    : fd_(other.fd_), host_(std::move(other.host_)), drive_(other.drive_), access_(other.access_) {
    other.fd_ = -1;
}

TFile& TFile::operator=(TFile&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        host_ = std::move(other.host_);
        drive_ = other.drive_;
        access_ = other.access_;
        other.fd_ = -1;
    }
    return *this;
}

WinError TFile::Open(const std::string& path, uint32_t access, uint32_t share, TFileCreate create) {
    Close();
    if (access == 0 || access > faccReadWrite || share > fshReadWrite || create > fcTruncateExisting)
        return kErrInvalidParameter;
    TResolved r = Resolve(path);
    if (r.error) return r.error;
    if (!r.parentExists) return kErrPathNotFound;
    if (IsDriveRoot(r)) return kErrAccessDenied;

    struct stat st {};
    bool exists = r.exists && stat(r.host.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return kErrAccessDenied;
    if (exists && !S_ISREG(st.st_mode))
        return kErrAccessDenied; // devices, pipes and sockets are no files here
    if (exists && create == fcCreateNew) return kErrFileExists;
    if (!exists && (create == fcOpenExisting || create == fcTruncateExisting)) return kErrFileNotFound;
    bool truncating = exists && (create == fcCreateAlways || create == fcTruncateExisting);
    bool writing = (access & faccWrite) != 0;
    if (exists && (writing || truncating) && IsReadOnlyMode(st.st_mode)) return kErrAccessDenied;
    if (!exists && FolderIsReadOnly(HostParent(r.host))) return kErrAccessDenied;

    // Truncation waits until the sharing check has passed: a refused open must not touch the file.
    int flags = O_CLOEXEC | (writing ? O_RDWR : O_RDONLY);
    if (create == fcCreateNew)
        flags |= O_CREAT | O_EXCL;
    else if (create == fcCreateAlways || create == fcOpenAlways)
        flags |= O_CREAT;
    int fd = open(r.host.c_str(), flags, 0666);
    if (fd < 0 && writing && errno == EACCES) fd = open(r.host.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0666);
    if (fd < 0) return OpenErrorFromErrno(errno, flags & O_CREAT);
    if (!exists && (flags & O_CREAT)) NoteNewEntry(r.host);

    if (!ClaimSharing(fd, access, share)) {
        close(fd);
        return kErrSharingViolation;
    }
    if (truncating && ftruncate(fd, 0) != 0) {
        WinError e = WinErrorFromErrno(errno);
        close(fd);
        return e;
    }
    // Writing marks a file for the next backup (the archive bit), as Windows does.
    uint32_t bits = 0;
    // (A file made just now has no stored bits, and so has the archive bit already.)
    if (writing && exists && ReadStoredBitsFd(fd, bits) && !(bits & faArchive))
        WriteStoredBitsFd(fd, bits | faArchive);

    fd_ = fd;
    host_ = r.host;
    drive_ = DriveLetterOf(r.win);
    access_ = access;
    return kErrSuccess;
}

WinError TFile::Read(void* buffer, size_t size, size_t& got) {
    got = 0;
    if (fd_ < 0) return kErrInvalidHandle;
    if (!(access_ & faccRead)) return kErrAccessDenied;
    auto* p = static_cast<char*>(buffer);
    while (got < size) {
        ssize_t n = read(fd_, p + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return WinErrorFromErrno(errno);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return kErrSuccess;
}

// The free room of a drive with a set capacity; false for a drive without one.
static bool DriveRoom(char drive, uint64_t& free) {
    const TDrive* d = CurrentDrives().Find(drive);
    if (!d || !d->capacity) return false;
    uint64_t used = DriveUsedBytes(*d);
    free = used >= d->capacity ? 0 : d->capacity - used;
    return true;
}

// How many of `size` bytes written at the current position fit in the drive's set capacity.
static size_t CapacityAllowance(int fd, char drive, size_t size) {
    const TDrive* d = size ? CurrentDrives().Find(drive) : nullptr;
    if (!d || !d->capacity) return size; // no set capacity: the host's disk alone decides
    struct stat st {};
    off_t pos = lseek(fd, 0, SEEK_CUR);
    if (size == 0 || fstat(fd, &st) != 0 || pos < 0) return size;
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    uint64_t end = static_cast<uint64_t>(pos) + size;
    uint64_t free = 0;
    if (end <= fileSize || !DriveRoom(drive, free) || end - fileSize <= free) return size;
    uint64_t limit = fileSize + free; // the file may end here at most
    return limit <= static_cast<uint64_t>(pos) ? 0 : static_cast<size_t>(limit - static_cast<uint64_t>(pos));
}

WinError TFile::Write(const void* buffer, size_t size) {
    if (fd_ < 0) return kErrInvalidHandle;
    if (!(access_ & faccWrite)) return kErrAccessDenied;
    WinError limitError = kErrSuccess;
    size_t allowed = FaultAllowance(size, limitError);
    size_t byCapacity = CapacityAllowance(fd_, drive_, allowed);
    if (byCapacity < allowed) {
        allowed = byCapacity;
        limitError = kErrDiskFull;
    }
    // As on a real disk that fills up, what fits is written and the rest fails.
    const auto* p = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < allowed) {
        ssize_t n = write(fd_, p + done, allowed - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return WinErrorFromErrno(errno);
        }
        done += static_cast<size_t>(n);
    }
    return limitError;
}

WinError TFile::Seek(int64_t offset, TSeekOrigin origin, uint64_t* newPosition) {
    if (fd_ < 0) return kErrInvalidHandle;
    int64_t base = 0;
    if (origin == soFromCurrent) {
        off_t cur = lseek(fd_, 0, SEEK_CUR);
        if (cur < 0) return WinErrorFromErrno(errno);
        base = cur;
    } else if (origin == soFromEnd) {
        struct stat st {};
        if (fstat(fd_, &st) != 0) return WinErrorFromErrno(errno);
        base = st.st_size;
    } else if (origin != soFromBeginning) {
        return kErrInvalidParameter;
    }
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        return kErrNegativeSeek;
    off_t to = lseek(fd_, static_cast<off_t>(base + offset), SEEK_SET);
    if (to < 0) return WinErrorFromErrno(errno);
    if (newPosition) *newPosition = static_cast<uint64_t>(to);
    return kErrSuccess;
}

WinError TFile::Position(uint64_t& position) const {
    if (fd_ < 0) return kErrInvalidHandle;
    off_t cur = lseek(fd_, 0, SEEK_CUR);
    if (cur < 0) return WinErrorFromErrno(errno);
    position = static_cast<uint64_t>(cur);
    return kErrSuccess;
}

WinError TFile::Size(uint64_t& size) const {
    if (fd_ < 0) return kErrInvalidHandle;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return WinErrorFromErrno(errno);
    size = static_cast<uint64_t>(st.st_size);
    return kErrSuccess;
}

WinError TFile::NextData(uint64_t from, uint64_t& dataStart, uint64_t& dataEnd) const {
    uint64_t size = 0;
    if (WinError err = Size(size)) return err;
    dataStart = dataEnd = size;
    if (from >= size) return kErrSuccess;
    off_t start = lseek(fd_, static_cast<off_t>(from), SEEK_DATA);
    if (start < 0) {
        if (errno == ENXIO) return kErrSuccess; // only a hole remains
        dataStart = from;                       // no hole support: all data
        return kErrSuccess;
    }
    off_t end = lseek(fd_, start, SEEK_HOLE);
    dataStart = static_cast<uint64_t>(start);
    dataEnd = end < 0 ? size : std::min<uint64_t>(size, static_cast<uint64_t>(end));
    return kErrSuccess;
}

WinError TFile::Truncate() {
    if (fd_ < 0) return kErrInvalidHandle;
    if (!(access_ & faccWrite)) return kErrAccessDenied;
    off_t cur = lseek(fd_, 0, SEEK_CUR);
    if (cur < 0) return WinErrorFromErrno(errno);
    // Extending the file counts against the drive's capacity like a write.
    struct stat st {};
    uint64_t free = 0;
    if (fstat(fd_, &st) == 0 && cur > st.st_size && DriveRoom(drive_, free) &&
        static_cast<uint64_t>(cur - st.st_size) > free)
        return kErrDiskFull;
    if (ftruncate(fd_, cur) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

WinError TFile::Flush() {
    if (fd_ < 0) return kErrInvalidHandle;
    if (fsync(fd_) != 0 && errno != EINVAL) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

WinError TFile::GetAttributesAndTime(uint32_t& attr, uint32_t& dosTime) const {
    if (fd_ < 0) return kErrInvalidHandle;
    struct stat st {};
    if (fstat(fd_, &st) != 0) return WinErrorFromErrno(errno);
    uint32_t stored = 0;
    bool have = ReadStoredBitsFd(fd_, stored);
    attr = AttrFromStat(st, host_.c_str() + host_.find_last_of('/') + 1, have, stored);
    dosTime = DosTimeFromUnix(st.st_mtim.tv_sec);
    return kErrSuccess;
}

WinError TFile::SetDosTime(uint32_t dosTime) {
    if (fd_ < 0) return kErrInvalidHandle;
    if (!(access_ & faccWrite)) return kErrAccessDenied;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(UnixFromDosTime(dosTime));
    times[1].tv_nsec = 0;
    if (futimens(fd_, times) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

WinError TFile::Close() {
    if (fd_ < 0) return kErrSuccess;
    int fd = fd_;
    fd_ = -1;
    host_.clear();
    if (close(fd) != 0 && errno != EINTR) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// Whole-file and folder operations

WinError DeleteFile(const std::string& path) {
    TResolved r;
    if (WinError e = ResolveExisting(path, r)) return e;
    struct stat st {};
    if (lstat(r.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return kErrAccessDenied;
    if (!S_ISLNK(st.st_mode) && IsReadOnlyMode(st.st_mode)) return kErrAccessDenied;
    if (FolderIsReadOnly(HostParent(r.host))) return kErrAccessDenied;
    if (FileInUse(r.host)) return kErrSharingViolation;
    if (unlink(r.host.c_str()) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

WinError MoveFile(const std::string& from, const std::string& to) {
    TResolved src;
    if (WinError e = ResolveExisting(from, src)) return e;
    TResolved dst = Resolve(to);
    if (dst.error) return dst.error;
    if (!dst.parentExists) return kErrPathNotFound;
    if (IsDriveRoot(src) || IsDriveRoot(dst)) return kErrAccessDenied;

    struct stat sst {
    }, dstSt{};
    if (lstat(src.host.c_str(), &sst) != 0) return WinErrorFromErrno(errno);
    bool dir = S_ISDIR(sst.st_mode);
    std::string target = dst.host;
    if (dst.exists) {
        // The same entry under another spelling: a change of case only.
        bool same =
            lstat(dst.host.c_str(), &dstSt) == 0 && dstSt.st_dev == sst.st_dev && dstSt.st_ino == sst.st_ino;
        if (!same) return dir ? kErrAlreadyExists : kErrFileExists;
        target = HostParent(dst.host);
        target = (target == "/" ? "" : target) + "/" + WinFileName(dst.win);
        if (target == src.host) return kErrSuccess;
    }
    if (dir && (target + "/").starts_with(src.host + "/")) return kErrInvalidParameter; // into itself
    if (FolderIsReadOnly(HostParent(src.host)) || FolderIsReadOnly(HostParent(target)))
        return kErrAccessDenied;
    if (!dir && FileInUse(src.host)) return kErrSharingViolation;
    // Onto a drive with a set capacity, what moves must fit, as if it were copied there.
    uint64_t room = 0;
    if (DriveLetterOf(src.win) != DriveLetterOf(dst.win) && DriveRoom(DriveLetterOf(dst.win), room)) {
        uint64_t bytes = 0;
        if (dir) {
            std::error_code ec;
            for (auto it = std::filesystem::recursive_directory_iterator(src.host, ec);
                 !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
                std::error_code ec2;
                if (it->is_regular_file(ec2)) bytes += it->file_size(ec2);
            }
        } else if (S_ISREG(sst.st_mode)) {
            bytes = static_cast<uint64_t>(sst.st_size);
        }
        if (bytes > room) return kErrDiskFull;
    }

    if (renameat2(AT_FDCWD, src.host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        NoteNewEntry(target);
        return kErrSuccess;
    }
    int err = errno;
    if (err == EINVAL || err == ENOSYS) {
        // A file system without the no-replace rename: the check above has to do.
        if (rename(src.host.c_str(), target.c_str()) == 0) {
            NoteNewEntry(target);
            return kErrSuccess;
        }
        err = errno;
    }
    if (err == EEXIST) return dir ? kErrAlreadyExists : kErrFileExists;
    if (err == EXDEV) {
        // Files move between file systems as a copy and a delete; folders do not move, as on Windows.
        if (dir) return kErrNotSameDevice;
        if (WinError e = CopyFile(src.win, dst.win, true)) return e;
        if (WinError e = DeleteFile(src.win)) {
            DeleteFile(dst.win); // never leave the file in two places while reporting a failure
            return e;
        }
        return kErrSuccess;
    }
    return WinErrorFromErrno(err);
}

// Copying writes a temporary file beside the target and renames it over the target only when it is
// complete, so a failed copy (disk full, a read error) leaves an existing target as it was.
WinError CopyFile(const std::string& from, const std::string& to, bool failIfExists) {
    TResolved src;
    if (WinError e = ResolveExisting(from, src)) return e;
    TResolved dst = Resolve(to);
    if (dst.error) return dst.error;
    if (!dst.parentExists) return kErrPathNotFound;
    if (IsDriveRoot(dst)) return kErrAccessDenied;
    struct stat sst {
    }, dstSt{};
    if (stat(src.host.c_str(), &sst) != 0) return WinErrorFromErrno(errno);
    if (S_ISDIR(sst.st_mode)) return kErrAccessDenied;
    bool targetExists = dst.exists && stat(dst.host.c_str(), &dstSt) == 0;
    if (targetExists) {
        if (dstSt.st_dev == sst.st_dev && dstSt.st_ino == sst.st_ino) return kErrSharingViolation;
        if (failIfExists) return kErrFileExists;
        if (S_ISDIR(dstSt.st_mode) || IsReadOnlyMode(dstSt.st_mode)) return kErrAccessDenied;
    }

    TFile in;
    if (WinError e = in.Open(src.win, faccRead, fshRead, fcOpenExisting)) return e;
    TFile guard; // holds the target against other handles while the copy is made
    if (targetExists)
        if (WinError e = guard.Open(dst.win, faccWrite, fshNone, fcOpenExisting)) return e;

    static std::atomic<unsigned> counter{0};
    std::string tmpName = ".~tb" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    std::string tmpWin = WinJoin(WinParent(dst.win), tmpName);
    TFile out;
    if (WinError e = out.Open(tmpWin, faccWrite, fshNone, fcCreateNew)) return e;
    std::string tmpHost = out.HostPath();

    auto fail = [&](WinError e) {
        out.Close();
        unlink(tmpHost.c_str());
        return e;
    };
    std::unique_ptr<char[]> buf(new char[1 << 20]);
    for (;;) {
        size_t got = 0;
        if (WinError e = in.Read(buf.get(), 1 << 20, got)) return fail(e);
        if (got == 0) break;
        if (WinError e = out.Write(buf.get(), got)) return fail(e);
    }
    // Contents first, then the marks: permissions, hidden and system bits (archive set, as Windows
    // sets it on every copy) and the last-write time of the source.
    uint32_t stored = 0;
    bool have = ReadStoredBits(src.host.c_str(), stored);
    uint32_t bits = (have ? stored & kStoredBits : 0) | faArchive;
    if (bits != faArchive) WriteStoredBitsFd(out.Descriptor(), bits);
    struct timespec times[2] = {sst.st_atim, sst.st_mtim};
    futimens(out.Descriptor(), times);
    if (fchmod(out.Descriptor(), sst.st_mode & 07777) != 0) return fail(WinErrorFromErrno(errno));
    out.Close();
    in.Close();
    guard.Close();
    if (rename(tmpHost.c_str(), dst.host.c_str()) != 0) {
        WinError e = WinErrorFromErrno(errno);
        unlink(tmpHost.c_str());
        return e;
    }
    NoteNewEntry(dst.host);
    return kErrSuccess;
}

WinError CreateDirectory(const std::string& path) {
    TResolved r = Resolve(path);
    if (r.error) return r.error;
    if (!r.parentExists) return kErrPathNotFound;
    if (r.exists) return kErrAlreadyExists;
    if (FolderIsReadOnly(HostParent(r.host))) return kErrAccessDenied;
    if (mkdir(r.host.c_str(), 0777) != 0)
        return errno == EEXIST ? kErrAlreadyExists : WinErrorFromErrno(errno);
    NoteNewEntry(r.host);
    return kErrSuccess;
}

WinError RemoveDirectory(const std::string& path) {
    TResolved r;
    if (WinError e = ResolveExisting(path, r)) return e;
    struct stat st {};
    if (lstat(r.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return kErrDirectory;
    if (IsDriveRoot(r)) return kErrAccessDenied;
    if (SameName(r.win, GetCurrentDirectory())) return kErrSharingViolation; // in use as the current folder
    if (IsReadOnlyMode(st.st_mode) || FolderIsReadOnly(HostParent(r.host))) return kErrAccessDenied;
    if (rmdir(r.host.c_str()) != 0) {
        if (errno == ENOTEMPTY || errno == EEXIST) return kErrDirNotEmpty;
        return WinErrorFromErrno(errno);
    }
    return kErrSuccess;
}

WinError ForceDirectories(const std::string& path) {
    uint32_t attr = 0;
    if (GetFileAttributes(path, attr) == kErrSuccess)
        return (attr & faDirectory) ? kErrSuccess : kErrDirectory;
    const std::string parent = WinParent(path);
    if (!parent.empty() && parent != path)
        if (const WinError e = ForceDirectories(parent)) return e;
    const WinError e = CreateDirectory(path);
    return e == kErrAlreadyExists ? kErrSuccess : e;
}

} // namespace Plat
