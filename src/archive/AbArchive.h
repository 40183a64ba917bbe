// TAbZipArchive: one open .ZIP archive: its items, its pending changes, reading, saving, extracting.
//
// The archive reads its items from the central directory when it is loaded, keeps additions,
// deletions and renames queued as item actions, and writes them all out in one pass when saved.
// Everything a user must answer (passwords, disks, overwriting, confirmations) and all progress goes
// out through the events of its settings (TAbArchiveSettings), which the kit shares with it.
#pragma once

#include "AbExcept.h"
#include "AbStreams.h"
#include "AbUtil.h"
#include "AbZipTyp.h"
#include "Find.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

// The search attribute that takes hidden and system files too.
inline constexpr uint32_t kAbAnyFile = Plat::faHidden | Plat::faSysFile;

// The base of everything that the events name as their sender.
class TAbObject {
public:
    virtual ~TAbObject() = default;
};

enum TAbProcessType : int { ptAdd = 0, ptDelete, ptExtract, ptFreshen, ptMove };
enum TAbZipSupportedMethod : int { smStored = 0, smDeflated, smBestMethod };
enum TAbZipDeflationOption : int { doInvalid = 0, doNormal, doMaximum, doFast, doSuperFast };
enum TAbArchiveStatus : int { asInvalid = 0, asIdle, asBusy };

using TAbArchiveProgressEvent = std::function<void(TAbObject* Sender, uint8_t Progress, bool& Abort)>;
using TAbArchiveItemProgressEvent =
    std::function<void(TAbObject* Sender, TAbArchiveItem* Item, uint8_t Progress, bool& Abort)>;
using TAbArchiveItemConfirmEvent =
    std::function<void(TAbObject* Sender, TAbArchiveItem* Item, TAbProcessType ProcessType, bool& Confirm)>;
using TAbArchiveItemFailureEvent =
    std::function<void(TAbObject* Sender, TAbArchiveItem* Item, TAbProcessType ProcessType,
                       TAbErrorClass ErrorClass, int ErrorCode)>;
using TAbConfirmOverwriteEvent = std::function<void(std::string& Name, bool& Confirm)>;
using TAbArchiveConfirmEvent = std::function<void(TAbObject* Sender, bool& Confirm)>;
using TAbArchiveEvent = std::function<void(TAbObject* Sender)>;
using TAbNotifyEvent = std::function<void(TAbObject* Sender)>;
using TAbNeedPasswordEvent = std::function<void(TAbObject* Sender, std::string& NewPassword)>;
using TAbRequestDiskEvent = std::function<void(TAbObject* Sender, bool& Abort)>;
using TAbRequestNthDiskEvent = std::function<void(TAbObject* Sender, uint8_t DiskNumber, bool& Abort)>;

// Shown when a disk request has no handler (caption, text). The user-interface layer installs a
// task-modal message box here; without one the request passes unanswered (Abort stays false).
extern std::function<void(const std::string& Caption, const std::string& Text)> AbShowDiskMessage;

// The settings and event handlers of an archive; the kit owns one and its archive refers to it.
struct TAbArchiveSettings {
    bool AutoSave = false;
    std::string BaseDirectory;
    TAbZipSupportedMethod CompressionMethodToUse = smBestMethod;
    TAbZipDeflationOption DeflationOption = doNormal;
    bool DOSMode = false;
    uint32_t ExtractOptions = eoCreateDirs;
    std::string Password;
    uint8_t PasswordRetries = 3;
    uint32_t StoreOptions = soStripDrive | soRemoveDots;

    TAbArchiveProgressEvent OnArchiveProgress;
    TAbArchiveItemProgressEvent OnArchiveItemProgress;
    TAbArchiveItemConfirmEvent OnConfirmProcessItem;
    TAbArchiveItemFailureEvent OnProcessItemFailure;
    TAbConfirmOverwriteEvent OnConfirmOverwrite;
    TAbArchiveConfirmEvent OnConfirmSave;
    TAbArchiveEvent OnSave;
    TAbArchiveEvent OnLoad;
    TAbNotifyEvent OnChange;
    TAbNeedPasswordEvent OnNeedPassword;
    TAbRequestDiskEvent OnRequestLastDisk;
    TAbRequestNthDiskEvent OnRequestNthDisk;
    TAbRequestDiskEvent OnRequestBlankDisk;

