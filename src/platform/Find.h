// Directory search, attributes and file times.
//
// Emulates: FindFirstFileA/FindNextFileA/FindClose, GetFileAttributesA/SetFileAttributesA, and the
// packed DOS date-time of last write (local time) that the system keeps and shows.
// - A pattern is a Windows path whose last component may hold "*" and "?" (WinPath.h's
//   WildcardMatch rules). Outside a drive root the folder's own "." and ".." entries are yielded
//   first when they match, as Windows does.
// - Attribute bits: 1 read-only, 2 hidden, 4 system, 16 directory, 32 archive. Read-only follows the
//   owner's write permission; hidden is a leading "." or the stored hidden bit; the hidden, system
//   and archive bits are stored in the extended attribute "user.DOSATTRIB" (text "0x.."), as other
//   Windows-compatibility tools on Linux store them. Setting them where the file system has no
//   extended attributes fails (50, not supported), never silently.
// - Errors: 2 nothing matches in an existing folder, 3 the folder does not exist, 18 no more files,
//   123 illegal characters.
// - Entries come in the folder's own order. Host names that hold characters Windows forbids in a
//   name ("\", ":", "*", control characters, ...) are skipped: no Windows path could name them.
// - A file with no stored bits has the archive bit (Windows sets it on every file written); a folder
//   has none. Opening a file for writing sets the archive bit where bits are stored.
#pragma once

#include "WinError.h"

#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Plat {

enum : uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faAnyFile = 0x3F,
};

struct TFindData {
    std::string name;  // the host name as it is (case preserved)
    uint32_t attr = 0; // fa* bits
    uint32_t time = 0; // packed DOS date-time of last write, local time (date in the high word)
    uint64_t size = 0; // 0 for folders
};

// One search in progress. Not copyable; closes itself.
class TFindHandle {
public:
    TFindHandle();
    ~TFindHandle();
    TFindHandle(const TFindHandle&) = delete;
    TFindHandle& operator=(const TFindHandle&) = delete;

    WinError First(const std::string& pattern, TFindData& data);
    // Like First, but only folders are yielded: files are passed over without being looked at where
    // the folder's listing already tells their kind.
    WinError FirstFolder(const std::string& pattern, TFindData& data);
    WinError Next(TFindData& data); // 18 when the search is done
    void Close();

private:
    struct TState;
    WinError Start(const std::string& pattern, TFindData& data, bool foldersOnly);
    std::unique_ptr<TState> state_;
};

// ---- walking a tree of folders

// A folder as the host knows it, however it is reached (through links, other names or mounts).
struct TFolderId {
    uint64_t dev = 0, ino = 0;
    auto operator<=>(const TFolderId&) const = default;
};

// One folder read once for a walk down a tree: opened once, listed once in the folder's own order,
// and its entries described relative to the open folder, not by their full paths. "." and ".." and
// names Windows cannot hold are left out, as a find leaves them out.
class TFolderListing {
public:
    enum TKind : uint8_t {
        kFile,
        kFolder,
        kMaybeFolder, // a link or an entry of unknown kind: only a look at it tells
    };
    struct TEntry {
        std::string name;
        TKind kind = kFile;
    };

    TFolderListing();
    ~TFolderListing();
    TFolderListing(const TFolderListing&) = delete;
    TFolderListing& operator=(const TFolderListing&) = delete;

    // Opens the host folder (links followed); 0, or the error a find in it would give.
    WinError Open(const std::string& hostFolder);
    TFolderId Id() const { return id_; }
    // The folder's fa* bits; `name` is its own name (a leading dot hides it).
    uint32_t Attributes(const char* name) const;
    // Reads the entries; 0 or the error.
    WinError List();
    const std::vector<TEntry>& Entries() const { return entries_; }
    std::vector<TEntry> TakeEntries() { return std::move(entries_); }
    // Fills `data` as a find does for the entry; false when it vanished meanwhile.
    bool Describe(const TEntry& entry, TFindData& data);
    void Close();

private:
    int fd_ = -1;
    TFolderId id_;
    std::string pathBuf_; // "<folder>/", reused for the stored-bits reads
    size_t dirLength_ = 0;
    bool noXattr_ = false;
    std::vector<TEntry> entries_;
};

// The identity and fa* bits of a host folder that could not be opened (`name` as above); false when
// it is gone or no folder.
bool DescribeHostFolder(const std::string& host, const char* name, TFolderId& id, uint32_t& attr);

// The fa* bits of a file or folder; 2 or 3 when it does not exist.
WinError GetFileAttributes(const std::string& path, uint32_t& attr);
// Sets read-only, hidden, system and archive (other bits are ignored).
WinError SetFileAttributes(const std::string& path, uint32_t attr);

// Last-write time as packed DOS date-time (local time, 2-second resolution).
WinError GetFileDosTime(const std::string& path, uint32_t& dosTime);
WinError SetFileDosTime(const std::string& path, uint32_t dosTime);

// Conversions between packed DOS date-time (local time) and POSIX seconds.
uint32_t DosTimeFromUnix(int64_t seconds);
int64_t UnixFromDosTime(uint32_t dosTime);

} // namespace Plat
