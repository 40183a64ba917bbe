// The registry over hive files: locking, atomic saves, the read cache, damaged hives, key handles.
#include "Registry.h"

#include "Home.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Plat {

namespace {

namespace fs = std::filesystem;

// The files of one hive, all in the home folder's "registry" folder.
struct TFiles {
    // dir is the registry folder; hive, lock and temp are one hive's data file, the file its flock
    // is taken on, and the file a save writes before renaming it over the hive.
    std::string dir, hive, lock, temp;
};

// Builds the three paths from HomeSubdir("registry") and HiveShortName: a short name "HKCU" gives
// ".../registry/HKCU.reg", "HKCU.lock" and "HKCU.new". The lock lives in its own file, so the
// rename in WriteAtomically never replaces the file that is locked.
TFiles FilesOf(THive hive) {
    TFiles f;
    f.dir = HomeSubdir("registry");
    std::string base = f.dir + "/" + HiveShortName(hive);
    f.hive = base + ".reg";
    f.lock = base + ".lock";
    f.temp = base + ".new";
    return f;
}

// Hives whose lock this thread holds through a batch (a second flock would wait for ourselves).
thread_local int tHeld[kHiveCount] = {};

// One-shot fault set by SetRegistryFaultForTesting. WriteAtomically swaps it back to none, so only
// the next save by any thread of the process sees it.
std::atomic<TRegFault> gFault{TRegFault::none};
// The exit status the simulated crashes end the process with.
constexpr int kFaultExitCode = 99;

// Reads errno as it is now, so it must be called right after the failing system call, before
// anything else can overwrite errno.
WinError LastError() {
    return WinErrorFromErrno(errno);
}

// The exclusive lock of a hive: flock on its lock file, released when the descriptor is closed
// (and by the kernel when the process dies, so a crash never leaves the hive locked).
class THiveLock {
public:
    THiveLock() = default;
    THiveLock(const THiveLock&) = delete;
    THiveLock& operator=(const THiveLock&) = delete;
    ~THiveLock() { Release(); }

    // Opens or creates the lock file (mode 0600) and waits for an exclusive flock, retrying when a
    // signal interrupts the wait. A missing folder gives kErrPathNotFound. Any other flock failure
    // closes the descriptor, so Held() is false afterwards.
    WinError Acquire(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) return errno == ENOENT ? kErrPathNotFound : LastError();
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            WinError err = LastError();
            Release();
            return err;
        }
        return kErrSuccess;
    }
    // Closing the descriptor drops the flock. Setting fd_ to -1 makes a second Release, or the
    // destructor after one, do nothing.
    void Release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Reads to end of file in 64 KiB chunks and restarts a read that EINTR interrupted. out is cleared
// first, so it holds only this file's bytes.
WinError ReadAll(int fd, std::string& out) {
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastError();
        if (n == 0) return kErrSuccess;
        out.append(buf, static_cast<size_t>(n));
    }
}

// write may accept fewer bytes than asked, so the loop advances by what each call took until size
// reaches zero. EINTR retries the same chunk, and a size of zero succeeds without writing.
WinError WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return LastError();
        data += n;
        size -= static_cast<size_t>(n);
    }
    return kErrSuccess;
}

