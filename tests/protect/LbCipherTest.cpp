// The cipher primitives: Blowfish against the published vectors, the key digest and the wide block
// cipher against tables computed by tests/data/protect/cipher_reference.py, the byte stream cipher's
// fast path against its literal definition.
#include "LbCipher.h"

#include "CipherTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// ---- Blowfish ----

// The published electronic-codebook vectors (8-byte keys), as key, plaintext, ciphertext.
struct TBlowfishVector {
    // Each field is a hex string of 16 digits, that is 8 bytes, written most significant byte
    // first as the published tables give them.
    const char* key;
    const char* plain;
    const char* cipher;
};

const TBlowfishVector kEcbVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
    {"07A1133E4A0B2686", "0248D43806F67172", "1730E5778BEA1DA4"},
    {"3849674C2602319E", "51454B582DDF440A", "A25E7856CF2651EB"},
    {"04B915BA43FEB5B6", "42FD443059577FA2", "353882B109CE8F1A"},
    {"0113B970FD34F2CE", "059B5E0851CF143A", "48F4D0884C379918"},
    {"0170F175468FB5E6", "0756D8E0774761D2", "432193B78951FC98"},
    {"43297FAD38E373FE", "762514B829BF486A", "13F04154D69D1AE5"},
    {"07A7137045DA2A16", "3BDD119049372802", "2EEDDA93FFD39C79"},
    {"04689104C2FD3B2F", "26955F6835AF609A", "D887E0393C2DA6E3"},
    {"37D06BB516CB7546", "164D5E404F275232", "5F99D04F5B163969"},
    {"1F08260D1AC2465E", "6B056E18759F5CCA", "4A057A3B24D3977B"},
    {"584023641ABA6176", "004BD6EF09176062", "452031C1E4FADA8E"},
    {"025816164629B007", "480D39006EE762F2", "7555AE39F59B87BD"},
    {"49793EBC79B3258F", "437540C8698F3CFA", "53C55F9CB49FC019"},
    {"4FB05E1515AB73A7", "072D43A077075292", "7A8E7BFA937E89A3"},
    {"49E95D6D4CA229BF", "02FE55778117F12A", "CF9C5D7A4986ADB5"},
    {"018310DC409B26D6", "1D9D5C5018F728C2", "D1ABB290658BC778"},
    {"1C587F1C13924FEF", "305532286D6F295A", "55CB3774D13EF201"},
    {"0101010101010101", "0123456789ABCDEF", "FA34EC4847B268B2"},
    {"1F1F1F1F0E0E0E0E", "0123456789ABCDEF", "A790795108EA3CAE"},
    {"E0FEE0FEF1FEF1FE", "0123456789ABCDEF", "C39E072D9FAC631D"},
    {"0000000000000000", "FFFFFFFFFFFFFFFF", "014933E0CDAFF6E4"},
    {"FFFFFFFFFFFFFFFF", "0000000000000000", "F21E9A77B71C49BC"},
    {"0123456789ABCDEF", "0000000000000000", "245946885754369A"},
    {"FEDCBA9876543210", "FFFFFFFFFFFFFFFF", "6B5C5A9C5D9E0A5A"},
};

