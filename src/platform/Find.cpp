// Directory search, DOS attributes and DOS file times over POSIX.
#include "Find.h"

#include "Drives.h"
#include "FileInternal.h"
#include "HostPath.h"
#include "WinPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace Plat {

// ---------------------------------------------------------------------------------------------
// Stored attribute bits (user.DOSATTRIB)

namespace Internal {

namespace {

// Parses "0x<hex>" (a trailing NUL or more text is tolerated); false for anything else.
bool ParseStored(const char* text, ssize_t len, uint32_t& bits) {
    if (len < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return false;
    uint32_t v = 0;
    ssize_t i = 2;
    for (; i < len && i < 10; ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) break;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    if (i == 2) return false;
    bits = v;
    return true;
}

bool Unsupported(int err) {
    return err == ENOTSUP || err == EOPNOTSUPP;
}

constexpr long kSysGetXattrAt = 464; // the same number on every architecture

} // namespace

bool ReadStoredBits(const char* host, uint32_t& bits, bool* unsupported) {
    char buf[64];
    ssize_t n = getxattr(host, kDosAttrName, buf, sizeof buf);
    if (n < 0) {
        if (unsupported) *unsupported = Unsupported(errno);
        return false;
    }
    return ParseStored(buf, n, bits);
}

bool ReadStoredBitsAt(int dirFd, const char* name, std::string& pathBuf, size_t dirLength, uint32_t& bits,
                      bool* unsupported) {
    // Relative to the open folder where the kernel can (getxattrat, Linux 6.13), else by full path.
    static std::atomic<bool> noXattrAt{false};
    if (!noXattrAt.load(std::memory_order_relaxed)) {
        char buf[64];
        struct {
            uint64_t value;
            uint32_t size, flags;
        } args{reinterpret_cast<uintptr_t>(buf), sizeof buf, 0};
        const long n = syscall(kSysGetXattrAt, dirFd, name, 0, kDosAttrName, &args, sizeof args);
        if (n >= 0) return ParseStored(buf, n, bits);
        if (errno != ENOSYS && errno != EPERM) {
            if (unsupported) *unsupported = Unsupported(errno);
            return false;
        }
        noXattrAt = true;
    }
    pathBuf.resize(dirLength);
    pathBuf.append(name);
    return ReadStoredBits(pathBuf.c_str(), bits, unsupported);
}

bool ReadStoredBitsFd(int fd, uint32_t& bits) {
    char buf[64];
    ssize_t n = fgetxattr(fd, kDosAttrName, buf, sizeof buf);
    return n >= 0 && ParseStored(buf, n, bits);
}

namespace {
WinError StoredWriteError(int err) {
    return Unsupported(err) ? kErrNotSupported : WinErrorFromErrno(err);
}
} // namespace

WinError WriteStoredBits(const char* host, uint32_t bits) {
    char text[16];
    int len = std::snprintf(text, sizeof text, "0x%x", bits);
    if (setxattr(host, kDosAttrName, text, static_cast<size_t>(len), 0) != 0) return StoredWriteError(errno);
    return kErrSuccess;
}

WinError WriteStoredBitsFd(int fd, uint32_t bits) {
    char text[16];
    int len = std::snprintf(text, sizeof text, "0x%x", bits);
    if (fsetxattr(fd, kDosAttrName, text, static_cast<size_t>(len), 0) != 0) return StoredWriteError(errno);
    return kErrSuccess;
}

uint32_t AttrFromStat(const struct stat& st, const char* name, bool haveStored, uint32_t stored) {
    bool dir = S_ISDIR(st.st_mode);
    uint32_t attr = dir ? uint32_t(faDirectory) : 0u;
    if (haveStored)
        attr |= stored & kStoredBits;
    else if (!dir)
        attr |= faArchive;
    if (IsReadOnlyMode(st.st_mode)) attr |= faReadOnly;
    if (name[0] == '.') attr |= faHidden;
    return attr;
}

std::string HostParent(const std::string& host) {
    size_t cut = host.find_last_of('/');
    if (cut == std::string::npos || cut == 0) return "/";
    return host.substr(0, cut);
}

bool FolderIsReadOnly(const std::string& hostDir) {
    struct stat st {};
    return stat(hostDir.c_str(), &st) == 0 && IsReadOnlyMode(st.st_mode);
}

} // namespace Internal

using namespace Internal;

// ---------------------------------------------------------------------------------------------
// DOS date-time
//
// Packed form, 32 bits: the date in the high word, the time in the low word.
//   date: bits 15-9 year - 1980, bits 8-5 month (1-12), bits 4-0 day (1-31)
//   time: bits 15-11 hour, bits 10-5 minute, bits 4-0 seconds / 2
// Times before 1980 become 1980-01-01 00:00:00 and times after 2107 the last representable second,
// since the form cannot hold them.

namespace {

constexpr uint32_t kDosMin = (1u << 5 | 1u) << 16; // 1980-01-01 00:00:00
constexpr uint32_t kDosMax =
    ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u); // 2107-12-31 23:59:58

// Local-time conversion is the cost of a large search, and neighbouring files share their times:
// remember the local broken-down time at the start of the last 15-minute slot. Every zone offset and
// every change of offset falls on a quarter hour, so within one slot only minutes and seconds move.
struct TSlotCache {
    int64_t slot = INT64_MIN;
    struct tm start {};
};
thread_local TSlotCache tSlot;

// The other way likewise: the POSIX time of the last local minute converted (mktime reads the zone
// file's status on every call); a minute holds no change of offset, so seconds are simply added.
struct TMinuteCache {
    int64_t minute = -1; // year, month, day, hour and minute packed, after clamping
    int64_t start = 0;
};
thread_local TMinuteCache tMinute;

} // namespace