    TAbObject* Sender = nullptr; // what events name as their sender (the kit), else the archive
};

// Guards an archive's status should two operations overlap.
class TAbPadLock {
public:
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }

private:
    std::mutex mutex_;
};

class TAbArchive : public TAbObject {
public:
    explicit TAbArchive(TAbArchiveSettings* settings);
    TAbArchiveSettings& Settings() { return *S; }
    TAbArchiveStatus Status() const { return status_; }
    bool IsDirty() const { return dirty_; }

protected:
    // Sets the status to busy for the lifetime of the guard (EAbArchiveBusy when busy). Every
    // operation holds one, so that a command re-entered from one of its events (which may process
    // window messages) is refused instead of changing the item list while it is walked; the
    // operation's own steps (the save before an extraction, an automatic save) do not take another.
    class TBusy {
    public:
        explicit TBusy(TAbArchive& a);
        ~TBusy();
        TBusy(const TBusy&) = delete;
        TBusy& operator=(const TBusy&) = delete;

    private:
        TAbArchive& a_;
    };
    TAbObject* Sender() { return S->Sender ? S->Sender : this; }
    void Progress(uint8_t percent); // OnArchiveProgress; Abort raises EAbUserAbort
    bool ConfirmItem(TAbArchiveItem* item, TAbProcessType type);
    void ReportFailure(TAbArchiveItem* item, TAbProcessType type); // inside a catch block
    void Changed();                                                // dirty, OnChange, AutoSave
    virtual void OperationEnded() {} // what one operation learnt is forgotten when it ends

    TAbArchiveSettings* S;
    TAbArchiveSettings ownSettings_;
    TAbArchiveStatus status_ = asInvalid;
    bool dirty_ = false;
    TAbPadLock padLock_;
    virtual void DoSave() = 0;
};

struct TAbCoders;
struct TAbItemSettings;
class TAbSavePool;
class TAbExtractPool;
struct TAbItemData;
struct TAbCodersDeleter {
    void operator()(TAbCoders* coders) const;
};

class TAbZipArchive : public TAbArchive {
public:
    // Opens the archive file (a Windows path) with others allowed to read and write it, or creates
    // it empty when it does not exist; then loads it. `settings` may be null (own defaults).
    TAbZipArchive(const std::string& fileName, TAbArchiveSettings* settings);
    // An archive over a stream (a memory stream, for example), which it then owns.
    TAbZipArchive(std::unique_ptr<TAbStream> stream, TAbArchiveSettings* settings);
    ~TAbZipArchive() override;

    const std::string& FileName() const { return fileName_; }
    int Count() const { return int(items_.size()); }
    TAbZipItem* ItemAt(int index) const { return items_.at(size_t(index)).get(); }
    int FindFile(const std::string& storedName) const; // -1 when missing; deleted items are skipped
    const TAbZipDirectoryFileFooter& Footer() const { return footer_; }
    bool IsSpanned() const { return spanned_; }
    bool IsExecutable() const { return hasStub_; }
    uint64_t StubSize() const { return stubSize_; }
    int CurrentDisk() const { return currentDisk_; }
    TAbStream& Stream() { return *stream_; }

    void ClearMarks();
    void MarkMatching(const std::string& mask);
    void UnmarkMatching(const std::string& mask);

    // Hidden and system files (and folders) are taken only when `searchAttr` has their bit, as a
    // directory search does; kAbAnyFile takes every file.
    void AddMatching(const std::string& mask, uint32_t searchAttr = kAbAnyFile);
    void AddFile(const std::string& diskName); // one file, name relative to BaseDirectory or absolute
    void DeleteMatching(const std::string& mask);
    void DeleteItem(TAbZipItem* item);
    void RenameItem(TAbZipItem* item, const std::string& newName);
    void ExtractMatching(const std::string& mask);
    void ExtractItem(TAbZipItem* item); // failures go to OnProcessItemFailure
    // Decodes an item into `out` (password check, Inflate, CRC check); failures are raised.
    void ExtractItemToStream(TAbZipItem* item, TAbStream& out);
    void SaveChanges();

