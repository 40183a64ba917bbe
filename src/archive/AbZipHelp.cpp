// Compressing one item: stored, deflated, or whichever is smaller; encrypted when a password is set.
#include "AbZipHelp.h"
#include "AbCoders.h"

#include <random>

// Compresses one disk file into an output stream and fills in its header fields. Execute reads the
// file's attributes, time and size, computes the CRC first when a password is set, then stores or
// deflates. The best-method choice deflates and falls back to storing when the result isn't
// smaller. With encryption, a header built from the CRC and the seed is written first, and Emit
// encodes every byte on its way out.
std::function<void(unsigned char* bytes, size_t count)> AbRandomSource = [](unsigned char* bytes,
                                                                            size_t count) {
    static std::random_device device;
    // A fresh generator is seeded from the device on every call.
    std::mt19937 gen(device());
    for (size_t i = 0; i < count; ++i)
        bytes[i] = (unsigned char)(gen() & 0xFF);
};

TAbHeaderSeed AbDrawHeaderSeed() {
    TAbHeaderSeed seed;
    AbRandomSource(seed.data(), seed.size());
    return seed;
}

namespace {

// Normal and any unlisted option give level 5.
int Level(TAbZipDeflationOption option) {
    switch (option) {
    case doMaximum:
        return 9;
    case doFast:
        return 3;
    case doSuperFast:
        return 1;
    default:
        return 5;
    }
}

} // namespace

TAbZipHelper::TAbZipHelper(const TAbItemSettings& settings, TAbCoders& coders,
                           const std::string& diskFileName, TAbZipDirectoryFileHeader& fields, TAbStream& out,
                           const TAbHeaderSeed& seed, TProgress progress)
    : settings_(settings), coders_(coders), diskFileName_(diskFileName), item_(fields), out_(out),
      seed_(seed), progress_(std::move(progress)) {}

TAbZipHelper::~TAbZipHelper() = default;

void TAbZipHelper::Execute() {
    TAbFileStream in(diskFileName_, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting);
    uint32_t attr = 0, dosTime = 0;
    Plat::WinError err = in.File().GetAttributesAndTime(attr, dosTime);
    if (err) throw EAbFOpenError(err, diskFileName_);
    size_ = in.Size();
    // 0xFFFFFFFF itself marks the 64-bit extension, so the largest storable size is one less.
    if (size_ >= 0xFFFFFFFFull) throw EAbZipTooLarge();
    item_.GeneralPurposeBitFlag = 0;
    item_.VersionMadeBy = 20;
    item_.ExternalFileAttributes = attr & 0xFF;
    item_.UncompressedSize = uint32_t(size_);
    item_.LastModFileTime = uint16_t(dosTime & 0xFFFF);
    item_.LastModFileDate = uint16_t(dosTime >> 16);
    encrypt_ = !settings_.Password.empty();
    crc_ = 0;
    if (encrypt_) { // the header's check byte needs the CRC before the data
        std::vector<unsigned char>& buf = coders_.in;
        for (size_t got; (got = in.Read(buf.data(), buf.size())) > 0;)
            crc_ = AbCrc32(crc_, buf.data(), got);
        in.Seek(0, 0);
    }
    // The output is emptied first, so a reused stream carries nothing from an earlier item.
    out_.Seek(0, 0);
    out_.Truncate();
    switch (settings_.Method) {
    case smStored:
        Store(in);
        break;
    case smDeflated:
        Deflate(in);
        break;
    default:
        Deflate(in);
        // The encryption header is left out of the comparison, and ties go to storing; for
        // example, a 1000-byte file whose deflated data is also 1000 bytes is stored.
        if (out_.Size() - (encrypt_ ? TAbZDecoder::HeaderSize : 0) >= size_) {
            out_.Seek(0, 0);
            out_.Truncate();
            in.Seek(0, 0);
            Store(in);
        }
    }
    item_.CRC32 = crc_;
    item_.CompressedSize = uint32_t(out_.Size());
    // The 32-bit field above was filled before this check, so an oversized result still raises
    // EAbZipTooLarge instead of being kept.
    if (out_.Size() >= 0xFFFFFFFFull) throw EAbZipTooLarge();
    if (encrypt_) item_.GeneralPurposeBitFlag |= Ab_GeneralFlagEncrypted;
}

void TAbZipHelper::StartEncryption() {
    if (!encrypt_) return;
    decoder_ = std::make_unique<TAbZDecoder>(settings_.Password);
    unsigned char header[TAbZDecoder::HeaderSize];
    decoder_->MakeHeader(header, crc_, seed_.data());
    out_.Write(header, sizeof header);
}

void TAbZipHelper::Emit(unsigned char* data, size_t count) {
    if (decoder_) decoder_->Encode(data, count);
    out_.Write(data, count);
}

void TAbZipHelper::Store(TAbFileStream& in) {
    StartEncryption();
    uint32_t crc = 0;
    uint64_t done = 0;
    std::vector<unsigned char>& buf = coders_.in;
    // Reading continues only while each read fills the whole 8192-byte piece.
    for (size_t got = 8192; got == 8192;) { // a short piece is the end of the file
        got = in.Read(buf.data(), 8192);
        if (got == 0) break;
        crc = AbCrc32(crc, buf.data(), got);
        Emit(buf.data(), got);
        done += got;
        if (progress_) progress_(done, size_);
    }
    // The CRC of the bytes actually stored replaces any value computed earlier.
    crc_ = crc;
    item_.CompressionMethod = cmStored;
    item_.VersionNeededToExtract = 10;
}

void TAbZipHelper::Deflate(TAbFileStream& in) {
    StartEncryption();
    z_stream& z = coders_.Deflater(Level(settings_.Deflation));
    std::vector<unsigned char>& inBuf = coders_.in;
    std::vector<unsigned char>& outBuf = coders_.out;
    uint32_t crc = 0;
    uint64_t done = 0;
    int flush = Z_NO_FLUSH;
    do {
        size_t got = in.Read(inBuf.data(), inBuf.size());
        done += got;
        crc = AbCrc32(crc, inBuf.data(), got);
        // A short read is the end of the file: no further read is needed to find out.
        flush = got < inBuf.size() ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = inBuf.data();
        z.avail_in = uInt(got);
        do {
            z.next_out = outBuf.data();
            z.avail_out = uInt(outBuf.size());
            deflate(&z, flush);
            size_t produced = outBuf.size() - z.avail_out;
            if (produced) Emit(outBuf.data(), produced);
        } while (z.avail_out == 0);
        if (progress_) progress_(done, size_);
    } while (flush != Z_FINISH);
    crc_ = crc;
    // Size and CRC describe the bytes actually compressed, even if the file grew or shrank after
    // it was measured.
    if (done != size_) size_ = done; // the file changed while it was read
    item_.UncompressedSize = uint32_t(done);
    item_.CompressionMethod = cmDeflated;
    item_.VersionNeededToExtract = 20;
}
