// Change notifications over inotify.
#include "ChangeNotify.h"

#include "HostPath.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Plat {

TChangeNotification::~TChangeNotification() { Close(); }

WinError TChangeNotification::Open(const std::string& path, uint32_t filter) {
    // Closing first means a reopen releases the old descriptors, and any early return below leaves
    // the object closed.
    Close();
    TResolved r = Resolve(path);
    if (r.error) return r.error;
    // A missing parent gives kErrPathNotFound; if the parent exists but the folder does not, stat
    // below fails and its errno is mapped.
    if (!r.parentExists) return kErrPathNotFound;
    struct stat st {};
    if (stat(r.host.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) return kErrDirectory;

    // The self-events are always watched so that Gone can be set whatever the filter. IN_ONLYDIR
    // makes inotify refuse the path if it stopped being a folder after the stat above. A filter of
    // 0 leaves only these bits.
    uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (filter & (fnChangeFileName | fnChangeDirName)) mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
    if (filter & fnChangeAttributes) mask |= IN_ATTRIB;
    if (filter & (fnChangeSize | fnChangeLastWrite)) mask |= IN_MODIFY | IN_CLOSE_WRITE;

    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) return errno == EMFILE || errno == ENFILE ? kErrTooManyOpenFiles : kErrNotSupported;
    watch_ = inotify_add_watch(fd_, r.host.c_str(), mask);
    if (watch_ < 0) {
        WinError err = errno == ENOSPC || errno == EMFILE ? kErrTooManyOpenFiles
                       : errno == EACCES               ? kErrAccessDenied
                                                       : kErrNotSupported;
        // Close also releases the inotify descriptor opened above.
        Close();
        return err;
    }
    cancelFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (cancelFd_ < 0) {
        Close();
        return kErrTooManyOpenFiles;
    }
    signalled_ = gone_ = false;
    return kErrSuccess;
}

TWaitResult TChangeNotification::Wait(int milliseconds) {
    // Once gone_ is set, every Wait fails until Open is called again.
    if (fd_ < 0 || gone_) return TWaitResult::Failed;
    // A pending signal returns without polling, so waits repeated without Rearm never block.
    if (signalled_) return TWaitResult::Signalled;
    pollfd p[2] = {{fd_, POLLIN, 0}, {cancelFd_, POLLIN, 0}};
    int n = poll(p, 2, milliseconds);
    if (n < 0) return errno == EINTR ? TWaitResult::TimedOut : TWaitResult::Failed;
    // Only the cancel eventfd was readable here. Its counter is not read, so it stays readable and
    // every later poll returns at once until ResetCancel.
    if (n == 0 || !(p[0].revents & POLLIN)) return TWaitResult::TimedOut;

    // Drain the queue: any event signals; the folder's own removal also ends the watch.
    alignas(inotify_event) char buf[4096];
    // The descriptor is non-blocking, so the loop ends when read returns -1 on an empty queue.
    // Each event is a header followed by e->len bytes of name.
    for (;;) {
        ssize_t got = read(fd_, buf, sizeof buf);
        if (got <= 0) break;
        for (char* at = buf; at < buf + got;) {
            auto* e = reinterpret_cast<inotify_event*>(at);
            if (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT)) gone_ = true;
            at += sizeof(inotify_event) + e->len;
        }
    }
    signalled_ = true;
    return TWaitResult::Signalled;
}

// Events that were queued after Wait drained them still make the next Wait signal at once.
void TChangeNotification::Rearm() { signalled_ = false; }

void TChangeNotification::Cancel() {
    if (cancelFd_ < 0) return;
    uint64_t one = 1;
    // The eventfd adds 1 per call; the single read in ResetCancel zeroes the counter whatever it
    // has reached.
    [[maybe_unused]] ssize_t n = write(cancelFd_, &one, sizeof one);
}

void TChangeNotification::ResetCancel() {
    if (cancelFd_ < 0) return;
    uint64_t value = 0;
    // If no Cancel is pending, this non-blocking read fails and the failure is ignored.
    [[maybe_unused]] ssize_t n = read(cancelFd_, &value, sizeof value);
}

void TChangeNotification::Close() {
    if (fd_ >= 0) close(fd_);
    if (cancelFd_ >= 0) close(cancelFd_);
    // The watch needs no separate removal, because closing the inotify descriptor drops it.
    fd_ = cancelFd_ = watch_ = -1;
    signalled_ = gone_ = false;
}

} // namespace Plat
