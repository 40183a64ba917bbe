// The file functions beneath the shell file operation (ShellFileOp.h), behind one seam.
//
// Every change the operation makes to the disk, and every read it relies on, goes through a
// TFileOpLayer on host paths. TFileOpLayer itself is the real file system (POSIX); tests derive from
// it to fail any call (a full disk, access denied, a file vanishing while it is copied) or to "crash"
// at a chosen call (from then on nothing reaches the disk), and then check that nothing was lost.
// Results are errno values (0 = success), as the system calls give them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace Plat {

struct TDirEntryName {
    std::string name;
    unsigned char type = 0; // DT_* of the folder listing (DT_UNKNOWN: ask Lstat)
};

class TFileOpLayer {
public:
    virtual ~TFileOpLayer() = default;

    // Looking
    virtual int Lstat(const std::string& path, struct stat& st);
    virtual int ListFolder(const std::string& path, std::vector<TDirEntryName>& entries);
    virtual int ReadLink(const std::string& path, std::string& target);
    // The stored DOS bits (user.DOSATTRIB); false when the file has none.
    virtual bool ReadDosBits(const std::string& path, uint32_t& bits);

    // Files
    virtual int OpenRead(const std::string& path, int& fd);
    // A new file that has no name yet in `folder` (O_TMPFILE); EOPNOTSUPP where that is not offered.
    virtual int OpenUnnamed(const std::string& folder, mode_t mode, int& fd);
    virtual int OpenNew(const std::string& path, mode_t mode, int& fd); // O_CREAT | O_EXCL
    virtual int OpenWrite(const std::string& path, int& fd);            // an existing file
    // Gives an unnamed file its name (fails with EEXIST when the name is taken).
    virtual int LinkUnnamed(int fd, const std::string& path);
    // A reflink of the whole of `in` into `out` (FICLONE); an error where not offered.
    virtual int Clone(int in, int out);
    // Copies up to `length` bytes from the current positions; `copied` 0 means the end of `in`.
    virtual int CopyRange(int in, int out, size_t length, size_t& copied);
    virtual int Write(int fd, const void* data, size_t size, size_t& written);
    virtual int Truncate(int fd, off_t length);
    virtual int Sync(int fd);
    // Everything written to the file system that holds `path` reaches the disk (syncfs).
    virtual int SyncFileSystem(const std::string& path);
    virtual int Close(int fd);
    // The marks of a finished copy: DOS bits (when `bits` is not null), permissions, times.
    virtual int SetMarks(int fd, const uint32_t* bits, mode_t mode, const struct timespec times[2]);

    // Names
    virtual int Rename(const std::string& from, const std::string& to, bool replace);
    virtual int Unlink(const std::string& path);
    virtual int MakeFolder(const std::string& path, mode_t mode);
    virtual int RemoveFolder(const std::string& path);
    virtual int MakeLink(const std::string& target, const std::string& path);
    virtual int SetFolderMarks(const std::string& path, const uint32_t* bits, mode_t mode,
                               const struct timespec times[2]);
    virtual int Chmod(const std::string& path, mode_t mode);
    // Into the Trash (Trash.h); a Windows error number, not errno.
    virtual uint32_t MoveToTrash(const std::string& winPath);
};

// The real file system.
TFileOpLayer& RealFileOpLayer();

} // namespace Plat
