// The virtual memory stream: pages in memory, least recently stamped page to the swap file.
#include "AbVMStrm.h"

#include "Temp.h"

#include <algorithm>
#include <cstring>

// Starts with room for DefaultMaxMemToUse / PageSize pages in memory.
TAbVirtualMemoryStream::TAbVirtualMemoryStream() : maxPages_(DefaultMaxMemToUse / PageSize) {}

// The swap file is closed before it is deleted, since it was opened with no sharing.
TAbVirtualMemoryStream::~TAbVirtualMemoryStream() {
    swap_.reset();
    if (!swapName_.empty()) Plat::DeleteFile(swapName_);
}

// Rounds up to whole pages, with at least one, so a limit of 1 byte still keeps one page. It then
// evicts the least recently stamped pages until the count fits. SwapOut writes only dirty ones,
// because a clean page's bytes are already in the swap file or read back as zeros.
void TAbVirtualMemoryStream::SetMaxMemToUse(size_t bytes) {
    maxPages_ = std::max<size_t>(1, (bytes + PageSize - 1) / PageSize);
    while (pages_.size() > maxPages_) {
        auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                       [](const TPage& a, const TPage& b) { return a.stamp < b.stamp; });
        SwapOut(*oldest);
        pages_.erase(oldest);
    }
}

// pages_ is kept sorted by offset. Returns the index of the first page whose offset is not below
// pageOffset, which is also where a missing page is inserted. Up to three pages are scanned in
// order; more are found by binary search.
size_t TAbVirtualMemoryStream::FindPage(uint64_t pageOffset, bool& found) const {
    size_t lo = 0, hi = pages_.size();
    if (pages_.size() <= 3) {
        for (lo = 0; lo < pages_.size() && pages_[lo].offset < pageOffset; ++lo) {
        }
    } else {
        while (lo < hi) {
            size_t mid = (lo + hi) / 2;
            if (pages_[mid].offset < pageOffset)
                lo = mid + 1;
            else
                hi = mid;
        }
    }
    found = lo < pages_.size() && pages_[lo].offset == pageOffset;
    return lo;
}

void TAbVirtualMemoryStream::OpenSwap() {
    if (swap_) return;
    std::string name;
    if (Plat::GetTempFileName(Plat::GetTempPath(), "VMS", 0, name) != Plat::kErrSuccess)
        throw EAbVMSErrorOpenSwap(AbStrResFmt(AbVMSErrorOpenSwap, Plat::GetTempPath()));
    swapName_ = name;
    try {
        swap_ =
            std::make_unique<TAbFileStream>(name, Plat::faccReadWrite, Plat::fshNone, Plat::fcCreateAlways);
    } catch (const EAbInOutError&) {
        throw EAbVMSErrorOpenSwap(AbStrResFmt(AbVMSErrorOpenSwap, name));
    }
}

// A page goes to the same offset in the swap file that it has in the stream, so the swap file
// mirrors the stream's layout.
void TAbVirtualMemoryStream::SwapOut(TPage& page) {
    if (!page.dirty) return;
    OpenSwap();
    try {
        swap_->Seek(int64_t(page.offset), 0);
    } catch (const EAbInOutError&) {
        throw EAbVMSSeekFail(AbStrResFmt(AbVMSSeekFail, swapName_));
    }
    try {
        swap_->Write(page.data.get(), PageSize);
    } catch (const EAbInOutError&) {
        // The message is formatted with the page size first; its "%s" is then replaced by the swap
        // file's name.
        std::string text = AbStrResFmt(AbVMSWriteFail, std::to_string(PageSize));
        size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, swapName_);
        throw EAbVMSWriteFail(text);
    }
    // swapSize_ is the end of the furthest page ever written, so SwapIn can tell which offsets
    // never reached the swap file.
    swapSize_ = std::max(swapSize_, page.offset + PageSize);
    page.dirty = false;
}

void TAbVirtualMemoryStream::SwapIn(TPage& page) {
    // Zeroing first means that a page with no swap file, or one beyond swapSize_, reads as zeros.
    std::memset(page.data.get(), 0, PageSize);
    if (!swap_ || page.offset >= swapSize_) return;
    try {
        swap_->Seek(int64_t(page.offset), 0);
        size_t got = swap_->Read(page.data.get(), PageSize);
        (void)got; // a hole in the swap file is a page never written: zeros
    } catch (const EAbInOutError&) {
        std::string text = AbStrResFmt(AbVMSReadFail, std::to_string(PageSize));
        size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, swapName_);
        throw EAbVMSReadFail(text);
    }
}

