// Saving an archive: compressing new items (TAbZipHelper), writing every item in list order, the
// central directory and the end record; replacing the archive only when the new one is complete;
// and spanning across removable disks.
#include "AbArchive.h"
#include "AbCharset.h"
#include "AbCoders.h"
#include "AbVMStrm.h"
#include "AbZipPool.h"

#include "Drives.h"
#include "FileMeta.h"
#include "Find.h"
#include "Temp.h"
#include "WinPath.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The output of a save. In spanning mode a write that finds the disk full asks for a blank disk,
// labels it, creates the archive file on it again and repeats the write there; headers are never
// cut, an item's data may continue on the next disk.
class TAbSaveWriter {
public:
    TAbSaveWriter(TAbStream* out, bool spanning, std::function<TAbStream*(int disk)> nextDisk)
        : out_(out), spanning_(spanning), nextDisk_(std::move(nextDisk)) {}

    TAbStream& Out() { return *out_; }
    int Disk() const { return disk_; }
    uint64_t Position() { return out_->Position(); }

    // Writes a record whole; when it does not fit, it goes whole onto the next disk, after
    // `reencode` (when given) has rewritten it for that disk.
    void WriteWhole(std::string bytes, const std::function<void(std::string&)>& reencode = {}) {
        for (;;) {
            uint64_t at = out_->Position();
            try {
                out_->Write(bytes.data(), bytes.size());
                return;
            } catch (const EAbInOutError& e) {
                if (!spanning_ || e.Code != Plat::kErrDiskFull || at == 0) throw;
                Undo(at);
                NewDisk();
                if (reencode) reencode(bytes);
            }
        }
    }

    void CopyData(TAbStream& source, uint64_t count) {
        std::vector<char> buf(32768);
        while (count > 0) {
            size_t piece = size_t(std::min<uint64_t>(count, buf.size()));
            source.ReadBuffer(buf.data(), piece);
            WriteSplittable(buf.data(), piece);
            count -= piece;
        }
    }

private:
    void WriteSplittable(const char* data, size_t count) {
        while (count > 0) {
            uint64_t at = out_->Position();
            try {
                out_->Write(data, count);
                return;
            } catch (const EAbInOutError& e) {
                if (!spanning_ || e.Code != Plat::kErrDiskFull) throw;
                // A full disk takes what fits (as a real disk does); the rest goes on the next one.
                uint64_t now = out_->Position();
                size_t fitted = now > at ? size_t(std::min<uint64_t>(now - at, count)) : 0;
                data += fitted;
                count -= fitted;
                NewDisk();
            }
        }
    }
    void Undo(uint64_t at) {
        out_->Seek(int64_t(at), 0);
        out_->Truncate();
    }
    void NewDisk() {
        ++disk_;
        out_ = nextDisk_(disk_);
    }

    TAbStream* out_;
    bool spanning_;
    std::function<TAbStream*(int disk)> nextDisk_;
    int disk_ = 0;
};

std::string SpanLabel(int disk) {
    char text[32];
    std::snprintf(text, sizeof text, "PKBACK# %3.3d", disk + 1);
    return text;
}

} // namespace

std::function<void(uint64_t, uint64_t)> TAbZipArchive::ItemProgress(TAbZipItem& item) {
    return [this, &item, last = uint8_t(255)](uint64_t done, uint64_t size) mutable {
        if (!S->OnArchiveItemProgress || size == 0) return;
        uint8_t percent = uint8_t(done * 100 / size);
        if (percent == last) return;
        last = percent;
        bool abort = false;
        S->OnArchiveItemProgress(Sender(), &item, percent, abort);
        if (abort) throw EAbUserAbort();
    };
}

// Runs `compress` for a new or freshened item. A user's abort passes on, and so does any failure
// `fatal` names as the archive's own; any other failure is the item's: it is reported and the item
// drops out of the save (false).
bool TAbZipArchive::TryNewItem(TAbZipItem& item, const std::function<void()>& compress,
                               const std::function<bool()>& fatal) {
    try {
        compress();
        return true;
    } catch (const EAbUserAbort&) {
        item.Action = aaNone;
        throw;
    } catch (...) {
        if (fatal && fatal()) throw;
        ReportFailure(&item, item.Action == aaAdd ? ptAdd : ptFreshen);
        item.Action = aaNone;
        indexValid_ = false;
        return false;
    }
}

