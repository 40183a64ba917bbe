// Helpers shared by the find, attribute, file and short-name code of this folder (not a public
// contract: code outside src/platform uses Find.h and Files.h).
//
// The stored DOS attributes live in the extended attribute "user.DOSATTRIB" as the text "0x" followed
// by hexadecimal digits (e.g. "0x22" for hidden + archive). A file without the attribute has the bits
// Windows gives a file nobody has touched: archive for files, nothing for folders.
#pragma once

#include "WinError.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace Plat::Internal {

inline constexpr const char* kDosAttrName = "user.DOSATTRIB";
inline constexpr uint32_t kStoredBits = 0x02 | 0x04 | 0x20; // hidden, system, archive

// Reads the stored bits of a host path (following links). Returns true and sets `bits` when the
// attribute exists and parses; false when it is absent, unreadable or unsupported (`unsupported` is
// set when the file system has no extended attributes at all).
bool ReadStoredBits(const char* host, uint32_t& bits, bool* unsupported = nullptr);
bool ReadStoredBitsFd(int fd, uint32_t& bits);
// The same for the entry `name` of the open folder `dirFd`; `pathBuf` holds "<folder>/" in its first
// `dirLength` bytes for kernels that read them only by path.
bool ReadStoredBitsAt(int dirFd, const char* name, std::string& pathBuf, size_t dirLength, uint32_t& bits,
                      bool* unsupported);

// Writes the stored bits; 50 where the file system has no user extended attributes.
WinError WriteStoredBits(const char* host, uint32_t bits);
WinError WriteStoredBitsFd(int fd, uint32_t bits);

// The fa* bits of a host entry from its stat record, its name and its stored bits.
uint32_t AttrFromStat(const struct stat& st, const char* name, bool haveStored, uint32_t stored);

// True when the owner may not write the entry: the read-only attribute. Honoured for every caller,
// root included, as Windows honours the read-only attribute for administrators.
inline bool IsReadOnlyMode(mode_t mode) {
    return (mode & S_IWUSR) == 0;
}

// The host folder of a host path ("/a/b" -> "/a"; "/a" -> "/").
std::string HostParent(const std::string& host);

// A folder that is read-only (no owner write bit): nothing may be created, renamed or deleted in it.
bool FolderIsReadOnly(const std::string& hostDir);

} // namespace Plat::Internal
