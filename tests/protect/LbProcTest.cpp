// Blowfish over whole streams: the last-block rule in both directions and malformed input.
#include "LbProc.h"

#include "CipherTestUtil.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TKey128 TestKey() {
    TKey128 key;
    for (int i = 0; i < 16; ++i)
        key[i] = uint8_t(0xA0 + 3 * i);
    return key;
}

// The last block's plaintext: the rest of the input, zeros, and the rest's length in byte 7.
std::string FinalBlock(const std::string& rest) {
    std::string block = rest + std::string(8 - rest.size(), '\0');
    block[7] = char(rest.size());
    return block;
}

std::string EcbEncrypt(const TKey128& key, std::string data) {
    TBlowfish(key).EncryptBlocks(reinterpret_cast<uint8_t*>(data.data()), data.size() / 8);
    return data;
}

TEST(BlowfishStream, EncryptsWholeBlocksThenACountedFinalBlock) {
    const TKey128 key = TestKey();
    // Around the block size and around the stream's internal piece size (64 KiB).
    for (size_t len : {0, 1, 7, 8, 9, 15, 16, 65535, 65536, 65537, 65536 + 8, 200003}) {
        SCOPED_TRACE("length " + std::to_string(len));
        const std::string plain = Pattern(len, uint32_t(len));
        const std::string cipher = BlowfishStreamCrypt(plain, key, true);
        const size_t whole = len / 8;
        ASSERT_EQ(cipher.size(), 8 * (whole + 1));
        EXPECT_EQ(cipher.substr(0, 8 * whole), EcbEncrypt(key, plain.substr(0, 8 * whole)));
        EXPECT_EQ(cipher.substr(8 * whole), EcbEncrypt(key, FinalBlock(plain.substr(8 * whole))));
        EXPECT_EQ(BlowfishStreamCrypt(cipher, key, false), plain);
    }
}

TEST(BlowfishStream, EmptyInputIsOneBlockOfZerosAndDecryptsToNothing) {
    const TKey128 key = TestKey();
    const std::string cipher = BlowfishStreamCrypt("", key, true);
    EXPECT_EQ(cipher, EcbEncrypt(key, std::string(8, '\0')));
    EXPECT_EQ(BlowfishStreamCrypt(cipher, key, false), "");
}

TEST(BlowfishStream, DecryptIgnoresBytesAfterTheLastWholeBlock) {
    const TKey128 key = TestKey();
    const std::string cipher = BlowfishStreamCrypt("abc", key, true); // one block
    EXPECT_EQ(BlowfishStreamCrypt(cipher + "WXYZ", key, false), "abc");
    const std::string two = BlowfishStreamCrypt("0123456789", key, true); // two blocks
    EXPECT_EQ(BlowfishStreamCrypt(two + "1234567", key, false), "0123456789");
}

TEST(BlowfishStream, MalformedInputRaisesInvalidFileFormat) {
    const TKey128 key = TestKey();
    // Shorter than one block.
    for (size_t len = 0; len < 8; ++len) {
        try {
            BlowfishStreamCrypt(std::string(len, 'x'), key, false);
            ADD_FAILURE() << "no exception for " << len << " bytes";
        } catch (const ECipherException& e) {
            EXPECT_STREQ(e.what(), "Invalid file format");
        }
    }
    // A last block whose count byte is above 7; the whole blocks before it are still written.
    for (int count : {8, 0x41, 0xFF}) {
        std::string finalBlock(8, 'q');
        finalBlock[7] = char(count);
        const std::string head = "ABCDEFGHIJKLMNOP";
        std::istringstream in(EcbEncrypt(key, head + finalBlock));
        std::ostringstream out;
        EXPECT_THROW(BlowfishStreamCrypt(in, out, key, false), ECipherException) << count;
        EXPECT_EQ(out.str(), head);
    }
}

TEST(BlowfishStream, WorksFromTheStreamsCurrentPosition) {
    const TKey128 key = TestKey();
    std::istringstream in("HEADER" + BlowfishStreamCrypt("payload", key, true));
    in.seekg(6);
    std::ostringstream out("kept:", std::ios::ate);
    BlowfishStreamCrypt(in, out, key, false);
    EXPECT_EQ(out.str(), "kept:payload");
}

TEST(BlowfishStream, WriteFailureIsReportedNotSwallowed) {
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    std::istringstream in("some plaintext");
    EXPECT_THROW(BlowfishStreamCrypt(in, out, TestKey(), true), std::ios_base::failure);
}

TEST(BlowfishStream, StoredPasswordFormRoundTrips) {
    // The configuration store's use: a password under the key digest of its fixed pass phrase.
    TKey128 key;
    KeyDigest("908qpxwe71mfzr", key.data(), key.size());
    const std::string cipher = BlowfishStreamCrypt("Sesame", key, true);
    EXPECT_EQ(cipher.size(), 8u);
    EXPECT_NE(cipher.substr(0, 6), "Sesame");
    EXPECT_EQ(BlowfishStreamCrypt(cipher, key, false), "Sesame");
}

} // namespace
