// The streams the engine reads and writes: an abstract stream, a memory stream and a file stream
// over the platform's files.
//
// Read returns fewer bytes than asked only at the end; Write writes everything or throws (a full
// disk is EAbInOutError with 112, which spanning turns into a request for a blank disk).
#pragma once

#include "AbExcept.h"
#include "Files.h"

#include <cstdint>
#include <string>

class TAbStream {
public:
    virtual ~TAbStream() = default;
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual void Write(const void* buffer, size_t count) = 0;
    // origin 0 from the beginning, 1 from the current position, 2 from the end; returns the position.
    virtual uint64_t Seek(int64_t offset, int origin) = 0;
    virtual uint64_t Size() = 0;
    // Cuts the stream at its current position; a stream that cannot be cut raises EAbBadStream.
    virtual void Truncate() { throw EAbBadStream(); }
    uint64_t Position() { return Seek(0, 1); }
    // Reads exactly `count` bytes or raises EAbInOutError 38 (end of file).
    void ReadBuffer(void* buffer, size_t count);
    // Copies `count` bytes from the current position of `source`, in pieces of at most 32768 bytes.
    void CopyFrom(TAbStream& source, uint64_t count);
};

class TAbMemoryStream : public TAbStream {
public:
    TAbMemoryStream() = default;
    explicit TAbMemoryStream(std::string bytes) : data_(std::move(bytes)) {}
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    uint64_t Seek(int64_t offset, int origin) override;
    uint64_t Size() override { return data_.size(); }
    void Truncate() override { data_.resize(pos_); }
    const std::string& Bytes() const { return data_; }
    void Assign(std::string bytes) {
        data_ = std::move(bytes);
        pos_ = 0;
    }

private:
    std::string data_;
    size_t pos_ = 0;
};

// A write-behind buffer over another stream (TAbBufferedStream's writing side): writes gather in
// memory and go to the target in large pieces; the position is known without asking the target.
// Anything else than writing and asking the position first empties the buffer. Flush before using
// the target directly; the destructor does not write (it cannot report a failure).
class TAbWriteBuffer : public TAbStream {
public:
    explicit TAbWriteBuffer(TAbStream& target, size_t capacity = 262144);
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    uint64_t Seek(int64_t offset, int origin) override;
    uint64_t Size() override;
    void Truncate() override;
    void Flush();
    // Overwrites bytes written before (a header whose fields became known after its data), in the
    // buffer when they are still there; the position stays where it was.
    void WriteAt(uint64_t at, const std::string& bytes);

private:
    TAbStream& target_;
    std::string buffer_;
    size_t used_ = 0;
    uint64_t base_ = 0; // the target's position, where the buffered bytes go
};

// A read-ahead buffer over another stream (TAbBufferedStream's reading side), for reading many
// small records and pieces of data that lie close together: reads and seeks within the buffered
// window cost nothing; a refill first seeks the target (others may move it between refills), and a
// read as large as the buffer goes to the target directly. The target must not change while the
// buffer is in use. Writing is not supported.
class TAbReadBuffer : public TAbStream {
public:
    explicit TAbReadBuffer(TAbStream& target, size_t capacity = 65536);
    size_t Read(void* buffer, size_t count) override;
    void Write(const void*, size_t) override { throw EAbBadStream(); }
    uint64_t Seek(int64_t offset, int origin) override;
    uint64_t Size() override { return target_.Size(); }
    const TAbStream& Target() const { return target_; }

private:
    TAbStream& target_;
    std::string buffer_;
    uint64_t start_ = 0; // target position of buffer_[0]
    size_t filled_ = 0;
    uint64_t pos_ = 0;
};

// The part of another stream from `start` on, as a stream of its own: a coder writes an item's data
// into it from its beginning straight into the archive being written, may go back to its beginning
// and cut it (to store what did not compress), and knows its size without asking the target.
class TAbTailStream : public TAbStream {
public:
    TAbTailStream(TAbStream& target, uint64_t start) : target_(target), start_(start) {}
    size_t Read(void*, size_t) override { throw EAbBadStream(); }
    void Write(const void* buffer, size_t count) override;
    uint64_t Seek(int64_t offset, int origin) override;
    uint64_t Size() override { return size_; }
    void Truncate() override;
    // A write, seek or cut of the target failed (the output's failure, not the coder's).
    bool TargetFailed() const { return targetFailed_; }

private:
    template <typename F> auto OnTarget(F f) {
        try {
            return f();
        } catch (...) {
            targetFailed_ = true;
            throw;
        }
    }
    TAbStream& target_;
    uint64_t start_;
    uint64_t pos_ = 0, size_ = 0;
    bool targetFailed_ = false;
};

// A file opened through the platform layer (Windows path). Open failures raise EAbFOpenError, or
// EAbFCreateError when the file was to be created.
class TAbFileStream : public TAbStream {
public:
    TAbFileStream(const std::string& path, uint32_t access, uint32_t share, Plat::TFileCreate create);
    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    uint64_t Seek(int64_t offset, int origin) override;
    uint64_t Size() override;
    void Truncate() override;
    void SetDosTime(uint32_t dosTime);
    const std::string& Path() const { return path_; }
    Plat::TFile& File() { return file_; }

private:
    std::string path_;
    Plat::TFile file_;
};
