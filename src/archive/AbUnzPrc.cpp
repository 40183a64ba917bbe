// Extracting items: finding an item's data, the password check, Inflate, the CRC check, and
// writing the target file safely under the base directory.
#include "AbArchive.h"
#include "AbCoders.h"
#include "AbUnzPool.h"
#include "AbWorkers.h"

#include "FileMeta.h"
#include "Find.h"
#include "HostPath.h"
#include "Temp.h"
#include "WinPath.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

TAbItemDecoder::TAbItemDecoder(TAbCoders& coders, const TAbZipFileHeader& item, TAbItemData data, TRead read,
                               std::function<void(uint64_t done, uint64_t size)> progress)
    : coders_(coders), item_(item), remaining_(data.size), decoder_(std::move(data.decoder)),
      read_(std::move(read)), progress_(std::move(progress)) {}

TAbItemDecoder::~TAbItemDecoder() = default;

void TAbItemDecoder::Execute(TAbStream& out) {
    uint32_t crc = 0;
    uint64_t written = 0;
    switch (item_.CompressionMethod) {
    case cmStored:
        Store(out, crc, written);
        break;
    case cmDeflated:
        Inflate(out, crc, written);
        break;
    default:
        throw EAbZipInvalidMethod();
    }
    if (written != item_.UncompressedSize) throw EAbZipInflateBlock();
    if (crc != item_.CRC32) throw EAbZipBadCRC();
}

size_t TAbItemDecoder::ReadInput(unsigned char* buffer, size_t count) {
    count = size_t(std::min<uint64_t>(count, remaining_));
    if (count == 0) return 0;
    read_(buffer, count);
    remaining_ -= count;
    if (decoder_) decoder_->Decode(buffer, count);
    if (progress_) progress_(item_.CompressedSize - remaining_, item_.CompressedSize);
    return count;
}

void TAbItemDecoder::Store(TAbStream& out, uint32_t& crc, uint64_t& written) {
    std::vector<unsigned char>& buf = coders_.in;
    for (size_t got; (got = ReadInput(buf.data(), buf.size())) > 0;) {
        // Stored data longer than the declared size is refused before it is written.
        if (written + got > item_.UncompressedSize) throw EAbZipInflateBlock();
        crc = AbCrc32(crc, buf.data(), got);
        out.Write(buf.data(), got);
        written += got;
    }
}

void TAbItemDecoder::Inflate(TAbStream& out, uint32_t& crc, uint64_t& written) {
    z_stream& z = coders_.Inflater();
    std::vector<unsigned char>& in = coders_.in;
    std::vector<unsigned char>& outBuf = coders_.out;
    z.avail_in = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (z.avail_in == 0) {
            size_t got = ReadInput(in.data(), in.size());
            if (got == 0) throw EAbZipInflateBlock(); // data ended before the last block
            z.next_in = in.data();
            z.avail_in = uInt(got);
        }
        z.next_out = outBuf.data();
        z.avail_out = uInt(outBuf.size());
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) throw EAbZipInflateBlock();
        size_t produced = outBuf.size() - z.avail_out;
        // More than the declared size is a lie (a zip bomb): stop before the disk fills.
        if (written + produced > item_.UncompressedSize) throw EAbZipInflateBlock();
        crc = AbCrc32(crc, outBuf.data(), produced);
        out.Write(outBuf.data(), produced);
        written += produced;
    }
}

// Up to PasswordRetries tries; every mismatch raises OnNeedPassword, whose answer becomes the
// password (and the next try, unless the tries are used up).
std::unique_ptr<TAbZDecoder> TAbZipArchive::CheckPassword(TAbZipItem& item, uint64_t dataStart) {
    if (item.CompressedSize < TAbZDecoder::HeaderSize) throw EAbZipInvalidPassword();
    const int retries = std::max<int>(1, S->PasswordRetries);
    std::string password = S->Password;
    for (int attempt = 1;; ++attempt) {
        DataStream().Seek(int64_t(dataStart), 0);
        unsigned char header[TAbZDecoder::HeaderSize];
        DataStream().ReadBuffer(header, sizeof header);
        auto decoder = std::make_unique<TAbZDecoder>(password);
        if (decoder->CheckHeader(header, item)) return decoder;
        if (!S->OnNeedPassword) throw EAbZipInvalidPassword();
        std::string answer = password;
        S->OnNeedPassword(Sender(), answer);
        S->Password = answer;
        if (attempt >= retries) throw EAbZipInvalidPassword();
        password = answer;
    }
}

