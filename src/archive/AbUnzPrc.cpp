// Extracting items: finding an item's data, the password check, Inflate, the CRC check, and
// writing the target file safely under the base directory.
#include "AbArchive.h"
#include "AbCoders.h"

#include "FileMeta.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <zlib.h>

#include <algorithm>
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

} // namespace

void TAbZipArchive::ExtractItem(TAbZipItem* item) {
    if (status_ == asInvalid) throw EAbNoArchive();
    if (item->Action != aaUnchanged) DoSave();
    if (!ConfirmItem(item, ptExtract)) return;
    std::string target;
    bool created = false;
    try {
        if (item->VersionNeededToExtract > 20) throw EAbZipVersion();
        const bool restore = (S->ExtractOptions & eoRestorePath) != 0;
        if (item->IsDirectory() && !restore) return; // nothing to make without its path
        std::string rel = AbSafeExtractName(item->FileName, restore);
        if (rel.empty() && item->IsDirectory()) return; // "./": the base folder itself
        if (rel.empty()) throw EAbUnsafeName();
        const std::string base =
            S->BaseDirectory.empty() ? Plat::GetCurrentDirectory() : Plat::FullWinPath(S->BaseDirectory);
        target = Plat::WinJoin(base, rel);
        // A folder checked once in this extraction needs no second look (links, existence).
        const std::string targetDir = item->IsDirectory() ? target : Plat::WinParent(target);
        auto known = safeDirs_.find(targetDir);
        if (known == safeDirs_.end()) CheckNoLinks(base, rel);
        if (item->IsDirectory()) {
            const bool existed = IsFolder(target);
            if (!existed && !(S->ExtractOptions & eoCreateDirs)) throw EAbNoSuchDirectory();
            if (!existed) {
                ForceDirs(target);
                // A folder this extraction made holds nothing but what it writes: its files need no
                // look for links. One that was there (perhaps a link itself) is looked at by them.
                safeDirs_.insert_or_assign(target, true);
            }
            return;
        }
        bool dirIsOurs = false; // made by this extraction: nothing in it but what we write
        if (known != safeDirs_.end()) {
            dirIsOurs = known->second;
        } else {
            if (!IsFolder(targetDir)) {
                if (!(S->ExtractOptions & eoCreateDirs)) throw EAbNoSuchDirectory();
                ForceDirs(targetDir);
                dirIsOurs = true;
            }
            safeDirs_.emplace(targetDir, dirIsOurs);
        }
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
        // An existing link at the target is replaced, never written through.
        if (!dirIsOurs && Plat::IsSymbolicLink(target)) {
            Plat::WinError err = Plat::DeleteFile(target);
            if (err) throw EAbFCreateError(err, target);
        }
        TAbFileStream out(target, Plat::faccWrite, Plat::fshNone, Plat::fcCreateAlways);
        created = true;
        TAbUnzipHelper(*this, *item, out).Execute();
        out.SetDosTime(item->DosDateTime());
    } catch (const EAbUserAbort&) {
        if (created) Plat::DeleteFile(target);
        throw; // a cancel ends the whole operation
    } catch (...) {
        if (created) Plat::DeleteFile(target);
        ReportFailure(item, ptExtract);
    }
}

void TAbZipArchive::ExtractMatching(const std::string& mask) {
    if (status_ == asInvalid) throw EAbNoArchive();
    safeDirs_.clear();
    std::vector<TAbZipItem*> matching;
    for (auto& item : items_)
        if (item->Action != aaDelete && AbFileMatch(mask, item->FileName)) matching.push_back(item.get());
    for (TAbZipItem* item : matching)
        ExtractItem(item);
}

void TAbCodersDeleter::operator()(TAbCoders* coders) const {
    delete coders;
}

TAbCoders& TAbZipArchive::Coders() {
    if (!coders_) coders_.reset(new TAbCoders);
    return *coders_;
}
