// Opening and loading an archive, its item list, masks and queued changes.
#include "AbArchive.h"

#include "Drives.h"
#include "Find.h"
#include "HostPath.h"
#include "ShortName.h"
#include "WinPath.h"

#include <algorithm>
#include <cstring>

// Opens a zip archive from a file or a stream, loads its central directory into the item list, and
// queues additions, deletions and renames for a later save. Load finds the end record, asking for
// the last disk of a spanned set when needed, reads the directory through ReadSpanned and measures
// any stub in front. Each public change takes the busy status through TBusy, asks for
// confirmation, sets the item's action and calls Changed, which may save at once. FindFile
// rebuilds its name index whenever indexValid_ is false.
std::function<void(const std::string&, const std::string&)> AbShowDiskMessage;

// ---- TAbArchive: status, events ----

TAbArchive::TAbArchive(TAbArchiveSettings* settings) : S(settings ? settings : &ownSettings_) {}

// The check and the switch to asBusy happen together under padLock_, so two threads can't both
// pass; a second caller gets EAbArchiveBusy instead of waiting.
TAbArchive::TBusy::TBusy(TAbArchive& a) : a_(a) {
    a_.padLock_.Lock();
    bool busy = a_.status_ == asBusy;
    if (!busy) a_.status_ = asBusy;
    a_.padLock_.Unlock();
    if (busy) throw EAbArchiveBusy();
}

// OperationEnded runs before the status is released, and asIdle is restored only if the status is
// still asBusy, so any other status set meanwhile is kept.
TAbArchive::TBusy::~TBusy() {
    a_.OperationEnded();
    a_.padLock_.Lock();
    if (a_.status_ == asBusy) a_.status_ = asIdle;
    a_.padLock_.Unlock();
}

// A handler that sets abort turns the report into EAbUserAbort, which unwinds the current
// operation.
void TAbArchive::Progress(uint8_t percent) {
    if (!S->OnArchiveProgress) return;
    bool abort = false;
    S->OnArchiveProgress(Sender(), percent, abort);
    if (abort) throw EAbUserAbort();
}

// Without a handler every item is confirmed.
bool TAbArchive::ConfirmItem(TAbArchiveItem* item, TAbProcessType type) {
    bool confirm = true;
    if (S->OnConfirmProcessItem) S->OnConfirmProcessItem(Sender(), item, type, confirm);
    return confirm;
}

// Must be called while an exception is being handled, since it classifies the current exception;
// the failure is only reported, never rethrown.
void TAbArchive::ReportFailure(TAbArchiveItem* item, TAbProcessType type) {
    TAbErrorClass errorClass = ecOther;
    int code = 0;
    AbClassifyCurrentException(errorClass, code);
    if (S->OnProcessItemFailure) S->OnProcessItemFailure(Sender(), item, type, errorClass, code);
}

// With AutoSave the save runs at once, still inside the caller's busy section.
void TAbArchive::Changed() {
    dirty_ = true;
    if (S->OnChange) S->OnChange(Sender());
    if (S->AutoSave) DoSave();
}

// ---- Opening ----

uint64_t TAbZipArchive::MaxArchiveSize = 0xFFFFFFFFull;

// A path naming a folder is refused as access denied; a missing file is created empty, which Load
// accepts as an archive with no items.
TAbZipArchive::TAbZipArchive(const std::string& fileName, TAbArchiveSettings* settings)
    : TAbArchive(settings), fileName_(Plat::FullWinPath(fileName)) {
    uint32_t attr = 0;
    bool exists = Plat::GetFileAttributes(fileName_, attr) == Plat::kErrSuccess;
    if (exists && (attr & Plat::faDirectory)) throw EAbFOpenError(Plat::kErrAccessDenied, fileName_);
    OpenArchiveFile(!exists);
    Load();
}

TAbZipArchive::TAbZipArchive(std::unique_ptr<TAbStream> stream, TAbArchiveSettings* settings)
    : TAbArchive(settings), stream_(std::move(stream)) {
    Load();
}

TAbZipArchive::~TAbZipArchive() = default;