// Writes the hive through its temporary file: write, flush to disk, rename over the hive, flush
// the folder. A failure before the rename leaves the hive as it was.
WinError WriteAtomically(const TFiles& f, const std::string& bytes, mode_t mode) {
    // Takes the armed fault and clears it in one atomic step, so only this save sees it even when
    // several threads save at once.
    TRegFault fault = gFault.exchange(TRegFault::none);
    // O_TRUNC discards a ".new" file left behind by an earlier save that was cut short.
    int fd = ::open(f.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return LastError();
    // Each failure closes the temporary file if it is still open and deletes it, so the hive and
    // its folder stay as they were.
    auto fail = [&](WinError err) {
        if (fd >= 0) ::close(fd);
        ::unlink(f.temp.c_str());
        return err;
    };
    ::fchmod(fd, mode & 0777);
    size_t first = bytes.size();
    // The mid-write faults stop after half the bytes: a 1000-byte hive writes 500, then exits or
    // reports a full disk.
    if (fault == TRegFault::exitMidWrite || fault == TRegFault::diskFullMidWrite) first = bytes.size() / 2;
    if (WinError err = WriteAll(fd, bytes.data(), first)) return fail(err);
    if (fault == TRegFault::exitMidWrite) ::_exit(kFaultExitCode);
    if (fault == TRegFault::diskFullMidWrite) return fail(kErrDiskFull);
    if (WinError err = WriteAll(fd, bytes.data() + first, bytes.size() - first)) return fail(err);
    // The data is flushed before the rename. Without this, a power loss after the rename could
    // leave a short or empty file under the hive's name.
    if (::fsync(fd) != 0) return fail(LastError());
    int rc = ::close(fd);
    fd = -1;
    // close can report a write error held back until then, so its result is checked before the
    // hive is replaced.
    if (rc != 0) return fail(LastError());
    if (fault == TRegFault::exitBeforeRename) ::_exit(kFaultExitCode);
    // rename swaps the hive in one step: a reader opening f.hive gets either the whole old file or
    // the whole new one.
    if (::rename(f.temp.c_str(), f.hive.c_str()) != 0) return fail(LastError());
    // Syncing the folder makes the rename itself survive a power loss. A failure here is not
    // reported, because the hive already holds its new content.
    if (int dfd = ::open(f.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // Exiting here leaves the new hive in place; the kernel drops the flock when the process ends.
    if (fault == TRegFault::exitAfterRename) ::_exit(kFaultExitCode);
    return kErrSuccess;
}

// Keeps a copy of a damaged hive's bytes beside it, reusing an earlier copy with the same bytes.
WinError EnsureBackup(THive hive, const TFiles& f, const std::string& bytes, std::string& path) {
    // Copies are named "<short name>.damaged-<stamp>", with "-n" added when that name is taken.
    std::string prefix = std::string(HiveShortName(hive)) + ".damaged-";
    std::error_code ec;
    // Checks each earlier copy of this hive that has the same size, comparing contents byte for
    // byte. An equal copy is reused, so meeting the same damaged file again makes no new copy. An
    // error listing the folder ends the search, and a new copy is made.
    for (fs::directory_iterator it(f.dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code ec2;
        if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec2) || it->file_size(ec2) != bytes.size())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == bytes) {
            path = it->path().string();
            return kErrSuccess;
        }
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    // O_EXCL claims a name that no other process holds. On EEXIST the next name is tried (stamp,
    // stamp-1, ... stamp-99); if all are taken, the result is kErrFileExists.
    for (int n = 0; n < 100; ++n) {
        std::string candidate = f.dir + "/" + prefix + stamp + (n ? "-" + std::to_string(n) : "");
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return LastError();
        // A copy that cannot be written and flushed in full is deleted, so only complete copies
        // stay beside the hive.
        WinError err = WriteAll(fd, bytes.data(), bytes.size());
        if (!err && ::fsync(fd) != 0) err = LastError();
        ::close(fd);
        if (err) {
            ::unlink(candidate.c_str());
            return err;
        }
        path = candidate;
        return kErrSuccess;
    }
    return kErrFileExists;
}

// The process-wide state: the parsed hives readers share, and the damage notices.
//
// A parsed hive is reused while the file's status (device, inode, size, change and modification
// times) is the same. File times move in clock ticks, so a file changed in place twice within one
// tick could keep its status; until the file is older than kSettle, its bytes are compared as well.
struct TCacheEntry {
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    // An entry with no tree never matches, because SameFile requires a tree as well as this
    // status.
    off_t size = -1;
    timespec mtime{}, ctime{};
    // True when the file's times were more than kSettle seconds old at caching. The status alone
    // then identifies the version, and bytes is emptied.
    bool settled = false;
    std::string bytes; // kept while not settled
    // Shared, so a reader keeps its tree alive after the cache has moved on to a newer version.
    std::shared_ptr<const TRegNode> tree;
};
// With kSettle 2, a file modified at second 100 is compared by its bytes until a read at second
// 103, since 103 - 100 = 3 > 2.
constexpr time_t kSettle = 2; // seconds

// Guards gCache, gPending and gTold, and is held only for short sections.
std::mutex gMutex;
// One entry per hive, indexed by THive.
TCacheEntry gCache[kHiveCount];
std::vector<TRegDamage> gPending;
// Keys of damage already queued, so each distinct damage is reported once per process.
std::set<std::string> gTold;

// The key joins the hive path, the backup path and the two line counts, so meeting the same damage
// again queues nothing. A different outcome, such as no copy first and a copy later, makes a new
// notice.
void NoteDamage(THive hive, const TFiles& f, const THiveReport& report, const std::string& backup,
                WinError backupError) {
    std::string key = f.hive + "|" + backup + "|" + std::to_string(report.badLines) + "|" +
                      std::to_string(report.firstBadLine);
    std::lock_guard<std::mutex> guard(gMutex);
    if (!gTold.insert(key).second) return;
    gPending.push_back({hive, f.hive, backup, backupError, report.badLines, report.firstBadLine});
}

// What LoadFile returns: the parsed tree, the raw bytes (needed for a backup), the parse report,
// the file status, and whether the file existed.
struct TLoaded {
    std::unique_ptr<TRegNode> tree;
    std::string bytes;
    THiveReport report;
    struct stat st {};
    bool exists = false;
};

// Reads and parses the hive file; a missing file is an empty hive.
WinError LoadFile(THive hive, const TFiles& f, TLoaded& out) {
    // A fresh empty tree, so a missing file yields an empty hive.
    out.tree = std::make_unique<TRegNode>();
    out.report = {};
    out.bytes.clear();
    int fd = ::open(f.hive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.exists = false;
        return errno == ENOENT ? kErrSuccess : LastError();
    }
    out.exists = true;
    WinError err = ::fstat(fd, &out.st) != 0 ? LastError() : ReadAll(fd, out.bytes);
    ::close(fd);
    if (err) return err;
    // A hive path that is not a regular file is refused rather than parsed.
    if (!S_ISREG(out.st.st_mode)) return kErrAccessDenied;
    ParseHive(out.bytes, hive, *out.tree, out.report);
    return kErrSuccess;
}

// For writers, under the hive's lock: the current tree; a damaged hive is copied aside first, and
// when that fails the write must not go on.
WinError LoadForWrite(THive hive, const TFiles& f, std::unique_ptr<TRegNode>& tree, mode_t& mode) {
    TLoaded loaded;
    if (WinError err = LoadFile(hive, f, loaded)) return err;
    // The rewrite keeps the existing file's mode; a hive with no file yet gets 0600.
    mode = loaded.exists ? loaded.st.st_mode : 0600;
    // A damaged hive must have a copy before the caller rewrites it. The notice is queued whether
    // the copy worked or not, and a failed copy fails the write.
    if (loaded.report.badLines > 0) {
        std::string backup;
        WinError err = EnsureBackup(hive, f, loaded.bytes, backup);
        NoteDamage(hive, f, loaded.report, backup, err);
        if (err) return err;
    }
    tree = std::move(loaded.tree);
    return kErrSuccess;
}

// Counts as the same version only when a tree is cached for this path and the device, inode, size
// and both times match to the nanosecond. A save by rename gives the hive a new inode.
bool SameFile(const TCacheEntry& c, const std::string& path, const struct stat& st) {
    return c.tree && c.path == path && c.dev == st.st_dev && c.ino == st.st_ino && c.size == st.st_size &&
           c.mtime.tv_sec == st.st_mtim.tv_sec && c.mtime.tv_nsec == st.st_mtim.tv_nsec &&
           c.ctime.tv_sec == st.st_ctim.tv_sec && c.ctime.tv_nsec == st.st_ctim.tv_nsec;
}

// Compares the wall clock with both the modification and the change time; each must be more than
// kSettle seconds old.
bool Settled(const struct stat& st) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - st.st_mtim.tv_sec > kSettle && now.tv_sec - st.st_ctim.tv_sec > kSettle;
}

// For readers: the hive as it is now, parsed once per version of the file.
WinError LoadForRead(THive hive, std::shared_ptr<const TRegNode>& tree) {
    // Shared empty tree for a hive that has no file.
    static const std::shared_ptr<const TRegNode> kEmpty = std::make_shared<TRegNode>();
    TFiles f = FilesOf(hive);
    int fd = ::open(f.hive.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) return LastError();
        tree = kEmpty;
        return kErrSuccess;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        WinError err = S_ISREG(st.st_mode) ? LastError() : kErrAccessDenied;
        ::close(fd);
        return err;
    }
    // Judged from the status taken before reading, which is the status the cache entry records.
    bool settled = Settled(st);
    {
        std::lock_guard<std::mutex> guard(gMutex);
        const TCacheEntry& c = gCache[hive];
        // Fast path: a settled, unchanged file is served without reading it.
        if (SameFile(c, f.hive, st) && c.settled) {
            tree = c.tree;
            ::close(fd);
            return kErrSuccess;
        }
    }
    // The file is unsettled or has changed, so its bytes are read outside the mutex.
    std::string bytes;
    WinError err = ReadAll(fd, bytes);
    ::close(fd);
    if (err) return err;
    {
        std::lock_guard<std::mutex> guard(gMutex);
        TCacheEntry& c = gCache[hive];
        // Same status and same bytes as cached: the cached tree is reused. Once the file has
        // settled, the bytes are dropped and later reads take the fast path.
        if (SameFile(c, f.hive, st) && c.bytes == bytes) {
            if (settled) {
                c.settled = true;
                c.bytes.clear();
            }
            tree = c.tree;
            return kErrSuccess;
        }
    }
    auto parsed = std::make_shared<TRegNode>();
    THiveReport report;
    ParseHive(bytes, hive, *parsed, report);
    if (report.badLines > 0) {
        // Copy the damaged file aside now, under the lock (unless this thread holds it already),
        // so the user can be told where it is before anything rewrites the hive.
        THiveLock lock;
        // The hive lock is taken unless this thread's batch already holds it, since a second flock
        // would wait on itself. Holding it makes the copy and the notice come before any writer
        // can rewrite the file.
        if (tHeld[hive] == 0) lock.Acquire(f.lock);
        std::string backup;
        WinError backupErr = EnsureBackup(hive, f, bytes, backup);
        NoteDamage(hive, f, report, backup, backupErr);
    }
    {
        // The entry is replaced with this version. An unsettled entry keeps the bytes for the next
        // comparison.
        std::lock_guard<std::mutex> guard(gMutex);
        TCacheEntry& c = gCache[hive];
        c.path = f.hive;
        c.dev = st.st_dev;
        c.ino = st.st_ino;
        c.size = st.st_size;
        c.mtime = st.st_mtim;
        c.ctime = st.st_ctim;
        c.settled = settled;
        c.bytes = settled ? std::string() : std::move(bytes);
        c.tree = parsed;
    }
    tree = std::move(parsed);
    return kErrSuccess;
}

