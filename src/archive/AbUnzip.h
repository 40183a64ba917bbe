// Decoding one item, and writing it to disk safely: the pieces that the one-thread extraction and
// the extraction pool's workers (AbUnzPool.h) share.
#pragma once

#include "AbArchive.h"

#include <functional>
#include <memory>

struct TAbCoders;

// Where an item's data lies once its local header and its password are checked: `start` and `size`
// exclude the encryption header, whose checked keys `decoder` holds.
struct TAbItemData {
    uint64_t start = 0;
    uint64_t size = 0;
    std::unique_ptr<TAbZDecoder> decoder;
};

// Decodes an item's data (stored or deflated; decrypted with the data's decoder) into a stream and
// checks its size and CRC. `read` must deliver exactly the bytes asked for or raise.
class TAbItemDecoder {
public:
    using TRead = std::function<void(unsigned char* buffer, size_t count)>;
    TAbItemDecoder(TAbCoders& coders, const TAbZipFileHeader& item, TAbItemData data, TRead read,
                   std::function<void(uint64_t done, uint64_t size)> progress);
    ~TAbItemDecoder();
    void Execute(TAbStream& out);

private:
    size_t ReadInput(unsigned char* buffer, size_t count);
    void Store(TAbStream& out, uint32_t& crc, uint64_t& written);
    void Inflate(TAbStream& out, uint32_t& crc, uint64_t& written);

    TAbCoders& coders_;
    const TAbZipFileHeader& item_;
    uint64_t remaining_;
    std::unique_ptr<TAbZDecoder> decoder_;
    TRead read_;
    std::function<void(uint64_t, uint64_t)> progress_;
};

// A decoded item on disk before it takes its place: `temp` is the new file waiting beside the file it
// replaces; empty when the item was written under its own name (the name was free).
struct TAbDecoded {
    std::string temp;
};
// Runs `decode` into the target (create-new) when the name is free, else into a temporary file
// beside it; a failure leaves nothing behind and passes on.
TAbDecoded DecodeToDisk(const std::function<void(TAbStream&)>& decode, uint32_t dosTime,
                        const std::string& target, bool mayExist);
// Puts a decoded replacement in place of its target (the target's mode kept).
void CommitDecoded(const TAbDecoded& done, const std::string& target);
// Removes what DecodeToDisk wrote, for an extraction that was cancelled before it was put in place.
void DiscardDecoded(const TAbDecoded& done, const std::string& target);