void TAbZipArchive::OpenArchiveFile(bool create) {
    // The read buffer wraps the old stream, so it must go before the stream does.
    readBuf_.reset();
    stream_.reset();
    if (create) {
        stream_ = std::make_unique<TAbFileStream>(fileName_, Plat::faccReadWrite, Plat::fshReadWrite,
                                                  Plat::fcCreateNew);
        return;
    }
    try {
        stream_ = std::make_unique<TAbFileStream>(fileName_, Plat::faccReadWrite, Plat::fshReadWrite,
                                                  Plat::fcOpenExisting);
        readOnly_ = false;
    } catch (const EAbInOutError& e) {
        // A read-only archive can still be listed and extracted.
        if (e.Code != Plat::kErrAccessDenied && e.Code != Plat::kErrWriteProtect) throw;
        stream_ = std::make_unique<TAbFileStream>(fileName_, Plat::faccRead, Plat::fshReadWrite,
                                                  Plat::fcOpenExisting);
        readOnly_ = true;
    }
}

// Only an archive opened from a file name can be reopened; one built on a stream cannot change
// disks.
void TAbZipArchive::ReopenFile() {
    if (fileName_.empty()) throw EAbZipBadSpanStream();
    stream_.reset();
    OpenArchiveFile(false);
}

// Asks for a disk of a spanned set (diskIndex counted from 0) and reopens the archive file on it.
void TAbZipArchive::RequestDisk(int diskIndex, bool lastDisk) {
    if (fileName_.empty()) throw EAbZipBadSpanStream();
    bool abort = false;
    if (lastDisk && S->OnRequestLastDisk)
        S->OnRequestLastDisk(Sender(), abort);
    else if (!lastDisk && S->OnRequestNthDisk)
        S->OnRequestNthDisk(Sender(), uint8_t(diskIndex + 1), abort);
    else if (AbShowDiskMessage)
        AbShowDiskMessage(AbStrRes(AbDiskRequest),
                          lastDisk ? AbStrRes(AbLastDiskRequest)
                                   : AbStrResFmt(AbDiskNumRequest, std::to_string(diskIndex + 1)));
    else
        abort = true; // nobody can be asked to change the disk: reading on would read the wrong one
    if (abort) throw EAbUserAbort();
    ReopenFile();
    // The last disk's index is not known here; Load takes it from the end record.
    if (!lastDisk) currentDisk_ = diskIndex;
}

uint64_t TAbZipArchive::FindEndRecord() {
    return AbFindEndRecord(*stream_);
}

bool TAbZipArchive::OnRemovableDrive() const {
    // An archive without a file name has no drive letter and never counts as removable.
    const char letter = fileName_.empty() ? 0 : Plat::DriveLetterOf(fileName_);
    return letter && Plat::GetDriveType(std::string(1, letter) + ":\\") == Plat::dtRemovable;
}

