// The cipher toolkit's primitives: key digest, wide block cipher, Blowfish, byte stream cipher.
#include "LbCipher.h"

#include "LbCipherPi.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t LoadLE(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLE(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// The mixing function shared by the key digest and the wide block cipher. Step 7 shifts d, not c:
// that is the function as the stored keys were made with, so it stays.
// clang-format off
inline void Mix4(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d) {
    a += d; d += a; a ^= a >> 7;
    b += a; a += b; b ^= b << 13;
    c += b; b += c; c ^= c >> 17;
    d += c; c += d; d ^= d << 9;
    a += d; d += a; a ^= a >> 3;
    b += a; a += b; b ^= b << 7;
    c += b; b += c; c ^= d >> 15;
    d += c; c += d; d ^= d << 11;
}
// clang-format on

// ---- Key digest state ----
//
// position: where the next text byte is XORed into the buffer (wraps at 256);
// count:    how many bytes of the current group of eight have been XORed into the state's first
//           eight bytes; the eighth byte of a group mixes the state.
struct TKeyDigestState {
    uint8_t buffer[kKeyDigestMax];
    uint32_t s[4] = {0x55555555, 0x55555555, 0x55555555, 0x55555555};
    size_t position = 0;
    size_t count = 0;

    TKeyDigestState() {
        for (size_t i = 0; i < kKeyDigestMax / 4; ++i) {
            const uint32_t w = kPiWords[i];
            buffer[4 * i] = uint8_t(w >> 24);
            buffer[4 * i + 1] = uint8_t(w >> 16);
            buffer[4 * i + 2] = uint8_t(w >> 8);
            buffer[4 * i + 3] = uint8_t(w);
        }
    }

    void Feed(uint8_t x) {
        buffer[position] ^= x;
        position = (position + 1) % kKeyDigestMax;
        // Byte number `count` of S, S0's four bytes first: little-endian within each word.
        s[count / 4] ^= uint32_t(x) << (8 * (count % 4));
        if (++count == 8) {
            uint32_t a = s[3], b = s[2], c = s[1], d = s[0];
            for (int i = 0; i < 4; ++i)
                Mix4(a, b, c, d);
            s[0] = a;
            s[1] = b;
            s[2] = c;
            s[3] = d;
            count = 0;
        }
    }
};

} // namespace

// ---- Key digest ----

void KeyDigest(std::string_view text, uint8_t* digest, size_t n) {
    if (n < 1 || n > kKeyDigestMax) throw std::invalid_argument("KeyDigest: length must be 1..256");
    TKeyDigestState st;
    for (char ch : text)
        st.Feed(uint8_t(ch));
    // Padding 01 00 00 .. to the end of the group: one to eight bytes, always ending with a mix.
    const size_t pad = 8 - st.count;
    for (size_t i = 0; i < pad; ++i)
        st.Feed(i == 0 ? 1 : 0);

    TKey128 key;
    for (int i = 0; i < 4; ++i)
        StoreLE(key.data() + 4 * i, st.s[i]);
    const TWideBlockSchedule schedule = WideBlockSchedule(key, 8, true);
    for (size_t off = 0; off < kKeyDigestMax; off += 16)
        WideBlockCrypt(schedule, st.buffer + off);
    std::memcpy(digest, st.buffer, n);
}

std::string KeyDigest(std::string_view text, size_t n) {
    uint8_t digest[kKeyDigestMax];
    KeyDigest(text, digest, n);
    return std::string(reinterpret_cast<const char*>(digest), n);
}

// ---- Wide block cipher ----

TWideBlockSchedule WideBlockSchedule(const TKey128& key, int rounds, bool encrypt) {
    const uint32_t k0 = LoadLE(key.data()), k1 = LoadLE(key.data() + 4), k2 = LoadLE(key.data() + 8),
                   k3 = LoadLE(key.data() + 12);
    static constexpr uint32_t kConstants[4] = {0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC};
    uint32_t words[32];
    for (int ci = 0; ci < 4; ++ci) {
        const uint32_t k = kConstants[ci];
        uint32_t a = k0, b = k, c = k1, d = k, e = k2, f = k, g = k3, h = k;
        // clang-format off
        for (int i = 0; i < 8; ++i) {
            a ^= b << 11; d += a; b += c;
            b ^= c >> 2;  e += b; c += d;
            c ^= d << 8;  f += c; d += e;
            d ^= e >> 16; g += d; e += f;
            e ^= f << 10; h += e; f += g;
            f ^= g >> 4;  a += f; g += h;
            g ^= h << 8;  b += g; h += a;
            h ^= a >> 9;  c += h; a += b;
        }
        // clang-format on
        const uint32_t out[8] = {a, b, c, d, e, f, g, h};
        std::copy(out, out + 8, words + 8 * ci);
    }

    TWideBlockSchedule s{};
    s.rounds = std::clamp(rounds, 4, 16);
    for (int i = 0; i < s.rounds; ++i) {
        const int pair = encrypt ? i : s.rounds - 1 - i;
        s.pairs[i][0] = words[2 * pair];
        s.pairs[i][1] = words[2 * pair + 1];
    }
    return s;
}