TAbItemData TAbZipArchive::OpenItemData(TAbZipItem& item) {
    if (item.VersionNeededToExtract > 20) throw EAbZipVersion();
    TAbItemData data;
    GoToItemData(item, data.start);
    data.size = item.CompressedSize;
    if (item.IsEncrypted()) {
        data.decoder = CheckPassword(item, data.start);
        data.start += TAbZDecoder::HeaderSize;
        data.size -= TAbZDecoder::HeaderSize;
    }
    return data;
}

// Decodes an item opened by OpenItemData from the archive's own stream (across disks of a spanned
// set), reporting its progress.
void TAbZipArchive::DecodeItem(TAbZipItem& item, TAbItemData data, TAbStream& out) {
    auto read = [this](unsigned char* buffer, size_t count) {
        if (ReadItemData(buffer, count) != count) throw EAbInOutError(Plat::kErrHandleEof, fileName_);
    };
    TAbItemDecoder(Coders(), item, std::move(data), read, ItemProgress(item)).Execute(out);
}

void TAbZipArchive::GoToItemData(TAbZipItem& item, uint64_t& dataStart) {
    if (spanned_ && item.DiskNumberStart != currentDisk_) {
        if (fileName_.empty()) throw EAbZipBadSpanStream();
        RequestDisk(item.DiskNumberStart, false);
    }
    const uint64_t pos = uint64_t(int64_t(item.RelativeOffset) + offsetShift_);
    TAbStream& in = DataStream();
    in.Seek(int64_t(pos), 0);
    TAbZipLocalFileHeader local;
    local.LoadFromStream(in);
    dataStart = pos + TAbZipLocalFileHeader::FixedSize + local.FileName.size() + local.ExtraField.size();
    if (!spanned_) CheckOverlap(item, dataStart);
    in.Seek(int64_t(dataStart), 0);
}

// An item's data must end before the next local header and before the directory; data shared with
// another item is the mark of an overlapping zip bomb.
void TAbZipArchive::CheckOverlap(TAbZipItem& item, uint64_t dataStart) {
    auto range =
        std::equal_range(sortedOffsets_.begin(), sortedOffsets_.end(), uint64_t(item.RelativeOffset));
    if (range.second - range.first > 1) throw EAbZipInvalidLFH();
    uint64_t limit =
        range.second == sortedOffsets_.end() ? dataEnd_ : uint64_t(int64_t(*range.second) + offsetShift_);
    if (dataStart + item.CompressedSize > limit) throw EAbZipInvalidLFH();
}

void TAbZipArchive::ExtractItemToStream(TAbZipItem* item, TAbStream& out) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    DecodeItem(*item, OpenItemData(*item), out);
}

namespace {

bool IsFolder(const std::string& path) {
    uint32_t attr = 0;
    return Plat::GetFileAttributes(path, attr) == Plat::kErrSuccess && (attr & Plat::faDirectory);
}

bool Exists(const std::string& path) {
    uint32_t attr = 0;
    return Plat::GetFileAttributes(path, attr) == Plat::kErrSuccess || Plat::IsSymbolicLink(path);
}

// Creates a folder with all missing parents.
void ForceDirs(const std::string& path) {
    if (IsFolder(path)) return;
    std::string parent = Plat::WinParent(path);
    if (parent != path) ForceDirs(parent);
    Plat::WinError err = Plat::CreateDirectory(path);
    if (err && err != Plat::kErrAlreadyExists) throw EAbFCreateError(err, path);
}

// No component between the base folder and the target may be a symbolic link: following one could
// lead the write out of the base folder.
void CheckNoLinks(const std::string& base, const std::string& rel) {
    std::string at = base;
    std::vector<std::string> parts = Plat::WinComponents(rel);
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        at = at.empty() ? parts[i] : Plat::WinJoin(at, parts[i]);
        if (Plat::IsSymbolicLink(at)) throw EAbUnsafeName();
    }
}

