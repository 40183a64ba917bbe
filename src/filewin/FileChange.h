// The directory change watcher: a thread that waits for one change in a list's folder, has the
// list re-read once on the user-interface thread, and ends; its owner then starts a fresh one, so
// each change costs exactly one re-read.
//
// A burst of events (a file created, written and closed) counts as one change: the watcher waits
// until the folder has been quiet for a moment (20 ms, at most 250 ms) before asking for the re-read.
//
// The change notification is set up before Start returns, so a change made right after the owner
// asks for a watch is never missed; the waiting happens on the thread. When a watcher ends because
// it saw a change, its notification is handed to the next watcher on the same folder instead of
// being closed: whatever changes between the re-read and the next watcher's start is still queued
// there and signals at once. Only when the folder itself was removed (`rm -rf D && mkdir D`) is the
// notification, which follows the removed folder, replaced by a fresh one. A watch asked for anew
// (after the program's own change to the folder) opens a fresh notification, so the program's own
// changes cause no second re-read.
//
// Lifetime: a TFileChangeThread frees itself when it ends. Its owner never holds the thread itself,
// only a TFileChangeLink shared with it: asking it to stop is setting the link's flag and waking the
// thread's wait, so it ends at once (and it looks at the flag at least once a second regardless);
// the owner can drop the link at once; a stopped watcher ends
// quietly (no end notification) and nothing ever touches a freed thread.
//
// The watcher never touches the list nor any window: the re-read and the end notification are
// posted to the user-interface thread, addressed to a receiver object that lives as long as the list
// (the list's widget). The receiver is kept in the link, and stopping clears it under the link's lock,
// so the thread never posts to an object that is being destroyed; posts already queued to an object
// that is later destroyed are dropped by Qt. An owner therefore stops its watcher before its list
// goes.
#pragma once

#include "ChangeNotify.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class QObject;
class TFileListModel;

using TChangeHandle = std::shared_ptr<Plat::TChangeNotification>;

// What owner and watcher share.
class TFileChangeLink {
public:
    TFileChangeLink(QObject* receiver, TChangeHandle watching)
        : receiver_(receiver), watching_(std::move(watching)) {}

    // The owner's stop request: the thread ends quietly, and nothing more is posted.
    void RequestStop();
    bool StopRequested() const { return stopRequested_; }
    // Queues `work` to the receiver's thread unless a stop was requested; false when dropped.
    bool Post(std::function<void()> work);
    // The thread's last act after a change: leaves its notification for the next watcher, then
    // queues its end notification.
    void EndAfterChange(TChangeHandle handle, std::function<void()> onTerminate);
    // The notification left by a watcher that ended after a change (null otherwise); taken once.
    TChangeHandle TakeHandle();

    std::atomic<bool> Ended{false};  // the thread has finished (tests wait on it)
    std::atomic<bool> Failed{false}; // the folder could not be watched, or the wait failed

private:
    std::mutex mutex_;
    QObject* receiver_;      // guarded by mutex_; null once stopped
    TChangeHandle handle_;   // guarded by mutex_
    TChangeHandle watching_; // the notification the thread waits on (woken by RequestStop)
    std::atomic<bool> stopRequested_{false};
};

class TFileChangeThread {
public:
    // Starts a watcher on `watchDir` (a Windows path) for `list` (may be null: nothing is re-read),
    // whose queued work is addressed to `context`. `onTerminate` runs on the user-interface thread
    // when the watcher ends by itself (a change was seen, or watching failed). `reuse` is the
    // notification of the previous watcher on the same folder, or null to open a fresh one.
    static std::shared_ptr<TFileChangeLink> Start(const std::string& watchDir, TFileListModel* list,
                                                  QObject* context, std::function<void()> onTerminate,
                                                  TChangeHandle reuse = nullptr);

private:
    TFileChangeThread(std::string watchDir, TChangeHandle handle, TFileListModel* list,
                      std::function<void()> onTerminate, std::shared_ptr<TFileChangeLink> link);
    void Execute();

    std::string WatchDir;
    TChangeHandle ChangeHandle;
    TFileListModel* List;
    std::function<void()> OnTerminate;
    std::shared_ptr<TFileChangeLink> Link;
};

// The owner side of the protocol, shared by the file window and the selector dialogs: at most one
// current watcher, restarted after each change while the folder exists.
class TDirectoryWatch {
public:
    // `list` and `context` as for TFileChangeThread; both outlive this object.
    TDirectoryWatch(TFileListModel* list, QObject* context);
    ~TDirectoryWatch(); // stops the current watcher

    // Stops the current watcher; when the list has a folder, starts one on it (fresh notification).
    void WatchDirectoryForChanges();
    // Stops and forgets the current watcher (before the program itself changes the folder).
    void Stop();
    // The end notification of the current watcher (user-interface thread).
    void ThreadDone();

    bool Watching() const { return link_ != nullptr; }
    // The link of the current watcher (tests wait on its Ended flag).
    std::shared_ptr<TFileChangeLink> CurrentLink() const { return link_; }

private:
    void StartWatcher(TChangeHandle reuse);

    TFileListModel* list_;
    QObject* context_;
    std::shared_ptr<TFileChangeLink> link_;
    std::string watchedDir_; // the folder of the current watcher
    // Lives as long as this object: end notifications of watchers that outlive it are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