TAbVirtualMemoryStream::TPage& TAbVirtualMemoryStream::PageAt(uint64_t pageOffset) {
    bool found = false;
    size_t at = FindPage(pageOffset, found);
    if (found) {
        pages_[at].stamp = ++counter_;
        return pages_[at];
    }
    TPage page;
    if (pages_.size() >= maxPages_) {
        // Reuse the memory of the least recently stamped page.
        auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                       [](const TPage& a, const TPage& b) { return a.stamp < b.stamp; });
        SwapOut(*oldest);
        page.data = std::move(oldest->data);
        size_t gone = size_t(oldest - pages_.begin());
        pages_.erase(oldest);
        // Erasing an element before the insert position shifts that position down by one. For
        // example, with at = 5 and the evicted page at index 2, the new page goes in at 4.
        if (gone < at) --at;
    } else {
        page.data = std::make_unique<char[]>(PageSize);
    }
    page.offset = pageOffset;
    SwapIn(page);
    page.stamp = ++counter_;
    return *pages_.insert(pages_.begin() + ptrdiff_t(at), std::move(page));
}

size_t TAbVirtualMemoryStream::Read(void* buffer, size_t count) {
    // pos_ may lie past size_ after a Seek. Reads are clipped to size_, so reading at or past the
    // end returns 0.
    if (pos_ >= size_) return 0;
    count = size_t(std::min<uint64_t>(count, size_ - pos_));
    char* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        // With pos_ = 2*PageSize + 10, the page offset is 2*PageSize, the copy starts 10 bytes
        // into that page, and at most PageSize - 10 bytes are copied before the loop moves to the
        // next page.
        uint64_t pageOffset = pos_ - pos_ % PageSize;
        size_t inPage = size_t(pos_ - pageOffset);
        size_t n = std::min(count - done, PageSize - inPage);
        TPage& page = PageAt(pageOffset);
        std::memcpy(out + done, page.data.get() + inPage, n);
        done += n;
        pos_ += n;
    }
    return done;
}

void TAbVirtualMemoryStream::Write(const void* buffer, size_t count) {
    const char* in = static_cast<const char*>(buffer);
    size_t done = 0;
    while (done < count) {
        uint64_t pageOffset = pos_ - pos_ % PageSize;
        size_t inPage = size_t(pos_ - pageOffset);
        size_t n = std::min(count - done, PageSize - inPage);
        TPage& page = PageAt(pageOffset);
        std::memcpy(page.data.get() + inPage, in + done, n);
        page.dirty = true;
        done += n;
        pos_ += n;
    }
    // The size only grows here. A write after a Seek past the end leaves a gap that reads as
    // zeros, because SwapIn zero-fills pages that were never written.
    size_ = std::max(size_, pos_);
}

// Origin 0 is the start, 1 the current position and 2 the end. A target past the end is allowed; a
// negative one raises.
uint64_t TAbVirtualMemoryStream::Seek(int64_t offset, int origin) {
    if (origin < 0 || origin > 2)
        throw EAbVMSInvalidOrigin(AbStrResFmt(AbVMSInvalidOrigin, std::to_string(origin)));
    int64_t base = origin == 0 ? 0 : origin == 1 ? int64_t(pos_) : int64_t(size_);
    int64_t to = base + offset;
    if (to < 0) throw EAbVMSSeekFail(AbStrResFmt(AbVMSSeekFail, swapName_));
    pos_ = uint64_t(to);
    return pos_;
}

void TAbVirtualMemoryStream::Truncate() {
    size_ = pos_;
    // Bytes past the new end must read as zeros should the stream grow again.
    const uint64_t kept = (size_ + PageSize - 1) / PageSize * PageSize; // first page wholly beyond
    if (size_ % PageSize) {
        TPage& tail = PageAt(size_ - size_ % PageSize);
        size_t keep = size_t(size_ % PageSize);
        std::memset(tail.data.get() + keep, 0, PageSize - keep);
        tail.dirty = true;
    }
    // Pages wholly past the new end are dropped without being written.
    std::erase_if(pages_, [&](const TPage& p) { return p.offset >= kept; });
    // The swap file is cut to kept, so SwapIn returns zeros for those offsets again.
    if (swap_ && swapSize_ > kept) {
        swap_->Seek(int64_t(kept), 0);
        swap_->Truncate();
        swapSize_ = kept;
    }
}