// An existing file that the extraction is to replace must be one that could be overwritten in
// place: not read-only, not held by another program that denies writing. (A link is replaced
// itself, never written through.)
void CheckReplaceable(const std::string& target) {
    if (Plat::IsSymbolicLink(target)) return;
    uint32_t attr = 0;
    if (Plat::GetFileAttributes(target, attr) != Plat::kErrSuccess) return;
    if (attr & Plat::faReadOnly) throw EAbFCreateError(Plat::kErrAccessDenied, target);
    Plat::TFile probe;
    Plat::WinError err = probe.Open(target, Plat::faccWrite, Plat::fshNone, Plat::fcOpenExisting);
    if (err) throw EAbFCreateError(err, target);
}

} // namespace

// An item whose target does not exist yet is written under its own name, made with create-new so a
// file that appears meanwhile is never written over, and removed again if the item fails: nothing
// stays behind. An item that replaces an existing file is decoded into a new file beside it, which
// takes its place (CommitDecoded) only when it is complete and its CRC checked: a wrong password, a
// damaged item, a full disk or a cancel leaves the existing file as it was.
TAbDecoded DecodeToDisk(const std::function<void(TAbStream&)>& decode, uint32_t dosTime,
                        const std::string& target, bool mayExist) {
    TAbDecoded done;
    if (!mayExist || !Exists(target)) {
        std::optional<TAbFileStream> out;
        try {
            out.emplace(target, Plat::faccWrite, Plat::fshNone, Plat::fcCreateNew);
        } catch (const EAbFCreateError& e) {
            if (e.Code != Plat::kErrFileExists && e.Code != Plat::kErrAlreadyExists) throw;
        }
        if (out) {
            try {
                decode(*out);
                out->SetDosTime(dosTime);
                out.reset();
            } catch (...) {
                out.reset();
                Plat::DeleteFile(target);
                throw;
            }
            return done;
        }
    }
    if (Plat::IsSymbolicLink(target) || Exists(target)) CheckReplaceable(target);
    Plat::WinError err = Plat::GetTempFileName(Plat::WinParent(target), "abx", 0, done.temp);
    if (err) throw EAbFCreateError(err, target);
    try {
        TAbFileStream out(done.temp, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways);
        decode(out);
        out.SetDosTime(dosTime);
    } catch (...) {
        Plat::DeleteFile(done.temp);
        throw;
    }
    return done;
}

void CommitDecoded(const TAbDecoded& done, const std::string& target) {
    if (done.temp.empty()) return;
    try {
        if (!Plat::IsSymbolicLink(target)) Plat::CopyFileMode(target, done.temp);
        if (Plat::WinError err = Plat::ReplaceFile(done.temp, target)) throw EAbFCreateError(err, target);
    } catch (...) {
        Plat::DeleteFile(done.temp);
        throw;
    }
}

void DiscardDecoded(const TAbDecoded& done, const std::string& target) {
    Plat::DeleteFile(done.temp.empty() ? target : done.temp);
}

// The folder an item goes into, made when missing (with eoCreateDirs). Whether it was checked for
// links, and made by this extraction, is remembered until the operation ends.
bool TAbZipArchive::PrepareFolder(const std::string& base, const std::string& rel, const std::string& dir,
                                  bool isItemFolder) {
    auto known = safeDirs_.find(dir);
    if (known != safeDirs_.end()) return known->second;
    CheckNoLinks(base, rel);
    bool ours = false; // made by this extraction: nothing in it but what we write
    if (!IsFolder(dir)) {
        if (!(S->ExtractOptions & eoCreateDirs)) throw EAbNoSuchDirectory();
        ForceDirs(dir);
        ours = true;
    }
    // A folder item that existed is not remembered: its files look at it themselves (it may be a
    // link), as they look at a folder they find.
    if (!isItemFolder || ours) safeDirs_.emplace(dir, ours);
    return ours;
}

