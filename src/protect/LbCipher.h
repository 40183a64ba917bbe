// The cipher toolkit's primitives: the key digest, the wide block cipher, Blowfish and the byte
// stream cipher. Stream framing and file processing built on them live in LbProc.h.
//
// All arithmetic is on unsigned 32-bit words modulo 2^32; words are read from and written to bytes
// in little-endian order unless a function says otherwise. Nothing here allocates: schedules are
// plain values that live wherever the caller puts them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The toolkit's only failure: malformed cipher input.
class ECipherException : public std::runtime_error {
public:
    ECipherException() : std::runtime_error("Invalid file format") {}
};

using TKey128 = std::array<uint8_t, 16>;

// ---- Key digest -------------------------------------------------------------------------------
//
// An unkeyed digest that turns a text into 1..256 bytes of key material. The text's bytes are
// XORed into a 256-byte buffer that starts as the hexadecimal digits of pi, and folded eight at a
// time into a 128-bit state; a padding of 01 00 .. 00 completes the last group of eight. The
// state then keys the wide block cipher (8 rounds), which encrypts the buffer; the digest is the
// buffer's first N bytes, so a shorter digest is always the start of a longer one.

inline constexpr size_t kKeyDigestMax = 256;

// Writes the first `n` bytes (1..256) of the digest of `text` to `digest`.
// std::invalid_argument when n is outside 1..256.
void KeyDigest(std::string_view text, uint8_t* digest, size_t n);
std::string KeyDigest(std::string_view text, size_t n);

// ---- Wide block cipher ------------------------------------------------------------------------
//
// A 128-bit Feistel block cipher with a 128-bit key and 4 to 16 rounds. The block is four words
// X0..X3; each round mixes (X0, X1) with one pair of subkeys and XORs the result into (X2, X3),
// then swaps the halves. The schedule derives 16 subkey pairs from the key; decryption runs the
// same rounds with the pairs in reverse order.

struct TWideBlockSchedule {
    uint32_t pairs[16][2]; // the pairs in the order the rounds use them
    int rounds;            // 4..16
};

// Rounds outside 4..16 are clamped into that range.
TWideBlockSchedule WideBlockSchedule(const TKey128& key, int rounds, bool encrypt);
// Encrypts or decrypts (as the schedule says) one 16-byte block in place.
void WideBlockCrypt(const TWideBlockSchedule& schedule, uint8_t block[16]);

// ---- Blowfish ---------------------------------------------------------------------------------
//
// Blowfish as its designer published it: 16 rounds, P-array and S-boxes started from the digits of
// pi, the key's bytes (four at a time, most significant first, cycling through the key) XORed into
// the P-array, then the all-zero block encrypted over and over to replace P and the S-boxes.

class TBlowfish {
public:
    // A key of 1..56 bytes; std::invalid_argument otherwise.
    TBlowfish(const uint8_t* key, size_t length);
    explicit TBlowfish(const TKey128& key) : TBlowfish(key.data(), key.size()) {}

    // One block as the published description states it: left and right 32-bit halves.
    void EncryptWords(uint32_t& left, uint32_t& right) const;
    void DecryptWords(uint32_t& left, uint32_t& right) const;

    // Whole 8-byte blocks in place, each read as two little-endian words (the left half first)
    // and written back the same way: the system's own block layout.
    void EncryptBlocks(uint8_t* data, size_t blocks) const;
    void DecryptBlocks(uint8_t* data, size_t blocks) const;

private:
    template <bool kDecrypt> void CryptBlocks(uint8_t* data, size_t blocks) const;
    uint32_t F(uint32_t x) const {
        return ((s_[0][x >> 24] + s_[1][(x >> 16) & 0xFF]) ^ s_[2][(x >> 8) & 0xFF]) + s_[3][x & 0xFF];
    }

    uint32_t p_[18];
    uint32_t s_[4][256];
};

// ---- Byte stream cipher -----------------------------------------------------------------------
//
// A byte-wise XOR key stream from a 32-bit seed. Each step runs the state X through
//   d = X xor 075BD924h; q = d div 127773; r = d mod 127773 (signed, truncating);
//   t = 16807 r - 2836 q; if t < 0 then t += 7FFFFFFFh; X = t xor 075BD924h
// (Schrage's form of t = 16807 d mod (2^31 - 1)), and the key byte is the XOR of X's four bytes.
// Encrypting and decrypting are the same operation.

class TByteStreamCipher {
public:
    explicit TByteStreamCipher(uint32_t seed) : x_(seed) {}

    uint8_t NextByte();
    // XORs `length` bytes with the next key bytes; the stream runs on across calls.
    void Crypt(uint8_t* data, size_t length);
    uint32_t State() const { return x_; }

private:
    uint32_t x_;
};

// XORs the whole of `data` with the key stream from `seed` (encrypting and decrypting alike).
inline void ByteStreamCipher(uint32_t seed, uint8_t* data, size_t length) {
    TByteStreamCipher(seed).Crypt(data, length);
}
