// A minimal LHA level-0 archive writer for the interoperability tests.
#include "LzhLhaArchive.h"

#include <stdexcept>

namespace LzhTest {

namespace {
// Writes the low byte first, so 0x1234 becomes the bytes 0x34, 0x12; the little-endian order of
// every header field rests on this.
void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// Two Put16 calls, low half first, so 0x01020304 becomes 04 03 02 01.
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
} // namespace

// Bitwise reflected CRC: each byte is XORed into the low end, then eight shifts fold in 0xA001
// whenever the bit shifted out is 1. Empty data gives 0.
std::uint16_t LhaCrc16(const std::string& data) {
    std::uint16_t crc = 0;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

void TLhaArchive::Add(const std::string& name, const std::string& original, const std::string& stream) {
    // `h` holds 22 fixed bytes plus the name, and its size must fit the one-byte header size, so a
    // name of up to 233 bytes passes.
    if (name.size() > 255 - 22) throw std::invalid_argument("LHA member name too long");
    std::string h;
    h += "-lh1-";
    Put32(h, static_cast<std::uint32_t>(stream.size()));
    Put32(h, static_cast<std::uint32_t>(original.size()));
    Put16(h, (12u << 11) | (30u << 5));                 // 12:30:00
    Put16(h, ((2024u - 1980u) << 9) | (5u << 5) | 17u); // 2024-05-17
    h += '\x20';
    h += '\0';
    h += static_cast<char>(name.size());
    h += name;
    Put16(h, LhaCrc16(original));
    unsigned sum = 0;
    for (unsigned char c : h)
        sum += c;
    bytes_ += static_cast<char>(h.size());
    bytes_ += static_cast<char>(sum & 0xFF);
    bytes_ += h;
    bytes_ += stream;
}

} // namespace LzhTest
