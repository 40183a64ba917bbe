// Files: open with sharing modes, read, write, seek, truncate; delete, rename, copy; folders.
//
// Emulates: CreateFileA with its access, sharing and creation modes, ReadFile/WriteFile,
// SetFilePointer, SetEndOfFile, DeleteFileA, MoveFileA, CopyFileA, CreateDirectoryA,
// RemoveDirectoryA. Paths are Windows paths (HostPath.h).
// - Sharing modes are honoured between handles and between our processes with open-file-description
//   locks; an open that conflicts with another handle's access or sharing fails with 32.
// - A drive with a set capacity (Drives.h) fails writes beyond it with 112 (disk full).
// - errno is mapped to Windows numbers (2, 3, 5, 19, 32, 80, 112, ...).
// - A seam for fault injection (TFileFaults) lets tests fail any write, fill the disk or stop an
//   operation midway, so that "nothing is lost" can be tested.
// - A file without the owner's write bit is read-only for every caller, root included (Windows
//   honours the read-only attribute for administrators): it cannot be opened for writing,
//   truncated, deleted or copied over (5). A folder without it takes no new, renamed or deleted
//   entries (5), so a read-only folder is left as it was.
// - A file that any handle has open cannot be deleted or renamed (32), as on Windows, where the
//   system never asks for delete sharing.
// - A write that does not fit (capacity, disk, injected fault) writes what fits and fails, as a real
//   disk does; CopyFile writes a temporary file beside the target and renames it over the target
//   only when complete, so a failed copy leaves an existing target untouched (it briefly needs room
//   for both). MoveFile moves files between file systems as copy and delete; folders then fail
//   with 17. Moving onto a drive with a set capacity fails with 112 when the data does not fit.
#pragma once

#include "WinError.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Plat {

enum TFileAccess : uint32_t { faccRead = 1, faccWrite = 2, faccReadWrite = 3 };

enum TFileShare : uint32_t {
    fshNone = 0,      // exclusive
    fshRead = 1,      // others may read
    fshWrite = 2,     // others may write
    fshReadWrite = 3, // deny none
};

enum TFileCreate : uint32_t {
    fcCreateNew,       // fails with 80 when it exists
    fcCreateAlways,    // creates or truncates
    fcOpenExisting,    // fails with 2 when missing
    fcOpenAlways,      // opens or creates
    fcTruncateExisting // opens and truncates; fails with 2 when missing
};

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

// An open file. Move-only; closes itself.
class TFile {
public:
    TFile() = default;
    ~TFile();
    TFile(TFile&& other) noexcept;
    TFile& operator=(TFile&& other) noexcept;
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    WinError Open(const std::string& path, uint32_t access, uint32_t share, TFileCreate create);
    bool IsOpen() const { return fd_ >= 0; }
    // Reads up to `size` bytes; `got` < size only at the end of the file.
    WinError Read(void* buffer, size_t size, size_t& got);
    // Writes all `size` bytes or fails (112 when the disk or the drive's capacity is full).
    WinError Write(const void* buffer, size_t size);
    WinError Seek(int64_t offset, TSeekOrigin origin, uint64_t* newPosition = nullptr);
    WinError Position(uint64_t& position) const;
    WinError Size(uint64_t& size) const;
    // The next stretch of stored data at or after `from`, as [dataStart, dataEnd): holes of a sparse
    // file read as zeros and need not be read. On a file system that cannot tell, the whole rest of
    // the file is data; past the end both are the size. Moves the file position.
    WinError NextData(uint64_t from, uint64_t& dataStart, uint64_t& dataEnd) const;
    WinError Truncate(); // the end of the file becomes the current position
    WinError Flush();    // to the disk (fsync)
    WinError SetDosTime(uint32_t dosTime);
    // The fa* bits and the packed DOS date-time of last write of the open file, as
    // GetFileAttributes and GetFileDosTime (Find.h) give them for its path, without a path lookup.
    WinError GetAttributesAndTime(uint32_t& attr, uint32_t& dosTime) const;
    WinError Close();
    int Descriptor() const { return fd_; }
    const std::string& HostPath() const { return host_; }

private:
    int fd_ = -1;
    std::string host_;
    char drive_ = 0;
    uint32_t access_ = 0;
};

WinError DeleteFile(const std::string& path);
// Renames or moves a file or folder; fails with 80 (183 for folders) when the target exists.
WinError MoveFile(const std::string& from, const std::string& to);
// Copies contents, attributes and last-write time; with failIfExists an existing target gives 80.
WinError CopyFile(const std::string& from, const std::string& to, bool failIfExists);
WinError CreateDirectory(const std::string& path); // 183 when it exists
WinError RemoveDirectory(const std::string& path); // 145 when not empty
// Creates a folder and every missing folder above it; 0 when it exists afterwards, 267 when a file
// of that name is in the way, else the failing creation's number.
WinError ForceDirectories(const std::string& path);

// Fault injection for tests (process-wide; off by default). After `failAfterBytes` more bytes have
// been written through TFile::Write, every write fails with `error`.
struct TFileFaults {
    static void FailWritesAfter(uint64_t failAfterBytes, WinError error = kErrDiskFull);
    static void Clear();
};

} // namespace Plat
