// The directory change watcher and its owner protocol.
#include "FileChange.h"

#include "Find.h"
#include "listcore/FileListModel.h"

#include <QMetaObject>
#include <QObject>

#include <thread>

namespace {
// File name, folder name, attributes, size and last write of the folder's direct entries.
constexpr uint32_t kFilter = Plat::fnChangeFileName | Plat::fnChangeDirName | Plat::fnChangeAttributes |
                             Plat::fnChangeSize | Plat::fnChangeLastWrite;
// The thread sleeps in its wait until a change comes or its stop request wakes it; the time-out is
// only a safety net, so an idle watcher costs no processor time.
constexpr int kStopCheckMs = 1000;
// One change on disk often comes as a short burst of events (a file created, written and closed):
// the burst is folded into one re-read, taken once the folder has been quiet this long, but never
// later than kSettleMaxMs after the first event.
constexpr int kSettleQuietMs = 20;
constexpr int kSettleMaxMs = 250;

bool FolderExists(const std::string& dir) {
    uint32_t attr = 0;
    return Plat::GetFileAttributes(dir, attr) == Plat::kErrSuccess && (attr & Plat::faDirectory);
}
} // namespace

void TFileChangeLink::RequestStop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    receiver_ = nullptr;
    handle_.reset();
    if (watching_) watching_->Cancel();
}

bool TFileChangeLink::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (stopRequested_ || !receiver_) return false;
    return QMetaObject::invokeMethod(receiver_, std::move(work), Qt::QueuedConnection);
}

void TFileChangeLink::EndAfterChange(TChangeHandle handle, std::function<void()> onTerminate) {
    std::lock_guard lock(mutex_);
    if (stopRequested_ || !receiver_) return;
    handle_ = std::move(handle);
    if (onTerminate) QMetaObject::invokeMethod(receiver_, std::move(onTerminate), Qt::QueuedConnection);
}

TChangeHandle TFileChangeLink::TakeHandle() {
    std::lock_guard lock(mutex_);
    return std::move(handle_);
}

std::shared_ptr<TFileChangeLink> TFileChangeThread::Start(const std::string& watchDir, TFileListModel* list,
                                                          QObject* context, std::function<void()> onTerminate,
                                                          TChangeHandle reuse) {
    TChangeHandle handle = std::move(reuse);
    bool failed = false;
    if (handle) {
        handle->Rearm(); // changes since the last wait are still queued in it
        handle->ResetCancel();
    } else {
        handle = std::make_shared<Plat::TChangeNotification>();
        failed = handle->Open(watchDir, kFilter) != Plat::kErrSuccess;
    }
    auto link = std::make_shared<TFileChangeLink>(context, handle);
    link->Failed = failed;
    // Every field is set before the thread runs; the thread owns the object from here on.
    auto* thread = new TFileChangeThread(watchDir, std::move(handle), list, std::move(onTerminate), link);
    std::thread([thread] {
        thread->Execute();
        delete thread;
    }).detach();
    return link;
}

TFileChangeThread::TFileChangeThread(std::string watchDir, TChangeHandle handle, TFileListModel* list,
                                     std::function<void()> onTerminate, std::shared_ptr<TFileChangeLink> link)
    : WatchDir(std::move(watchDir)), ChangeHandle(std::move(handle)), List(list),
      OnTerminate(std::move(onTerminate)), Link(std::move(link)) {}

void TFileChangeThread::Execute() {
    Plat::TWaitResult r = Plat::TWaitResult::Failed;
    if (!Link->Failed) {
        for (;;) {
            r = ChangeHandle->Wait(kStopCheckMs);
            if (Link->StopRequested()) {
                Link->Ended = true;
                return; // quietly: no end notification
            }
            if (r != Plat::TWaitResult::TimedOut) break;
        }
    }
    if (r == Plat::TWaitResult::Signalled) {
        for (int waited = 0; waited < kSettleMaxMs; waited += kSettleQuietMs) {
            ChangeHandle->Rearm();
            Plat::TWaitResult more = ChangeHandle->Wait(kSettleQuietMs);
            if (Link->StopRequested()) {
                Link->Ended = true;
                return;
            }
            if (more != Plat::TWaitResult::Signalled) break;
        }
        if (List) {
            TFileListModel* list = List;
            Link->Post([list] { list->TreeView() ? list->RebuildTree() : list->ReloadList(); });
        }
        // From here on this thread leaves the notification alone: the next watcher may take it.
        Link->EndAfterChange(std::move(ChangeHandle), OnTerminate);
    } else {
        Link->Failed = true;
        ChangeHandle.reset();
        if (OnTerminate) Link->Post(OnTerminate);
    }
    Link->Ended = true;
}

TDirectoryWatch::TDirectoryWatch(TFileListModel* list, QObject* context) : list_(list), context_(context) {}

TDirectoryWatch::~TDirectoryWatch() {
    Stop();
}

void TDirectoryWatch::Stop() {
    if (link_) link_->RequestStop();
    link_.reset();
}

void TDirectoryWatch::WatchDirectoryForChanges() {
    StartWatcher(nullptr);
}

void TDirectoryWatch::StartWatcher(TChangeHandle reuse) {
    Stop();
    if (!list_ || list_->Directory().empty()) return;
    watchedDir_ = list_->Directory();
    // The end notification is queued to this thread, so `mine` is set before it can run; a watcher
    // that is no longer the current one (stopped after it had already fired) is ignored.
    auto mine = std::make_shared<const TFileChangeLink*>(nullptr);
    std::weak_ptr<bool> alive = alive_;
    link_ = TFileChangeThread::Start(
        watchedDir_, list_, context_,
        [this, alive, mine] {
            if (!alive.expired() && link_.get() == *mine) ThreadDone();
        },
        std::move(reuse));
    *mine = link_.get();
}

void TDirectoryWatch::ThreadDone() {
    std::shared_ptr<TFileChangeLink> ended = link_;
    if (!list_ || list_->Directory().empty()) return;
    const std::string dir = list_->Directory();
    if (!FolderExists(dir)) {
        Stop();
        return;
    }
    if (ended && ended->Failed) {
        // Exists but cannot be watched: no restart after every failure; the window simply does
        // not follow the disk here until its owner asks for a watch again (navigation, a re-read).
        Stop();
        return;
    }
    // The same folder keeps its notification (nothing changed in between is lost); a list that
    // moved elsewhere while re-reading gets a fresh one on its new folder.
    TChangeHandle handle = ended ? ended->TakeHandle() : nullptr;
    if (dir != watchedDir_) handle.reset();
    // The folder was removed and one of the same name made in its place: the old notification
    // follows the removed folder and never signals again, so the new folder gets a fresh one, and
    // one more read catches what it received between the last read and that notification.
    const bool remade = handle && handle->Gone();
    if (remade) handle.reset();
    StartWatcher(std::move(handle));
    if (!remade) return;
    list_->TreeView() ? list_->RebuildTree() : list_->ReloadList();
    if (list_->Directory() != watchedDir_) StartWatcher(nullptr);
}