void WideBlockCrypt(const TWideBlockSchedule& schedule, uint8_t block[16]) {
    uint32_t x0 = LoadLE(block), x1 = LoadLE(block + 4), x2 = LoadLE(block + 8), x3 = LoadLE(block + 12);
    for (int i = 0; i < schedule.rounds; ++i) {
        uint32_t a = x0, b = schedule.pairs[i][0], c = x1, d = schedule.pairs[i][1];
        Mix4(a, b, c, d);
        // The second mix takes (c, d, a, b) of the first one's result.
        uint32_t a2 = c, b2 = d, c2 = a, d2 = b;
        Mix4(a2, b2, c2, d2);
        const uint32_t t0 = x2 ^ a2 ^ b2;
        const uint32_t t1 = x3 ^ c2 ^ d2;
        x2 = x0;
        x3 = x1;
        x0 = t0;
        x1 = t1;
    }
    StoreLE(block, x2);
    StoreLE(block + 4, x3);
    StoreLE(block + 8, x0);
    StoreLE(block + 12, x1);
}

// ---- Blowfish ----

TBlowfish::TBlowfish(const uint8_t* key, size_t length) {
    if (length < 1 || length > 56) throw std::invalid_argument("Blowfish: key length must be 1..56 bytes");
    std::copy(kPiWords, kPiWords + 18, p_);
    for (int box = 0; box < 4; ++box)
        std::copy_n(kPiWords + 18 + 256 * box, 256, s_[box]);

    size_t j = 0;
    for (uint32_t& p : p_) {
        uint32_t data = 0;
        for (int k = 0; k < 4; ++k) {
            data = data << 8 | key[j];
            j = (j + 1) % length;
        }
        p ^= data;
    }

    uint32_t l = 0, r = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptWords(l, r);
        p_[i] = l;
        p_[i + 1] = r;
    }
    for (auto& box : s_) {
        for (int i = 0; i < 256; i += 2) {
            EncryptWords(l, r);
            box[i] = l;
            box[i + 1] = r;
        }
    }
}

void TBlowfish::EncryptWords(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= p_[i];
        r ^= F(l);
        r ^= p_[i + 1];
        l ^= F(r);
    }
    l ^= p_[16];
    r ^= p_[17];
    // The last round's swap is undone: the halves leave crossed.
    left = r;
    right = l;
}

void TBlowfish::DecryptWords(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 17; i > 1; i -= 2) {
        l ^= p_[i];
        r ^= F(l);
        r ^= p_[i - 1];
        l ^= F(r);
    }
    l ^= p_[1];
    r ^= p_[0];
    left = r;
    right = l;
}

// Bulk blocks go two at a time: the rounds of one block form a strict chain of table look-ups, and
// interleaving a second, independent block keeps the processor busy while each look-up waits.
// Decryption is the same network with the P-array read backwards.
template <bool kDecrypt> void TBlowfish::CryptBlocks(uint8_t* data, size_t blocks) const {
    const auto key = [this](int i) { return kDecrypt ? p_[17 - i] : p_[i]; };
    size_t n = 0;
    for (; n + 2 <= blocks; n += 2, data += 16) {
        uint32_t l0 = LoadLE(data), r0 = LoadLE(data + 4), l1 = LoadLE(data + 8), r1 = LoadLE(data + 12);
#pragma GCC unroll 8
        for (int i = 0; i < 16; i += 2) {
            l0 ^= key(i);
            l1 ^= key(i);
            r0 ^= F(l0);
            r1 ^= F(l1);
            r0 ^= key(i + 1);
            r1 ^= key(i + 1);
            l0 ^= F(r0);
            l1 ^= F(r1);
        }
        StoreLE(data, r0 ^ key(17));
        StoreLE(data + 4, l0 ^ key(16));
        StoreLE(data + 8, r1 ^ key(17));
        StoreLE(data + 12, l1 ^ key(16));
    }
    if (n < blocks) {
        uint32_t l = LoadLE(data), r = LoadLE(data + 4);
        if (kDecrypt)
            DecryptWords(l, r);
        else
            EncryptWords(l, r);
        StoreLE(data, l);
        StoreLE(data + 4, r);
    }
}

