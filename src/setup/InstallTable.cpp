// The installer's file table and check block.
#include "InstallTable.h"

#include "Files.h"
#include "InOutError.h"
#include "LittleEndian.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > kInstallNameMax || name == "." || name == "..") return false;
    return name.find_first_of("\\/:*?\"<>|") == std::string::npos &&
           std::none_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 0x20; });
}

const char* const kDamaged = "The installer's file table is damaged.";

// The check block ending at `end` in `tail`, when there is one.
void DecodeChecks(std::string_view tail, size_t end, TInstallTable& t) {
    // The block ends where the records begin, with "TBIV" as its last four bytes. Without at least
    // 9 bytes there, or without the magic, HasChecks stays false and the table is read as one
    // unchecked volume.
    if (end < 9 || tail.substr(end - 4, 4) != kCheckMagic) return;
    const int n = uint8_t(tail[end - 5]);
    // Once the magic is found, a volume count outside 1..3, or too few bytes for it, counts as
    // damage rather than a missing block. For example, n = 2 needs 2 x 8 + 9 = 25 bytes, so start
    // = end - 25.
    if (n < 1 || n > kInstallMaxVolumes || end < 9 + 8 * size_t(n)) throw EInstallError(kDamaged);
    const size_t start = end - 9 - 8 * size_t(n);
    for (int k = 0; k < n; ++k)
        t.Volumes.push_back(
            {Plat::GetLE32(tail, start + 8 * size_t(k)), Plat::GetLE32(tail, start + 8 * size_t(k) + 4)});
    // The decoded CRC is the four bytes just before the count byte, from end - 9 to end - 6.
    t.DecodedCrc = Plat::GetLE32(tail, end - 9);
    t.HasChecks = true;
}

} // namespace

// This is zlib's crc32, continued from `crc`. Start with 0, and pass each block's result into the
// next call; the result equals one CRC over all the blocks in order.
uint32_t InstallCrc(uint32_t crc, const void* data, size_t size) {
    return uint32_t(crc32(crc, static_cast<const Bytef*>(data), uInt(size)));
}

// Numbers 1..3 give "Brookwyn.001" to "Brookwyn.003".
std::string VolumeName(int number) {
    return "Brookwyn.00" + std::to_string(number);
}

std::string EncodeInstallTable(const TInstallTable& t) {
    // The record count is stored in one byte, so 255 is the most a table can hold.
    if (t.Records.size() > 255) throw EInstallError("An installer holds at most 255 further files.");
    std::string out;
    // Bytes are written in the order the decoder reads them from the end backwards: check block,
    // records, count, total. So the check block sits directly before the records.
    if (t.HasChecks) {
        for (const TVolumeCheck& v : t.Volumes) {
            Plat::PutLE32(out, v.Size);
            Plat::PutLE32(out, v.Crc);
        }
        Plat::PutLE32(out, t.DecodedCrc);
        // The volume count is one byte; the decoder accepts only 1 to 3.
        out += char(t.Volumes.size());
        out += kCheckMagic;
    }
    for (const TInstallRecord& r : t.Records) {
        if (!PlainName(r.Name)) throw EInstallError("The name " + r.Name + " cannot be stored in the table.");
        // The name field is zero-padded to 20 bytes. PlainName has already limited the name to 19
        // characters, so the length byte plus the name always fit.
        std::string field(20, '\0');
        field[0] = char(r.Name.size());
        std::memcpy(field.data() + 1, r.Name.data(), r.Name.size());
        out += field;
        Plat::PutLE32(out, r.Offset);
        Plat::PutLE32(out, r.Size);
    }
    out += char(t.Records.size());
    Plat::PutLE32(out, t.Total);
    return out;
}

TInstallTable DecodeInstallTable(std::string_view tail) {
    if (tail.size() < kInstallTailSize) throw EInstallError("This installer carries no file table.");
    TInstallTable t;
    // The total is the last four bytes and the record count is the byte before them.
    t.Total = Plat::GetLE32(tail, tail.size() - 4);
    const size_t count = uint8_t(tail[tail.size() - 5]);
    // Example: 2 records make 2 x 28 + 5 = 61 bytes, so the records start 61 bytes before the end.
    const size_t tableSize = count * kInstallRecordSize + kInstallTailSize;
    if (tail.size() < tableSize) throw EInstallError(kDamaged);
    const size_t start = tail.size() - tableSize;
    uint64_t next = 0;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = start + i * kInstallRecordSize;
        const size_t len = uint8_t(tail[at]);
        TInstallRecord r;
        // A length byte over 19 gives an empty name, which PlainName then rejects as damage.
        r.Name = len <= kInstallNameMax ? std::string(tail.substr(at + 1, len)) : std::string();
        r.Offset = Plat::GetLE32(tail, at + 20);
        r.Size = Plat::GetLE32(tail, at + 24);
        // Each record after the first must start where the one before ended. The first offset is
        // the main program's size and may be any value. The sum is taken in 64 bits so that offset
        // + size cannot wrap.
        if (!PlainName(r.Name) || (i > 0 && r.Offset != next)) throw EInstallError(kDamaged);
        next = uint64_t(r.Offset) + r.Size;
        t.Records.push_back(r);
    }
    // The last record must end exactly at the total. With no records, the main program is the
    // whole stream.
    if (count > 0 && next != t.Total) throw EInstallError(kDamaged);
    DecodeChecks(tail, start, t);
    return t;
}

TInstallTable ReadInstallTable(const std::string& exe) {
    Plat::TFile file;
    CheckIO(file.Open(exe, Plat::faccRead, Plat::fshRead, Plat::fcOpenExisting), exe);
    uint64_t size = 0;
    CheckIO(file.Size(size), exe);
    // The largest table: 255 records, the tail and a check block of three volumes.
    const uint64_t n = std::min<uint64_t>(size, 255 * kInstallRecordSize + kInstallTailSize + 9 + 24);
    std::string tail(size_t(n), '\0');
    size_t got = 0;
    CheckIO(file.Seek(int64_t(size - n), Plat::soFromBeginning), exe);
    CheckIO(file.Read(tail.data(), tail.size(), got), exe);
    // A short read shrinks the tail, and DecodeInstallTable then judges whether it still holds a
    // table.
    tail.resize(got);
    return DecodeInstallTable(tail);
}
