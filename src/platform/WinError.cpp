// Windows error numbers from errno, and their system messages.
#include "WinError.h"

#include <cerrno>

namespace Plat {

WinError WinErrorFromErrno(int err) {
    switch (err) {
    // An errno of 0 maps to success, so a caller that passes errno without a failed call would
    // report success.
    case 0: return kErrSuccess;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case EACCES:
    case EPERM:
    // Writing to or opening a directory as a file (EISDIR) is reported as access denied, like
    // EACCES and EPERM.
    case EISDIR: return kErrAccessDenied;
    case EROFS: return kErrWriteProtect;
    case EMFILE:
    case ENFILE: return kErrTooManyOpenFiles;
    case EBADF: return kErrInvalidHandle;
    case ENOMEM: return kErrNotEnoughMemory;
    case EXDEV: return kErrNotSameDevice;
    case EEXIST: return kErrFileExists;
    case ENOSPC:
    case EDQUOT:
    // Out of space, out of quota and a file grown too large all become 112, the disk-full number.
    case EFBIG: return kErrDiskFull;
    case ENAMETOOLONG: return kErrFilenameTooLong;
    case ENOTEMPTY: return kErrDirNotEmpty;
    case EBUSY: return kErrBusy;
    // EAGAIN, as returned by a refused non-blocking lock, becomes the lock-violation number 33.
    case EAGAIN: return kErrLockViolation;
    case EINVAL: return kErrInvalidParameter;
    case EIO: return kErrReadFault;
    case ENODEV:
    case ENXIO: return kErrNotReady;
    case ENOTSUP: return kErrNotSupported;
    case EPIPE: return kErrBrokenPipe;
    // A symbolic-link loop is reported like a missing folder on the path (3), the same as ENOTDIR.
    case ELOOP: return kErrPathNotFound;
    // Any errno not listed above becomes 1, "Incorrect function.".
    default: return kErrInvalidFunction;
    }
}

std::string WinErrorMessage(WinError err) {
    // An empty text from KnownWinErrorMessage is the signal that the number has no message of its
    // own.
    const std::string known = KnownWinErrorMessage(err);
    // For example, 9999 gives "Unknown error 9999.".
    return known.empty() ? "Unknown error " + std::to_string(err) + "." : known;
}

std::string KnownWinErrorMessage(WinError err) {
    switch (err) {
    case kErrSuccess: return "The operation completed successfully.";
    case kErrInvalidFunction: return "Incorrect function.";
    case kErrFileNotFound: return "The system cannot find the file specified.";
    case kErrPathNotFound: return "The system cannot find the path specified.";
    case kErrTooManyOpenFiles: return "The system cannot open the file.";
    case kErrAccessDenied: return "Access is denied.";
    case kErrInvalidHandle: return "The handle is invalid.";
    case kErrNotEnoughMemory: return "Not enough storage is available to process this command.";
    case kErrInvalidDrive: return "The system cannot find the drive specified.";
    case kErrCurrentDirectory: return "The directory cannot be removed.";
    case kErrNotSameDevice: return "The system cannot move the file to a different disk drive.";
    case kErrNoMoreFiles: return "There are no more files.";
    case kErrWriteProtect: return "The media is write protected.";
    case kErrNotReady: return "The device is not ready.";
    case kErrCrc: return "Data error (cyclic redundancy check).";
    case kErrSeek: return "The drive cannot locate a specific area or track on the disk.";
    case kErrWriteFault: return "The system cannot write to the specified device.";
    case kErrReadFault: return "The system cannot read from the specified device.";
    case kErrSharingViolation:
        return "The process cannot access the file because it is being used by another process.";
    case kErrLockViolation:
        return "The process cannot access the file because another process has locked a portion of the file.";
    case kErrHandleEof: return "Reached the end of the file.";
    case kErrNotSupported: return "The request is not supported.";
    case kErrFileExists: return "The file exists.";
    case kErrInvalidParameter: return "The parameter is incorrect.";
    case kErrBrokenPipe: return "The pipe has been ended.";
    case kErrDiskFull: return "There is not enough space on the disk.";
    case kErrInvalidName: return "The filename, directory name, or volume label syntax is incorrect.";
    case kErrNegativeSeek: return "An attempt was made to move the file pointer before the beginning of the file.";
    case kErrDirNotEmpty: return "The directory is not empty.";
    case kErrBusy: return "The requested resource is in use.";
    case kErrAlreadyExists: return "Cannot create a file when that file already exists.";
    case kErrFilenameTooLong: return "The filename or extension is too long.";
    case kErrDirectory: return "The directory name is invalid.";
    case kErrNoMoreItems: return "No more data is available.";
    case kErrBadKey: return "The configuration registry key is invalid.";
    case kErrKeyDeleted: return "Illegal operation attempted on a registry key that has been marked for deletion.";
    case kErrNoAssociation:
        return "No application is associated with the specified file for this operation.";
    default:
        // The empty string is what WinErrorMessage tests for, so a known number must never map to
        // an empty text.
        return {};
    }
}

} // namespace Plat