void TBlowfish::EncryptBlocks(uint8_t* data, size_t blocks) const {
    CryptBlocks<false>(data, blocks);
}

void TBlowfish::DecryptBlocks(uint8_t* data, size_t blocks) const {
    CryptBlocks<true>(data, blocks);
}

// ---- Byte stream cipher ----
//
// After its first step the generator is exactly t' = 16807 t mod (2^31 - 1) on t = X xor 075BD924h
// (t stays in 0 .. 2^31 - 2, and Schrage's form is exact there). Long runs therefore use jump-ahead:
// kLanes independent lanes hold consecutive values t(k+1) .. t(k+kLanes), and each lane advances by
// 16807^kLanes mod (2^31 - 1) at once, which the compiler turns into vector multiplies. Only a seed
// whose d is negative leaves that range; its first step is taken the literal way.

namespace {

constexpr uint32_t kStreamMask = 0x075BD924;
constexpr uint32_t kModulus = 0x7FFFFFFF;
constexpr size_t kLanes = 32;

inline uint8_t Fold(uint32_t x) {
    x ^= x >> 16;
    x ^= x >> 8;
    return uint8_t(x);
}

constexpr uint8_t kMaskFold =
    uint8_t((kStreamMask ^ kStreamMask >> 8 ^ kStreamMask >> 16 ^ kStreamMask >> 24) & 0xFF);

// The literal step on the state X.
inline uint32_t StreamStep(uint32_t x) {
    const int32_t d = int32_t(x ^ kStreamMask);
    const int32_t q = d / 127773;
    const int32_t r = d % 127773;
    // |16807 r| < 2^31 and |2836 q| < 2^26 with opposite or zero contributions: no overflow.
    int64_t t = int64_t(16807) * r - int64_t(2836) * q;
    if (t < 0) t += 0x7FFFFFFF;
    return uint32_t(t) ^ kStreamMask;
}

// a * t mod (2^31 - 1) for t, a <= 2^31 - 1. Two folds of the bits above bit 31 leave y <= 2^31;
// the last line maps y = 2^31 - 1 to 0 and y = 2^31 to 1 without a comparison, so the lanes' loop
// stays free of branches and vectorises.
inline uint32_t MulMod(uint32_t t, uint32_t a) {
    const uint64_t p = uint64_t(t) * a;
    const uint32_t x = uint32_t(p & kModulus) + uint32_t(p >> 31);
    const uint32_t y = (x & kModulus) + (x >> 31);
    return (y + ((y + 1) >> 31)) & kModulus;
}

constexpr uint32_t PowMod(uint32_t base, size_t e) {
    uint64_t r = 1;
    for (size_t i = 0; i < e; ++i)
        r = r * base % kModulus;
    return uint32_t(r);
}

constexpr uint32_t kLaneJump = PowMod(16807, kLanes);

} // namespace

uint8_t TByteStreamCipher::NextByte() {
    x_ = StreamStep(x_);
    return Fold(x_);
}

void TByteStreamCipher::Crypt(uint8_t* data, size_t length) {
    size_t i = 0;
    if (length >= 4 * kLanes) {
        if (int32_t(x_ ^ kStreamMask) < 0) data[i++] ^= NextByte();
        uint32_t lane[kLanes];
        uint32_t t = x_ ^ kStreamMask; // 0 .. 2^31 - 1
        for (size_t j = 0; j < kLanes; ++j)
            lane[j] = t = MulMod(t, 16807);
        while (length - i >= kLanes) {
            uint8_t* block = data + i;
            for (size_t j = 0; j < kLanes; ++j)
                block[j] ^= Fold(lane[j]) ^ kMaskFold;
            x_ = lane[kLanes - 1] ^ kStreamMask;
            for (size_t j = 0; j < kLanes; ++j)
                lane[j] = MulMod(lane[j], kLaneJump);
            i += kLanes;
        }
    }
    for (; i < length; ++i)
        data[i] ^= NextByte();
}
