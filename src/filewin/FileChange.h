// The directory change watcher: a thread that waits for one change in a list's folder, has the
// list re-read once on the user-interface thread, and ends; its owner then starts a fresh one, so
// each change costs exactly one re-read.
//
// The change notification is set up before Start returns, so a change made right after the owner
// asks for a watch is never missed; the waiting happens on the thread.
//
// Lifetime: a TFileChangeThread frees itself when it ends. Its owner never holds the thread itself,
// only a TFileChangeLink shared with it: asking it to stop is setting the link's flag, which the
// thread reads at least every 10 ms, and the owner can drop the link at once; a stopped watcher ends
// quietly (no end notification) and nothing ever touches a freed thread.
//
// The watcher never touches the list: the re-read and the end notification are posted to the
// user-interface thread, addressed to a context object that lives as long as the list (the list's
// widget); posts to a context that is gone are dropped by Qt.
#pragma once

#include "ChangeNotify.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QObject;
class TFileListModel;

// What owner and watcher share.
struct TFileChangeLink {
    std::atomic<bool> StopRequested{false}; // written by the owner
    std::atomic<bool> Ended{false};         // the thread has finished (tests wait on it)
    std::atomic<bool> Failed{false};        // the folder could not be watched, or the wait failed
};

class TFileChangeThread {
public:
    // Starts a watcher on `watchDir` (a Windows path) for `list` (may be null: nothing is re-read),
    // whose queued work is addressed to `context`. `onTerminate` runs on the user-interface thread
    // when the watcher ends by itself (a change was seen, or watching failed).
    static std::shared_ptr<TFileChangeLink> Start(const std::string& watchDir, TFileListModel* list,
                                                  QObject* context, std::function<void()> onTerminate);

private:
    TFileChangeThread(std::string watchDir, TFileListModel* list, QObject* context,
                      std::function<void()> onTerminate, std::shared_ptr<TFileChangeLink> link);
    void Execute();

    std::string WatchDir;
    Plat::TChangeNotification ChangeHandle;
    TFileListModel* List;
    QPointer<QObject> Context;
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

    // Stops the current watcher; when the list has a folder, starts one on it.
    void WatchDirectoryForChanges();
    // Stops and forgets the current watcher (before the program itself changes the folder).
    void Stop();
    // The end notification of the current watcher (user-interface thread).
    void ThreadDone();

    bool Watching() const { return link_ != nullptr; }
    // The link of the current watcher (tests wait on its Ended flag).
    std::shared_ptr<TFileChangeLink> CurrentLink() const { return link_; }

private:
    TFileListModel* list_;
    QObject* context_;
    std::shared_ptr<TFileChangeLink> link_;
    // Lives as long as this object: end notifications of watchers that outlive it are dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
