// Memory and file streams of the engine.
#include "AbStreams.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Bytes read before a short read stay consumed; the stream's position is not restored.
void TAbStream::ReadBuffer(void* buffer, size_t count) {
    if (Read(buffer, count) != count) throw EAbInOutError(Plat::kErrHandleEof, "");
}

void TAbStream::CopyFrom(TAbStream& source, uint64_t count) {
    // The buffer is sized min(count, 32768), so a small copy allocates only what it needs, and a
    // count of 0 allocates nothing and skips the loop.
    std::vector<char> buf(size_t(std::min<uint64_t>(count, 32768)));
    while (count > 0) {
        size_t piece = size_t(std::min<uint64_t>(count, buf.size()));
        // ReadBuffer throws on a short source, so a piece is written only once it has been read in
        // full.
        source.ReadBuffer(buf.data(), piece);
        Write(buf.data(), piece);
        count -= piece;
    }
}

size_t TAbMemoryStream::Read(void* buffer, size_t count) {
    // A position past the end, which Seek allows, reads 0 bytes.
    size_t n = pos_ >= data_.size() ? 0 : std::min(count, data_.size() - pos_);
    if (n) std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
}

void TAbMemoryStream::Write(const void* buffer, size_t count) {
    // Writing past the end grows the string and fills the gap with zero bytes. For example, after
    // Seek(10, 0) on 4 bytes, a 2-byte write leaves 12 bytes, and bytes 4 to 9 are zero.
    if (pos_ + count > data_.size()) data_.resize(pos_ + count);
    if (count) std::memcpy(data_.data() + pos_, buffer, count);
    pos_ += count;
}

uint64_t TAbMemoryStream::Seek(int64_t offset, int origin) {
    // Any origin other than 0 or 1 counts from the end.
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(pos_) : int64_t(data_.size());
    int64_t to = base + offset;
    if (to < 0) throw EAbInOutError(Plat::kErrNegativeSeek, "");
    pos_ = size_t(to);
    return pos_;
}

// base_ takes the target's position at construction. From then on it is tracked here, so the
// target must be moved only through this buffer.
TAbWriteBuffer::TAbWriteBuffer(TAbStream& target, size_t capacity)
    : target_(target), buffer_(capacity, '\0'), base_(target.Position()) {}

void TAbWriteBuffer::Flush() {
    if (used_ == 0) return;
    // A failure (a full disk) leaves the buffer as it was; the writer then gives up.
    target_.Write(buffer_.data(), used_);
    // base_ advances only after the write succeeds, so after a throw, base_ and used_ still
    // describe the unwritten bytes.
    base_ += used_;
    used_ = 0;
}

size_t TAbWriteBuffer::Read(void* buffer, size_t count) {
    Flush();
    size_t got = target_.Read(buffer, count);
    base_ += got;
    return got;
}

// When the bytes would overflow, the buffer is emptied first. A write at least as large as the
// buffer then goes straight to the target. For example, with capacity 262144, used 100 and count
// 300000, the 100 bytes are flushed and the 300000 bytes are written directly. With used 262000
// and count 200, the buffer is flushed and the 200 bytes are copied in.
void TAbWriteBuffer::Write(const void* buffer, size_t count) {
    if (used_ + count > buffer_.size()) Flush();
    if (count >= buffer_.size()) {
        target_.Write(buffer, count);
        base_ += count;
        return;
    }
    std::memcpy(buffer_.data() + used_, buffer, count);
    used_ += count;
}

uint64_t TAbWriteBuffer::Seek(int64_t offset, int origin) {
    // Asking the position is answered from base_ + used_ without flushing, so it costs no target
    // call.
    if (origin == 1 && offset == 0) return base_ + used_;
    Flush();
    base_ = target_.Seek(offset, origin);
    return base_;
}

uint64_t TAbWriteBuffer::Size() {
    Flush();
    return target_.Size();
}

void TAbWriteBuffer::Truncate() {
    Flush();
    target_.Truncate();
}

void TAbWriteBuffer::WriteAt(uint64_t at, const std::string& bytes) {
    // The patch is done in memory only when the whole range lies in the buffered bytes. For
    // example, with base_ 1000 and used_ 50, 30 bytes at 1010 end at 1040 ≤ 1050 and go to buffer
    // offset 10. Bytes at 990 straddle the buffer, so they take the flush path.
    if (at >= base_ && at + bytes.size() <= base_ + used_) {
        std::memcpy(buffer_.data() + (at - base_), bytes.data(), bytes.size());
        return;
    }
    const uint64_t end = base_ + used_;
    Flush();
    target_.Seek(int64_t(at), 0);
    target_.Write(bytes.data(), bytes.size());
    // The target returns to the former end, so later writes append where they would have.
    base_ = target_.Seek(int64_t(end), 0);
}