// Follows each name down with Subkey. An empty list returns root; any missing step returns
// nullptr.
const TRegNode* Walk(const TRegNode& root, const std::vector<std::string>& names) {
    const TRegNode* node = &root;
    for (const std::string& n : names)
        if (!(node = node->Subkey(n))) return nullptr;
    return node;
}

} // namespace

namespace RegDetail {

// What a key reads and writes: the live hive, a fixed snapshot, or a batch holding the lock.
class TContext {
public:
    // ckLive reads the file on every call and saves each change at once. ckSnapshot reads the tree
    // in fixed. ckBatch reads and changes tree while holding lock.
    enum TKind { ckLive, ckSnapshot, ckBatch };
    TContext(TKind kind, THive hive) : kind(kind), hive(hive) {}

    TKind kind;
    THive hive;
    std::shared_ptr<const TRegNode> fixed; // snapshot
    std::unique_ptr<TRegNode> tree;        // batch
    TFiles files;                          // batch
    mode_t mode = 0600;                    // batch
    THiveLock lock;                        // batch
    // Set to false by Close; a batch's calls then fail with kErrInvalidHandle.
    bool open = true;
    // Set by a successful batch write, so Commit saves only when something changed.
    bool dirty = false;

    // Only an open batch releases its lock and tHeld count. Close after Commit, as the destructor
    // does, therefore undoes them only once.
    void Close() {
        if (kind == ckBatch && open) {
            lock.Release();
            --tHeld[hive];
        }
        open = false;
        tree.reset();
    }
};

} // namespace RegDetail

