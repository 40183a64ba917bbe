// Windows error numbers, the currency of every platform call.
//
// Emulates: the Win32 GetLastError() numbers that the system's code compares against and shows
// (through its own error texts). Differs: there is no thread-global "last error"; every call returns
// its number (0 = success) or a result carrying it.
#pragma once

#include <cstdint>
#include <string>

namespace Plat {

using WinError = uint32_t;

enum : WinError {
    kErrSuccess = 0,
    kErrInvalidFunction = 1,
    kErrFileNotFound = 2,
    kErrPathNotFound = 3,
    kErrTooManyOpenFiles = 4,
    kErrAccessDenied = 5,
    kErrInvalidHandle = 6,
    kErrNotEnoughMemory = 8,
    kErrInvalidData = 13,
    kErrInvalidDrive = 15,
    kErrCurrentDirectory = 16,
    kErrNotSameDevice = 17,
    kErrNoMoreFiles = 18,
    kErrWriteProtect = 19,
    kErrNotReady = 21,
    kErrCrc = 23,
    kErrSeek = 25,
    kErrWriteFault = 29,
    kErrReadFault = 30,
    kErrSharingViolation = 32,
    kErrLockViolation = 33,
    kErrHandleEof = 38,
    kErrNotSupported = 50,
    kErrFileExists = 80,
    kErrInvalidParameter = 87,
    kErrBrokenPipe = 109,
    kErrDiskFull = 112,
    kErrInvalidName = 123,
    kErrNegativeSeek = 131,
    kErrDirNotEmpty = 145,
    kErrBusy = 170,
    kErrAlreadyExists = 183,
    kErrFilenameTooLong = 206,
    kErrNoMoreItems = 259,
    kErrDirectory = 267,
    kErrBadKey = 1010,
    kErrKeyDeleted = 1018,
    kErrNoAssociation = 1155,
};

// The Windows number for a POSIX errno value (EACCES -> 5, ENOSPC -> 112, ...).
WinError WinErrorFromErrno(int err);

// The Windows system message for a number ("The system cannot find the file specified."),
// for command-line tools and logs; the program's own dialogs use their own texts, and this one for
// the numbers those texts do not name. "Unknown error <n>." for a number this layer never gives.
std::string WinErrorMessage(WinError err);
// The same, but empty for a number this layer never gives.
std::string KnownWinErrorMessage(WinError err);

} // namespace Plat
