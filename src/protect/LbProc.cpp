// Blowfish over whole streams with the system's last-block rule.
#include "LbProc.h"

#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>

namespace {

constexpr size_t kBlock = 8;
// Streams are moved in pieces of this size (a multiple of the block size).
constexpr size_t kPiece = 64 * 1024;

// Reads until `size` bytes or the end of the input; returns how many were read.
size_t ReadFull(std::istream& input, uint8_t* buffer, size_t size) {
    input.read(reinterpret_cast<char*>(buffer), std::streamsize(size));
    if (input.bad()) throw std::ios_base::failure("Blowfish stream: read error");
    return size_t(input.gcount());
}

void WriteAll(std::ostream& output, const uint8_t* buffer, size_t size) {
    if (size == 0) return;
    output.write(reinterpret_cast<const char*>(buffer), std::streamsize(size));
    if (!output) throw std::ios_base::failure("Blowfish stream: write error");
}

void EncryptStream(std::istream& input, std::ostream& output, const TBlowfish& bf, uint8_t* buffer) {
    for (;;) {
        const size_t got = ReadFull(input, buffer, kPiece);
        const size_t whole = got / kBlock;
        bf.EncryptBlocks(buffer, whole);
        if (got == kPiece) {
            WriteAll(output, buffer, got);
            continue;
        }
        // The end: the 0..7 remaining bytes go into a zeroed block that carries their count.
        uint8_t* last = buffer + whole * kBlock;
        const size_t rest = got % kBlock;
        std::memset(last + rest, 0, kBlock - rest);
        last[kBlock - 1] = uint8_t(rest);
        bf.EncryptBlocks(last, 1);
        WriteAll(output, buffer, (whole + 1) * kBlock);
        return;
    }
}

// The last whole block is held back until the end of the input shows that it is the last one.
void DecryptStream(std::istream& input, std::ostream& output, const TBlowfish& bf, uint8_t* buffer) {
    size_t carried = 0; // bytes of a held-back block at the start of the buffer (0 or 8)
    for (;;) {
        const size_t got = ReadFull(input, buffer + carried, kPiece + kBlock - carried);
        const size_t have = carried + got;
        if (have == kPiece + kBlock) {
            bf.DecryptBlocks(buffer, kPiece / kBlock);
            WriteAll(output, buffer, kPiece);
            std::memmove(buffer, buffer + kPiece, kBlock);
            carried = kBlock;
            continue;
        }
        const size_t whole = have / kBlock;
        if (whole == 0) throw ECipherException();
        bf.DecryptBlocks(buffer, whole);
        WriteAll(output, buffer, (whole - 1) * kBlock);
        const uint8_t* last = buffer + (whole - 1) * kBlock;
        // A count above 7 cannot come from the encrypting side: the input is damaged or not ours.
        if (last[kBlock - 1] >= kBlock) throw ECipherException();
        WriteAll(output, last, last[kBlock - 1]);
        return;
    }
}

} // namespace

void BlowfishStreamCrypt(std::istream& input, std::ostream& output, const TKey128& key, bool encrypt) {
    const TBlowfish bf(key);
    const auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kPiece + kBlock);
    if (encrypt)
        EncryptStream(input, output, bf, buffer.get());
    else
        DecryptStream(input, output, bf, buffer.get());
}

std::string BlowfishStreamCrypt(std::string_view input, const TKey128& key, bool encrypt) {
    std::istringstream in{std::string(input)};
    std::ostringstream out;
    BlowfishStreamCrypt(in, out, key, encrypt);
    return std::move(out).str();
}
