// The shell's file operation: copy, move, delete and rename of many files and folders at once.
//
// Emulates: SHFileOperationA with FO_MOVE, FO_COPY, FO_DELETE and FO_RENAME, the flags
// FOF_SILENT (0x04), FOF_NOCONFIRMATION (0x10), FOF_ALLOWUNDO (0x40), FOF_SIMPLEPROGRESS (0x100)
// and FOF_NOCONFIRMMKDIR (0x200), and the questions the shell asks while it works. Paths are
// Windows paths (HostPath.h). The operation runs on the calling thread; its progress window and its
// questions are the caller's, through TFileOpUi (no user interface lives here).
//
// Contract:
// - Sources are full Windows paths of files or folders; a source may not be a drive root. Folders
//   are copied and deleted with everything inside. Copy and move put each source into the
//   destination folder under its own name; a destination folder that does not exist is created
//   (asked first with fqCreateFolder unless 0x10 or 0x200). Rename gives the one source the name
//   `destination` (a bare name, or a full path in the same folder).
// - A symbolic link is copied, moved and deleted as the link itself; a link is never followed, so a
//   link to a folder above cannot make a copy recurse forever.
// - A copy or move into one of its own sources (the destination lies inside a source folder) is
//   refused before anything is done (kFoErrDestInsideSource); copying or moving an item onto
//   itself is refused with kFoErrSameFile.
// - Every copied file is written under a name nobody can see (an unnamed file where the file system
//   offers one, else a temporary name in the destination folder) and appears under its real name
//   only when complete, with its DOS attributes (user.DOSATTRIB), permissions and times. A cancel, a
//   full disk, a failure or a killed process never leaves a half file under the real name, and a copy
//   never changes its source. Replacing an existing file swaps the complete copy in with one rename.
// - A move on one file system renames each top-level entry (its cost does not depend on how much a
//   folder holds). A move across file systems copies an entry completely, checks the copy (every file
//   is there with its size), and only then deletes that entry's source; a source stays where it was
//   whenever its copy failed, was skipped or was cancelled.
// - Delete with 0x40 moves each item to the freedesktop Trash (Trash.h) with its .trashinfo, where the
//   desktop can restore it; an item that cannot go to the Trash is reported, never deleted for good.
//   Delete without 0x40 removes for good.
// - Questions (each unless 0x10, which answers "Yes to all"): delete N items / send N items to the
//   Recycle Bin (once, before anything), a read-only or system file being deleted or moved, a file
//   that would be replaced (with both sizes and dates), a folder that exists already, a destination
//   folder to create. A failure on one item asks Retry/Skip/Cancel where the shell offers them (also
//   with 0x10, as the shell does); Skip leaves that item and goes on, Cancel ends the operation.
//   A failure whose only button is fobCancel ends the operation and is a message with "OK". Every
//   failure is shown through Ask by the operation itself; the result's message is for logs.
// - Progress: TFileOpUi::Progress is called before each file or folder and at least every 1 MiB
//   inside a large file (unless 0x04); returning false cancels at once: a file being copied is
//   dropped, everything finished stays finished, and nothing is half done.
// - Never throws; the result says what happened.
#pragma once

#include "WinError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Plat {

class TFileOpLayer; // FileOpLayer.h: the file functions the operation uses (tests inject faults)

enum TFileOpFunc : uint32_t { foMove = 1, foCopy = 2, foDelete = 3, foRename = 4 };

enum : uint32_t {
    fofSilent = 0x04,          // no progress calls
    fofNoConfirmation = 0x10,  // every question but a failure is answered "Yes to all"
    fofAllowUndo = 0x40,       // delete goes to the Trash
    fofSimpleProgress = 0x100, // the progress window shows the current file, without a time estimate
    fofNoConfirmMkdir = 0x200, // a missing destination folder is created without asking
};

// Result numbers of the shell's own (besides the WinError numbers of the failing call).
enum : WinError {
    kFoErrSameFile = 0x71,         // source and destination are the same item
    kFoErrDestInsideSource = 0x76, // the destination lies inside a source folder
    kFoErrCancelled = 1223,        // the user cancelled (ERROR_CANCELLED)
};

struct TFileOpRequest {
    TFileOpFunc func = foCopy;
    std::vector<std::string> sources; // full Windows paths
    std::string destination;          // folder (copy, move), new name (rename), ignored (delete)
    uint32_t flags = fofSimpleProgress;
    std::string progressTitle; // "Copy", "Move", "Delete", "Rename" (the caller's window title)
};

