// The registry: the hives HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
//
// Emulates: the Windows registry as the system uses it (RegOpenKey, RegCreateKey, RegQueryValue,
// RegSetValue, RegEnumKey, RegEnumValue, RegDeleteValue, RegDeleteKey): keys opened and created by
// path, string values read and written by name ("" is the key's default value), subkeys and values
// enumerated by index (kErrNoMoreItems past the end), a value deleted, a key deleted with all its
// subkeys, names compared without case and kept with the case they were created with.
//
// Differs from Windows:
// - Only string values; numbers are kept as their text, as the system stores them anyway.
// - Every hive is per user, HKEY_LOCAL_MACHINE included: each is a text file in the home folder's
//   "registry" folder (HKCU.reg, HKCR.reg, HKLM.reg; the format is in RegistryHive.h), so a person
//   can read it and an administrator can edit or script it (thistle reg).
// - A key handle (TRegKey) names its key by path. When the key is deleted, the handle's calls fail
//   with kErrKeyDeleted; a key created again under that path is the handle's key again.
// - Subkeys enumerate in the order of their upper-cased names, values in the order they were first
//   written.
//
// Files, locks and crashes. Every change takes an exclusive lock (flock on "<HIVE>.lock"), reads
// the hive afresh, applies the change and writes the whole hive to "<HIVE>.new", flushes it to disk
// and renames it over the hive. So two programs writing different values at once both keep theirs,
// and a program killed at any moment leaves either the old or the new hive, never a mix. A batch of
// changes (TRegTransaction: one save of the settings) holds the lock from its start to its commit
// and is written once. Readers take no lock: they read the last complete file (kept parsed in
// memory until the file changes).
//
// Damaged hives. A hive with lines that cannot be read never makes a call fail: the readable keys
// and values are used and the damaged lines skipped. The first time a damaged file is met, it is
// copied aside ("HKCU.damaged-20240131-142500", the same copy reused while the content is the same)
// before anything rewrites the hive, and a notice is queued for the user (TakeRegistryDamage). A
// write then stores the readable part plus the change. If the copy cannot be made, the hive is not
// rewritten (writes fail with the copy's error).
#pragma once

#include "RegistryHive.h"
#include "WinError.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Plat {

namespace RegDetail {
class TContext;
}

// An open key. Keys from a TRegTransaction read and write that batch; keys from a TRegSnapshot read
// one fixed state of the hive (writes fail with kErrAccessDenied); other keys read the hive as it is
// now and write each change at once. A default-constructed key is not open (kErrInvalidHandle).
class TRegKey {
public:
    TRegKey() = default;

    bool IsOpen() const { return ctx_ != nullptr; }
    THive Hive() const { return hive_; }
    const std::string& Path() const { return path_; } // key path below the hive, as opened

    // The subkey at `subPath` ("A\B"; "" is this key): kErrFileNotFound when it does not exist.
    WinError OpenKey(const std::string& subPath, TRegKey& key) const;
    // The same, creating the subkey and every key above it when missing.
    WinError CreateKey(const std::string& subPath, TRegKey& key) const;
    // Deletes the subkey at `subPath` with all its subkeys and values. kErrFileNotFound when it does
    // not exist; kErrAccessDenied for a hive's root key.
    WinError DeleteKey(const std::string& subPath) const;

    // kErrFileNotFound when the value does not exist.
    WinError QueryValue(const std::string& name, std::string& data) const;
    WinError SetValue(const std::string& name, const std::string& data) const;
    WinError DeleteValue(const std::string& name) const;

    // The index-th subkey name / value; kErrNoMoreItems past the end.
    WinError EnumKey(size_t index, std::string& name) const;
    WinError EnumValue(size_t index, std::string& name, std::string& data) const;

    // Every subkey name and every value at once (a section read in one go).
    WinError SubkeyNames(std::vector<std::string>& names) const;
    WinError Values(std::vector<std::pair<std::string, std::string>>& values) const;

private:
    friend class TRegTransaction;
    friend class TRegSnapshot;
    friend TRegKey RegRoot(THive hive);
    TRegKey(THive hive, std::string path, std::shared_ptr<RegDetail::TContext> ctx)
        : hive_(hive), path_(std::move(path)), ctx_(std::move(ctx)) {}
    std::string SubPath(const std::string& subPath) const;

    THive hive_ = hkCurrentUser;
    std::string path_;
    std::shared_ptr<RegDetail::TContext> ctx_;
};

// The root key of a hive (HKEY_CURRENT_USER, ...); each change through it is written at once.
TRegKey RegRoot(THive hive);

// A batch of changes to one hive, written at once by Commit. The constructor waits for the hive's
// lock and reads the hive; keys from Root() then read and change the batch. Commit writes the hive
// (when anything changed) and releases the lock; dropping the batch without Commit discards it.
// While a thread holds a batch on a hive, that thread's direct writes to the same hive fail with
// kErrBusy (they would wait for the lock the thread holds itself); another batch on the same hive
// in the same thread fails the same way.
class TRegTransaction {
public:
    explicit TRegTransaction(THive hive);
    ~TRegTransaction();
    TRegTransaction(const TRegTransaction&) = delete;
    TRegTransaction& operator=(const TRegTransaction&) = delete;

    WinError Error() const { return error_; } // why the batch could not start (the lock, the file)
    TRegKey Root() const;
    WinError Commit();

private:
    THive hive_;
    WinError error_ = kErrSuccess;
    std::shared_ptr<RegDetail::TContext> ctx_;
};

// One fixed state of a hive, for reading many values consistently.
class TRegSnapshot {
public:
    explicit TRegSnapshot(THive hive);
    WinError Error() const { return error_; }
    TRegKey Root() const;

private:
    THive hive_;
    WinError error_ = kErrSuccess;
    std::shared_ptr<RegDetail::TContext> ctx_;
};

// A damaged hive met by this process, told to the user once.
struct TRegDamage {
    THive hive = hkCurrentUser;
    std::string hivePath;   // host path of the hive file
    std::string backupPath; // host path of the copy of the damaged file; empty when none could be made
    WinError backupError = kErrSuccess;
    int badLines = 0;
    int firstBadLine = 0;
};

// The damaged hives met since the last call, each damaged file once per process.
std::vector<TRegDamage> TakeRegistryDamage();

// A sentence for the user about a damaged hive: what was skipped and where the copy is.
std::string RegistryDamageText(const TRegDamage& damage);

// The host path of a hive's file.
std::string HiveFilePath(THive hive);

// Fault injection for tests: the next hive write by this process stops at the given point, either
// by ending the process at once (_exit, as a crash or SIGKILL would) or by failing as a full disk.
enum class TRegFault {
    none,
    exitMidWrite,     // half of the new file written
    exitBeforeRename, // new file complete and flushed, hive not yet replaced
    exitAfterRename,  // hive replaced, lock not yet released
    diskFullMidWrite, // the write fails with kErrDiskFull; the call returns it
};
void SetRegistryFaultForTesting(TRegFault fault);

} // namespace Plat
