// The shell file operation: the run's state, its questions and texts, and wiping.
#include "ShellFileOp.h"

#include "FileInternal.h"
#include "FileOpRun.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>

namespace Plat {

using namespace Internal;

// Records every question, then picks the failure answer for fqFailure and the confirm answer for
// all others. The answer is kept only if its bit is offered: foaX maps to bit 1 << X, so foaSkip
// (5) needs 32 (fobSkip), and a Skip given to a question offering only fobCancel turns into
// foaCancel.
TFileOpAnswer TFileOpFixedAnswers::Ask(const TFileOpQuestion& question) {
    asked.push_back(question);
    TFileOpAnswer answer = question.kind == fqFailure ? failure : confirm;
    return (question.buttons & (1u << answer)) ? answer : foaCancel;
}

namespace Internal {

std::string OpVerb(TFileOpFunc func) {
    switch (func) {
    case foMove:
        return "move";
    case foCopy:
        return "copy";
    case foDelete:
        return "delete";
    case foRename:
        return "rename";
    }
    // Reached only for a value outside the four enumerators, which falls back to the copy wording.
    return "copy";
}

std::string ErrorTitle(TFileOpFunc func) {
    switch (func) {
    case foMove:
        return "Error Moving File";
    case foDelete:
        return "Error Deleting File";
    case foRename:
        return "Error Renaming File";
    default:
        return "Error Copying File";
    }
}

// The two shell-only numbers and two common errors get the shell's own sentences; any other number
// goes to WinErrorMessage.
std::string ReasonText(WinError err) {
    switch (err) {
    case kErrFileNotFound:
        return "Cannot find the specified file. Make sure you specify the correct path and filename.";
    case kErrDiskFull:
        return "The disk is full.";
    case kFoErrSameFile:
        return "The source and destination file names are the same.";
    case kFoErrDestInsideSource:
        return "The destination folder is a subfolder of the source folder.";
    default:
        return WinErrorMessage(err);
    }
}

// Formats in local time as weekday, day, month name, year and 24-hour time; the 64-byte buffer
// holds that format.
std::string DateText(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%A, %d %B %Y, %H:%M:%S", &tm);
    return text;
}

namespace {

std::string Quoted(const std::string& winPath) {
    return "'" + WinFileName(winPath) + "'";
}

std::string SizeAndDate(const TFileOpItemFacts& f) {
    return "    " + std::to_string(f.size) + " bytes\n    modified on " + DateText(f.modified);
}

// The title, text and answers of a Yes / Yes to all / No / Cancel question.
void WordConfirmation(TFileOpQuestion& q) {
    // A move gets "move" wording in the read-only and system questions; every other operation is
    // worded as a delete.
    const bool moving = q.func == foMove;
    const std::string name = Quoted(q.existing.path);
    // All four confirmation kinds offer the same buttons; an unknown kind keeps only these
    // buttons, with no title or message.
    q.buttons = fobYes | fobYesToAll | fobNo | fobCancel;
    switch (q.kind) {
    case fqReplaceFile:
        q.title = "Confirm File Replace";
        q.message = "This folder already contains a" +
                    std::string((q.existing.attr & faReadOnly) ? " read-only" : "") + " file named " + name +
                    ".\n\nWould you like to replace the existing file\n\n" + SizeAndDate(q.existing) +
                    "\n\nwith this one?\n\n" + SizeAndDate(q.incoming);
        break;
    case fqReplaceFolder:
        q.title = "Confirm Folder Replace";
        q.message =
            "This folder already contains a folder named " + name +
            ".\n\nIf the files in the existing folder have the same name as files in the folder you "
            "are moving or copying, they will be replaced. Do you still want to move or copy the folder?";
        break;
    case fqReadOnly:
        q.title = moving ? "Confirm File Move" : "Confirm File Delete";
        q.message = "The file " + name + " is a read-only file. Are you sure you want to " +
                    (moving ? "move" : "delete") + " it?";
        break;
    case fqSystemFile:
        q.title = moving ? "Confirm File Move" : "Confirm File Delete";
        q.message =
            "The file " + name + " is a system file. If you " + (moving ? "move" : "remove") +
            " it, Windows or another program may no longer work correctly. Are you sure you want to " +
            (moving ? "move" : "delete") + " it?";
        break;
    default:
        break;
    }
}

} // namespace

TFileOpRun::TFileOpRun(const TFileOpRequest& request, TFileOpUi& u, TFileOpLayer& layer)
    : req(request), ui(u), fs(layer) {
    // The progress record lives for the whole run, so its counters carry over from one Report call
    // to the next.
    progress.func = req.func;
    progress.title = req.progressTitle;
}

bool TFileOpRun::Report(const std::string& from, const std::string& to, uint64_t fileDone,
                        uint64_t fileTotal) {
    // With fofSilent the UI is never called and the run can never be cancelled from here.
    if (req.flags & fofSilent) return true;
    progress.from = from;
    progress.to = to;
    progress.fileBytesDone = fileDone;
    progress.fileBytesTotal = fileTotal;
    if (ui.Progress(progress)) return true;
    Cancelled();
    return false;
}

void TFileOpRun::Cancelled() {
    result.aborted = true;
    if (!result.error) result.error = kFoErrCancelled;
}

TFileOpItemFacts TFileOpRun::Facts(const std::string& winPath, const struct stat& st,
                                   const std::string& host) {
    TFileOpItemFacts f;
    f.path = winPath;
    f.isFolder = S_ISDIR(st.st_mode);
    f.size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    f.modified = st.st_mtim.tv_sec;
    f.dosTime = DosTimeFromUnix(st.st_mtim.tv_sec);
    uint32_t bits = 0;
    // A symbolic link never has its DOS bits read, so its attributes come from stat alone.
    bool have = !S_ISLNK(st.st_mode) && fs.ReadDosBits(host, bits);
    // The file name is the text after the last '/'; with no '/', npos + 1 wraps to 0 and the whole
    // host string is used.
    f.attr = AttrFromStat(st, host.c_str() + host.find_last_of('/') + 1, have, bits);
    return f;
}

TItemEnd TFileOpRun::Confirm(TFileOpQuestion q, bool& toAll) {
    // With no confirming, or after "Yes to all" for this kind, the item goes ahead without a
    // question.
    if (!Confirming() || toAll) return ieDone;
    q.func = req.func;
    WordConfirmation(q);
    switch (ui.Ask(q)) {
    case foaYesToAll:
        toAll = true;
        return ieDone;
    case foaYes:
        return ieDone;
    // "No" marks the run as aborted but leaves result.error alone, so the operation goes on and
    // still reports success.
    case foaNo:
        result.aborted = true;
        return ieSkipped;
    default:
        Cancelled();
        return ieCancelled;
    }
}

bool TFileOpRun::Failed(const std::string& winPath, int err, bool isErrno, TItemEnd& end, bool canRetry) {
    // A negative number becomes a read fault. Otherwise isErrno decides whether err is a POSIX
    // errno to translate or is already a WinError.
    WinError code = err < 0 ? kErrReadFault : isErrno ? WinErrorFromErrno(err) : static_cast<WinError>(err);
    TFileOpQuestion q;
    q.kind = fqFailure;
    q.func = req.func;
    q.title = ErrorTitle(req.func);
    q.reason = err == kChangedWhileCopying ? "The file changed while it was being copied."
               : err == kCopyIncomplete    ? "The copy is not complete; the original was kept."
                                           : ReasonText(code);
    q.message = "Cannot " + OpVerb(req.func) + " " + WinFileName(winPath) + ": " + q.reason;
    q.error = code;
    q.existing.path = winPath;
    // The default answer follows the offered buttons: Retry when it can be retried, else Skip.
    q.buttons = (canRetry ? uint32_t{fobRetry} : 0u) | fobSkip | fobCancel;
    q.defaultAnswer = canRetry ? foaRetry : foaSkip;
    TFileOpAnswer a = ui.Ask(q);
    // True tells the caller to try the same step again. A Retry that was not offered is handled
    // like Cancel below.
    if (a == foaRetry && canRetry) return true;
    result.aborted = true;
    result.failedPath = winPath;
    result.message = q.message;
    // Skip ends only this item. The failure is still noted in failedPath and message, but
    // result.error stays as it was.
    if (a == foaSkip) {
        end = ieSkipped;
        return false;
    }
    end = ieCancelled;
    result.error = code;
    return false;
}

void TFileOpRun::Refuse(const std::string& winPath, WinError err, const std::string& reason) {
    TFileOpQuestion q;
    q.kind = fqFailure;
    q.func = req.func;
    q.title = ErrorTitle(req.func);
    q.reason = reason.empty() ? ReasonText(err) : reason;
    q.message = "Cannot " + OpVerb(req.func) + " " + WinFileName(winPath) + ": " + q.reason;
    q.error = err;
    q.existing.path = winPath;
    // Only Cancel is offered, shown as OK. The result is filled in before asking, and the answer
    // is ignored.
    q.buttons = fobCancel; // a message with OK
    q.defaultAnswer = foaCancel;
    result.error = err;
    result.aborted = true;
    result.failedPath = winPath;
    result.message = q.message;
    ui.Ask(q);
}

TItemEnd TFileOpRun::ReadOnlyCheck(const TOpItem& item) {
    // Folders and links are never asked about; one yesToAllReadOnly flag covers both the read-only
    // and the system question.
    if (!Confirming() || yesToAllReadOnly || S_ISDIR(item.st.st_mode) || S_ISLNK(item.st.st_mode))
        return ieDone;
    TFileOpQuestion q;
    q.existing = Facts(item.srcWin, item.st, item.srcHost);
    // The system attribute is checked first, so a file that is both system and read-only gets the
    // system question.
    if (q.existing.attr & faSysFile)
        q.kind = fqSystemFile;
    else if (q.existing.attr & faReadOnly)
        q.kind = fqReadOnly;
    else
        return ieDone;
    return Confirm(q, yesToAllReadOnly);
}

bool TFileOpRun::ResolveSources(std::vector<TOpItem>& items) {
    for (const std::string& source : req.sources) {
        TResolved r = Resolve(source);
        TOpItem item;
        item.srcWin = r.win.empty() ? source : r.win;
        // A path of one component or fewer, such as a drive root, is refused. That refusal ends
        // the whole operation, not just this source.
        if (!r.error && WinComponents(r.win).size() <= 1) {
            Refuse(item.srcWin, kErrAccessDenied, {});
            return false;
        }
        for (;;) {
            // A resolve error skips Lstat. The retry loop handles both failures: a resolve error
            // is passed as a WinError, an Lstat failure as an errno.
            int err = r.error ? 0 : fs.Lstat(r.host, item.st);
            if (!r.error && !err) break;
            TItemEnd end = ieDone;
            if (Failed(item.srcWin, r.error ? static_cast<int>(r.error) : err, !r.error, end)) {
                r = Resolve(source);
                continue;
            }
            if (end == ieCancelled) return false;
            // A skipped source is marked with an error so the check below leaves it out of the
            // items.
            r.error = kErrFileNotFound; // skipped
            break;
        }
        if (r.error) continue;
        item.srcHost = r.host;
        items.push_back(std::move(item));
    }
    return true;
}

TFileOpResult TFileOpRun::Run() {
    // Only function numbers 1 to 4 (foMove to foRename) are accepted; an empty source list is
    // refused the same way.
    if (req.sources.empty() || req.func < foMove || req.func > foRename) {
        result.error = kErrInvalidParameter;
        result.message = "The file operation was given nothing to do.";
        return result;
    }
    std::vector<TOpItem> items;
    // If every source was skipped, the result is returned as it stands: error 0 and aborted set.
    if (!ResolveSources(items) || items.empty()) return result;
    switch (req.func) {
    case foDelete:
        RunDelete(items);
        break;
    case foRename:
        if (items.size() != 1)
            Refuse(items[1].srcWin, kErrInvalidParameter, "Only one item can be renamed at a time.");
        else
            RunRename(items[0]);
        break;
    default:
        RunCopyOrMove(items);
        break;
    }
    return result;
}

} // namespace Internal

TFileOpResult ShellFileOperation(const TFileOpRequest& request, TFileOpUi& ui, TFileOpLayer* layer) {
    // A null layer means the real file system; the run works on the caller's thread and returns
    // its result by value.
    TFileOpRun run(request, ui, layer ? *layer : RealFileOpLayer());
    return run.Run();
}

// Each pass: open, note the size, truncate, write that many "0" characters in pieces of at most
// 1024 bytes, flush and close. The first error ends the wiping.
WinError WipeFile(const std::string& winPath, int passes, TFileOpLayer* layer) {
    // passes of 0 or less writes nothing and returns success once the path resolves.
    TFileOpLayer& fs = layer ? *layer : RealFileOpLayer();
    TResolved r;
    if (WinError e = ResolveExisting(winPath, r)) return e;
    static const std::string zeros(1024, '0');
    for (int pass = 0; pass < passes; ++pass) {
        struct stat st {};
        int fd = -1;
        // The file is looked at again on every pass, so anything that is no longer a regular file
        // by then is refused with access denied.
        if (int e = fs.Lstat(r.host, st)) return WinErrorFromErrno(e);
        if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
        if (int e = fs.OpenWrite(r.host, fd)) return WinErrorFromErrno(e);
        // The size is taken before truncating, so each pass writes back as many bytes as the file
        // held. For 2500 bytes the pieces are 1024, 1024 and 452.
        uint64_t left = static_cast<uint64_t>(st.st_size);
        int err = fs.Truncate(fd, 0);
        while (!err && left > 0) {
            size_t piece = left < zeros.size() ? static_cast<size_t>(left) : zeros.size(), written = 0;
            err = fs.Write(fd, zeros.data(), piece, written);
            // Only the bytes actually written are subtracted, so a short write is finished by the
            // next piece.
            left -= written;
        }
        if (!err) err = fs.Sync(fd);
        // Close runs even after an error so the descriptor is released. The first write or sync
        // error is reported before any close error.
        int closed = fs.Close(fd);
        if (err || closed) return WinErrorFromErrno(err ? err : closed);
    }
    return kErrSuccess;
}

} // namespace Plat
