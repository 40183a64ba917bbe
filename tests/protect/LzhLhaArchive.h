// A minimal LHA archive writer for the interoperability tests: level-0 headers, method "-lh1-",
// whose data is exactly our raw LZH stream.
//
// Level-0 member layout (little-endian):
//   0      header size: the number of header bytes after the first two
//   1      checksum: the sum of those header bytes, mod 256
//   2..6   method "-lh1-"
//   7..10  compressed size          11..14 original size
//   15..16 DOS time                 17..18 DOS date
//   19     attribute (0x20)         20     header level (0)
//   21     name length, then the name, then the CRC-16 of the original data (2 bytes)
// then the compressed data. A single 0 byte after the last member ends the archive.
#pragma once

#include <cstdint>
#include <string>

namespace LzhTest {

// CRC-16 as LHA keeps it: reflected polynomial 0xA001, initial value 0.
std::uint16_t LhaCrc16(const std::string& data);

class TLhaArchive {
public:
    // Appends a member holding `original`, stored as `stream` (its LZH encoding).
    void Add(const std::string& name, const std::string& original, const std::string& stream);
    // The archive bytes, with the end marker.
    std::string Bytes() const { return bytes_ + '\0'; }

private:
    std::string bytes_;
};

} // namespace LzhTest
