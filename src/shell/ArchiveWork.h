// TArchiveWork: one archive command of a file window, from start to clean-up.
//
// It owns the engine for the command (the archive is never held open between commands), answers the
// engine's events with the program's dialogs and its progress window, and undoes everything when
// the command ends, however it ends: the archive is closed (what was queued is saved), the password
// is forgotten, the progress window goes and the cursor comes back.
//
// Answers to the engine:
//   item progress      the file gauge and "File Progress : NAME"; pending events are processed (a
//                      few dozen times a second); the Abort button aborts
//   archive progress   the archive gauge while the progress window is active; the same
//   password           "Password Required" in its accept-any-entry mode; Cancel gives up the item
//                      (the next encrypted item asks again)
//   extracting         a stored name that is absolute, climbs out with "..", or stands for a link
//                      is refused; an existing file is replaced only after "File already exists"
//   disks              the last, the n-th and a blank disk are asked for ("Archive..."); Cancel
//                      ends the command
// Items that fail, or are refused, are gathered and told in one message when the command ends.
#pragma once

#include "AbZipKit.h"
#include "ZipProgress.h"

#include <QElapsedTimer>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TTreeFileList;

// `winPath` with each existing name in the case the disk has it (a list may show names in another
// case; archives store and show the real names).
std::string OnDiskCase(const std::string& winPath);

// Runs one archive command: an abort of the user's (the progress window's Abort, Cancel at a disk
// request) ends it as a cancel does, without a message; other failures pass.
void RunArchiveCommand(const std::function<void()>& command);

// The selection of a directory list to put into an archive: files, and folders whose files go in
// under the folder's own name; relative to the folder the names are stored against. What the list
// does not show stays out of a folder's files too: hidden and system files unless the list shows
// them (SearchAttr), and the file types it hides (HiddenTypes, a FileExtMask).
struct TAddList {
    std::vector<std::string> Files, Folders;
    uint32_t SearchAttr = kAbAnyFile;
    std::string HiddenTypes;
    bool Empty() const { return Files.empty() && Folders.empty(); }
};
TAddList SelectionToAdd(const TTreeFileList& list, const std::string& baseDir);
// Queues the files and folders of `add` (relative to `baseDir`) into the open archive of `kit`.
void QueueAdditions(TAbZipKit& kit, const std::string& baseDir, const TAddList& add);

// Why an item may not be extracted ("" when it may): an absolute name, a name that climbs out of
// the destination with "..", or a symbolic link stored as an item.
std::string UnsafeItemReason(const TAbZipItem& item);

class TArchiveWork {
public:
    // Shows the hourglass and the progress window over `owner`.
    explicit TArchiveWork(QWidget* owner);
    ~TArchiveWork();
    TArchiveWork(const TArchiveWork&) = delete;
    TArchiveWork& operator=(const TArchiveWork&) = delete;

    TAbZipKit Kit;
    TZipProgressForm& Progress() { return *progress_; }

    // Opens `archive` with the archive gauge following the load.
    void Open(const std::string& archive);
    // Saves what is queued (a failure is raised) and closes the archive.
    void Close();
    // Extracts the item stored under exactly `storedName` into BaseDirectory; true when it was
    // written (not refused, declined or failed).
    bool ExtractItem(const std::string& storedName);
    // Extracts every item matching `mask`.
    void ExtractMatching(const std::string& mask);

    // The items refused or failed so far ("NAME: reason").
    const std::vector<std::string>& Problems() const { return problems_; }
    // Tells the problems, if any, in one alert: `what` says what was not done ("were not extracted").
    void ShowProblems(const std::string& what) const;

private:
    void ItemProgress(TAbArchiveItem* item, uint8_t percent, bool& abort);
    void ArchiveProgress(uint8_t percent, bool& abort);
    void ConfirmItem(TAbArchiveItem* item, TAbProcessType type, bool& confirm);
    void ItemFailed(TAbArchiveItem* item, TAbProcessType type, TAbErrorClass errorClass, int code);
    void NeedPassword(std::string& newPassword);
    void KeepLive();

    QPointer<TZipProgressForm> progress_;
    static constexpr qint64 kLiveEveryMs = 40; // how often pending events are processed
    QElapsedTimer sinceEvents_;
    bool shownOnce_ = false;
    const TAbZipItem* current_ = nullptr; // the item being extracted
    bool currentOk_ = false;
    bool passwordGivenUp_ = false; // for the current item
    std::vector<std::string> problems_;
};
