// thistle keydigest, blowfish, bytestream: the cipher toolkit from the command line, for scripts
// and for checking the toolkit from outside.
#include "Thistle.h"

#include "LbCipher.h"
#include "LbProc.h"

#include <cstdio>
#include <iostream>
#include <memory>

namespace Thistle {
namespace {

// A whole decimal or 0x-prefixed hexadecimal number in min..max; EUsage naming `what` otherwise.
uint64_t ParseNumber(const std::string& text, uint64_t min, uint64_t max, const std::string& what) {
    // Text that is exactly "0x" is not hexadecimal here, so it is read as decimal digits and fails
    // at the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    uint64_t value = 0;
    // At most 20 digits, which is enough for any decimal uint64_t. Anything larger is caught by
    // the overflow test below.
    bool ok = !digits.empty() && digits.size() <= 20;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else {
            ok = false;
            break;
        }
        const uint64_t base = hex ? 16 : 10;
        // The test rejects before multiplying whenever value * base + d would exceed UINT64_MAX.
        // For example, in decimal with value 1844674407370955161, d = 5 is accepted (giving
        // exactly UINT64_MAX), while d = 6 is rejected.
        if (value > (UINT64_MAX - d) / base) {
            ok = false;
            break;
        }
        value = value * base + d;
    }
    // Both bounds are inclusive, and a malformed number and an out-of-range number get the same
    // usage message.
    if (!ok || value < min || value > max)
        throw EUsage(what + " must be a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + " (decimal or 0x hexadecimal), not '" + text + "'");
    return value;
}

int RunKeyDigest(const TArgs& args) {
    if (args.size() != 2) throw EUsage("takes a text and a length");
    const size_t n = ParseNumber(args[1], 1, kKeyDigestMax, "the length N");
    const std::string digest = KeyDigest(args[0], n);
    // Each digest byte becomes two uppercase hex digits, high nibble first; byte 0x3C prints "3C".
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    for (unsigned char c : digest) {
        line += digits[c >> 4];
        line += digits[c & 15];
    }
    std::cout << line << '\n';
    return kExitOk;
}

TKey128 ParseKey(const std::string& hex) {
    TKey128 key;
    // Two hex characters per key byte, in order, so "00FF..." gives first byte 0x00 and second
    // byte 0xFF. Letters may be either case.
    if (hex.size() != 2 * key.size())
        throw EUsage("the key must be 32 hexadecimal digits (16 bytes), not " + std::to_string(hex.size()) +
                     " characters");
    for (size_t i = 0; i < key.size(); ++i) {
        int byte = 0;
        for (char c : hex.substr(2 * i, 2)) {
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                throw EUsage(std::string("the key has a character that is not a hexadecimal digit: '") + c +
                             "'");
            byte = byte * 16 + d;
        }
        key[i] = uint8_t(byte);
    }
    return key;
}

// Flushing and then testing the stream turns a failed write, such as to a closed pipe, into exit 1
// instead of a silent 0.
void FlushStdout() {
    std::cout.flush();
    if (!std::cout) throw EFailed("cannot write to standard output");
}

int RunBlowfish(const TArgs& args) {
    if (args.size() != 2 || (args[0] != "encrypt" && args[0] != "decrypt"))
        throw EUsage("takes 'encrypt' or 'decrypt' and a key");
    const TKey128 key = ParseKey(args[1]);
    // The first argument chooses the direction: "encrypt" passes true and "decrypt" passes false.
    // The data flows from standard input to standard output.
    BlowfishStreamCrypt(std::cin, std::cout, key, args[0] == "encrypt");
    FlushStdout();
    return kExitOk;
}

int RunByteStream(const TArgs& args) {
    if (args.size() != 1) throw EUsage("takes a seed");
    // The seed accepts the full 32-bit range, so the cast cannot truncate.
    TByteStreamCipher cipher(uint32_t(ParseNumber(args[0], 0, UINT32_MAX, "the seed")));
    constexpr size_t kPiece = 256 * 1024;
    const auto buffer = std::make_unique<char[]>(kPiece);
    for (;;) {
        // At end of input, read fills only part of the buffer and sets failbit, so gcount, not
        // kPiece, is the number of bytes to process.
        std::cin.read(buffer.get(), kPiece);
        if (std::cin.bad()) throw EFailed("cannot read standard input");
        const size_t got = size_t(std::cin.gcount());
        cipher.Crypt(reinterpret_cast<uint8_t*>(buffer.get()), got);
        std::cout.write(buffer.get(), std::streamsize(got));
        if (!std::cout) throw EFailed("cannot write to standard output");
        // A short piece ends the loop. For example, 300 KiB of input runs as 256 KiB then 44 KiB.
        // Input of exactly 256 KiB makes one more pass with zero bytes before stopping.
        if (got < kPiece) break;
    }
    FlushStdout();
    return kExitOk;
}

const TRegisterVerb regKeyDigest{{"keydigest", "keydigest TEXT N",
                                  "the first N (1..256) bytes of the key digest of TEXT, in hexadecimal",
                                  RunKeyDigest}};
const TRegisterVerb regBlowfish{
    {"blowfish", "blowfish encrypt|decrypt KEYHEX",
     "Blowfish (16-byte key, 32 hex digits) over standard input to standard output, "
     "with the counted last block",
     RunBlowfish}};
const TRegisterVerb regByteStream{{"bytestream", "bytestream SEED",
                                   "XORs standard input with the byte stream cipher seeded with SEED "
                                   "(0..4294967295) to standard output",
                                   RunByteStream}};

} // namespace
} // namespace Thistle
