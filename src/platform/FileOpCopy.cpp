// Copy and move: the plan of a tree, files copied under no visible name, moves by rename.
//
// A copy first walks every source (without following links) into a plan: one node per file, link
// and folder, a folder's node followed by its contents and then an end node, so the totals are known
// before the first byte moves and nothing is looked at twice. Each file is written into an unnamed
// file of the destination folder (O_TMPFILE) and linked under its name when complete; where the file
// system has no unnamed files, a temporary name renamed into place stands in. Replacing an existing
// file links the copy under a temporary name and renames it over the old one.
// A move on one file system renames each top-level entry; onto an existing folder it moves the
// contents one by one. A move across file systems copies the entry, checks the copy against the plan,
// makes the file system write it out (syncfs), and only then removes the source.
#include "Drives.h"
#include "FileInternal.h"
#include "FileOpRun.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <unordered_map>

namespace Plat::Internal {

namespace {

constexpr size_t kChunk = 1 << 20; // progress and cancel at least this often inside a file
constexpr int kMaxDepth = 1000;

enum TNodeKind { nkFile, nkFolder, nkFolderEnd, nkLink, nkOther, nkUnreadable };

struct TNode {
    std::string rel; // "" for the top entry, else "/a/b"
    TNodeKind kind = nkFile;
    struct stat st {};
    size_t end = 0; // nkFolder: the index of its end node
    int error = 0;  // nkUnreadable: why
};

using TPlan = std::vector<TNode>;

TNodeKind KindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return nkFile;
    if (S_ISDIR(st.st_mode)) return nkFolder;
    if (S_ISLNK(st.st_mode)) return nkLink;
    return nkOther;
}

std::string WinRel(const std::string& rel) {
    std::string w = rel;
    std::replace(w.begin(), w.end(), '/', '\\');
    return w;
}

std::string HostFolderOf(const std::string& host) {
    size_t cut = host.find_last_of('/');
    return cut == 0 ? "/" : host.substr(0, cut);
}

std::string TempNameIn(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return (folder == "/" ? "" : folder) + "/.~tb" + std::to_string(getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
}

// The canonical host path of an entry without following the entry itself (its folder's real path
// and its name); the input when the folder cannot be resolved. `known` keeps the folders resolved.
std::string RealEntry(const std::string& host, std::unordered_map<std::string, std::string>& known) {
    std::string folder = HostFolderOf(host);
    auto it = known.find(folder);
    if (it == known.end()) {
        char buf[PATH_MAX];
        it = known.emplace(folder, realpath(folder.c_str(), buf) ? buf : "").first;
    }
    if (it->second.empty()) return host;
    return (it->second == "/" ? "" : it->second) + host.substr(host.find_last_of('/'));
}

// The canonical form of a host path that may not exist yet: its longest existing part resolved,
// the rest as written.
std::string RealPathLoose(const std::string& host) {
    std::string head = host, tail;
    char buf[PATH_MAX];
    while (!realpath(head.c_str(), buf)) {
        if (head == "/" || head.empty()) return host;
        size_t cut = head.find_last_of('/');
        tail = head.substr(cut) + tail;
        head = cut == 0 ? "/" : head.substr(0, cut);
    }
    std::string real = buf;
    return (real == "/" && !tail.empty() ? "" : real) + tail;
}

bool Inside(const std::string& path, const std::string& folder) {
    return path == folder || path.starts_with(folder == "/" ? "/" : folder + "/");
}

struct TTotals {
    uint64_t items = 0, bytes = 0;
};

// Adds an entry and everything in it to the plan. Each folder is shown to the caller as it is
// looked at (`looking`); false from it stops the walk (false).
bool AddToPlan(TFileOpLayer& fs, const std::string& base, const std::string& rel, const struct stat& st,
               TPlan& plan, TTotals& totals, int depth,
               const std::function<bool(const std::string&)>& looking) {
    TNode node;
    node.rel = rel;
    node.st = st;
    node.kind = KindOf(st);
    ++totals.items;
    if (node.kind == nkFile) totals.bytes += static_cast<uint64_t>(st.st_size);
    if (node.kind != nkFolder) {
        plan.push_back(std::move(node));
        return true;
    }
    if (!looking(rel)) return false;
    std::vector<TDirEntryName> names;
    int err = depth > kMaxDepth ? ELOOP : fs.ListFolder(base + rel, names);
    if (err) {
        node.kind = nkUnreadable;
        node.error = err;
        plan.push_back(std::move(node));
        return true;
    }
    size_t at = plan.size();
    plan.push_back(node);
    for (const TDirEntryName& e : names) {
        std::string childRel = rel + "/" + e.name;
        struct stat cst {};
        if (fs.Lstat(base + childRel, cst) != 0) continue; // gone since the listing
        if (!AddToPlan(fs, base, childRel, cst, plan, totals, depth + 1, looking)) return false;
    }
    node.kind = nkFolderEnd;
    plan.push_back(std::move(node));
    plan[at].end = plan.size() - 1;
    return true;
}

} // namespace

// The work of one copy or move (lives for the run).
class TCopier {
public:
    explicit TCopier(TFileOpRun& run) : r(run), fs(run.fs) {}
    void Run(std::vector<TOpItem>& items);

private:
    TFileOpRun& r;
    TFileOpLayer& fs;
    bool tryClone = true, tryUnnamed = true;
    bool limited = false; // the destination drive has a set capacity
    uint64_t room = 0;