// Any failure below leaves status_ at asInvalid, which every change method rejects with
// EAbNoArchive.
void TAbZipArchive::Load() {
    readBuf_.reset();
    items_.clear();
    indexValid_ = false;
    status_ = asInvalid;
    const uint64_t size = stream_->Size();
    if (size == 0) {
        status_ = asIdle;
        if (S->OnLoad) S->OnLoad(Sender());
        return;
    }
    unsigned char sig[4] = {0, 0, 0, 0};
    stream_->Seek(0, 0);
    size_t got = stream_->Read(sig, 4);
    bool requestLast = false;
    // An executable stub (MZ or ELF) sits in front; the item offsets then tell how long it is.
    if (got >= 2 && sig[0] == 'M' && sig[1] == 'Z') {
        hasStub_ = true;
    } else if (got == 4 && std::memcmp(sig,
                                       "\x7f"
                                       "ELF",
                                       4) == 0) {
        hasStub_ = true;
    } else if (got >= 2 && sig[0] == 'P' && sig[1] == 'K') {
        // Only a full four-byte spanned-set marker asks for the last disk; a plain PK start is an
        // ordinary archive.
        if (got == 4 && AbGetU32(sig) == Ab_ZipSpannedSetSignature) requestLast = spanned_ = true;
    } else {
        // A later disk of a spanned set, where disks change and someone can be asked for the last
        // one; anywhere else a file of another kind (never to be mistaken for the user's cancel).
        const bool canAsk = S->OnRequestLastDisk || AbShowDiskMessage;
        if (!OnRemovableDrive() || !canAsk) throw EAbZipInvalid();
        requestLast = spanned_ = true;
    }
    // The end record lives on the last disk, so that disk is needed before anything else is read.
    if (requestLast) RequestDisk(0, true);

    uint64_t footerPos = 0;
    try {
        footerPos = FindEndRecord();
    } catch (const EAbZipInvalid&) {
        // A set written across disks by this engine starts with the "PK00" marker (the first disk
        // is written before anyone knows a second is needed): without an end record of its own,
        // it is the first disk of a spanned set.
        if (spanned_ || got != 4 || AbGetU32(sig) != Ab_ZipPossiblySpannedSignature) throw;
        spanned_ = true;
        RequestDisk(0, true);
        footerPos = FindEndRecord();
    }
    {
        uint64_t size2 = stream_->Size();
        // An end record is 22 bytes plus a comment of at most 65535, so no more is read; for
        // example, a footer 30 bytes before the end reads 30 bytes.
        std::string rec(size_t(std::min<uint64_t>(size2 - footerPos, 22 + 65535)), '\0');
        stream_->Seek(int64_t(footerPos), 0);
        stream_->ReadBuffer(rec.data(), rec.size());
        footer_.Decode(reinterpret_cast<const unsigned char*>(rec.data()), rec.size());
    }
    // The last disk of a split set may begin with a local header; its end record tells.
    if (footer_.DiskNumber > 0) spanned_ = true;
    currentDisk_ = footer_.DiskNumber;
    // A spanned set cannot carry a stub, so the combination is rejected as invalid.
    if (spanned_ && hasStub_) throw EAbZipInvalid();
    ReadDirectory(footerPos);

    // The stub ends at the smallest shifted item offset; for example, offsets 0 and 500 with a
    // shift of 1024 give a stub of 1024 bytes.
    if (hasStub_ && !items_.empty()) {
        uint64_t smallest = UINT64_MAX;
        for (auto& item : items_)
            smallest = std::min<uint64_t>(smallest, uint64_t(int64_t(item->RelativeOffset) + offsetShift_));
        stubSize_ = smallest;
    }
    // In a spanned set each offset counts from the start of its own disk, so one sorted list is
    // built only for a single file.
    if (!spanned_) {
        sortedOffsets_.clear();
        for (auto& item : items_)
            sortedOffsets_.push_back(item->RelativeOffset);
        std::sort(sortedOffsets_.begin(), sortedOffsets_.end());
    }
    status_ = asIdle;
    // A cancel raised here comes after the archive is already usable and idle.
    Progress(100);
    if (S->OnLoad) S->OnLoad(Sender());
}

// When a disk runs out before count bytes, the next disk is requested and read from its start.
// Reading stops short on the last disk, or at once for a single-file archive, so callers must
// check the returned count.
size_t TAbZipArchive::ReadSpanned(void* buffer, size_t count) {
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        size_t got = stream_->Read(out + done, count - done);
        done += got;
        if (done == count) break;
        if (!spanned_ || currentDisk_ >= footer_.DiskNumber) break;
        RequestDisk(currentDisk_ + 1, false);
        stream_->Seek(0, 0);
    }
    return done;
}

TAbStream& TAbZipArchive::DataStream() {
    // A spanned archive reads unbuffered, because ReadSpanned replaces the stream when the disk
    // changes.
    if (spanned_) return *stream_;
    // The buffer is made on first use and rebuilt whenever it wraps some other stream than the
    // current one.
    if (!readBuf_ || &readBuf_->Target() != stream_.get())
        readBuf_ = std::make_unique<TAbReadBuffer>(*stream_);
    return *readBuf_;
}

size_t TAbZipArchive::ReadItemData(void* buffer, size_t count) {
    return spanned_ ? ReadSpanned(buffer, count) : DataStream().Read(buffer, count);
}