// What the caller is told about an item in a question.
struct TFileOpItemFacts {
    std::string path; // Windows path
    bool isFolder = false;
    uint64_t size = 0;    // bytes; 0 for folders
    int64_t modified = 0; // last write, POSIX seconds
    uint32_t dosTime = 0; // the same as packed DOS date-time (local time)
    uint32_t attr = 0;    // fa* bits (Find.h)
};

enum TFileOpQuestionKind {
    fqReplaceFile,   // existing = the file there, incoming = the one that would replace it
    fqReplaceFolder, // a folder of that name exists: merge into it? existing, incoming
    fqDelete,        // count items (existing = the one item when count is 1); toTrash
    fqReadOnly,      // existing is read-only: delete (or move) it anyway?
    fqSystemFile,    // existing has the system attribute: delete (or move) it anyway?
    fqCreateFolder,  // existing.path = the destination folder that does not exist
    fqFailure,       // existing = the item, error = the number, reason = its text
};

enum TFileOpAnswer { foaYes, foaYesToAll, foaNo, foaCancel, foaRetry, foaSkip };

enum : uint32_t { fobYes = 1, fobYesToAll = 2, fobNo = 4, fobCancel = 8, fobRetry = 16, fobSkip = 32 };

struct TFileOpQuestion {
    TFileOpQuestionKind kind = fqFailure;
    TFileOpFunc func = foCopy;
    std::string title;    // the window title as the shell words it ("Confirm File Replace")
    std::string message;  // the whole question as the shell words it, sizes and dates included
    uint32_t buttons = 0; // fob* bits: the answers offered
    TFileOpAnswer defaultAnswer = foaYes;
    TFileOpItemFacts existing;
    TFileOpItemFacts incoming;
    size_t count = 0;     // fqDelete
    bool toTrash = false; // fqDelete
    WinError error = 0;   // fqFailure
    std::string reason;   // fqFailure: "Access is denied.", "The disk is full.", ...
};

struct TFileOpProgress {
    TFileOpFunc func = foCopy;
    std::string title;       // the request's progressTitle
    std::string from;        // the current item (Windows path)
    std::string to;          // where it goes (empty for delete)
    uint64_t itemsDone = 0;  // files and folders finished
    uint64_t itemsTotal = 0; // all of them (counted before the work starts)
    uint64_t bytesDone = 0;  // of all files
    uint64_t bytesTotal = 0;
    uint64_t fileBytesDone = 0; // of the current file
    uint64_t fileBytesTotal = 0;
};

// The caller's side: progress window and questions. Called on the thread that runs the operation;
// a GUI caller keeps its window alive by handling pending events inside Progress.
class TFileOpUi {
public:
    virtual ~TFileOpUi() = default;
    // False cancels the operation.
    virtual bool Progress(const TFileOpProgress& progress) = 0;
    // One of the answers in question.buttons (anything else counts as Cancel).
    virtual TFileOpAnswer Ask(const TFileOpQuestion& question) = 0;
};

// A caller without windows (scripts, tests): never cancels; answers questions with fixed answers.
class TFileOpFixedAnswers : public TFileOpUi {
public:
    TFileOpAnswer confirm = foaYes;     // questions with Yes
    TFileOpAnswer failure = foaCancel;  // failures (Skip or Cancel; Retry would loop)
    std::vector<TFileOpQuestion> asked; // every question, for the caller to look at
    bool Progress(const TFileOpProgress&) override { return true; }
    TFileOpAnswer Ask(const TFileOpQuestion& question) override;
};

struct TFileOpResult {
    WinError error = kErrSuccess; // 0: done (items the user skipped or declined included);
                                  // kFoErrCancelled; else the failure that ended the operation
    bool aborted = false;         // some item was not done (skipped, declined, cancelled, failed)
    std::string failedPath;       // the item the error is about (Windows path)
    std::string message;          // for people: "Cannot copy X: The disk is full."
    uint64_t itemsDone = 0;
    uint64_t bytesDone = 0;
};

// SHFileOperationA. `layer` null: the real file system.
TFileOpResult ShellFileOperation(const TFileOpRequest& request, TFileOpUi& ui, TFileOpLayer* layer = nullptr);

// Wiping before a delete: `passes` times, open the file, note its size, truncate it and write that
// many "0" characters (0x30) in pieces of at most 1024 bytes, flushed to the disk. An error ends the
// wiping of that file silently (the result says which). Overwrites the file's blocks only where the
// file system writes in place (not on copy-on-write file systems, nor flash with wear levelling).
WinError WipeFile(const std::string& winPath, int passes, TFileOpLayer* layer = nullptr);

} // namespace Plat