TAbReadBuffer::TAbReadBuffer(TAbStream& target, size_t capacity) : target_(target), buffer_(capacity, '\0') {}

// Reads are served from the window [start_, start_ + filled_). Otherwise the target is sought to
// pos_, a remainder of at least the capacity is read directly, and anything smaller refills the
// window at pos_. For example, with capacity 65536, window 0..65536, pos_ 65000 and count 1000,
// 536 bytes come from the window, then a refill at 65536 supplies the other 464.
size_t TAbReadBuffer::Read(void* buffer, size_t count) {
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        if (pos_ >= start_ && pos_ < start_ + filled_) {
            size_t n = std::min(count - done, size_t(start_ + filled_ - pos_));
            std::memcpy(out + done, buffer_.data() + (pos_ - start_), n);
            done += n;
            pos_ += n;
            continue;
        }
        target_.Seek(int64_t(pos_), 0);
        if (count - done >= buffer_.size()) {
            // The direct read is done once; a short read ends the call with what was read.
            size_t got = target_.Read(out + done, count - done);
            done += got;
            pos_ += got;
            break;
        }
        start_ = pos_;
        filled_ = target_.Read(buffer_.data(), buffer_.size());
        // At the target's end, filled_ is 0, so the window is empty and the read returns short.
        if (filled_ == 0) break;
    }
    return done;
}

// Seek moves only pos_ and keeps the window, so seeking back within it reads nothing again. Origin
// 2 asks the target's size.
uint64_t TAbReadBuffer::Seek(int64_t offset, int origin) {
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(pos_) : int64_t(target_.Size());
    int64_t to = base + offset;
    if (to < 0) throw EAbInOutError(Plat::kErrNegativeSeek, "");
    pos_ = uint64_t(to);
    return pos_;
}

void TAbTailStream::Write(const void* buffer, size_t count) {
    // A failure of the target is flagged and rethrown. pos_ and size_ move only after success. The
    // write lands at the target's own position, which Seek keeps at start_ + pos_.
    OnTarget([&] { target_.Write(buffer, count); });
    pos_ += count;
    size_ = std::max(size_, pos_);
}

uint64_t TAbTailStream::Seek(int64_t offset, int origin) {
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(pos_) : int64_t(size_);
    int64_t to = base + offset;
    if (to < 0) throw EAbInOutError(Plat::kErrNegativeSeek, "");
    // A seek to the current position makes no target call. Any other seek moves the target to
    // start_ + to.
    if (uint64_t(to) != pos_) {
        OnTarget([&] { return target_.Seek(int64_t(start_) + to, 0); });
        pos_ = uint64_t(to);
    }
    return pos_;
}

void TAbTailStream::Truncate() {
    // The target is cut at its current position, start_ + pos_, and only when bytes lie beyond
    // pos_. For example, after 5000 bytes are written, Seek(0, 0) then Truncate cuts the target at
    // start_ and sets size_ to 0.
    if (pos_ < size_) OnTarget([&] { target_.Truncate(); });
    size_ = pos_;
}

TAbFileStream::TAbFileStream(const std::string& path, uint32_t access, uint32_t share,
                             Plat::TFileCreate create)
    : path_(path) {
    Plat::WinError err = file_.Open(path, access, share, create);
    if (err) {
        // The create modes raise EAbFCreateError (class 3), and all others raise EAbFOpenError
        // (class 4), both with the path as context.
        if (create == Plat::fcCreateAlways || create == Plat::fcCreateNew) throw EAbFCreateError(err, path);
        throw EAbFOpenError(err, path);
    }
}

size_t TAbFileStream::Read(void* buffer, size_t count) {
    size_t got = 0;
    Plat::WinError err = file_.Read(buffer, count, got);
    if (err) throw EAbInOutError(err, path_);
    return got;
}

void TAbFileStream::Write(const void* buffer, size_t count) {
    // A zero-byte write makes no platform call.
    if (count == 0) return;
    Plat::WinError err = file_.Write(buffer, count);
    if (err) throw EAbInOutError(err, path_);
}

uint64_t TAbFileStream::Seek(int64_t offset, int origin) {
    uint64_t pos = 0;
    // The origin is passed on by its number as the platform's seek origin.
    Plat::WinError err = file_.Seek(offset, Plat::TSeekOrigin(origin), &pos);
    if (err) throw EAbInOutError(err, path_);
    return pos;
}

uint64_t TAbFileStream::Size() {
    uint64_t size = 0;
    Plat::WinError err = file_.Size(size);
    if (err) throw EAbInOutError(err, path_);
    return size;
}

void TAbFileStream::Truncate() {
    Plat::WinError err = file_.Truncate();
    if (err) throw EAbInOutError(err, path_);
}

void TAbFileStream::SetDosTime(uint32_t dosTime) {
    Plat::WinError err = file_.SetDosTime(dosTime);
    if (err) throw EAbInOutError(err, path_);
}
