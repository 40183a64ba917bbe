// libFuzzer target: Blowfish stream decryption framing (the counted last block, short and trailing
// input), plus the encrypt-then-decrypt round trip.
//
// Input layout: byte 0 picks the key (even: a fixed key, odd: the next 16 bytes are the key); the
// rest is the cipher stream to decrypt and, separately, a plaintext to round-trip.
#include "LbProc.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    TKey128 key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(0x5A ^ i);
    size_t at = 1;
    if ((data[0] & 1) && size >= 1 + key.size()) {
        std::memcpy(key.data(), data + 1, key.size());
        at += key.size();
    }
    const std::string input(reinterpret_cast<const char*>(data + at), size - at);
    const size_t whole = input.size() / 8;

    try {
        const std::string plain = BlowfishStreamCrypt(input, key, false);
        // Every block but the last is written whole; the last gives 0..7 bytes.
        Require(whole >= 1);
        Require(plain.size() >= 8 * (whole - 1) && plain.size() <= 8 * (whole - 1) + 7);
        // Re-encrypting gives back the whole blocks before the last one.
        const std::string again = BlowfishStreamCrypt(plain, key, true);
        Require(again.compare(0, 8 * (whole - 1), input, 0, 8 * (whole - 1)) == 0);
    } catch (const ECipherException&) {
        // Malformed: shorter than a block, or a last block with a count above 7.
    }

    const std::string cipher = BlowfishStreamCrypt(input, key, true);
    Require(cipher.size() == 8 * (whole + 1));
    Require(BlowfishStreamCrypt(cipher, key, false) == input);
    return 0;
}
