// Delete (to the Trash or for good) and rename.
#include "FileInternal.h"
#include "FileOpRun.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <cerrno>
#include <dirent.h>

namespace Plat::Internal {

namespace {

// Wraps WinFileName of the given Windows path in single quotes, which is the form every
// single-item question below uses.
std::string Quoted(const std::string& winPath) {
    return "'" + WinFileName(winPath) + "'";
}

// Picks the wording from count, toTrash and existing. Any count other than 1, zero included, takes
// the multiple-item wording even though existing describes only the first item. For example, count
// 3 with toTrash gives "send these 3 items to the Recycle Bin".
void WordDeleteQuestion(TFileOpQuestion& q) {
    const std::string name = Quoted(q.existing.path);
    if (q.count != 1) {
        q.title = "Confirm Multiple File Delete";
        q.message = q.toTrash
                        ? "Are you sure you want to send these " + std::to_string(q.count) +
                              " items to the Recycle Bin?"
                        : "Are you sure you want to delete these " + std::to_string(q.count) + " items?";
    } else if (q.existing.isFolder) {
        q.title = "Confirm Folder Delete";
        q.message = q.toTrash
                        ? "Are you sure you want to remove the folder " + name +
                              " and move all its contents to the Recycle Bin?"
                        : "Are you sure you want to remove the folder " + name + " and all its contents?";
    } else {
        q.title = "Confirm File Delete";
        q.message = q.toTrash ? "Are you sure you want to send " + name + " to the Recycle Bin?"
                              : "Are you sure you want to delete " + name + "?";
    }
    q.buttons = fobYes | fobNo;
    q.defaultAnswer = foaYes;
}

} // namespace

// Removes one entry for good, a folder with its contents (depth first, as the folder lists them).
// 0 when it is gone; otherwise `end` says whether the user skipped or cancelled.
int TFileOpRun::RemoveEntry(const std::string& host, const std::string& win, unsigned char type, bool ask,
                            TItemEnd& end) {
    // Anything not listed as a folder, DT_UNKNOWN included, is first tried with Unlink. Only an
    // EISDIR failure falls through to the folder path below.
    if (type != DT_DIR) {
        if (ask && !yesToAllReadOnly) {
            TOpItem item;
            item.srcHost = host;
            item.srcWin = win;
            // The read-only question is asked only when Lstat still sees a non-folder. If Lstat
            // fails, no question is asked and the unlink is still tried.
            if (fs.Lstat(host, item.st) == 0 && !S_ISDIR(item.st.st_mode)) {
                end = ReadOnlyCheck(item);
                // A skip and a cancel both return ECANCELED here; callers tell them apart by
                // `end`.
                if (end != ieDone) return ECANCELED;
            }
        }
        if (!Report(win, {}, 0, 0)) {
            end = ieCancelled;
            return ECANCELED;
        }
        for (;;) {
            int err = fs.Unlink(host);
            // ENOENT counts as success, since the entry is gone either way. Any other error loops
            // back as long as Failed returns true.
            if (!err || err == ENOENT) return 0;
            if (err == EISDIR) break; // a folder after all (the listing did not say)
            if (!Failed(win, err, true, end)) return err;
        }
    }
    if (!Report(win, {}, 0, 0)) {
        end = ieCancelled;
        return ECANCELED;
    }
    struct stat st {};
    // Adds owner read, write and search to the folder so its entries can be listed and removed. A
    // failed Chmod is ignored and surfaces in ListFolder or the removals instead.
    if (fs.Lstat(host, st) == 0 && (st.st_mode & 0700) != 0700) fs.Chmod(host, st.st_mode | 0700);
    std::vector<TDirEntryName> names;
    // Names from a failed listing are dropped so that a retry starts from an empty list.
    for (int err; (err = fs.ListFolder(host, names)) != 0;) {
        names.clear();
        if (!Failed(win, err, true, end)) return err;
    }
    bool complete = true;
    for (const TDirEntryName& e : names) {
        // Each child shares the same `end`, so a cancel deep down returns at once. A skipped child
        // only marks this folder incomplete, and its siblings are still removed.
        if (RemoveEntry(host + "/" + e.name, win + "\\" + e.name, e.type, ask, end) == 0) continue;
        if (end == ieCancelled) return ECANCELED;
        complete = false;
    }
    if (!complete) return ENOTEMPTY; // what the user kept stays, and so does its folder
    for (;;) {
        int err = fs.RemoveFolder(host);
        if (!err || err == ENOENT) return 0;
        if (!Failed(win, err, true, end)) return err;
    }
}

// Lstat does not follow links, so a link to a folder is unlinked rather than walked. A missing
// entry counts as removed, and other Lstat errors return without asking and leave `end` untouched.
int TFileOpRun::RemoveTree(const std::string& host, const std::string& win, bool ask, TItemEnd& end) {
    struct stat st {};
    if (int e = fs.Lstat(host, st)) return e == ENOENT ? 0 : e;
    return RemoveEntry(host, win, S_ISDIR(st.st_mode) ? DT_DIR : DT_REG, ask, end);
}

// One question covers the whole batch and is built from items[0], so items must not be empty when
// confirming.
void TFileOpRun::RunDelete(std::vector<TOpItem>& items) {
    const bool toTrash = (req.flags & fofAllowUndo) != 0;
    if (Confirming()) {
        TFileOpQuestion q;
        q.kind = fqDelete;
        q.func = foDelete;
        q.count = items.size();
        q.toTrash = toTrash;
        q.existing = Facts(items[0].srcWin, items[0].st, items[0].srcHost);
        WordDeleteQuestion(q);
        if (ui.Ask(q) != foaYes) {
            Cancelled();
            return;
        }
    }
    progress.itemsTotal = items.size();
    for (TOpItem& item : items) {
        TItemEnd end = ieDone;
        // A Trash move takes the whole item at once, with no walk of its contents. Its Windows
        // error number is cast to int for Failed.
        if (toTrash) {
            end = ReadOnlyCheck(item);
            // Returning here leaves the remaining items untouched and this item uncounted.
            if (end == ieDone && !Report(item.srcWin, {}, 0, 0)) return;
            while (end == ieDone) {
                WinError e = fs.MoveToTrash(item.srcWin);
                if (!e) break;
                if (!Failed(item.srcWin, static_cast<int>(e), false, end)) break;
            }
        } else {
            // Read-only questions are asked per file only when confirming. The return value is
            // unused, because `end` carries the outcome.
            RemoveTree(item.srcHost, item.srcWin, Confirming(), end);
        }
        // A skipped item still advances progress but marks the result aborted. A cancel stops with
        // the earlier counts kept.
        if (end == ieCancelled) return;
        ++progress.itemsDone;
        if (end == ieDone)
            ++result.itemsDone;
        else
            result.aborted = true;
    }
}

void TFileOpRun::RunRename(TOpItem& item) {
    const std::string& to = req.destination;
    if (to.empty()) {
        Refuse(item.srcWin, kErrInvalidName, "You must type a filename.");
        return;
    }
    // A backslash, slash or colon makes the destination a full path. Otherwise it is a new name
    // joined to WinParent of the source.
    bool full = to.find_first_of("\\/:") != std::string::npos;
    std::string dstWin = full ? FullWinPath(to) : WinJoin(WinParent(item.srcWin), to);
    TResolved d = Resolve(dstWin);
    if (d.error || !d.parentExists) {
        Refuse(item.srcWin, d.error ? d.error : kErrPathNotFound, {});
        return;
    }
    // Rebuilds the host path from d.host's folder plus the name spelled as in d.win. If d.host is
    // "/x", the folder is empty and the target becomes "/" plus the name.
    std::string folder = d.host.substr(0, d.host.find_last_of('/'));
    std::string target = (folder.empty() ? "" : folder) + "/" + WinFileName(d.win);
    bool sameEntry = false;
    struct stat dst {};
    if (d.exists && fs.Lstat(d.host, dst) == 0) {
        // An existing destination with the source's device and inode is the source itself.
        // sameEntry then passes replace=true so the rename can go over its own name.
        sameEntry = dst.st_dev == item.st.st_dev && dst.st_ino == item.st.st_ino; // a change of case
        if (!sameEntry) {
            Refuse(item.srcWin, S_ISDIR(dst.st_mode) ? kErrAlreadyExists : kErrFileExists,
                   "A file with the name you specified already exists. Specify a different filename.");
            return;
        }
    }
    progress.itemsTotal = 1;
    if (!Report(item.srcWin, d.win, 0, 0)) return;
    TItemEnd end = ieDone;
    for (;;) {
        // Without sameEntry, a no-replace rename is used, so an entry appearing after the check
        // above fails rather than being overwritten.
        int err = fs.Rename(item.srcHost, target, sameEntry);
        if (!err) break;
        if (!Failed(item.srcWin, err, true, end)) return;
    }
    NoteNewEntry(target);
    progress.itemsDone = 1;
    result.itemsDone = 1;
}

} // namespace Plat::Internal