void TAbZipArchive::ReadDirectory(uint64_t footerPos) {
    uint64_t dirStart = footer_.DirectoryOffset;
    uint64_t dirSize = footer_.DirectorySize;
    if (spanned_) {
        // The directory may begin on an earlier disk than the last one.
        if (footer_.StartDiskNumber != currentDisk_) RequestDisk(footer_.StartDiskNumber, false);
    } else {
        // Bytes in front of the archive that its offsets do not count (a stub put in front without
        // raising the offsets): the directory then ends right before the end record.
        if (uint64_t(footer_.DirectoryOffset) + dirSize != footerPos && footerPos >= dirSize) {
            // For example, with a 1000-byte stub, the footer at 5100, a directory size of 100 and
            // a stored offset of 4000, the directory starts at 5000 and the shift is 1000, which
            // is later added to every item offset.
            offsetShift_ = int64_t(footerPos - dirSize) - int64_t(footer_.DirectoryOffset);
            dirStart = footerPos - dirSize;
        }
        if (dirStart > footerPos) throw EAbZipInvalid();
        // A directory size reaching past the end record is cut back to it, and dataEnd_ marks
        // where item data stops.
        dirSize = std::min<uint64_t>(dirSize, footerPos - dirStart);
        dataEnd_ = dirStart;
    }
    // Read in pieces, so that a lying directory size costs no more memory than the data there is.
    std::string dir;
    stream_->Seek(int64_t(dirStart), 0);
    while (dir.size() < dirSize) {
        size_t piece = size_t(std::min<uint64_t>(dirSize - dir.size(), 65536));
        size_t at = dir.size();
        dir.resize(at + piece);
        size_t got = ReadSpanned(dir.data() + at, piece);
        if (got != piece) throw EAbZipInvalid();
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(dir.data());
    size_t at = 0;
    // At least one, so that the progress division never divides by zero when the footer claims no
    // entries.
    const unsigned total = std::max<unsigned>(1, footer_.TotalEntries);
    unsigned read = 0;
    // Parsing stops at the first record without the central-directory signature, so stray bytes
    // after the records are ignored.
    while (at + 4 <= dir.size() && AbGetU32(p + at) == Ab_ZipCentralDirectorySignature) {
        auto item = std::make_unique<TAbZipItem>();
        size_t len = item->Decode(p + at, dir.size() - at);
        // A length of zero means the record didn't fit or couldn't be decoded.
        if (len == 0) throw EAbZipInvalid();
        at += len;
        item->Action = aaUnchanged;
        items_.push_back(std::move(item));
        ++read;
        Progress(uint8_t(std::min<unsigned>(100, read * 100 / total)));
    }
    // Fewer items than promised means a cut-off directory; 0xFFFF is the ZIP64 marker for a count
    // kept elsewhere, so it is not checked.
    if (items_.size() < footer_.TotalEntries && footer_.TotalEntries != 0xFFFF) throw EAbZipInvalid();
}

// ---- The item list ----

int TAbZipArchive::FindFile(const std::string& storedName) const {
    // The index keys names in upper case, so lookups ignore case; items queued for deletion or
    // without an action are left out, and on duplicate names emplace keeps the first index.
    if (!indexValid_) {
        nameIndex_.clear();
        for (size_t i = 0; i < items_.size(); ++i) {
            const TAbZipItem& item = *items_[i];
            if (item.Action != aaDelete && item.Action != aaNone)
                nameIndex_.emplace(Plat::UpperCase(item.FileName), int(i));
        }
        indexValid_ = true;
    }
    auto it = nameIndex_.find(Plat::UpperCase(storedName));
    return it == nameIndex_.end() ? -1 : it->second;
}

void TAbZipArchive::ClearMarks() {
    for (auto& item : items_)
        item->Marked = false;
}

void TAbZipArchive::MarkMatching(const std::string& mask) {
    // Marks accumulate: a match sets the mark and a non-match leaves it alone, so ClearMarks is
    // needed to start afresh.
    for (auto& item : items_)
        if (AbFileMatch(mask, item->FileName)) item->Marked = true;
}

void TAbZipArchive::UnmarkMatching(const std::string& mask) {
    for (auto& item : items_)
        if (AbFileMatch(mask, item->FileName)) item->Marked = false;
}

void TAbZipArchive::AddFile(const std::string& diskName) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    AddOne(diskName);
}

