// The directory change watcher and its owner protocol.
#include "FileChange.h"

#include "ChangeNotify.h"
#include "Find.h"
#include "listcore/FileListModel.h"

#include <QMetaObject>
#include <QObject>

#include <thread>

namespace {
// File name, folder name, attributes, size and last write of the folder's direct entries.
constexpr uint32_t kFilter = Plat::fnChangeFileName | Plat::fnChangeDirName | Plat::fnChangeAttributes |
                             Plat::fnChangeSize | Plat::fnChangeLastWrite;
constexpr int kStopCheckMs = 10;

bool FolderExists(const std::string& dir) {
    uint32_t attr = 0;
    return Plat::GetFileAttributes(dir, attr) == Plat::kErrSuccess && (attr & Plat::faDirectory);
}
} // namespace

void TFileChangeLink::RequestStop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    receiver_ = nullptr;
}

bool TFileChangeLink::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (stopRequested_ || !receiver_) return false;
    return QMetaObject::invokeMethod(receiver_, std::move(work), Qt::QueuedConnection);
}

std::shared_ptr<TFileChangeLink> TFileChangeThread::Start(const std::string& watchDir, TFileListModel* list,
                                                          QObject* context, std::function<void()> onTerminate) {
    auto link = std::make_shared<TFileChangeLink>(context);
    // Every field is set before the thread runs; the thread owns the object from here on.
    auto* thread = new TFileChangeThread(watchDir, list, std::move(onTerminate), link);
    if (thread->ChangeHandle.Open(thread->WatchDir, kFilter) != Plat::kErrSuccess) link->Failed = true;
    std::thread([thread] {
        thread->Execute();
        delete thread;
    }).detach();
    return link;
}

TFileChangeThread::TFileChangeThread(std::string watchDir, TFileListModel* list,
                                     std::function<void()> onTerminate, std::shared_ptr<TFileChangeLink> link)
    : WatchDir(std::move(watchDir)), List(list), OnTerminate(std::move(onTerminate)), Link(std::move(link)) {}

void TFileChangeThread::Execute() {
    bool stopped = false;
    if (!Link->Failed) {
        for (;;) {
            Plat::TWaitResult r = ChangeHandle.Wait(kStopCheckMs);
            if (Link->StopRequested()) {
                stopped = true;
                break;
            }
            if (r == Plat::TWaitResult::TimedOut) continue;
            if (r == Plat::TWaitResult::Signalled && List) {
                TFileListModel* list = List;
                Link->Post([list] { list->TreeView() ? list->RebuildTree() : list->ReloadList(); });
            }
            if (r == Plat::TWaitResult::Failed) Link->Failed = true;
            break;
        }
    }
    ChangeHandle.Close();
    if (!stopped && OnTerminate) Link->Post(OnTerminate);
    Link->Ended = true;
}

TDirectoryWatch::TDirectoryWatch(TFileListModel* list, QObject* context) : list_(list), context_(context) {}

TDirectoryWatch::~TDirectoryWatch() { Stop(); }

void TDirectoryWatch::Stop() {
    if (link_) link_->RequestStop();
    link_.reset();
}

void TDirectoryWatch::WatchDirectoryForChanges() {
    Stop();
    if (!list_ || list_->Directory().empty()) return;
    // The end notification is queued to this thread, so `mine` is set before it can run; a watcher
    // that is no longer the current one (stopped after it had already fired) is ignored.
    auto mine = std::make_shared<const TFileChangeLink*>(nullptr);
    std::weak_ptr<bool> alive = alive_;
    link_ = TFileChangeThread::Start(list_->Directory(), list_, context_, [this, alive, mine] {
        if (!alive.expired() && link_.get() == *mine) ThreadDone();
    });
    *mine = link_.get();
}

void TDirectoryWatch::ThreadDone() {
    std::shared_ptr<TFileChangeLink> ended = link_;
    if (!list_ || list_->Directory().empty()) return;
    const std::string dir = list_->Directory();
    bool failed = ended && ended->Failed;
    if (!FolderExists(dir)) {
        Stop();
        return;
    }
    if (failed) {
        // Exists but cannot be watched: no restart after every failure; the window simply does
        // not follow the disk here until its owner asks for a watch again (navigation, a re-read).
        Stop();
        return;
    }
    WatchDirectoryForChanges();
}