void TAbZipArchive::ExtractOne(TAbZipItem* item, TAbExtractPool* pool) {
    if (item->Action != aaUnchanged) {
        DoSave();
        if (IsRetired(item)) return; // the save dropped it (deleted, or its file unreadable)
        if (item->Action == aaAdd || item->Action == aaFreshen) return; // not written: nothing to read
    }
    if (!ConfirmItem(item, ptExtract)) return;
    try {
        if (item->VersionNeededToExtract > 20) throw EAbZipVersion();
        const bool restore = (S->ExtractOptions & eoRestorePath) != 0;
        if (item->IsDirectory() && !restore) return; // nothing to make without its path
        std::string rel = AbSafeExtractName(item->FileName, restore);
        if (rel.empty() && item->IsDirectory()) return; // "./": the base folder itself
        if (rel.empty()) throw EAbUnsafeName();
        const std::string base =
            S->BaseDirectory.empty() ? Plat::GetCurrentDirectory() : Plat::FullWinPath(S->BaseDirectory);
        std::string target = Plat::WinJoin(base, rel);
        if (item->IsDirectory()) {
            PrepareFolder(base, rel, target, true);
            return;
        }
        const bool dirIsOurs = PrepareFolder(base, rel, Plat::WinParent(target), false);
        if (pool && pool->Writes(target)) FinishExtractions(*pool, 0); // the same name twice
        if (S->OnConfirmOverwrite && Exists(target)) {
            bool confirm = true;
            std::string name = target;
            S->OnConfirmOverwrite(name, confirm);
            if (!confirm) return;
            if (name != target) {
                // The handler chose another name: it must stay inside the base folder too.
                std::string full = Plat::FullWinPath(name);
                if (!Plat::SameName(full.substr(0, base.size()), base)) throw EAbUnsafeName();
                target = full;
            }
        }
        const bool mayExist = !dirIsOurs || S->OnConfirmOverwrite;
        TAbItemData data = OpenItemData(*item);
        if (pool) {
            pool->Add(*item, target, mayExist, std::move(data));
            return;
        }
        auto decode = [&](TAbStream& out) { DecodeItem(*item, std::move(data), out); };
        CommitDecoded(DecodeToDisk(decode, item->DosDateTime(), target, mayExist), target);
    } catch (const EAbUserAbort&) {
        throw; // a cancel ends the whole operation
    } catch (...) {
        ReportFailure(item, ptExtract);
    }
}

void TAbZipArchive::ExtractItem(TAbZipItem* item) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    ExtractOne(item);
}

void TAbZipArchive::ExtractMatching(const std::string& mask) {
    if (status_ == asInvalid) throw EAbNoArchive();
    TBusy busy(*this);
    std::vector<TAbZipItem*> matching;
    for (auto& item : items_)
        if (item->Action != aaDelete && AbFileMatch(mask, item->FileName)) matching.push_back(item.get());
    // A save on the way (pending changes of an item) retires items instead of freeing them, so
    // these pointers stay good until the operation ends.
    std::unique_ptr<TAbExtractPool> pool = MakeExtractPool(matching);
    for (TAbZipItem* item : matching) {
        if (pool) FinishExtractions(*pool, pool->Window() - 1);
        ExtractOne(item, pool.get());
    }
    if (pool) FinishExtractions(*pool, 0);
}

// The extraction pool, when several items are to be written from an archive file that needs no
// save first and is not spanned, and there is more than one core.
std::unique_ptr<TAbExtractPool> TAbZipArchive::MakeExtractPool(const std::vector<TAbZipItem*>& items) {
    const unsigned workers = AbWorkerCount();
    if (workers < 2 || items.size() < 2 || spanned_ || fileName_.empty() || dirty_) return nullptr;
    for (TAbZipItem* item : items)
        if (item->Action != aaUnchanged) return nullptr;
    return std::make_unique<TAbExtractPool>(fileName_, workers);
}

// Puts the pool's oldest decoded items in place, in list order, until at most `keep` are left in
// flight; an item that failed is reported as the one-thread extraction reports it.
void TAbZipArchive::FinishExtractions(TAbExtractPool& pool, size_t keep) {
    while (pool.InFlight() > keep) {
        TAbZipItem& item = pool.OldestItem();
        TAbExtractPool::TJob& job = pool.TakeOldest(ItemProgress(item));
        try {
            if (job.Error) std::rethrow_exception(job.Error);
            CommitDecoded(job.Decoded, job.Target);
        } catch (const EAbUserAbort&) {
            throw;
        } catch (...) {
            ReportFailure(&item, ptExtract);
        }
    }
}

bool TAbZipArchive::IsRetired(const TAbZipItem* item) const {
    for (const auto& r : retired_)
        if (r.get() == item) return true;
    return false;
}

void TAbZipArchive::OperationEnded() {
    retired_.clear();
    safeDirs_.clear();
}

void TAbCodersDeleter::operator()(TAbCoders* coders) const {
    delete coders;
}

TAbCoders& TAbZipArchive::Coders() {
    if (!coders_) coders_.reset(new TAbCoders);
    return *coders_;
}
