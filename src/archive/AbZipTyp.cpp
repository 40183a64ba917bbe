// Encoding and decoding of the .ZIP records, and the traditional encryption.
#include "AbZipTyp.h"

#include "AbCharset.h"

#include <zlib.h>

#include <algorithm>

uint16_t AbGetU16(const unsigned char* p) {
    // Little-endian: bytes 0x34 0x12 give 0x1234; the U32 form does the same over four bytes.
    return uint16_t(p[0] | p[1] << 8);
}
uint32_t AbGetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void AbPutU16(std::string& out, uint16_t v) {
    // Both writers append low byte first, matching the readers above.
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}
void AbPutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i) & 0xFF));
}
uint32_t AbCrc32(uint32_t crc, const void* data, size_t count) {
    const Bytef* p = static_cast<const Bytef*>(data);
    // zlib's crc32 takes a uInt length, so input goes in pieces of at most 0x40000000 bytes, each
    // continuing the running CRC; the result equals one call over all of it.
    while (count > 0) {
        uInt piece = uInt(count > 0x40000000 ? 0x40000000 : count);
        crc = uint32_t(crc32(crc, p, piece));
        p += piece;
        count -= piece;
    }
    return crc;
}

namespace {
// A name that is not plain ASCII is written with the UTF-8 flag.
void PutCommon(std::string& out, const TAbZipFileHeader& h) {
    // The eight fields shared by local and central headers, 22 bytes in this order; GetCommon
    // reads them back at the same offsets.
    AbPutU16(out, h.VersionNeededToExtract);
    // The stored flag bits are not written as they are but as AbFlagsForName derives them from the
    // name.
    AbPutU16(out, AbFlagsForName(h.FileName, h.GeneralPurposeBitFlag));
    AbPutU16(out, h.CompressionMethod);
    AbPutU16(out, h.LastModFileTime);
    AbPutU16(out, h.LastModFileDate);
    AbPutU32(out, h.CRC32);
    AbPutU32(out, h.CompressedSize);
    AbPutU32(out, h.UncompressedSize);
}
void GetCommon(const unsigned char* p, TAbZipFileHeader& h) {
    // p points past the signature of a local header, and past the signature and version-made-by of
    // a central one.
    h.VersionNeededToExtract = AbGetU16(p);
    h.GeneralPurposeBitFlag = AbGetU16(p + 2);
    h.CompressionMethod = AbGetU16(p + 4);
    h.LastModFileTime = AbGetU16(p + 6);
    h.LastModFileDate = AbGetU16(p + 8);
    h.CRC32 = AbGetU32(p + 10);
    h.CompressedSize = AbGetU32(p + 14);
    h.UncompressedSize = AbGetU32(p + 18);
}
} // namespace

void TAbZipLocalFileHeader::LoadFromStream(TAbStream& stream) {
    unsigned char fixed[FixedSize];
    // A short read or a wrong signature both count as an invalid local header.
    if (stream.Read(fixed, FixedSize) != FixedSize || AbGetU32(fixed) != Ab_ZipLocalFileHeaderSignature)
        throw EAbZipInvalidLFH();
    GetCommon(fixed + 4, *this);
    // Name length sits at 26 and extra length at 28; the name stays raw bytes, undecoded, unlike
    // in the central header's Decode.
    FileName.resize(AbGetU16(fixed + 26));
    ExtraField.resize(AbGetU16(fixed + 28));
    if (stream.Read(FileName.data(), FileName.size()) != FileName.size() ||
        stream.Read(ExtraField.data(), ExtraField.size()) != ExtraField.size())
        throw EAbZipInvalidLFH();
}

std::string TAbZipLocalFileHeader::Encode() const {
    std::string out;
    out.reserve(FixedSize + FileName.size() + ExtraField.size());
    AbPutU32(out, Ab_ZipLocalFileHeaderSignature);
    PutCommon(out, *this);
    AbPutU16(out, uint16_t(FileName.size()));
    AbPutU16(out, uint16_t(ExtraField.size()));
    return out + FileName + ExtraField;
}

