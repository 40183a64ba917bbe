// The installer's volumes and the file table appended to the installer.
//
// The delivered files travel as one LZH stream (lzh.h) cut into up to three volumes beside the
// installer, Brookwyn.001 .. Brookwyn.003. The stream decodes to the main program followed by the
// further files; the table at the end of the installer's own file says where each further file
// begins. Table, the last bytes of the installer (little-endian):
//   28 per file   name: 20 bytes, a length byte then at most 19 characters (the rest unused);
//                 offset of the file in the decoded stream: 4 bytes; its size: 4 bytes
//   1             number of records
//   4             number of bytes the whole stream decodes to
// The records start count x 28 + 5 bytes before the end. The main program has no record: it is the
// stream from byte 0 up to the first record's offset (the whole stream when there is no record).
//
// Check block. The stream carries no check value, so a damaged, short or foreign volume would
// decode to wrong bytes without notice. Our packer therefore puts a check block directly before the
// records, where a reader of the table above never looks:
//   8 per volume  its size: 4 bytes; its CRC-32: 4 bytes
//   4             CRC-32 of the decoded stream
//   1             number of volumes (1..3)
//   4             "TBIV"
// An installer without it is read as one volume whose bytes cannot be checked.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kInstallRecordSize = 28;
inline constexpr size_t kInstallNameMax = 19;
inline constexpr size_t kInstallTailSize = 5;
inline constexpr int kInstallMaxVolumes = 3;
inline constexpr const char* kCheckMagic = "TBIV";

// A table or a volume that cannot be used, with a text for the user.
class EInstallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TInstallRecord {
    std::string Name;
    uint32_t Offset = 0;
    uint32_t Size = 0;
    bool operator==(const TInstallRecord&) const = default;
};

struct TVolumeCheck {
    uint32_t Size = 0;
    uint32_t Crc = 0;
    bool operator==(const TVolumeCheck&) const = default;
};

struct TInstallTable {
    std::vector<TInstallRecord> Records;
    uint32_t Total = 0;
    bool HasChecks = false;
    std::vector<TVolumeCheck> Volumes; // with checks: one per volume
    uint32_t DecodedCrc = 0;
    bool operator==(const TInstallTable&) const = default;

    // The main program's size: up to the first record.
    uint32_t MainSize() const { return Records.empty() ? Total : Records.front().Offset; }
    int VolumeCount() const { return HasChecks ? int(Volumes.size()) : 1; }
};

// The bytes appended to the installer: the check block (when HasChecks), the records, the count
// and the total.
std::string EncodeInstallTable(const TInstallTable& table);

// The table at the end of `tail` (the last bytes of the installer, at least the whole table).
// EInstallError when it is no table this system writes: too short, names empty, too long or not
// plain file names, records that do not lie one after another and end at the total.
TInstallTable DecodeInstallTable(std::string_view tail);

// The table at the end of the file at the Windows path `exe`. EInstallError as above, EInOutError
// when the file cannot be read.
TInstallTable ReadInstallTable(const std::string& exe);

// Volume `number` (1..3): "Brookwyn.001" ...
std::string VolumeName(int number);

// CRC-32 (the zip and PNG polynomial), continued from `crc`.
uint32_t InstallCrc(uint32_t crc, const void* data, size_t size);