// Compresses a new or freshened item straight into the output: its local header first (the name
// known, the sizes and CRC not yet), then the data, then the header again over the first one with
// its final fields (same length). A failure of the item (its file) leaves the output as it was
// before the item, reports the item and drops it; a user's abort and a failure of the output itself
// are passed on.
void TAbZipArchive::SaveNewItem(const TAbItemSettings& settings, TAbZipItem& item, TAbWriteBuffer& out,
                                uint32_t& offset) {
    const uint64_t headerAt = out.Position();
    TAbZipLocalFileHeader local;
    static_cast<TAbZipFileHeader&>(local) = item;
    const std::string provisional = local.Encode();
    out.Write(provisional.data(), provisional.size());
    TAbTailStream data(out, headerAt + provisional.size());
    const TAbHeaderSeed seed = AbDrawHeaderSeed();
    auto compress = [&] {
        TAbZipHelper(settings, Coders(), item.DiskFileName, item, data, seed, ItemProgress(item)).Execute();
    };
    if (!TryNewItem(item, compress, [&] { return data.TargetFailed(); })) {
        out.Seek(int64_t(headerAt), 0);
        out.Truncate();
        return;
    }
    static_cast<TAbZipFileHeader&>(local) = item;
    out.WriteAt(headerAt, local.Encode());
    offset = uint32_t(headerAt);
}

// Writes a new item the save pool compressed: its header with the final fields, then its data. A
// failure of the item reports and drops it, as above; nothing of it has been written then.
void TAbZipArchive::SavePooledItem(TAbSavePool& pool, TAbZipItem& item, TAbWriteBuffer& out,
                                   uint32_t& offset) {
    TAbSavePool::TJob* job = nullptr;
    if (!TryNewItem(item, [&] { job = &pool.Next(ItemProgress(item)); })) return;
    static_cast<TAbZipDirectoryFileHeader&>(item) = job->Fields;
    TAbZipLocalFileHeader local;
    static_cast<TAbZipFileHeader&>(local) = item;
    const std::string header = local.Encode();
    offset = uint32_t(out.Position());
    out.Write(header.data(), header.size());
    out.CopyFrom(*job->Data, job->Data->Size());
}

// The save pool for the new items, when there are several and more than one core to share them.
std::unique_ptr<TAbSavePool> TAbZipArchive::MakeSavePool(const TAbItemSettings& settings) {
    std::vector<TAbZipItem*> fresh;
    for (auto& item : items_)
        if (item->Action == aaAdd || item->Action == aaFreshen) fresh.push_back(item.get());
    const unsigned workers = AbWorkerCount();
    if (workers < 2 || fresh.size() < 2) return nullptr;
    return std::make_unique<TAbSavePool>(settings, fresh, workers);
}