namespace {

using RegDetail::TContext;
using TReader = std::function<WinError(const TRegNode& key)>;
using TWriter = std::function<WinError(TRegNode& key)>;

// Runs `fn` on the key at `path` as the context sees it now.
WinError ReadKey(TContext& ctx, const std::string& path, const TReader& fn) {
    std::vector<std::string> names;
    if (WinError err = SplitKeyPath(path, names)) return err;
    std::shared_ptr<const TRegNode> hold;
    const TRegNode* root = nullptr;
    switch (ctx.kind) {
    case TContext::ckLive:
        // hold keeps the shared tree alive while fn runs, even if another thread replaces the
        // cache meanwhile.
        if (WinError err = LoadForRead(ctx.hive, hold)) return err;
        root = hold.get();
        break;
    case TContext::ckSnapshot:
        root = ctx.fixed.get();
        break;
    case TContext::ckBatch:
        if (!ctx.open) return kErrInvalidHandle;
        root = ctx.tree.get();
        break;
    }
    // A handle names its key by path, so a path missing from the tree means the key was deleted.
    const TRegNode* key = Walk(*root, names);
    return key ? fn(*key) : kErrKeyDeleted;
}

// Runs `fn` on the key at `path` and keeps what it changed: a live key locks, re-reads, changes
// and saves the hive; a batch key changes the batch.
WinError WriteKey(TContext& ctx, const std::string& path, const TWriter& fn) {
    std::vector<std::string> names;
    if (WinError err = SplitKeyPath(path, names)) return err;
    if (ctx.kind == TContext::ckSnapshot) return kErrAccessDenied;
    if (ctx.kind == TContext::ckBatch) {
        if (!ctx.open) return kErrInvalidHandle;
        // Walk returns a node inside ctx.tree, which this context owns and may change.
        TRegNode* key = const_cast<TRegNode*>(Walk(*ctx.tree, names));
        if (!key) return kErrKeyDeleted;
        WinError err = fn(*key);
        if (!err) ctx.dirty = true;
        return err;
    }
    // A direct write while this thread holds a batch on the hive would block on its own lock, so
    // it fails at once.
    if (tHeld[ctx.hive] > 0) return kErrBusy;
    TFiles f = FilesOf(ctx.hive);
    THiveLock lock;
    // The hive is read again under the lock, so changes that other processes saved meanwhile are
    // kept in this save.
    if (WinError err = lock.Acquire(f.lock)) return err;
    std::unique_ptr<TRegNode> tree;
    mode_t mode = 0600;
    if (WinError err = LoadForWrite(ctx.hive, f, tree, mode)) return err;
    TRegNode* key = const_cast<TRegNode*>(Walk(*tree, names));
    // When the key is gone or fn fails, nothing is written, and the THiveLock destructor releases
    // the lock.
    if (!key) return kErrKeyDeleted;
    if (WinError err = fn(*key)) return err;
    return WriteAtomically(f, FormatHive(*tree, ctx.hive), mode);
}

// Drops one trailing backslash from sub and then joins with one: ("A", "B\") gives "A\B", ("",
// "B") gives "B", and ("A", "") gives "A".
std::string JoinPath(const std::string& base, const std::string& sub) {
    std::string s = sub;
    if (!s.empty() && s.back() == '\\') s.pop_back();
    if (base.empty()) return s;
    if (s.empty()) return base;
    return base + "\\" + s;
}

} // namespace