    bool PrepareDestination(std::string& destHost, std::string& destWin, struct stat& destSt,
                            const std::vector<TOpItem>& items);
    bool RefuseLoops(const std::vector<TOpItem>& items, const std::string& destHost);
    bool Plan(const TOpItem& item, TPlan& plan, TTotals& totals);
    TItemEnd CopyPlan(const TOpItem& item, const TPlan& plan);
    TItemEnd StartFolder(const TNode& n, const std::string& src, const std::string& dst,
                         const std::string& srcWin, const std::string& dstWin, bool& made);
    TItemEnd CopyFile(const TNode& n, const std::string& src, const std::string& dst,
                      const std::string& srcWin, const std::string& dstWin, bool parentFresh);
    int CopyData(const TNode& n, const std::string& src, const std::string& dst, const std::string& srcWin,
                 const std::string& dstWin, bool replacing);
    int PlaceUnnamed(int out, const std::string& dst, bool replacing);
    TItemEnd CopyLink(const TNode& n, const std::string& src, const std::string& dst,
                      const std::string& srcWin, const std::string& dstWin, bool parentFresh);
    TItemEnd CheckTarget(const TNode& n, const std::string& src, const std::string& dst,
                         const std::string& srcWin, const std::string& dstWin, bool parentFresh,
                         bool& replacing);
    bool AskReplace(const struct stat& existing, const std::string& dst, const std::string& dstWin,
                    const TNode& n, const std::string& src, const std::string& srcWin, TItemEnd& end);
    int Verify(const TOpItem& item, const TPlan& plan);
    TItemEnd MoveByRename(TOpItem& item, TPlan& plan);
    TItemEnd MoveAcross(TOpItem& item, TPlan& plan, bool checked);
    TItemEnd MoveOnto(const std::string& src, const std::string& dst, const std::string& srcWin,
                      const std::string& dstWin, const struct stat& st, bool top);
};

bool TCopier::PrepareDestination(std::string& destHost, std::string& destWin, struct stat& destSt,
                                 const std::vector<TOpItem>& items) {
    TResolved d = Resolve(r.req.destination);
    destWin = d.win.empty() ? r.req.destination : d.win;
    if (d.error) {
        r.Refuse(destWin, d.error, {});
        return false;
    }
    destHost = d.host;
    if (!RefuseLoops(items, destHost)) return false;
    if (!d.exists) {
        if (r.Confirming() && !(r.req.flags & fofNoConfirmMkdir)) {
            TFileOpQuestion q;
            q.kind = fqCreateFolder;
            q.func = r.req.func;
            q.title = "Confirm Folder Create";
            q.message = "The folder '" + destWin + "' does not exist.\n\nDo you want to create it?";
            q.buttons = fobYes | fobNo;
            q.existing.path = destWin;
            q.existing.isFolder = true;
            if (r.ui.Ask(q) != foaYes) {
                r.Cancelled();
                return false;
            }
        }
        // Every missing folder on the way, outermost first.
        std::vector<std::string> missing;
        struct stat st {};
        for (std::string p = destHost; p != "/" && fs.Lstat(p, st) == ENOENT; p = HostFolderOf(p))
            missing.push_back(p);
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            int err = fs.MakeFolder(*it, 0777);
            if (err && err != EEXIST) {
                r.Refuse(destWin, WinErrorFromErrno(err), {});
                return false;
            }
        }
    }
    if (stat(destHost.c_str(), &destSt) != 0 || !S_ISDIR(destSt.st_mode)) {
        r.Refuse(destWin, kErrDirectory, {});
        return false;
    }
    const TDrive* drive = CurrentDrives().Find(DriveLetterOf(destWin));
    if (drive && drive->capacity) {
        uint64_t used = DriveUsedBytes(*drive);
        limited = true;
        room = used >= drive->capacity ? 0 : drive->capacity - used;
    }
    return true;
}