uint32_t DosTimeFromUnix(int64_t seconds) {
    int64_t slot = seconds >= 0 ? seconds / 900 : (seconds - 899) / 900;
    if (slot != tSlot.slot) {
        time_t t = static_cast<time_t>(slot * 900);
        struct tm tm {};
        if (!localtime_r(&t, &tm)) return kDosMin;
        tSlot.slot = slot;
        tSlot.start = tm;
    }
    const struct tm& s = tSlot.start;
    int delta = static_cast<int>(seconds - tSlot.slot * 900);
    int year = s.tm_year + 1900;
    if (year < 1980) return kDosMin;
    if (year > 2107) return kDosMax;
    int sec = s.tm_sec + delta % 60;
    int min = s.tm_min + delta / 60 + sec / 60;
    sec %= 60;
    uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (s.tm_mon + 1) << 5 | s.tm_mday);
    uint32_t time = static_cast<uint32_t>(s.tm_hour << 11 | min << 5 | sec / 2);
    return date << 16 | time;
}

int64_t UnixFromDosTime(uint32_t dosTime) {
    uint32_t date = dosTime >> 16, time = dosTime & 0xFFFF;
    struct tm tm {};
    tm.tm_year = static_cast<int>(date >> 9) + 80;
    // Out-of-range fields (month 0, day 0, hour 25, ...) are brought to the nearest valid value, so
    // damaged stamps still give a time near what was meant.
    tm.tm_mon = std::clamp(static_cast<int>((date >> 5) & 15), 1, 12) - 1;
    tm.tm_mday = std::clamp(static_cast<int>(date & 31), 1, 31);
    tm.tm_hour = std::min(static_cast<int>(time >> 11), 23);
    tm.tm_min = std::min(static_cast<int>((time >> 5) & 63), 59);
    const int sec = std::min(static_cast<int>(time & 31) * 2, 58);
    const int64_t minute =
        ((((int64_t(tm.tm_year) * 16 + tm.tm_mon) * 32 + tm.tm_mday) * 32 + tm.tm_hour) * 64) + tm.tm_min;
    if (minute != tMinute.minute) {
        tm.tm_isdst = -1;
        tMinute.start = static_cast<int64_t>(mktime(&tm));
        tMinute.minute = minute;
    }
    return tMinute.start == -1 ? -1 : tMinute.start + sec;
}

// ---------------------------------------------------------------------------------------------
// Attributes and times of one path

namespace {

// stat, falling back to the link itself for a dangling symbolic link.
int StatEntry(int dirFd, const char* name, struct stat& st) {
    if (fstatat(dirFd, name, &st, 0) == 0) return 0;
    return fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW);
}

const char* BaseName(const std::string& host) {
    size_t cut = host.find_last_of('/');
    return host.c_str() + (cut == std::string::npos ? 0 : cut + 1);
}