// Reads four bytes starting at `at` as one word with the first byte highest, so bytes 01 23 45 67
// give 0x01234567; `at + 3` must lie inside `b`.
uint32_t BigEndianWord(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The published byte order is big-endian per half; the system reads each half little-endian.
std::vector<uint8_t> SystemOrder(std::vector<uint8_t> block) {
    // Each 4-byte half is reversed on its own, so published 01 23 45 67 89 AB CD EF becomes 67 45
    // 23 01 EF CD AB 89, which the system then reads back as the same two words.
    std::reverse(block.begin(), block.begin() + 4);
    std::reverse(block.begin() + 4, block.end());
    return block;
}

TEST(Blowfish, PublishedEcbVectors) {
    for (const TBlowfishVector& v : kEcbVectors) {
        SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
        const auto key = FromHex(v.key), plain = FromHex(v.plain), cipher = FromHex(v.cipher);
        // Built from a pointer and length, so the 8-byte published key is used as it stands, with
        // no padding to 16 bytes.
        const TBlowfish bf(key.data(), key.size());
        // Loading the halves big-endian lets the words after encryption be compared directly with
        // the published ciphertext hex.
        uint32_t l = BigEndianWord(plain, 0), r = BigEndianWord(plain, 4);
        bf.EncryptWords(l, r);
        EXPECT_EQ(l, BigEndianWord(cipher, 0));
        EXPECT_EQ(r, BigEndianWord(cipher, 4));
        // Decrypting the ciphertext words in place must restore both plaintext words, which checks
        // the inverse with the same schedule.
        bf.DecryptWords(l, r);
        EXPECT_EQ(l, BigEndianWord(plain, 0));
        EXPECT_EQ(r, BigEndianWord(plain, 4));
    }
}

// The same vectors through the system's own layout: a 16-byte key K followed by K (the schedule
// cycles through the key, so it equals the 8-byte key K), blocks as little-endian halves.
TEST(Blowfish, PublishedEcbVectorsInSystemWordOrder) {
    for (const TBlowfishVector& v : kEcbVectors) {
        SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
        const auto key8 = FromHex(v.key);
        TKey128 key;
        std::copy(key8.begin(), key8.end(), key.begin());
        std::copy(key8.begin(), key8.end(), key.begin() + 8);
        // This constructor takes the fixed 16-byte key type, the form the stream functions use.
        const TBlowfish bf(key);
        auto block = SystemOrder(FromHex(v.plain));
        bf.EncryptBlocks(block.data(), 1);
        // Comparing hex strings rather than byte vectors makes a failure print the readable block.
        EXPECT_EQ(ToHex(block.data(), 8), ToHex(SystemOrder(FromHex(v.cipher)).data(), 8));
        bf.DecryptBlocks(block.data(), 1);
        EXPECT_EQ(block, SystemOrder(FromHex(v.plain)));
    }
}

// The published set for key lengths 1..24: prefixes of one key, plaintext FEDCBA9876543210.
TEST(Blowfish, PublishedVariableKeyLengthVectors) {
    // The variable-length vectors take the first `len` bytes of this 24-byte key, so one key
    // serves all 24 cases.
    const auto fullKey = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const char* const ciphers[24] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
        "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
        "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
    };
    for (size_t len = 1; len <= 24; ++len) {
        SCOPED_TRACE("key length " + std::to_string(len));
        const TBlowfish bf(fullKey.data(), len);
        uint32_t l = 0xFEDCBA98, r = 0x76543210;
        bf.EncryptWords(l, r);
        // Lengths start at 1, so the expected cipher for length `len` sits at index `len - 1`.
        const auto cipher = FromHex(ciphers[len - 1]);
        EXPECT_EQ(l, BigEndianWord(cipher, 0));
        EXPECT_EQ(r, BigEndianWord(cipher, 4));
    }
}

TEST(Blowfish, RejectsKeysOutsideOneTo56Bytes) {
    // The array has 57 bytes so that even the rejected length 57 stays within it; only the length
    // is under test.
    const uint8_t key[57] = {};
    EXPECT_THROW(TBlowfish(key, 0), std::invalid_argument);
    EXPECT_THROW(TBlowfish(key, 57), std::invalid_argument);
    EXPECT_NO_THROW(TBlowfish(key, 56));
}

// ---- Key digest ----

TEST(KeyDigest, MatchesReferenceTable) {
    // Every byte value 0..255, twice over, then a 12-byte word: 512 + 12 bytes in all.
    std::string longText;
    for (int rep = 0; rep < 2; ++rep)
        for (int i = 0; i < 256; ++i)
            longText += char(i);
    longText += "Thistlebrook";
    const struct {
        std::string text;
        const char* digest32;
    } cases[] = {
        // The empty text still feeds eight padding bytes; a one-byte text seven; eight bytes a whole
        // further group of eight.
        {"", "0BD132AA831C56AC1F92E61084A342D27E4F9A70B731CA1D0B76A3B9DA8ECE2C"},
        {"A", "8FFC52B981104A1869B57F3B691859C2F19649BFBE0E27D48A6897936BB11E70"},
        {"PASSWORD", "A1AD52AF2EA3B2D7CC2A9BACA8948FA72CAB1BFAF8D69355559B2E8B60EE279E"},
        {"908qpxwe71mfzr", "A7E225B9A133C760F655B0FF6138BDAC8E15CF868B5B318F94890E2516BB80F9"},
        // 524 bytes: the buffer position wraps twice.
        {longText, "274029A9320E19E6AA73FBABB9BA4BE58E8B80D31A1ED3D8A4403119DF6D90DE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text of " + std::to_string(c.text.size()) + " bytes");
        // All five cases take a 32-byte digest, so each table entry has 64 hex digits.
        EXPECT_EQ(ToHex(KeyDigest(c.text, 32)), c.digest32);
    }
    // A full 256-byte digest is checked only on its last 16 bytes, from offset 240 on.
    EXPECT_EQ(ToHex(KeyDigest("PASSWORD", 256).substr(240)), "F81FB33426CFCB54C4D94C9CA6001F3E");
}