// A copy or move into itself would never end: refused before anything is done.
bool TCopier::RefuseLoops(const std::vector<TOpItem>& items, const std::string& destHost) {
    std::string dest = RealPathLoose(destHost);
    std::unordered_map<std::string, std::string> known;
    for (const TOpItem& item : items) {
        std::string src = RealEntry(item.srcHost, known);
        if (S_ISDIR(item.st.st_mode) && Inside(dest, src)) {
            r.Refuse(item.srcWin, kFoErrDestInsideSource, {});
            return false;
        }
        if (HostFolderOf(src) == dest) {
            r.Refuse(item.srcWin, kFoErrSameFile, {});
            return false;
        }
    }
    return true;
}

void TCopier::Run(std::vector<TOpItem>& items) {
    std::string destHost, destWin;
    struct stat destSt {};
    if (!PrepareDestination(destHost, destWin, destSt, items)) return;
    const bool moving = r.req.func == foMove;
    const char destDrive = DriveLetterOf(destWin);
    std::vector<TPlan> plans(items.size());
    TTotals totals;
    for (size_t i = 0; i < items.size(); ++i) {
        TOpItem& item = items[i];
        std::string name = item.srcHost.substr(item.srcHost.find_last_of('/') + 1);
        item.dstHost = (destHost == "/" ? "" : destHost) + "/" + name;
        item.dstWin = WinJoin(destWin, WinFileName(item.srcWin));
        bool renames = moving && item.st.st_dev == destSt.st_dev &&
                       (!limited || DriveLetterOf(item.srcWin) == destDrive);
        if (renames)
            ++totals.items;
        else if (!Plan(item, plans[i], totals))
            return;
    }
    r.progress.itemsTotal = totals.items;
    r.progress.bytesTotal = totals.bytes;
    for (size_t i = 0; i < items.size(); ++i) {
        TItemEnd end;
        if (!moving) {
            end = CopyPlan(items[i], plans[i]);
            if (end == ieDone) ++r.result.itemsDone;
        } else if (plans[i].empty())
            end = MoveByRename(items[i], plans[i]);
        else
            end = MoveAcross(items[i], plans[i], false);
        if (end == ieCancelled) return;
        if (end == ieSkipped) r.result.aborted = true;
    }
}

// The plan of one source entry; false when the caller cancelled while it was made.
bool TCopier::Plan(const TOpItem& item, TPlan& plan, TTotals& totals) {
    auto looking = [&](const std::string& rel) { return r.Report(item.srcWin + WinRel(rel), {}, 0, 0); };
    return AddToPlan(fs, item.srcHost, "", item.st, plan, totals, 0, looking);
}

// Copies one source entry as planned. ieDone only when every node of it was copied.
TItemEnd TCopier::CopyPlan(const TOpItem& item, const TPlan& plan) {
    bool complete = true;
    std::vector<char> fresh{0}, made; // per open folder: made by this copy (its contents need no look)
    for (size_t i = 0; i < plan.size(); ++i) {
        const TNode& n = plan[i];
        std::string src = item.srcHost + n.rel, dst = item.dstHost + n.rel;
        std::string srcWin = item.srcWin + WinRel(n.rel), dstWin = item.dstWin + WinRel(n.rel);
        TItemEnd end = ieDone;
        switch (n.kind) {
        case nkFolder: {
            bool m = false;
            end = StartFolder(n, src, dst, srcWin, dstWin, m);
            if (end == ieSkipped) {
                complete = false;
                i = n.end;
                continue;
            }
            fresh.push_back(m);
            made.push_back(m);
            break;
        }
        case nkFolderEnd:
            if (made.back()) {
                uint32_t bits = 0;
                bool have = fs.ReadDosBits(src, bits);
                struct timespec times[2] = {n.st.st_atim, n.st.st_mtim};
                fs.SetFolderMarks(dst, have ? &bits : nullptr, n.st.st_mode, times);
            }
            fresh.pop_back();
            made.pop_back();
            continue;
        case nkFile:
            end = CopyFile(n, src, dst, srcWin, dstWin, fresh.back());
            break;
        case nkLink:
            end = CopyLink(n, src, dst, srcWin, dstWin, fresh.back());
            break;
        case nkOther:
        case nkUnreadable: {
            r.Failed(srcWin, n.kind == nkOther ? ENOTSUP : n.error, true, end, false);
            break;
        }
        }
        if (end == ieCancelled) return ieCancelled;
        if (end == ieSkipped) complete = false;
        ++r.progress.itemsDone;
    }
    return complete ? ieDone : ieSkipped;
}

