// Change notifications on one folder.
//
// Emulates: FindFirstChangeNotificationA / WaitForSingleObject / FindNextChangeNotification /
// FindCloseChangeNotification, for one folder and its direct entries (subfolders' contents are
// not watched). On Linux it is built on inotify: the creation, deletion and renaming of entries
// (also moves in and out), attribute changes, writes, and the folder itself being deleted or moved
// all signal the handle. A waiter can be woken from another thread (Cancel), so a thread that waits
// for changes needs no short time-outs to notice that it should stop.
#pragma once

#include "WinError.h"

#include <cstdint>
#include <string>

namespace Plat {

enum : uint32_t {
    fnChangeFileName = 0x01,
    fnChangeDirName = 0x02,
    fnChangeAttributes = 0x04,
    fnChangeSize = 0x08,
    fnChangeLastWrite = 0x10,
};

enum class TWaitResult { Signalled, TimedOut, Failed };

// One change notification. Not copyable; closes itself. Waits may come from one thread at a time.
class TChangeNotification {
public:
    TChangeNotification() = default;
    ~TChangeNotification();
    TChangeNotification(const TChangeNotification&) = delete;
    TChangeNotification& operator=(const TChangeNotification&) = delete;

    // Watches the folder `path` (a Windows path) for the changes in `filter` (fn* bits).
    // 2/3 when the folder does not exist, 267 when it is a file, 50 when it cannot be watched.
    WinError Open(const std::string& path, uint32_t filter);
    bool IsOpen() const { return fd_ >= 0; }

    // Waits at most `milliseconds` for a change. Signalled stays signalled until Rearm().
    TWaitResult Wait(int milliseconds);
    // Clears the signal so that the next change signals again (FindNextChangeNotification).
    void Rearm();
    // The folder itself was deleted or moved away: this notification will never signal again, even
    // when a folder of the same name is made in its place.
    bool Gone() const { return gone_; }
    // Ends a Wait in progress (or the next one) at once, as a time-out; safe from another thread.
    // It stays in force until ResetCancel, so a waiter never sleeps through it.
    void Cancel();
    void ResetCancel();
    void Close();

private:
    int fd_ = -1;
    int cancelFd_ = -1; // an eventfd that Cancel signals
    int watch_ = -1;
    bool signalled_ = false;
    bool gone_ = false; // the folder itself was deleted or moved
};

} // namespace Plat