std::string TRegKey::SubPath(const std::string& subPath) const {
    return JoinPath(path_, subPath);
}

// Both the subpath and the joined path must split cleanly. The existence check runs from this
// key's own path, so a deleted handle gives kErrKeyDeleted and a missing subkey gives
// kErrFileNotFound. The new key shares this key's context.
WinError TRegKey::OpenKey(const std::string& subPath, TRegKey& key) const {
    if (!ctx_) return kErrInvalidHandle;
    std::vector<std::string> sub;
    if (WinError err = SplitKeyPath(subPath, sub)) return err;
    std::string full = SubPath(subPath);
    std::vector<std::string> names;
    if (WinError err = SplitKeyPath(full, names)) return err;
    WinError err = ReadKey(
        *ctx_, path_, [&](const TRegNode& node) { return Walk(node, sub) ? kErrSuccess : kErrFileNotFound; });
    if (!err) key = TRegKey(hive_, full, ctx_);
    return err;
}

WinError TRegKey::CreateKey(const std::string& subPath, TRegKey& key) const {
    if (!ctx_) return kErrInvalidHandle;
    std::vector<std::string> sub;
    if (WinError err = SplitKeyPath(subPath, sub)) return err;
    std::string full = SubPath(subPath);
    std::vector<std::string> names;
    if (WinError err = SplitKeyPath(full, names)) return err;
    // Creating a key that exists changes nothing, so look before taking the lock.
    WinError err = ctx_->kind == RegDetail::TContext::ckSnapshot
                       ? kErrAccessDenied
                       : ReadKey(*ctx_, path_, [&](const TRegNode& node) {
                             return Walk(node, sub) ? kErrSuccess : kErrFileNotFound;
                         });
    // Only a missing subkey leads to a write, which creates each missing key along sub below this
    // key's node.
    if (err == kErrFileNotFound) {
        err = WriteKey(*ctx_, path_, [&](TRegNode& node) {
            TRegNode* at = &node;
            for (const std::string& n : sub)
                at = &at->MakeSubkey(n);
            return kErrSuccess;
        });
    }
    if (!err) key = TRegKey(hive_, full, ctx_);
    return err;
}