TItemEnd TCopier::StartFolder(const TNode& n, const std::string& src, const std::string& dst,
                              const std::string& srcWin, const std::string& dstWin, bool& made) {
    if (!r.Report(srcWin, dstWin, 0, 0)) return ieCancelled;
    for (;;) {
        int err = fs.MakeFolder(dst, 0700);
        if (!err) {
            made = true;
            return ieDone;
        }
        struct stat d {};
        if (err == EEXIST && fs.Lstat(dst, d) == 0 && S_ISDIR(d.st_mode)) {
            if (!n.rel.empty()) return ieDone; // inside a folder the user agreed to merge
            TFileOpQuestion q;
            q.kind = fqReplaceFolder;
            q.existing = r.Facts(dstWin, d, dst);
            q.incoming = r.Facts(srcWin, n.st, src);
            return r.Confirm(q, r.yesToAllFolder);
        }
        if (err == EEXIST) err = EISDIR; // a file has the folder's name
        TItemEnd end = ieDone;
        if (!r.Failed(srcWin, err, true, end)) return end;
    }
}

bool TCopier::AskReplace(const struct stat& existing, const std::string& dst, const std::string& dstWin,
                         const TNode& n, const std::string& src, const std::string& srcWin, TItemEnd& end) {
    TFileOpQuestion q;
    q.kind = fqReplaceFile;
    q.existing = r.Facts(dstWin, existing, dst);
    q.incoming = r.Facts(srcWin, n.st, src);
    end = r.Confirm(q, r.yesToAllReplace);
    return end == ieDone;
}

// Looks at what has the target's name: nothing (go on), a folder (a failure), the source itself
// (a failure), or an entry the user may replace (`replacing`). ieDone to go on.
TItemEnd TCopier::CheckTarget(const TNode& n, const std::string& src, const std::string& dst,
                              const std::string& srcWin, const std::string& dstWin, bool parentFresh,
                              bool& replacing) {
    replacing = false;
    TItemEnd end = ieDone;
    struct stat d {};
    while (!parentFresh && fs.Lstat(dst, d) == 0) {
        bool same = d.st_dev == n.st.st_dev && d.st_ino == n.st.st_ino;
        if (S_ISDIR(d.st_mode) || same) {
            if (r.Failed(srcWin, same ? WinError{kFoErrSameFile} : WinError{kErrAccessDenied}, false, end))
                continue;
            return end;
        }
        if (!AskReplace(d, dst, dstWin, n, src, srcWin, end)) return end;
        replacing = true;
        break;
    }
    return ieDone;
}

TItemEnd TCopier::CopyFile(const TNode& n, const std::string& src, const std::string& dst,
                           const std::string& srcWin, const std::string& dstWin, bool parentFresh) {
    if (!r.Report(srcWin, dstWin, 0, static_cast<uint64_t>(n.st.st_size))) return ieCancelled;
    bool replacing = false;
    TItemEnd end = CheckTarget(n, src, dst, srcWin, dstWin, parentFresh, replacing);
    if (end != ieDone) return end;
    for (;;) {
        int err = CopyData(n, src, dst, srcWin, dstWin, replacing);
        if (!err) break;
        if (err == ECANCELED) return ieCancelled;
        if (!r.Failed(srcWin, err, err > 0, end)) return end;
    }
    r.result.bytesDone += static_cast<uint64_t>(n.st.st_size);
    return ieDone;
}

