// TAbVirtualMemoryStream: a memory stream that spills into a swap file, so that an item of any size
// can be compressed before its header (with the final sizes and CRC) is written.
//
// The stream is cut into pages of 4096 bytes. At most MaxMemToUse bytes (25 pages by default) are
// held in memory, in a list sorted by stream offset (binary search once there are more than three).
// Every access stamps its page with the next value of a use counter. When a page is needed and the
// limit is reached, the page with the smallest stamp goes to the swap file (only when it changed;
// at its own stream offset, so the swap file mirrors the stream) and its memory is reused. A page
// that is not in memory is read back from the swap file or, when never written, starts as zeros.
// The swap file is a temporary file ("VMS" prefix) in the temporary folder, made on first need and
// deleted with the stream.
#pragma once

#include "AbStreams.h"

#include <memory>
#include <vector>

class TAbVirtualMemoryStream : public TAbStream {
public:
    static constexpr size_t PageSize = 4096;
    static constexpr size_t DefaultMaxMemToUse = 25 * PageSize;

    TAbVirtualMemoryStream();
    ~TAbVirtualMemoryStream() override;
    TAbVirtualMemoryStream(const TAbVirtualMemoryStream&) = delete;
    TAbVirtualMemoryStream& operator=(const TAbVirtualMemoryStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    void Write(const void* buffer, size_t count) override;
    uint64_t Seek(int64_t offset, int origin) override;
    uint64_t Size() override { return size_; }
    void Truncate() override;

    void SetMaxMemToUse(size_t bytes); // rounded up to whole pages, at least one
    size_t PagesInMemory() const { return pages_.size(); }
    const std::string& SwapFileName() const { return swapName_; }

private:
    struct TPage {
        uint64_t offset = 0;
        uint64_t stamp = 0;
        bool dirty = false;
        std::unique_ptr<char[]> data;
    };
    TPage& PageAt(uint64_t pageOffset);
    size_t FindPage(uint64_t pageOffset, bool& found) const;
    void SwapOut(TPage& page);
    void SwapIn(TPage& page);
    void OpenSwap();

    std::vector<TPage> pages_; // sorted by offset
    size_t maxPages_;
    uint64_t counter_ = 0;
    uint64_t pos_ = 0;
    uint64_t size_ = 0;
    std::unique_ptr<TAbFileStream> swap_;
    std::string swapName_;
    uint64_t swapSize_ = 0;
};
