// One run of the shell file operation: its state, the questions, and the work of each kind (not a
// public contract: ShellFileOp.h is).
#pragma once

#include "FileOpLayer.h"
#include "ShellFileOp.h"

#include <string>
#include <vector>

namespace Plat::Internal {

// One item of the work: a source entry (host and Windows path) and where it goes.
struct TOpItem {
    std::string srcHost, srcWin;
    std::string dstHost, dstWin;
    struct stat st {};
};

// Failures of our own (negative, beside errno values).
constexpr int kChangedWhileCopying = -1000; // the source's size changed while it was copied
constexpr int kCopyIncomplete = -1001;      // the check of a copy found an entry missing or short

// How an item ended.
enum TItemEnd { ieDone, ieSkipped, ieCancelled };

class TFileOpRun {
public:
    TFileOpRun(const TFileOpRequest& request, TFileOpUi& ui, TFileOpLayer& layer);
    TFileOpResult Run();

    // ---- shared by the kinds of work (FileOpRun.cpp)
    const TFileOpRequest& req;
    TFileOpUi& ui;
    TFileOpLayer& fs;
    TFileOpResult result;
    TFileOpProgress progress;
    bool yesToAllReplace = false, yesToAllFolder = false, yesToAllReadOnly = false;

    bool Confirming() const { return !(req.flags & fofNoConfirmation); }
    // Tells the caller about the current item; false when the caller cancelled.
    bool Report(const std::string& from, const std::string& to, uint64_t fileDone, uint64_t fileTotal);
    // Asks a Yes / Yes to all / No / Cancel question (kinds fqReplaceFile, fqReplaceFolder,
    // fqReadOnly, fqSystemFile); `toAll` remembers "Yes to all". Yes (or Yes to all) -> ieDone, No ->
    // ieSkipped, Cancel -> ieCancelled.
    TItemEnd Confirm(TFileOpQuestion q, bool& toAll);
    // A failure of one item: Retry -> true (try again); Skip -> false with `end` ieSkipped; Cancel
    // or no choice -> false with `end` ieCancelled. Records the failure in the result.
    // `err` is an errno value (isErrno), a WinError, or one of the k* codes below.
    bool Failed(const std::string& winPath, int err, bool isErrno, TItemEnd& end, bool canRetry = true);
    // A failure that ends the whole operation (shown once, OK only).
    void Refuse(const std::string& winPath, WinError err, const std::string& reason);
    void Cancelled();
    TFileOpItemFacts Facts(const std::string& winPath, const struct stat& st, const std::string& host);
    // A read-only or system file being deleted or moved: asked (fqReadOnly, fqSystemFile).
    TItemEnd ReadOnlyCheck(const TOpItem& item);

    // ---- the kinds of work
    void RunDelete(std::vector<TOpItem>& items);     // FileOpDelete.cpp
    void RunCopyOrMove(std::vector<TOpItem>& items); // FileOpCopy.cpp
    void RunRename(TOpItem& item);                   // FileOpDelete.cpp
    // Deletes a host tree for good without questions (a moved entry's source); errno.
    int RemoveTree(const std::string& host, const std::string& win, bool ask, TItemEnd& end);
    int RemoveEntry(const std::string& host, const std::string& win, unsigned char type, bool ask,
                    TItemEnd& end);

private:
    bool ResolveSources(std::vector<TOpItem>& items);
};

// Texts as the shell words them.
std::string OpVerb(TFileOpFunc func);     // "copy", "move", "delete", "rename"
std::string ErrorTitle(TFileOpFunc func); // "Error Copying File", ...
std::string ReasonText(WinError err);     // "Access is denied.", ...
std::string DateText(int64_t seconds);    // "Sunday, 13 December 2026, 10:23:45"

} // namespace Plat::Internal