void TAbZipArchive::DoSave() {
    if (status_ == asInvalid) throw EAbNoArchive();
    if (!dirty_) return;
    bool confirm = true;
    if (S->OnConfirmSave) S->OnConfirmSave(Sender(), confirm);
    if (!confirm) return;
    if (spanned_) throw EAbZipSpanOverwrite();
    if (readOnly_) throw EAbInOutError(Plat::kErrAccessDenied, fileName_);
    readBuf_.reset(); // the save moves and rewrites what it would hold

    const char letter = fileName_.empty() ? 0 : Plat::DriveLetterOf(fileName_);
    const bool wasEmpty = stream_->Size() == 0;
    const bool spanning =
        letter && Plat::GetDriveType(std::string(1, letter) + ":\\") == Plat::dtRemovable && wasEmpty;
    std::string tempName;
    std::unique_ptr<TAbStream> temp;
    std::unique_ptr<TAbWriteBuffer> buffered; // over the temporary file: headers come in small pieces
    TAbStream* out = nullptr;
    if (spanning) {
        Plat::SetVolumeLabel(letter, SpanLabel(0));
        out = stream_.get();
    } else if (!fileName_.empty()) {
        // The new archive is written beside the old one and replaces it only when complete.
        Plat::WinError err = Plat::GetTempFileName(Plat::WinParent(fileName_), "abr", 0, tempName);
        if (err) throw EAbFCreateError(err, Plat::WinParent(fileName_));
        try {
            temp = std::make_unique<TAbFileStream>(tempName, Plat::faccReadWrite, Plat::fshNone,
                                                   Plat::fcCreateAlways);
        } catch (...) {
            Plat::DeleteFile(tempName);
            throw;
        }
        buffered = std::make_unique<TAbWriteBuffer>(*temp);
        out = buffered.get();
    } else {
        temp = std::make_unique<TAbMemoryStream>();
        buffered = std::make_unique<TAbWriteBuffer>(*temp);
        out = buffered.get();
    }
    auto nextDisk = [&](int disk) -> TAbStream* {
        stream_.reset();
        bool abort = false;
        if (S->OnRequestBlankDisk)
            S->OnRequestBlankDisk(Sender(), abort);
        else if (AbShowDiskMessage)
            AbShowDiskMessage(AbStrRes(AbDiskRequest), AbStrRes(AbBlankDisk));
        else
            abort = true; // nobody can be asked for a blank disk: going on would overwrite this one
        if (abort) throw EAbUserAbort();
        Plat::SetVolumeLabel(letter, SpanLabel(disk));
        stream_ = std::make_unique<TAbFileStream>(fileName_, Plat::faccReadWrite, Plat::fshReadWrite,
                                                  Plat::fcCreateAlways);
        return stream_.get();
    };
    TAbSaveWriter w(out, spanning, nextDisk);

    const TAbItemSettings settings{S->Password, S->CompressionMethodToUse, S->DeflationOption};
    try {
        // Made inside the try: its workers stop before anything the catch below undoes.
        std::unique_ptr<TAbSavePool> pool = spanning ? nullptr : MakeSavePool(settings);
        const size_t n = items_.size();
        std::vector<uint32_t> offsets(n, 0);
        std::vector<uint16_t> disks(n, 0);
        if (spanning) {
            std::string marker;
            AbPutU32(marker, Ab_ZipPossiblySpannedSignature);
            w.WriteWhole(marker);
        }
        if (hasStub_ && stubSize_ > 0) {
            stream_->Seek(0, 0);
            w.Out().CopyFrom(*stream_, stubSize_);
        }
        std::unique_ptr<TAbVirtualMemoryStream> vms; // spanning only, made on first need
        auto checkRoom = [&](uint64_t more) {
            if (w.Position() + more > MaxArchiveSize) throw EAbZipTooLarge();
        };
        for (size_t i = 0; i < n; ++i) {
            TAbZipItem& item = *items_[i];
            switch (item.Action) {
            case aaUnchanged:
            case aaMove: {
                stream_->Seek(int64_t(item.RelativeOffset) + offsetShift_, 0);
                TAbZipLocalFileHeader local;
                local.LoadFromStream(*stream_);
                // The local header takes the central name when that was renamed or read in
                // another encoding (written as UTF-8 now); plain ASCII names stay as they were.
                if (item.Action == aaMove || !AbIsAscii(local.FileName) || !AbIsAscii(item.FileName))
                    local.FileName = item.FileName;
                std::string header = local.Encode();
                const bool descriptor = item.HasDataDescriptor();
                checkRoom(header.size() + item.CompressedSize + (descriptor ? 16 : 0));
                w.WriteWhole(header);
                offsets[i] = uint32_t(w.Position() - header.size());
                disks[i] = uint16_t(w.Disk());
                if (item.CompressedSize) w.CopyData(*stream_, item.CompressedSize);
                if (descriptor) {
                    TAbZipDataDescriptor d{item.CRC32, item.CompressedSize, item.UncompressedSize};
                    w.WriteWhole(d.Encode());
                }
                break;
            }
            case aaAdd:
            case aaFreshen: {
                if (!spanning) {
                    if (pool)
                        SavePooledItem(*pool, item, *buffered, offsets[i]);
                    else
                        SaveNewItem(settings, item, *buffered, offsets[i]);
                    if (item.Action != aaNone) checkRoom(0);
                    break;
                }
                // A spanned set cannot go back to a header on an earlier disk: the data is made in
                // memory (spilling to a swap file) first, and the header is written with its fields.
                if (!vms) vms = std::make_unique<TAbVirtualMemoryStream>();
                auto compress = [&] {
                    TAbZipHelper(settings, Coders(), item.DiskFileName, item, *vms, AbDrawHeaderSeed(),
                                 ItemProgress(item))
                        .Execute();
                };
                if (!TryNewItem(item, compress)) break;
                TAbZipLocalFileHeader local;
                static_cast<TAbZipFileHeader&>(local) = item;
                std::string header = local.Encode();
                checkRoom(header.size() + item.CompressedSize);
                w.WriteWhole(header);
                offsets[i] = uint32_t(w.Position() - header.size());
                disks[i] = uint16_t(w.Disk());
                vms->Seek(0, 0);
                w.CopyData(*vms, vms->Size());
                break;
            }
            default:
                break;
            }
            Progress(uint8_t((i + 1) * 90 / n));
        }

        // The central directory and the end record.
        TAbZipDirectoryFileFooter footer;
        footer.ZipfileComment = footer_.ZipfileComment;
        uint64_t dirStart = w.Position();
        int dirDisk = w.Disk();
        uint64_t dirSize = 0;
        unsigned total = 0, onDisk = 0;
        for (size_t i = 0; i < n; ++i) {
            TAbZipItem& item = *items_[i];
            if (item.Action == aaNone || item.Action == aaDelete) continue;
            if (++total > 0xFFFF) throw EAbZipTooLarge();
            TAbZipDirectoryFileHeader h = item;
            h.RelativeOffset = offsets[i];
            h.DiskNumberStart = disks[i];
            std::string bytes = h.Encode();
            checkRoom(bytes.size());
            int before = w.Disk();
            w.WriteWhole(bytes);
            if (w.Disk() != before) {
                if (total == 1) {
                    dirDisk = w.Disk();
                    dirStart = 0;
                }
                onDisk = 0;
            }
            ++onDisk;
            dirSize += bytes.size();
            Progress(uint8_t(90 + total * 5 / std::max<size_t>(1, n)));
        }
        footer.DiskNumber = uint16_t(w.Disk());
        footer.StartDiskNumber = uint16_t(dirDisk);
        footer.EntriesOnDisk = uint16_t(onDisk);
        footer.TotalEntries = uint16_t(total);
        footer.DirectorySize = uint32_t(dirSize);
        footer.DirectoryOffset = uint32_t(dirStart);
        std::string end = footer.Encode();
        checkRoom(end.size());
        // An end record that finds the disk full goes on a disk of its own, which it then names
        // and which holds none of the directory's headers.
        w.WriteWhole(end, [&](std::string& bytes) {
            footer.DiskNumber = uint16_t(w.Disk());
            footer.EntriesOnDisk = 0;
            bytes = footer.Encode();
        });

        // Put the new archive in place.
        if (spanning) {
            w.Out().Truncate();
        } else if (!fileName_.empty()) {
            buffered->Flush();
            buffered.reset();
            temp->Truncate();
            // On the disk before it replaces the old archive; an empty one has nothing to lose.
            auto* f = dynamic_cast<TAbFileStream*>(temp.get());
            if (f && !wasEmpty) {
                Plat::WinError err = f->File().Flush();
                if (err) throw EAbInOutError(err, tempName);
            }
            temp.reset();
            Plat::CopyFileMode(fileName_, tempName);
            stream_.reset();
            Plat::WinError err = Plat::ReplaceFile(tempName, fileName_);
            if (err) {
                OpenArchiveFile(false);
                throw EAbInOutError(err, fileName_);
            }
            OpenArchiveFile(false);
        } else {
            // A stream archive: the new contents are copied over the stream, which is then cut.
            buffered->Flush();
            buffered.reset();
            temp->Seek(0, 0);
            stream_->Seek(0, 0);
            stream_->CopyFrom(*temp, temp->Size());
            stream_->Truncate();
            temp.reset();
        }

        // The list now describes the new archive.
        for (size_t i = 0; i < n; ++i) {
            items_[i]->RelativeOffset = offsets[i];
            items_[i]->DiskNumberStart = disks[i];
        }
        // Dropped items leave the list; the operation that is running may still hold them.
        for (auto& item : items_)
            if (item->Action == aaDelete || item->Action == aaNone) retired_.push_back(std::move(item));
        std::erase(items_, nullptr);
        for (auto& item : items_)
            item->Action = aaUnchanged;
        footer_ = footer;
        offsetShift_ = 0;
        currentDisk_ = footer.DiskNumber;
        spanned_ = spanning && footer.DiskNumber > 0;
        dataEnd_ = dirStart;
        sortedOffsets_.clear();
        for (auto& item : items_)
            sortedOffsets_.push_back(item->RelativeOffset);
        std::sort(sortedOffsets_.begin(), sortedOffsets_.end());
    } catch (...) {
        if (!tempName.empty()) {
            buffered.reset();
            temp.reset();
            Plat::DeleteFile(tempName);
        }
        if (!stream_ && !fileName_.empty()) {
            try {
                OpenArchiveFile(false);
            } catch (...) {
            }
        }
        throw;
    }
    dirty_ = false;
    if (S->OnSave) S->OnSave(Sender());
    Progress(100);
}