// The bytes of one file into a new file beside `dst`, its marks, then its name. 0, errno,
// ECANCELED, or kChangedWhileCopying (negative).
int TCopier::CopyData(const TNode& n, const std::string& src, const std::string& dst,
                      const std::string& srcWin, const std::string& dstWin, bool replacing) {
    const uint64_t size = static_cast<uint64_t>(n.st.st_size);
    if (limited && size > room) return ENOSPC;
    int in = -1, out = -1;
    if (int e = fs.OpenRead(src, in)) return e;
    const std::string folder = HostFolderOf(dst);
    bool unnamed = tryUnnamed;
    std::string tmp;
    int err = unnamed ? fs.OpenUnnamed(folder, 0600, out) : EOPNOTSUPP;
    if (unnamed && (err == EOPNOTSUPP || err == EISDIR || err == EINVAL)) tryUnnamed = unnamed = false;
    if (!unnamed) {
        tmp = TempNameIn(folder);
        err = fs.OpenNew(tmp, 0600, out);
    }
    if (err) {
        fs.Close(in);
        return err;
    }
    uint64_t total = 0;
    auto drop = [&](int e, bool open) {
        if (open) fs.Close(out);
        if (!unnamed) fs.Unlink(tmp);
        if (open) fs.Close(in);
        r.progress.bytesDone -= std::min(r.progress.bytesDone, total);
        return e;
    };
    if (tryClone && size >= 64 * 1024) {
        int c = fs.Clone(in, out);
        if (c == 0) {
            total = size;
            r.progress.bytesDone += size;
        } else if (c != EINTR) {
            tryClone = false;
        }
    }
    while (total <= size) {
        size_t copied = 0;
        if (int e = fs.CopyRange(in, out, kChunk, copied)) return drop(e, true);
        if (copied == 0) break;
        total += copied;
        r.progress.bytesDone += copied;
        if (size > kChunk && !r.Report(srcWin, dstWin, total, size)) return drop(ECANCELED, true);
    }
    if (total != size) return drop(kChangedWhileCopying, true);
    uint32_t bits = 0;
    bool marked = fs.ReadDosBits(src, bits) && ((bits & kStoredBits) | faArchive) != faArchive;
    bits = (bits & kStoredBits) | faArchive;
    struct timespec times[2] = {n.st.st_atim, n.st.st_mtim};
    err = fs.SetMarks(out, marked ? &bits : nullptr, n.st.st_mode, times);
    if (err && err != ENOTSUP && err != EOPNOTSUPP && err != EPERM) return drop(err, true);
    if (unnamed) {
        err = PlaceUnnamed(out, dst, replacing);
        fs.Close(out);
    } else {
        err = fs.Close(out);
        if (!err) err = fs.Rename(tmp, dst, replacing);
    }
    fs.Close(in);
    if (err) return drop(err, false);
    if (limited) room -= std::min(room, size);
    return 0;
}

// Gives a finished unnamed copy its name; replacing swaps it in with one rename.
int TCopier::PlaceUnnamed(int out, const std::string& dst, bool replacing) {
    if (!replacing) return fs.LinkUnnamed(out, dst);
    std::string named = TempNameIn(HostFolderOf(dst));
    if (int e = fs.LinkUnnamed(out, named)) return e;
    int e = fs.Rename(named, dst, true);
    if (e) fs.Unlink(named);
    return e;
}

TItemEnd TCopier::CopyLink(const TNode& n, const std::string& src, const std::string& dst,
                           const std::string& srcWin, const std::string& dstWin, bool parentFresh) {
    if (!r.Report(srcWin, dstWin, 0, 0)) return ieCancelled;
    bool replacing = false;
    TItemEnd end = CheckTarget(n, src, dst, srcWin, dstWin, parentFresh, replacing);
    if (end != ieDone) return end;
    std::string target;
    for (;;) {
        int err = fs.ReadLink(src, target);
        std::string at = replacing ? TempNameIn(HostFolderOf(dst)) : dst;
        if (!err) err = fs.MakeLink(target, at);
        if (!err && replacing) {
            err = fs.Rename(at, dst, true);
            if (err) fs.Unlink(at);
        }
        if (!err) return ieDone;
        if (!r.Failed(srcWin, err, true, end)) return end;
    }
}

// Every planned entry is there with its kind, and every file with its size.
int TCopier::Verify(const TOpItem& item, const TPlan& plan) {
    for (const TNode& n : plan) {
        if (n.kind == nkFolderEnd) continue;
        struct stat st {};
        if (int e = fs.Lstat(item.dstHost + n.rel, st)) return e;
        if (KindOf(st) != n.kind || (n.kind == nkFile && st.st_size != n.st.st_size)) return kCopyIncomplete;
    }
    return 0;
}