WinError TRegKey::DeleteKey(const std::string& subPath) const {
    if (!ctx_) return kErrInvalidHandle;
    std::string full = SubPath(subPath);
    std::vector<std::string> names;
    if (WinError err = SplitKeyPath(full, names)) return err;
    // An empty list means the hive's root key, which cannot be deleted.
    if (names.empty()) return kErrAccessDenied;
    std::string leaf = names.back();
    names.pop_back();
    std::string parent;
    for (const std::string& n : names)
        parent = JoinPath(parent, n);
    // The key itself may be the one deleted: then its own path is checked through the parent.
    WinError err = WriteKey(*ctx_, parent, [&](TRegNode& node) {
        return node.RemoveSubkey(leaf) ? kErrSuccess : kErrFileNotFound;
    });
    // When the target is this key itself, its absence is reported as kErrKeyDeleted.
    if (subPath.empty() || subPath == "\\") return err == kErrFileNotFound ? kErrKeyDeleted : err;
    if (err == kErrKeyDeleted) {
        // The parent is gone: so is the subkey, unless this key itself is what vanished.
        WinError own = ReadKey(*ctx_, path_, [](const TRegNode&) { return kErrSuccess; });
        // If this key is gone, its own error (kErrKeyDeleted) is returned; otherwise a key between
        // it and the subkey was missing.
        return own ? own : kErrFileNotFound;
    }
    return err;
}

WinError TRegKey::QueryValue(const std::string& name, std::string& data) const {
    if (!ctx_) return kErrInvalidHandle;
    return ReadKey(*ctx_, path_, [&](const TRegNode& key) {
        const TRegValue* v = key.Value(name);
        if (!v) return kErrFileNotFound;
        data = v->data;
        return kErrSuccess;
    });
}

// Goes through WriteKey: one locked save for a live key, or a change in memory for a batch.
WinError TRegKey::SetValue(const std::string& name, const std::string& data) const {
    if (!ctx_) return kErrInvalidHandle;
    return WriteKey(*ctx_, path_, [&](TRegNode& key) {
        key.SetValue(name, data);
        return kErrSuccess;
    });
}

WinError TRegKey::DeleteValue(const std::string& name) const {
    if (!ctx_) return kErrInvalidHandle;
    return WriteKey(*ctx_, path_,
                    [&](TRegNode& key) { return key.RemoveValue(name) ? kErrSuccess : kErrFileNotFound; });
}

// Walks from begin() to the index-th subkey. On a live key, each call reads through LoadForRead,
// so calls made in turn may see different versions of the hive.
WinError TRegKey::EnumKey(size_t index, std::string& name) const {
    if (!ctx_) return kErrInvalidHandle;
    return ReadKey(*ctx_, path_, [&](const TRegNode& key) {
        if (index >= key.subkeys.size()) return kErrNoMoreItems;
        auto it = key.subkeys.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(index));
        name = it->second->name;
        return kErrSuccess;
    });
}

// values is indexed directly, in the order it is stored.
WinError TRegKey::EnumValue(size_t index, std::string& name, std::string& data) const {
    if (!ctx_) return kErrInvalidHandle;
    return ReadKey(*ctx_, path_, [&](const TRegNode& key) {
        if (index >= key.values.size()) return kErrNoMoreItems;
        name = key.values[index].name;
        data = key.values[index].data;
        return kErrSuccess;
    });
}