void TAbZipArchive::AddOne(const std::string& diskName) {
    std::string full = Plat::FullWinPath(diskName);
    std::string nameForStore = diskName;
    // In DOS mode the short-name form is stored; if the short path can't be obtained, the given
    // name is stored unchanged.
    if (S->DOSMode) {
        std::string shortPath;
        if (Plat::GetShortPathName(full, shortPath) == Plat::kErrSuccess) {
            if (Plat::IsAbsoluteWinPath(diskName)) {
                nameForStore = shortPath;
            } else {
                // Keep the name relative: as many trailing components as the given name has.
                size_t n = Plat::WinComponents(diskName).size();
                std::vector<std::string> parts = Plat::WinComponents(shortPath);
                nameForStore.clear();
                // For example, given dir\file.txt with the short path C:\LONGDI~1\FILE~1.TXT, n is
                // 2 and the stored name becomes LONGDI~1\FILE~1.TXT.
                for (size_t i = parts.size() > n ? parts.size() - n : 0; i < parts.size(); ++i)
                    nameForStore += (nameForStore.empty() ? "" : "\\") + parts[i];
            }
        }
    }
    auto item = std::make_unique<TAbZipItem>();
    item->FileName = AbMakeStoredName(nameForStore, S->StoreOptions);
    item->DiskFileName = full;
    item->CompressionMethod = cmDeflated;
    item->RelativeOffset = 0;
    item->Action = aaAdd;
    if (FindFile(item->FileName) >= 0) {
        // Throwing and catching gives ReportFailure a current exception to classify; the duplicate
        // is then dropped without being added.
        try {
            throw EAbException(AbDuplicateName);
        } catch (...) {
            ReportFailure(item.get(), ptAdd);
        }
        return;
    }
    if (!ConfirmItem(item.get(), ptAdd)) return;
    // A valid index is extended rather than invalidated, so adding many files does not rebuild it
    // each time.
    if (indexValid_) nameIndex_.emplace(Plat::UpperCase(item->FileName), int(items_.size()));
    items_.push_back(std::move(item));
    Changed();
}

// Adds the files matching `pattern` in `dir` (relative to the current directory or absolute), and
// with `recurse` those of every subdirectory; hidden and system entries only as `searchAttr` allows.
void TAbZipArchive::AddFoundFiles(const std::string& dir, const std::string& pattern, bool recurse,
                                  uint32_t searchAttr) {
    // Hidden or system entries are skipped unless searchAttr has those bits; searchAttr holding
    // only faHidden still skips system entries.
    const uint32_t unwanted = (Plat::faHidden | Plat::faSysFile) & ~searchAttr;
    Plat::TFindHandle find;
    Plat::TFindData data;
    std::string prefix = dir;
    // No separator is added after a drive letter, so "C:" stays relative to that drive's current
    // folder.
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != ':') prefix += '\\';
    std::vector<std::string> files, dirs;
    // A pattern that matches every name lists the subfolders in the same pass.
    const bool all = pattern == "*" || pattern == "*.*";
    for (Plat::WinError err = find.First(prefix + pattern, data); !err; err = find.Next(data)) {
        if (data.attr & unwanted) continue;
        if (!(data.attr & Plat::faDirectory))
            files.push_back(prefix + data.name);
        else if (all && data.name != "." && data.name != "..")
            dirs.push_back(data.name);
    }
    find.Close();
    std::sort(files.begin(), files.end());
    const std::string self = fileName_;
    for (const std::string& f : files) {
        // Full paths are compared, so the archive being written is never added to itself.
        if (!self.empty() && Plat::SameName(Plat::FullWinPath(f), self)) continue; // never the archive itself
        AddOne(f);
    }
    if (!recurse) return;
    // A narrower pattern did not list the folders, so a second search for every name collects
    // them.
    if (!all) {
        Plat::TFindHandle sub;
        for (Plat::WinError err = sub.First(prefix + "*", data); !err; err = sub.Next(data))
            if ((data.attr & Plat::faDirectory) && !(data.attr & unwanted) && data.name != "." &&
                data.name != "..")
                dirs.push_back(data.name);
    }
    // Sorting makes the order of added items independent of the order the search returns.
    std::sort(dirs.begin(), dirs.end());
    for (const std::string& d : dirs)
        AddFoundFiles(prefix + d, pattern, true, searchAttr);
}