TEST(KeyDigest, ShorterDigestIsStartOfLonger) {
    // The longest allowed digest is the reference; every shorter length from 1 to 256 must equal
    // its prefix, and ASSERT stops at the first length that differs.
    const std::string full = KeyDigest("Secret", 256);
    for (size_t n = 1; n <= 256; ++n)
        ASSERT_EQ(KeyDigest("Secret", n), full.substr(0, n)) << "N = " << n;
    // The buffer is no longer the pi digits it started from.
    EXPECT_NE(ToHex(KeyDigest("", 16)), "243F6A8885A308D313198A2E03707344");
}

TEST(KeyDigest, TextIsTakenAsItIs) {
    // Callers upper-case passwords; the digest itself tells cases and embedded zero bytes apart.
    EXPECT_NE(KeyDigest("password", 16), KeyDigest("PASSWORD", 16));
    // The two-argument string constructor is needed to keep the trailing zero byte, which a plain
    // literal would end at.
    EXPECT_NE(KeyDigest(std::string("A\0", 2), 16), KeyDigest("A", 16));
    // Explicit padding bytes in the text are not the same as the padding itself.
    EXPECT_NE(KeyDigest(std::string("A\x01", 2), 16), KeyDigest("A", 16));
}

TEST(KeyDigest, RejectsLengthsOutsideOneTo256) {
    // Sized for the largest length tried, so the out-of-range calls are checked against a buffer
    // they could not overrun.
    uint8_t out[257];
    EXPECT_THROW(KeyDigest("x", out, 0), std::invalid_argument);
    EXPECT_THROW(KeyDigest("x", out, 257), std::invalid_argument);
}

// ---- Wide block cipher ----

TEST(WideBlockCipher, MatchesReferenceTableAndClampsRounds) {
    TKey128 key;
    for (int i = 0; i < 16; ++i)
        key[i] = uint8_t(i);
    // Rounds 0 give the same block as 4, and 99 the same as 16, so the schedule clamps the round
    // count into 4..16.
    const struct {
        int rounds;
        const char* cipher;
    } cases[] = {
        {4, "79D87962B3EC4A46F309151C7D288E26"},  {8, "B3E2749FFAC77670C31B02FAE4FA57DC"},
        {16, "6AA1CC351537A3C79D7E197B21557F18"}, {0, "79D87962B3EC4A46F309151C7D288E26"},
        {99, "6AA1CC351537A3C79D7E197B21557F18"},
    };
    for (const auto& c : cases) {
        // The block is refilled with 10..1F for each case because WideBlockCrypt works in place.
        uint8_t block[16];
        for (int i = 0; i < 16; ++i)
            block[i] = uint8_t(0x10 + i);
        WideBlockCrypt(WideBlockSchedule(key, c.rounds, true), block);
        EXPECT_EQ(ToHex(block, 16), c.cipher) << "rounds " << c.rounds;
    }
}

TEST(WideBlockCipher, DecryptInvertsEncryptForEveryRoundCount) {
    // A fixed seed keeps the random keys and blocks the same on every run, so a failure repeats.
    std::mt19937 rng(7);
    for (int rounds = 4; rounds <= 16; ++rounds) {
        for (int trial = 0; trial < 4; ++trial) {
            TKey128 key;
            uint8_t plain[16], block[16];
            for (auto& b : key)
                b = uint8_t(rng());
            for (auto& b : plain)
                b = uint8_t(rng());
            std::copy(plain, plain + 16, block);
            WideBlockCrypt(WideBlockSchedule(key, rounds, true), block);
            // The block must have changed, so that the round trip below is not passed by a cipher
            // that does nothing.
            ASSERT_NE(ToHex(block, 16), ToHex(plain, 16));
            // A schedule made with `false` for the same key and round count must undo the
            // encryption.
            WideBlockCrypt(WideBlockSchedule(key, rounds, false), block);
            ASSERT_EQ(ToHex(block, 16), ToHex(plain, 16)) << "rounds " << rounds;
        }
    }
}