// One read returns the whole list from a single version of the hive, unlike repeated EnumKey
// calls.
WinError TRegKey::SubkeyNames(std::vector<std::string>& names) const {
    if (!ctx_) return kErrInvalidHandle;
    return ReadKey(*ctx_, path_, [&](const TRegNode& key) {
        names.clear();
        for (const auto& [fold, child] : key.subkeys)
            names.push_back(child->name);
        return kErrSuccess;
    });
}

WinError TRegKey::Values(std::vector<std::pair<std::string, std::string>>& values) const {
    if (!ctx_) return kErrInvalidHandle;
    return ReadKey(*ctx_, path_, [&](const TRegNode& key) {
        values.clear();
        for (const TRegValue& v : key.values)
            values.emplace_back(v.name, v.data);
        return kErrSuccess;
    });
}

// Each call makes its own live context, and keys opened from the root share it.
TRegKey RegRoot(THive hive) {
    return TRegKey(hive, {}, std::make_shared<TContext>(TContext::ckLive, hive));
}

// tHeld is checked first, so a second batch in the same thread fails instead of waiting on its own
// lock. The count is raised right after locking, so Close can undo it if loading fails.
TRegTransaction::TRegTransaction(THive hive) : hive_(hive) {
    if (tHeld[hive] > 0) {
        error_ = kErrBusy;
        return;
    }
    auto ctx = std::make_shared<TContext>(TContext::ckBatch, hive);
    ctx->files = FilesOf(hive);
    if ((error_ = ctx->lock.Acquire(ctx->files.lock))) return;
    ++tHeld[hive];
    // On a load failure, Close releases the lock and the count. ctx_ stays null, so Root returns a
    // closed key and Commit returns error_.
    error_ = LoadForWrite(hive, ctx->files, ctx->tree, ctx->mode);
    if (error_) {
        ctx->Close();
        return;
    }
    ctx_ = std::move(ctx);
}

TRegTransaction::~TRegTransaction() {
    if (ctx_) ctx_->Close();
}

TRegKey TRegTransaction::Root() const {
    return ctx_ ? TRegKey(hive_, {}, ctx_) : TRegKey();
}

// A batch that failed to start or is already closed returns its start error or kErrInvalidHandle.
// Close releases the lock whether or not the save worked; a failed save leaves the old hive in
// place.
WinError TRegTransaction::Commit() {
    if (!ctx_ || !ctx_->open) return error_ ? error_ : kErrInvalidHandle;
    WinError err = kErrSuccess;
    if (ctx_->dirty) err = WriteAtomically(ctx_->files, FormatHive(*ctx_->tree, hive_), ctx_->mode);
    ctx_->Close();
    return err;
}

// The snapshot holds the current shared tree. Later saves do not touch it, because the cache
// replaces trees and never edits them.
TRegSnapshot::TRegSnapshot(THive hive) : hive_(hive) {
    auto ctx = std::make_shared<TContext>(TContext::ckSnapshot, hive);
    if ((error_ = LoadForRead(hive, ctx->fixed))) return;
    ctx_ = std::move(ctx);
}

TRegKey TRegSnapshot::Root() const {
    return ctx_ ? TRegKey(hive_, {}, ctx_) : TRegKey();
}

// swap hands the queued notices to the caller and leaves the queue empty. gTold keeps its keys, so
// the same damage is not queued again.
std::vector<TRegDamage> TakeRegistryDamage() {
    std::lock_guard<std::mutex> guard(gMutex);
    std::vector<TRegDamage> out;
    out.swap(gPending);
    return out;
}

std::string RegistryDamageText(const TRegDamage& d) {
    std::string text = std::string("The registry hive ") + HiveLongName(d.hive) + " (" + d.hivePath +
                       ") is damaged: " + std::to_string(d.badLines) +
                       (d.badLines == 1 ? " line" : " lines") + " could not be read (the first is line " +
                       std::to_string(d.firstBadLine) + ") and " + (d.badLines == 1 ? "was" : "were") +
                       " skipped. ";
    if (!d.backupPath.empty())
        text += "A copy of the damaged file was kept as " + d.backupPath + ".";
    else
        text += "No copy of the damaged file could be made (" + WinErrorMessage(d.backupError) +
                "), so the hive will not be changed.";
    return text;
}

std::string HiveFilePath(THive hive) {
    return FilesOf(hive).hive;
}

// Sets the fault for the next save by any thread of this process.
void SetRegistryFaultForTesting(TRegFault fault) {
    gFault = fault;
}

} // namespace Plat