    // Above this many bytes an archive cannot be written (the format without its 64-bit extension).
    static uint64_t MaxArchiveSize;

private:
    void Load();
    void OpenArchiveFile(bool create);
    uint64_t FindEndRecord(); // position of the end record; EAbZipInvalid when not found
    bool OnRemovableDrive() const;
    void RequestDisk(int diskIndex, bool lastDisk);
    void ReopenFile();
    void ReadDirectory(uint64_t footerPos);
    size_t ReadSpanned(void* buffer, size_t count); // reads on, across disks of a spanned set
    // Where item data is read from: the archive stream itself for a spanned set (disks change under
    // it), else a read-ahead buffer over it, kept from item to item (small items lie together).
    TAbStream& DataStream();
    size_t ReadItemData(void* buffer, size_t count);
    void GoToItemData(TAbZipItem& item, uint64_t& dataStart);
    void CheckOverlap(TAbZipItem& item, uint64_t dataStart);
    void DoSave() override; // the caller holds the busy status
    void OperationEnded() override;
    void AddOne(const std::string& diskName);
    void ExtractOne(TAbZipItem* item, TAbExtractPool* pool = nullptr);
    std::unique_ptr<TAbExtractPool> MakeExtractPool(const std::vector<TAbZipItem*>& items);
    void FinishExtractions(TAbExtractPool& pool, size_t keep);
    TAbItemData OpenItemData(TAbZipItem& item); // asks for the password when it must
    std::unique_ptr<TAbZDecoder> CheckPassword(TAbZipItem& item, uint64_t dataStart);
    void DecodeItem(TAbZipItem& item, TAbItemData data, TAbStream& out);
    bool PrepareFolder(const std::string& base, const std::string& rel, const std::string& dir,
                       bool isItemFolder);
    bool IsRetired(const TAbZipItem* item) const;
    void SaveNewItem(const TAbItemSettings& settings, TAbZipItem& item, TAbWriteBuffer& out,
                     uint32_t& offset);
    bool TryNewItem(TAbZipItem& item, const std::function<void()>& compress,
                    const std::function<bool()>& fatal = {});
    void SavePooledItem(TAbSavePool& pool, TAbZipItem& item, TAbWriteBuffer& out, uint32_t& offset);
    std::unique_ptr<TAbSavePool> MakeSavePool(const TAbItemSettings& settings);
    std::function<void(uint64_t done, uint64_t size)> ItemProgress(TAbZipItem& item); // its progress events
    void AddFoundFiles(const std::string& dir, const std::string& pattern, bool recurse, uint32_t searchAttr);

    std::string fileName_; // full Windows path; empty for a stream archive
    std::unique_ptr<TAbStream> stream_;
    std::unique_ptr<TAbReadBuffer> readBuf_; // over stream_; dropped whenever stream_ changes
    bool readOnly_ = false;
    std::vector<std::unique_ptr<TAbZipItem>> items_;
    TAbZipDirectoryFileFooter footer_;
    bool spanned_ = false;
    bool hasStub_ = false;
    uint64_t stubSize_ = 0;
    int64_t offsetShift_ = 0; // bytes in front of the offsets the directory records (an unadjusted stub)
    int currentDisk_ = 0;
    std::vector<uint64_t> sortedOffsets_; // local header offsets of disk-0 items, ascending
    // Stored names (upper case) to item indexes, for the duplicate checks of big additions.
    mutable std::unordered_map<std::string, int> nameIndex_;
    mutable bool indexValid_ = false;
    // Folders checked for links during one operation, and whether the operation made them.
    std::unordered_map<std::string, bool> safeDirs_;
    // Items a save dropped during the operation that is running: kept until it ends, so that
    // pointers it collected before the save never point at freed items.
    std::vector<std::unique_ptr<TAbZipItem>> retired_;
    std::unique_ptr<TAbCoders, TAbCodersDeleter> coders_; // kept from item to item
    TAbCoders& Coders();                                  // made on first use
    uint64_t dataEnd_ = 0;                                // where item data must end: the directory's start
};

// Writes stub + archive into `output` with every offset of the archive raised by the stub's length.
void BuildExtractorArchive(TAbStream& stub, TAbStream& zip, TAbStream& output);