// ---- Byte stream cipher ----

// The generator exactly as described, one step per byte: the model the fast path must match.
uint8_t LiteralNextByte(uint32_t& x) {
    // The state is first XORed with the constant and read as signed, so `d` ranges over negative
    // values too.
    const int32_t d = int32_t(x ^ 0x075BD924u);
    // Division truncates toward zero, so for negative `d` both `q` and `r` are zero or negative
    // and `t` may come out negative.
    const int32_t q = d / 127773, r = d % 127773;
    int64_t t = 16807LL * r - 2836LL * q;
    // A negative `t` is moved back up by adding 0x7FFFFFFF; a 64-bit `t` keeps the products from
    // overflowing.
    if (t < 0) t += 0x7FFFFFFF;
    x = uint32_t(t) ^ 0x075BD924u;
    // The output byte is the XOR of all four bytes of the new state: for seed 0x075BD924, `d` is
    // 0, `t` is 0, the state stays the same and 07 ^ 5B ^ D9 ^ 24 gives A1, matching the table.
    return uint8_t(x ^ x >> 8 ^ x >> 16 ^ x >> 24);
}

TEST(ByteStreamCipher, MatchesReferenceKeyBytes) {
    const struct {
        uint32_t seed;
        const char* first16;
    } cases[] = {
        {0x00000000, "3EBCB431FB89F521F1477B23A5FEE057"}, {0x00000001, "5549556FB67689620518024082B9F162"},
        {0x075BD924, "A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1A1"}, // d = 0 is a fixed point
        {0x875BD924, "C72C838861297465E8BB0676887097DF"}, // d = -2^31
        {0xFFFFFFFF, "D5C9D5EF36F609E2859882C0023971E2"}, // d negative
        {0x12345678, "2CE0635FFF7B0142E61CB7595A172C02"},
    };
    for (const auto& c : cases) {
        TByteStreamCipher cipher(c.seed);
        // Holds the first 16 bytes drawn from the generator, not a key given to it.
        uint8_t key[16] = {};
        for (auto& b : key)
            b = cipher.NextByte();
        // `std::hex` makes the failure message show the seed in hex, as the table writes it.
        EXPECT_EQ(ToHex(key, 16), c.first16) << std::hex << c.seed;
    }
    TByteStreamCipher cipher(0x12345678);
    // Encrypting zero bytes leaves the key stream itself, so the last 16 bytes check the generator
    // after a long run.
    std::string data(100000, '\0');
    cipher.Crypt(reinterpret_cast<uint8_t*>(data.data()), data.size());
    EXPECT_EQ(ToHex(data.substr(99984)), "47EED42D1F0BDF7465550AA1EA8004BA");
}

TEST(ByteStreamCipher, BulkCryptEqualsLiteralStepsAcrossPieces) {
    std::mt19937 rng(11);
    // The seeds cover `d` of 0, 0x7FFFFFFF (from 0x075BD924 ^ 0x7FFFFFFF), -2^31 and other
    // negative values, plus two random ones.
    const uint32_t seeds[] = {0,          1,          255,        0x075BD924,      0x075BD924 ^ 0x7FFFFFFF,
                              0x875BD924, 0xFFFFFFFF, 0x80000000, uint32_t(rng()), uint32_t(rng())};
    for (uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        const std::string plain = Pattern(20000, seed);
        std::string expected = plain;
        uint32_t x = seed;
        // The expected output XORs each byte with one literal step, starting from the seed.
        for (char& c : expected)
            c = char(uint8_t(c) ^ LiteralNextByte(x));

        TByteStreamCipher cipher(seed);
        std::string got = plain;
        for (size_t at = 0; at < got.size();) {
            // Pieces are 0 to 699 bytes, including empty ones; the minimum keeps the last piece
            // inside the data, and the cuts check that Crypt carries its state from call to call.
            const size_t piece = std::min<size_t>(got.size() - at, rng() % 700);
            cipher.Crypt(reinterpret_cast<uint8_t*>(got.data()) + at, piece);
            at += piece;
        }
        ASSERT_EQ(got, expected);
        // After 20000 bytes the cipher's state must equal the literal generator's, not only its
        // output.
        EXPECT_EQ(cipher.State(), x);
    }
}

} // namespace