TItemEnd TCopier::MoveAcross(TOpItem& item, TPlan& plan, bool checked) {
    if (plan.empty()) {
        TTotals more;
        if (!Plan(item, plan, more)) return ieCancelled;
        r.progress.itemsTotal += more.items;
        r.progress.bytesTotal += more.bytes;
    }
    if (!checked)
        if (TItemEnd e = r.ReadOnlyCheck(item); e != ieDone) return e;
    TItemEnd end = CopyPlan(item, plan);
    if (end != ieDone) return end; // the source stays whole
    for (;;) {
        int err = Verify(item, plan);
        if (!err) err = fs.SyncFileSystem(HostFolderOf(item.dstHost));
        if (!err) break;
        if (!r.Failed(item.srcWin, err, err > 0, end)) return end;
    }
    if (r.RemoveTree(item.srcHost, item.srcWin, false, end) != 0) return end;
    ++r.result.itemsDone;
    return ieDone;
}

TItemEnd TCopier::MoveByRename(TOpItem& item, TPlan& plan) {
    if (TItemEnd e = r.ReadOnlyCheck(item); e != ieDone) return e;
    if (!r.Report(item.srcWin, item.dstWin, 0, 0)) return ieCancelled;
    for (;;) {
        int err = fs.Rename(item.srcHost, item.dstHost, false);
        TItemEnd end = ieDone;
        if (!err) {
            NoteNewEntry(item.dstHost);
        } else if (err == EXDEV) {
            return MoveAcross(item, plan, true); // another mount of the same device
        } else if (err == EEXIST || err == ENOTEMPTY) {
            end = MoveOnto(item.srcHost, item.dstHost, item.srcWin, item.dstWin, item.st, true);
        } else if (r.Failed(item.srcWin, err, true, end)) {
            continue;
        }
        ++r.progress.itemsDone;
        if (end == ieDone) ++r.result.itemsDone;
        return end;
    }
}

// A move onto an entry that exists: a file replaces a file when the user agrees; a folder's contents
// move into the existing folder one by one, and the emptied source folder is removed.
TItemEnd TCopier::MoveOnto(const std::string& src, const std::string& dst, const std::string& srcWin,
                           const std::string& dstWin, const struct stat& st, bool top) {
    struct stat d {};
    TItemEnd end = ieDone;
    int err = fs.Lstat(dst, d);
    bool bothFolders = !err && S_ISDIR(st.st_mode) && S_ISDIR(d.st_mode);
    bool bothOther = !err && !S_ISDIR(st.st_mode) && !S_ISDIR(d.st_mode);
    if (!bothFolders && !bothOther) {
        r.Failed(srcWin, err ? err : EEXIST, true, end, false); // a file and a folder of one name
        return end;
    }
    if (bothOther) {
        TNode n;
        n.st = st;
        if (!AskReplace(d, dst, dstWin, n, src, srcWin, end)) return end;
        while ((err = fs.Rename(src, dst, true)) != 0)
            if (!r.Failed(srcWin, err, true, end)) return end;
        return ieDone;
    }
    if (top) {
        TFileOpQuestion q;
        q.kind = fqReplaceFolder;
        q.existing = r.Facts(dstWin, d, dst);
        q.incoming = r.Facts(srcWin, st, src);
        if (TItemEnd e = r.Confirm(q, r.yesToAllFolder); e != ieDone) return e;
    }
    std::vector<TDirEntryName> names;
    if (int e = fs.ListFolder(src, names)) {
        r.Failed(srcWin, e, true, end, false);
        return end;
    }
    bool complete = true;
    for (const TDirEntryName& e : names) {
        std::string from = src + "/" + e.name, to = dst + "/" + e.name;
        std::string fromWin = srcWin + "\\" + e.name, toWin = dstWin + "\\" + e.name;
        if (!r.Report(fromWin, toWin, 0, 0)) return ieCancelled;
        struct stat cst {};
        if (fs.Lstat(from, cst) != 0) continue;
        TItemEnd child = ieDone;
        while ((err = fs.Rename(from, to, false)) != 0) {
            if (err == EEXIST || err == ENOTEMPTY) {
                child = MoveOnto(from, to, fromWin, toWin, cst, false);
                break;
            }
            if (!r.Failed(fromWin, err, true, child)) break;
        }
        if (child == ieCancelled) return ieCancelled;
        if (child == ieSkipped) complete = false;
    }
    if (!complete) return ieSkipped;
    while ((err = fs.RemoveFolder(src)) != 0)
        if (!r.Failed(srcWin, err, true, end)) return end;
    return ieDone;
}

void TFileOpRun::RunCopyOrMove(std::vector<TOpItem>& items) {
    TCopier copier(*this);
    copier.Run(items);
}

} // namespace Plat::Internal