size_t TAbZipDirectoryFileHeader::Decode(const unsigned char* p, size_t available) {
    // Returns 0 when the buffer is too short but throws on a wrong signature; otherwise the bytes
    // used, e.g. FixedSize + 8 for an 8-byte name alone.
    if (available < FixedSize) return 0;
    if (AbGetU32(p) != Ab_ZipCentralDirectorySignature) throw EAbZipInvalid();
    VersionMadeBy = AbGetU16(p + 4);
    GetCommon(p + 6, *this);
    size_t nameLen = AbGetU16(p + 28), extraLen = AbGetU16(p + 30), commentLen = AbGetU16(p + 32);
    size_t total = FixedSize + nameLen + extraLen + commentLen;
    // The common fields are already overwritten when this returns 0.
    if (available < total) return 0;
    DiskNumberStart = AbGetU16(p + 34);
    InternalFileAttributes = AbGetU16(p + 36);
    ExternalFileAttributes = AbGetU32(p + 38);
    RelativeOffset = AbGetU32(p + 42);
    const char* v = reinterpret_cast<const char*>(p + FixedSize);
    // The extra field is taken first because decoding the stored name reads it along with the
    // flags.
    ExtraField.assign(v + nameLen, extraLen);
    FileName = AbDecodeStoredName(std::string(v, nameLen), GeneralPurposeBitFlag, ExtraField);
    FileComment.assign(v + nameLen + extraLen, commentLen);
    return total;
}

std::string TAbZipDirectoryFileHeader::Encode() const {
    std::string out;
    out.reserve(FixedSize + FileName.size() + ExtraField.size() + FileComment.size());
    AbPutU32(out, Ab_ZipCentralDirectorySignature);
    AbPutU16(out, AbMadeByForName(FileName, VersionMadeBy));
    PutCommon(out, *this);
    AbPutU16(out, uint16_t(FileName.size()));
    AbPutU16(out, uint16_t(ExtraField.size()));
    AbPutU16(out, uint16_t(FileComment.size()));
    AbPutU16(out, DiskNumberStart);
    AbPutU16(out, InternalFileAttributes);
    AbPutU32(out, ExternalFileAttributes);
    AbPutU32(out, RelativeOffset);
    return out + FileName + ExtraField + FileComment;
}

void TAbZipDirectoryFileFooter::Decode(const unsigned char* p, size_t available) {
    // Unlike the central header, a short buffer is an error here, not a 0.
    if (available < FixedSize || AbGetU32(p) != Ab_ZipEndCentralDirectorySignature) throw EAbZipInvalid();
    DiskNumber = AbGetU16(p + 4);
    StartDiskNumber = AbGetU16(p + 6);
    EntriesOnDisk = AbGetU16(p + 8);
    TotalEntries = AbGetU16(p + 10);
    DirectorySize = AbGetU32(p + 12);
    DirectoryOffset = AbGetU32(p + 16);
    size_t commentLen = AbGetU16(p + 20);
    // With a stated comment length of 100 and only 30 bytes available past a 22-byte record, 8
    // comment bytes are kept.
    if (available - FixedSize < commentLen)
        commentLen = available - FixedSize; // cut comment: keep what is there
    ZipfileComment.assign(reinterpret_cast<const char*>(p + FixedSize), commentLen);
}

std::string TAbZipDirectoryFileFooter::Encode() const {
    std::string out;
    AbPutU32(out, Ab_ZipEndCentralDirectorySignature);
    AbPutU16(out, DiskNumber);
    AbPutU16(out, StartDiskNumber);
    AbPutU16(out, EntriesOnDisk);
    AbPutU16(out, TotalEntries);
    AbPutU32(out, DirectorySize);
    AbPutU32(out, DirectoryOffset);
    AbPutU16(out, uint16_t(ZipfileComment.size()));
    return out + ZipfileComment;
}

