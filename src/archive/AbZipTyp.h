// The records of the .ZIP format (PKWARE APPNOTE) and the engine's items.
//
// Layout, little-endian throughout:
//   local file header   "PK\3\4" ver-needed:2 flags:2 method:2 time:2 date:2 crc:4 csize:4 usize:4
//                       name-len:2 extra-len:2 name extra                       (30 bytes + variable)
//   [data]              csize bytes (12 of them the encryption header when flag bit 0 is set)
//   [data descriptor]   "PK\7\8" crc:4 csize:4 usize:4, when flag bit 3 is set (signature optional)
//   central header      "PK\1\2" made-by:2 ver-needed:2 flags:2 method:2 time:2 date:2 crc:4 csize:4
//                       usize:4 name-len:2 extra-len:2 comment-len:2 disk-start:2 int-attr:2
//                       ext-attr:4 local-offset:4 name extra comment            (46 bytes + variable)
//   end record          "PK\5\6" disk:2 dir-disk:2 entries-here:2 entries:2 dir-size:4 dir-offset:4
//                       comment-len:2 comment                                   (22 bytes + variable)
// Every field is read through the little-endian helpers after a length check.
#pragma once

#include "AbStreams.h"

#include <cstdint>
#include <string>

constexpr uint32_t Ab_ZipLocalFileHeaderSignature = 0x04034b50;
constexpr uint32_t Ab_ZipCentralDirectorySignature = 0x02014b50;
constexpr uint32_t Ab_ZipEndCentralDirectorySignature = 0x06054b50;
constexpr uint32_t Ab_ZipSpannedSetSignature = 0x08074b50;      // first disk of a spanned set
constexpr uint32_t Ab_ZipPossiblySpannedSignature = 0x30304b50; // "PK00": written to one disk
constexpr uint32_t Ab_ZipDataDescriptorSignature = 0x08074b50;

constexpr uint16_t Ab_GeneralFlagEncrypted = 0x0001;
constexpr uint16_t Ab_GeneralFlagDataDescriptor = 0x0008;

enum TAbZipCompressionMethod : uint16_t { cmStored = 0, cmDeflated = 8 };

uint16_t AbGetU16(const unsigned char* p);
uint32_t AbGetU32(const unsigned char* p);
void AbPutU16(std::string& out, uint16_t v);
void AbPutU32(std::string& out, uint32_t v);
uint32_t AbCrc32(uint32_t crc, const void* data, size_t count);

struct TAbZipFileHeader {
    uint16_t VersionNeededToExtract = 20;
    uint16_t GeneralPurposeBitFlag = 0;
    uint16_t CompressionMethod = cmDeflated;
    uint16_t LastModFileTime = 0;
    uint16_t LastModFileDate = 0;
    uint32_t CRC32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    std::string FileName; // stored name, "/" separators, UTF-8 (see AbCharset.h)
    std::string ExtraField;

    bool IsEncrypted() const { return GeneralPurposeBitFlag & Ab_GeneralFlagEncrypted; }
    bool HasDataDescriptor() const { return GeneralPurposeBitFlag & Ab_GeneralFlagDataDescriptor; }
};

struct TAbZipLocalFileHeader : TAbZipFileHeader {
    static constexpr size_t FixedSize = 30;
    // Raises EAbZipInvalidLFH when the signature is wrong or the record is cut short.
    void LoadFromStream(TAbStream& stream);
    std::string Encode() const;
};

struct TAbZipDirectoryFileHeader : TAbZipFileHeader {
    static constexpr size_t FixedSize = 46;
    uint16_t VersionMadeBy = 20;
    uint16_t DiskNumberStart = 0;
    uint16_t InternalFileAttributes = 0;
    uint32_t ExternalFileAttributes = 0;
    uint32_t RelativeOffset = 0;
    std::string FileComment;

    // Decodes one header from the front of `bytes` (the name into UTF-8); returns its length, or 0
    // when `bytes` does not yet hold the whole header (the caller reads more). Raises EAbZipInvalid
    // on a wrong signature.
    size_t Decode(const unsigned char* bytes, size_t available);
    std::string Encode() const;
};

struct TAbZipDirectoryFileFooter {
    static constexpr size_t FixedSize = 22;
    uint16_t DiskNumber = 0;
    uint16_t StartDiskNumber = 0;
    uint16_t EntriesOnDisk = 0;
    uint16_t TotalEntries = 0;
    uint32_t DirectorySize = 0;
    uint32_t DirectoryOffset = 0;
    std::string ZipfileComment;

    void Decode(const unsigned char* bytes, size_t available); // raises EAbZipInvalid
    std::string Encode() const;
};

// The position of the end record in an archive: the last signature found where the record and a
// comment of up to 65,535 bytes fit before the end. EAbZipInvalid when there is none.
uint64_t AbFindEndRecord(TAbStream& stream);

struct TAbZipDataDescriptor {
    uint32_t CRC32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    std::string Encode() const; // with the signature
};

// Actions of an item (ItemAction), in value order.
enum TAbArchiveAction : uint8_t { aaNone = 0, aaUnchanged, aaAdd, aaDelete, aaFreshen, aaMove };

class TAbArchiveItem {
public:
    virtual ~TAbArchiveItem() = default;
    std::string DiskFileName; // full path of the file on disk that an item to be added comes from
    TAbArchiveAction Action = aaNone;
    bool Marked = false;
};

// One entry, backed by its central directory header.
class TAbZipItem : public TAbArchiveItem, public TAbZipDirectoryFileHeader {
public:
    uint32_t DosDateTime() const { return uint32_t(LastModFileDate) << 16 | LastModFileTime; }
    bool IsDirectory() const {
        return !FileName.empty() && (FileName.back() == '/' || FileName.back() == '\\');
    }
};

// Traditional PKWARE encryption: three 32-bit keys driven by the plain text.
class TAbZDecoder {
public:
    static constexpr size_t HeaderSize = 12;
    explicit TAbZDecoder(const std::string& password);
    void Decode(unsigned char* data, size_t count);
    void Encode(unsigned char* data, size_t count);
    // Decrypts a 12-byte encryption header and tests its check bytes: with a data descriptor the
    // last byte against the high byte of the DOS time, else against the CRC's top byte.
    bool CheckHeader(unsigned char header[HeaderSize], const TAbZipFileHeader& item);
    // A fresh encryption header for plain data with this CRC: ten random bytes, then the check bytes.
    void MakeHeader(unsigned char header[HeaderSize], uint32_t crc, const unsigned char random[10]);

private:
    unsigned char DecryptByte() const;
    void UpdateKeys(unsigned char c);
    uint32_t key0_, key1_, key2_;
};