// Fills `data` for the entry `name` of the open folder `dirFd`; false when it vanished meanwhile.
// `pathBuf` holds "<folder>/" in its first `dirLength` bytes (the stored bits are read by path);
// `noXattr` is set once the folder's file system turns out to have no extended attributes.
bool DescribeAt(int dirFd, std::string& pathBuf, size_t dirLength, bool& noXattr, const char* name,
                TFindData& data) {
    struct stat st;
    if (StatEntry(dirFd, name, st) != 0) return false;
    uint32_t stored = 0;
    bool have = false;
    if (!noXattr) {
        bool unsupported = false;
        have = ReadStoredBitsAt(dirFd, name, pathBuf, dirLength, stored, &unsupported);
        if (unsupported) noXattr = true;
    }
    data.name.assign(name);
    data.attr = AttrFromStat(
        st, name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)) ? "" : name, have, stored);
    data.time = DosTimeFromUnix(st.st_mtim.tv_sec);
    data.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    return true;
}

} // namespace

WinError GetFileAttributes(const std::string& path, uint32_t& attr) {
    TResolved r;
    if (WinError e = ResolveExisting(path, r)) return e;
    struct stat st {};
    if (StatEntry(AT_FDCWD, r.host.c_str(), st) != 0) return WinErrorFromErrno(errno);
    uint32_t stored = 0;
    bool have = ReadStoredBits(r.host.c_str(), stored);
    // A drive root has no name of its own; it is never hidden by a leading dot.
    const char* name = WinComponents(r.win).size() <= 1 ? "" : BaseName(r.host);
    attr = AttrFromStat(st, name, have, stored);
    return kErrSuccess;
}

WinError SetFileAttributes(const std::string& path, uint32_t attr) {
    TResolved r;
    if (WinError e = ResolveExisting(path, r)) return e;
    const char* host = r.host.c_str();
    struct stat st {};
    if (stat(host, &st) != 0) return WinErrorFromErrno(errno);
    bool dir = S_ISDIR(st.st_mode);

    mode_t mode = st.st_mode & 07777;
    mode_t want = (attr & faReadOnly) ? mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH) : mode | S_IWUSR;

    uint32_t stored = 0;
    bool unsupported = false;
    bool have = ReadStoredBits(host, stored, &unsupported);
    uint32_t current = have ? stored & kStoredBits : (dir ? 0u : uint32_t(faArchive));
    uint32_t wanted = attr & kStoredBits;
    bool writeStored = wanted != current || (have && (stored & ~kStoredBits));

    if (writeStored) {
        if (unsupported) return kErrNotSupported;
        // Extended attributes need write permission on the file: lift the read-only state for the
        // moment of the write, and put back the old mode if the write fails, so a failure changes
        // nothing.
        bool lifted = false;
        if (IsReadOnlyMode(mode)) {
            if (chmod(host, mode | S_IWUSR) != 0) return WinErrorFromErrno(errno);
            lifted = true;
        }
        if (WinError e = WriteStoredBits(host, wanted)) {
            if (lifted) chmod(host, mode);
            return e;
        }
        if (lifted && want == (mode | S_IWUSR)) return kErrSuccess;
    }
    if (want != mode || writeStored) {
        if (chmod(host, want) != 0) {
            WinError e = WinErrorFromErrno(errno);
            if (writeStored) {
                if (have)
                    WriteStoredBits(host, stored);
                else
                    removexattr(host, kDosAttrName);
            }
            return e;
        }
    }
    return kErrSuccess;
}

WinError GetFileDosTime(const std::string& path, uint32_t& dosTime) {
    TResolved r;
    if (WinError e = ResolveExisting(path, r)) return e;
    struct stat st {};
    if (StatEntry(AT_FDCWD, r.host.c_str(), st) != 0) return WinErrorFromErrno(errno);
    dosTime = DosTimeFromUnix(st.st_mtim.tv_sec);
    return kErrSuccess;
}