std::string TAbZipDataDescriptor::Encode() const {
    std::string out;
    AbPutU32(out, Ab_ZipDataDescriptorSignature);
    AbPutU32(out, CRC32);
    AbPutU32(out, CompressedSize);
    AbPutU32(out, UncompressedSize);
    return out;
}

// Searched backwards from the last place the record can start (22 bytes before the end) to the
// first (its own 22 bytes and a comment of the largest length, 65,535 bytes, before the end).
uint64_t AbFindEndRecord(TAbStream& stream) {
    constexpr uint64_t fixed = TAbZipDirectoryFileFooter::FixedSize;
    const uint64_t size = stream.Size();
    // A stream shorter than one end record cannot hold it.
    if (size < fixed) throw EAbZipInvalid();
    // For a 100-byte stream, span is 100 and starts 78 down to 0 are tried; the match nearest the
    // end wins, returned as size - span + i.
    const uint64_t span = std::min<uint64_t>(size, fixed + 0xFFFF);
    std::string tail(size_t(span), '\0');
    stream.Seek(int64_t(size - span), 0);
    stream.ReadBuffer(tail.data(), tail.size());
    const unsigned char* t = reinterpret_cast<const unsigned char*>(tail.data());
    for (size_t i = size_t(span - fixed) + 1; i-- > 0;)
        if (AbGetU32(t + i) == Ab_ZipEndCentralDirectorySignature) return size - span + i;
    throw EAbZipInvalid();
}

namespace {
const z_crc_t* CrcTable() {
    static const z_crc_t* table = get_crc_table();
    return table;
}
} // namespace

TAbZDecoder::TAbZDecoder(const std::string& password)
    : key0_(0x12345678), key1_(0x23456789), key2_(0x34567890) {
    for (unsigned char c : password)
        UpdateKeys(c);
}

void TAbZDecoder::UpdateKeys(unsigned char c) {
    const z_crc_t* t = CrcTable();
    key0_ = uint32_t(t[(key0_ ^ c) & 0xFF]) ^ (key0_ >> 8);
    key1_ = (key1_ + (key0_ & 0xFF)) * 134775813u + 1;
    key2_ = uint32_t(t[(key2_ ^ (key1_ >> 24)) & 0xFF]) ^ (key2_ >> 8);
}

unsigned char TAbZDecoder::DecryptByte() const {
    // Each keystream byte depends only on key2_ and changes no state.
    uint32_t temp = (key2_ | 2) & 0xFFFF;
    return (unsigned char)((temp * (temp ^ 1)) >> 8);
}

void TAbZDecoder::Decode(unsigned char* data, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        unsigned char c = data[i] ^ DecryptByte();
        UpdateKeys(c);
        data[i] = c;
    }
}

void TAbZDecoder::Encode(unsigned char* data, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Keystream byte first, then keys advance on the plain byte, as in Decode, so Decode from
        // the same starting keys restores Encode's output.
        unsigned char t = DecryptByte();
        UpdateKeys(data[i]);
        data[i] ^= t;
    }
}

bool TAbZDecoder::CheckHeader(unsigned char header[HeaderSize], const TAbZipFileHeader& item) {
    // Decoding advances the keys, so the data that follows decodes correctly only after this
    // header has been checked on the same decoder.
    Decode(header, HeaderSize);
    // Only the last byte is binding: some writers (7-Zip) fill the byte before it at random, so a
    // two-byte test would refuse the right password for their archives.
    if (item.HasDataDescriptor()) return header[11] == (item.LastModFileTime >> 8);
    return header[11] == (item.CRC32 >> 24);
}

void TAbZDecoder::MakeHeader(unsigned char header[HeaderSize], uint32_t crc, const unsigned char random[10]) {
    std::copy(random, random + 10, header);
    // After ten random bytes come CRC bits 16-23 and 24-31; the whole header is then encrypted,
    // advancing the keys for the data.
    header[10] = (unsigned char)((crc >> 16) & 0xFF);
    header[11] = (unsigned char)(crc >> 24);
    Encode(header, HeaderSize);
}
