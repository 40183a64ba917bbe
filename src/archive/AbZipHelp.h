// Compressing (and encrypting) one file for a save: its data into a stream, its header fields into
// a header record. The saving thread uses it for one item at a time, and the save pool's workers
// (AbZipPool.h) for several at once; it touches nothing of the archive itself.
#pragma once

#include "AbArchive.h"

#include <array>
#include <functional>
#include <memory>

struct TAbCoders;

// What the new items of one save are made with, copied when the save starts.
struct TAbItemSettings {
    std::string Password;
    TAbZipSupportedMethod Method = smBestMethod;
    TAbZipDeflationOption Deflation = doNormal;
};

// The random bytes that begin an item's encryption header. A save draws them item by item in list
// order, so what it writes does not depend on which thread compressed which item.
using TAbHeaderSeed = std::array<unsigned char, 10>;
TAbHeaderSeed AbDrawHeaderSeed();
// Where the random bytes come from; tests put a repeatable source here.
extern std::function<void(unsigned char* bytes, size_t count)> AbRandomSource;

class TAbZipHelper {
public:
    // Called with the bytes read so far; it may raise EAbUserAbort to stop the item.
    using TProgress = std::function<void(uint64_t done, uint64_t size)>;

    TAbZipHelper(const TAbItemSettings& settings, TAbCoders& coders, const std::string& diskFileName,
                 TAbZipDirectoryFileHeader& fields, TAbStream& out, const TAbHeaderSeed& seed,
                 TProgress progress);
    ~TAbZipHelper();
    void Execute();

private:
    void StartEncryption();
    void Emit(unsigned char* data, size_t count);
    void Store(TAbFileStream& in);
    void Deflate(TAbFileStream& in);

    const TAbItemSettings& settings_;
    TAbCoders& coders_;
    const std::string& diskFileName_;
    TAbZipDirectoryFileHeader& item_;
    TAbStream& out_;
    TAbHeaderSeed seed_;
    TProgress progress_;
    uint64_t size_ = 0;
    bool encrypt_ = false;
    uint32_t crc_ = 0;
    std::unique_ptr<TAbZDecoder> decoder_;
};