WinError SetFileDosTime(const std::string& path, uint32_t dosTime) {
    TResolved r;
    if (WinError e = ResolveExisting(path, r)) return e;
    struct stat st {};
    if (stat(r.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    // Windows refuses to change the times of a read-only file, administrators included.
    if (!S_ISDIR(st.st_mode) && IsReadOnlyMode(st.st_mode)) return kErrAccessDenied;
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(UnixFromDosTime(dosTime));
    times[1].tv_nsec = 0;
    if (utimensat(AT_FDCWD, r.host.c_str(), times, 0) != 0) return WinErrorFromErrno(errno);
    return kErrSuccess;
}

// ---------------------------------------------------------------------------------------------
// Find first / next
//
// A search is a state machine over one host folder:
//   dot     -> yield "." when it matches (folders other than a drive root only)
//   dotdot  -> yield ".." likewise
//   entries -> read the folder; each name that matches is stat'ed and yielded
//   single  -> the pattern had no wildcard: the one entry it names was yielded by First
//   done    -> Next gives 18 from now on
// Entries whose names hold characters Windows forbids in a name ("\", ":", "*", control
// characters, ...) are skipped: no Windows path can name them, and offering them would lead a caller
// to act on another file.

struct TFindHandle::TState {
    enum TStep { stDot, stDotDot, stEntries, stDone } step = stDone;
    DIR* dir = nullptr;
    int dirFd = -1;
    std::string dirHost;   // the folder searched
    std::string pattern;   // the last component as written
    bool matchAll = false; // "*" or "*.*": every name matches
    bool isRoot = false;
    bool noXattr = false; // the folder's file system has no extended attributes
    bool foldersOnly = false;
    std::string pathBuf; // dirHost + "/" + name, reused for the attribute reads

    ~TState() {
        if (dir) closedir(dir);
    }

    bool Matches(const char* name) const { return matchAll || WildcardMatch(pattern, name); }
    bool Wanted(const TFindData& data) const { return !foldersOnly || (data.attr & faDirectory); }
    // A link or an entry of unknown kind may lead to a folder: only a look at it tells.
    static bool MayBeFolder(unsigned char type) {
        return type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN;
    }

    bool Describe(const char* name, TFindData& data) {
        return DescribeAt(dirFd, pathBuf, dirHost.size() + 1, noXattr, name, data);
    }

    WinError Step(TFindData& data) {
        for (;;) {
            switch (step) {
            case stDot:
                step = stDotDot;
                if (Matches(".") && Describe(".", data) && Wanted(data)) return kErrSuccess;
                break;
            case stDotDot:
                step = stEntries;
                if (Matches("..") && Describe("..", data) && Wanted(data)) return kErrSuccess;
                break;
            case stEntries: {
                errno = 0;
                dirent* e = readdir(dir);
                if (!e) {
                    step = stDone;
                    break;
                }
                const char* n = e->d_name;
                if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) break;
                if (foldersOnly && !MayBeFolder(e->d_type)) break;
                if (HasIllegalNameChars(n) || !Matches(n)) break;
                if (Describe(n, data) && Wanted(data)) return kErrSuccess;
                break;
            }
            case stDone:
                return kErrNoMoreFiles;
            }
        }
    }
};

TFindHandle::TFindHandle() = default;
TFindHandle::~TFindHandle() = default;

void TFindHandle::Close() {
    state_.reset();
}

WinError TFindHandle::FirstFolder(const std::string& pattern, TFindData& data) {
    return Start(pattern, data, true);
}

WinError TFindHandle::First(const std::string& pattern, TFindData& data) {
    return Start(pattern, data, false);
}

WinError TFindHandle::Start(const std::string& pattern, TFindData& data, bool foldersOnly) {
    Close();
    if (pattern.empty()) return kErrPathNotFound;
    TResolved r = Resolve(pattern, true);
    if (r.error) return r.error;
    if (!r.parentExists) return kErrPathNotFound;
    // A pattern that ends in a separator or names a drive root names no entry.
    char lastChar = pattern.back();
    std::vector<std::string> parts = WinComponents(r.win);
    if (lastChar == '\\' || lastChar == '/' || parts.size() <= 1) return kErrFileNotFound;

    auto st = std::make_unique<TState>();
    st->foldersOnly = foldersOnly;
    st->dirHost = HostParent(r.host);
    st->pattern = parts.back();
    st->isRoot = parts.size() == 2;
    bool wild = st->pattern.find_first_of("*?") != std::string::npos;

    if (!wild) {
        // One name: the entry as the host spells it, found without case by Resolve.
        if (!r.exists) return kErrFileNotFound;
        int fd = open(st->dirHost.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kErrPathNotFound : WinErrorFromErrno(errno);
        st->dirFd = fd;
        if (st->dirHost == "/") st->dirHost.clear();
        st->pathBuf = st->dirHost + "/";
        bool ok = st->Describe(BaseName(r.host), data) && st->Wanted(data);
        close(fd);
        if (!ok) return kErrFileNotFound;
        state_ = std::move(st);
        state_->step = TState::stDone;
        return kErrSuccess;
    }

    st->dir = opendir(st->dirHost.c_str());
    if (!st->dir) return errno == ENOENT || errno == ENOTDIR ? kErrPathNotFound : WinErrorFromErrno(errno);
    st->dirFd = dirfd(st->dir);
    std::string upper = UpperCase(st->pattern);
    st->matchAll = upper == "*" || upper == "*.*";
    // The reusable path buffer holds "<folder>/"; for the host root "/" the folder part is empty.
    if (st->dirHost == "/") st->dirHost.clear();
    st->pathBuf = st->dirHost + "/";
    st->step = st->isRoot ? TState::stEntries : TState::stDot;
    WinError e = st->Step(data);
    if (e == kErrNoMoreFiles) return kErrFileNotFound;
    if (e) return e;
    state_ = std::move(st);
    return kErrSuccess;
}

WinError TFindHandle::Next(TFindData& data) {
    if (!state_) return kErrNoMoreFiles;
    return state_->Step(data);
}

// ---------------------------------------------------------------------------------------------
// Folder listings for walks

namespace {

WinError OpenError(int err) {
    return err == ENOENT || err == ENOTDIR ? kErrPathNotFound : WinErrorFromErrno(err);
}

TFolderListing::TKind KindOf(unsigned char type) {
    return type == DT_DIR                         ? TFolderListing::kFolder
           : type == DT_LNK || type == DT_UNKNOWN ? TFolderListing::kMaybeFolder
                                                  : TFolderListing::kFile;
}

TFolderId IdOf(const struct stat& st) {
    return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

} // namespace

TFolderListing::TFolderListing() = default;

TFolderListing::~TFolderListing() {
    Close();
}

void TFolderListing::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

WinError TFolderListing::Open(const std::string& hostFolder) {
    Close();
    entries_.clear();
    fd_ = open(hostFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return OpenError(errno);
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        const int err = errno;
        Close();
        return WinErrorFromErrno(err);
    }
    id_ = IdOf(st);
    pathBuf_ = hostFolder == "/" ? std::string("/") : hostFolder + "/";
    dirLength_ = pathBuf_.size();
    return kErrSuccess;
}

uint32_t TFolderListing::Attributes(const char* name) const {
    struct stat st {};
    if (fd_ < 0 || fstat(fd_, &st) != 0) return faDirectory;
    uint32_t stored = 0;
    const bool have = ReadStoredBitsFd(fd_, stored);
    return AttrFromStat(st, name, have, stored);
}

WinError TFolderListing::List() {
    entries_.clear();
    if (fd_ < 0) return kErrPathNotFound;
    // Read straight from the open folder: its position matters to nothing else.
    alignas(dirent64) char buf[32768];
    for (;;) {
        const ssize_t n = getdents64(fd_, buf, sizeof buf);
        if (n < 0) return WinErrorFromErrno(errno);
        if (n == 0) return kErrSuccess;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buf + at);
            at += e->d_reclen;
            const char* name = e->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            if (HasIllegalNameChars(name)) continue;
            entries_.push_back({name, KindOf(e->d_type)});
        }
    }
}

bool TFolderListing::Describe(const TEntry& entry, TFindData& data) {
    return fd_ >= 0 && DescribeAt(fd_, pathBuf_, dirLength_, noXattr_, entry.name.c_str(), data);
}

bool DescribeHostFolder(const std::string& host, const char* name, TFolderId& id, uint32_t& attr) {
    struct stat st {};
    if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    uint32_t stored = 0;
    const bool have = ReadStoredBits(host.c_str(), stored);
    id = IdOf(st);
    attr = AttrFromStat(st, name, have, stored);
    return true;
}

} // namespace Plat