void TAbZipArchive::AddMatching(const std::string& mask, uint32_t searchAttr) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    // The base directory becomes the process's current folder for the whole search; the saved
    // folder is restored on both the normal and the exception path.
    const std::string saved = Plat::GetCurrentDirectory();
    bool changedDir = false;
    try {
        if (!S->BaseDirectory.empty()) {
            Plat::WinError err = Plat::SetCurrentDirectory(S->BaseDirectory);
            if (err) throw EAbInOutError(err, S->BaseDirectory);
            changedDir = true;
        }
        std::string m = Plat::NormalizeSeparators(mask);
        std::string dir, pattern = m;
        size_t at = m.find_last_of('\\');
        if (at != std::string::npos) {
            dir = m.substr(0, at == 0 || (at == 2 && m[1] == ':') ? at + 1 : at);
            pattern = m.substr(at + 1);
        } else if (m.size() >= 2 && m[1] == ':') {
            dir = m.substr(0, 2);
            pattern = m.substr(2);
        }
        AddFoundFiles(dir, pattern, (S->StoreOptions & soRecurse) != 0, searchAttr);
    } catch (...) {
        if (changedDir) Plat::SetCurrentDirectory(saved);
        throw;
    }
    if (changedDir) Plat::SetCurrentDirectory(saved);
}

void TAbZipArchive::DeleteItem(TAbZipItem* item) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    if (!ConfirmItem(item, ptDelete)) return;
    item->Action = aaDelete;
    // Items queued for deletion are left out of the index, so it must be rebuilt.
    indexValid_ = false;
    Changed();
}

// Walks the items from last to first and queues every match for deletion. A cancel takes back
// what the call had queued, so that the archive is as it was.
void TAbZipArchive::DeleteMatching(const std::string& mask) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    const size_t n = items_.size();
    std::vector<std::pair<TAbZipItem*, TAbArchiveAction>> queued; // with the action each had
    try {
        // k counts down from n-1 to 0, so the progress (n-k)*100/n reaches 100 on the last item;
        // n=4 gives 25, 50, 75, 100, and n=0 never enters the loop.
        for (size_t k = n; k-- > 0;) {
            TAbZipItem* item = items_[k].get();
            if (item->Action != aaDelete && AbFileMatch(mask, item->FileName) &&
                ConfirmItem(item, ptDelete)) {
                queued.emplace_back(item, item->Action);
                item->Action = aaDelete;
            }
            Progress(uint8_t((n - k) * 100 / n));
        }
    } catch (...) {
        for (auto& [item, action] : queued)
            item->Action = action;
        throw;
    }
    indexValid_ = false;
    if (!queued.empty()) Changed(); // one save for the whole mask when AutoSave is on
}

void TAbZipArchive::RenameItem(TAbZipItem* item, const std::string& newName) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    if (!ConfirmItem(item, ptMove)) return;
    int other = FindFile(newName);
    // Renaming an item to its own name, in any case, is allowed; only another live item with that
    // name counts as a duplicate.
    if (other >= 0 && items_[size_t(other)].get() != item) {
        try {
            throw EAbException(AbDuplicateName);
        } catch (...) {
            ReportFailure(item, ptMove);
        }
        return;
    }
    item->FileName = newName;
    indexValid_ = false;
    // An added or already moved item keeps its action; only an unchanged one becomes a move.
    if (item->Action == aaUnchanged) item->Action = aaMove;
    Changed();
}

void TAbZipArchive::SaveChanges() {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    DoSave();
}
