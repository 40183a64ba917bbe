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

std::shared_ptr<TFileChangeLink> TFileChangeThread::Start(const std::string& watchDir, TFileListModel* list,
                                                          QObject* context, std::function<void()> onTerminate) {
    auto link = std::make_shared<TFileChangeLink>();
    // Every field is set before the thread runs; the thread owns the object from here on.
    auto* thread = new TFileChangeThread(watchDir, list, context, std::move(onTerminate), link);
    if (thread->ChangeHandle.Open(thread->WatchDir, kFilter) != Plat::kErrSuccess) link->Failed = true;
    std::thread([thread] {
        thread->Execute();
        delete thread;
    }).detach();
    return link;
}

TFileChangeThread::TFileChangeThread(std::string watchDir, TFileListModel* list, QObject* context,
                                     std::function<void()> onTerminate, std::shared_ptr<TFileChangeLink> link)
    : WatchDir(std::move(watchDir)), List(list), Context(context), OnTerminate(std::move(onTerminate)),
      Link(std::move(link)) {}

void TFileChangeThread::Execute() {
    bool stopped = false;
    if (!Link->Failed) {
        for (;;) {
            Plat::TWaitResult r = ChangeHandle.Wait(kStopCheckMs);
            if (Link->StopRequested) {
                stopped = true;
                break;
            }
            if (r == Plat::TWaitResult::TimedOut) continue;
            if (r == Plat::TWaitResult::Signalled && List && Context) {
                TFileListModel* list = List;
                QMetaObject::invokeMethod(
                    Context.data(), [list] { list->TreeView() ? list->RebuildTree() : list->ReloadList(); },
                    Qt::QueuedConnection);
            }
            if (r == Plat::TWaitResult::Failed) Link->Failed = true;
            break;
        }
    }
    ChangeHandle.Close();
    if (!stopped && !Link->StopRequested && OnTerminate && Context)
        QMetaObject::invokeMethod(Context.data(), OnTerminate, Qt::QueuedConnection);
    Link->Ended = true;
}

TDirectoryWatch::TDirectoryWatch(TFileListModel* list, QObject* context) : list_(list), context_(context) {}

TDirectoryWatch::~TDirectoryWatch() { Stop(); }

void TDirectoryWatch::Stop() {
    if (link_) link_->StopRequested = true;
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
