// Extracting items: finding an item's data, the password check, Inflate, the CRC check, and
// writing the target file safely under the base directory.
#include "AbArchive.h"
#include "AbCoders.h"

#include "FileMeta.h"
#include "Find.h"
#include "HostPath.h"
#include "Temp.h"
#include "WinPath.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

// Decodes one item from the archive stream into an output stream.
class TAbUnzipHelper {
public:
    TAbUnzipHelper(TAbZipArchive& archive, TAbZipItem& item, TAbStream& out)
        : a_(archive), item_(item), out_(out) {}

    void Execute() {
        if (item_.VersionNeededToExtract > 20) throw EAbZipVersion();
        uint64_t dataStart = 0;
        a_.GoToItemData(item_, dataStart);
        remaining_ = item_.CompressedSize;
        if (item_.IsEncrypted()) CheckPassword(dataStart);
        uint32_t crc = 0;
        uint64_t written = 0;
        switch (item_.CompressionMethod) {
        case cmStored:
            Store(crc, written);
            break;
        case cmDeflated:
            Inflate(crc, written);
            break;
        default:
            throw EAbZipInvalidMethod();
        }
        if (written != item_.UncompressedSize) throw EAbZipInflateBlock();
        if (crc != item_.CRC32) throw EAbZipBadCRC();
    }

private:
    // Reads the next piece of the item's compressed data (never past its compressed size).
    size_t ReadInput(unsigned char* buffer, size_t count) {
        count = size_t(std::min<uint64_t>(count, remaining_));
        if (count == 0) return 0;
        size_t got = a_.ReadItemData(buffer, count);
        if (got != count) throw EAbInOutError(Plat::kErrHandleEof, a_.FileName());
        remaining_ -= got;
        if (decoder_) decoder_->Decode(buffer, got);
        ReportProgress();
        return got;
    }

    void ReportProgress() {
        if (!a_.S->OnArchiveItemProgress || item_.CompressedSize == 0) return;
        uint8_t percent = uint8_t((uint64_t(item_.CompressedSize) - remaining_) * 100 / item_.CompressedSize);
        if (percent == lastPercent_) return;
        lastPercent_ = percent;
        bool abort = false;
        a_.S->OnArchiveItemProgress(a_.Sender(), &item_, percent, abort);
        if (abort) throw EAbUserAbort();
    }

    // Up to PasswordRetries tries; every mismatch raises OnNeedPassword, whose answer becomes the
    // password (and the next try, unless the tries are used up).
    void CheckPassword(uint64_t dataStart) {
        if (item_.CompressedSize < TAbZDecoder::HeaderSize) throw EAbZipInvalidPassword();
        const int retries = std::max<int>(1, a_.S->PasswordRetries);
        std::string password = a_.S->Password;
        for (int attempt = 1;; ++attempt) {
            a_.DataStream().Seek(int64_t(dataStart), 0);
            unsigned char header[TAbZDecoder::HeaderSize];
            a_.DataStream().ReadBuffer(header, sizeof header);
            auto decoder = std::make_unique<TAbZDecoder>(password);
            if (decoder->CheckHeader(header, item_)) {
                decoder_ = std::move(decoder);
                remaining_ = item_.CompressedSize - TAbZDecoder::HeaderSize;
                return;
            }
            if (!a_.S->OnNeedPassword) throw EAbZipInvalidPassword();
            std::string answer = password;
            a_.S->OnNeedPassword(a_.Sender(), answer);
            a_.S->Password = answer;
            if (attempt >= retries) throw EAbZipInvalidPassword();
            password = answer;
        }
    }

    void Store(uint32_t& crc, uint64_t& written) {
        std::vector<unsigned char>& buf = a_.Coders().in;
        for (size_t got; (got = ReadInput(buf.data(), buf.size())) > 0;) {
            // Stored data longer than the declared size is refused before it is written.
            if (written + got > item_.UncompressedSize) throw EAbZipInflateBlock();
            crc = AbCrc32(crc, buf.data(), got);
            out_.Write(buf.data(), got);
            written += got;
        }
    }

    void Inflate(uint32_t& crc, uint64_t& written) {
        TAbCoders& coders = a_.Coders();
        z_stream& z = coders.Inflater();
        std::vector<unsigned char>& in = coders.in;
        std::vector<unsigned char>& outBuf = coders.out;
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
            out_.Write(outBuf.data(), produced);
            written += produced;
        }
    }

    TAbZipArchive& a_;
    TAbZipItem& item_;
    TAbStream& out_;
    uint64_t remaining_ = 0;
    std::unique_ptr<TAbZDecoder> decoder_;
    uint8_t lastPercent_ = 255;
};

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
    TAbUnzipHelper(*this, *item, out).Execute();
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
// stays behind. Returns false (and writes nothing) when the name is taken after all.
bool TAbZipArchive::WriteNewTarget(TAbZipItem& item, const std::string& target) {
    std::optional<TAbFileStream> out;
    try {
        out.emplace(target, Plat::faccWrite, Plat::fshNone, Plat::fcCreateNew);
    } catch (const EAbFCreateError& e) {
        if (e.Code == Plat::kErrFileExists || e.Code == Plat::kErrAlreadyExists) return false;
        throw;
    }
    try {
        TAbUnzipHelper(*this, item, *out).Execute();
        out->SetDosTime(item.DosDateTime());
        out.reset();
    } catch (...) {
        out.reset();
        Plat::DeleteFile(target);
        throw;
    }
    return true;
}

// An item that replaces an existing file is decoded into a new file beside it, which takes its place
// only when it is complete and its CRC checked: a wrong password, a damaged item, a full disk or a
// cancel leaves the existing file as it was, and no temporary file stays behind.
void TAbZipArchive::WriteTarget(TAbZipItem& item, const std::string& target, bool mayExist) {
    const bool replacing = mayExist && Exists(target);
    if (!replacing && WriteNewTarget(item, target)) return;
    if (Plat::IsSymbolicLink(target) || Exists(target)) CheckReplaceable(target);
    std::string temp;
    Plat::WinError err = Plat::GetTempFileName(Plat::WinParent(target), "abx", 0, temp);
    if (err) throw EAbFCreateError(err, target);
    try {
        {
            TAbFileStream out(temp, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways);
            TAbUnzipHelper(*this, item, out).Execute();
            out.SetDosTime(item.DosDateTime());
        }
        if (!Plat::IsSymbolicLink(target)) Plat::CopyFileMode(target, temp);
        if ((err = Plat::ReplaceFile(temp, target))) throw EAbFCreateError(err, target);
    } catch (...) {
        Plat::DeleteFile(temp);
        throw;
    }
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

void TAbZipArchive::ExtractOne(TAbZipItem* item) {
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
        WriteTarget(*item, target, !dirIsOurs || S->OnConfirmOverwrite);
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
    for (TAbZipItem* item : matching)
        ExtractOne(item);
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
