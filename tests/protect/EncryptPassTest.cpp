// The stored form of the policy's passwords: values computed from the format's rules by an
// independent script (tests/data/protect/stored_password_pins.py: its own key digest, OpenSSL's
// Blowfish) read back and are written the same, the escaped form for cipher texts holding a zero
// byte, and damaged values.
#include "EncryptPass.h"

#include "CipherTestUtil.h"

#include <gtest/gtest.h>

namespace {

struct TPin {
    const char* password;
    const char* storedHex;
};

// Passwords whose cipher text holds no zero byte: stored as the raw cipher bytes.
const TPin kOrdinary[] = {
    {"ABC", "78244BA57D7907FD"},
    {"SECRET7", "4570B95F750C3B3C"},                     // 7 characters: one block
    {"PASSWORD", "118D5FBA7EB0C838FDB168ABD59E1011"},    // 8: the counted block follows
    {"LETMEIN1234", "9D99642EEF0B76729779AABE52BE6E94"}, // 11: two blocks
};

// Passwords whose cipher text holds a zero byte (the script's output, as hexadecimal).
const TPin kZeroByte[] = {
    {"PW12", "CCAE636700BF95C8"},
    {"PW2XXXXXX", "327F89E9004872A13F7388F577C19BC8"},
};

} // namespace

TEST(StoredPassword, KeyIsTheDigestOfThePassPhrase) {
    EXPECT_EQ(ToHex(PasswordKey().data(), PasswordKey().size()), "A7E225B9A133C760F655B0FF6138BDAC");
}

TEST(StoredPassword, ValuesComputedFromTheFormatReadBackAndAreWrittenTheSame) {
    for (const TPin& pin : kOrdinary) {
        SCOPED_TRACE(pin.password);
        const std::string stored = AsString(FromHex(pin.storedHex));
        EXPECT_EQ(UnscramblePassword(stored), pin.password);
        EXPECT_EQ(ToHex(ScramblePassword(pin.password)), pin.storedHex);
    }
    EXPECT_EQ(ScramblePassword("SECRET7").size(), 8u);
    EXPECT_EQ(ScramblePassword("PASSWORD").size(), 16u);
}

TEST(StoredPassword, CipherTextWithAZeroByteIsStoredEscapedAndReadsBack) {
    for (const TPin& pin : kZeroByte) {
        SCOPED_TRACE(pin.password);
        const std::string stored = ScramblePassword(pin.password);
        EXPECT_EQ(stored, std::string("hex:") + pin.storedHex);
        EXPECT_EQ(stored.find('\0'), std::string::npos);
        EXPECT_NE(stored.size() % 8, 0u); // never the length of an ordinary value
        EXPECT_TRUE(IsEscapedPasswordForm(stored));
        EXPECT_EQ(UnscramblePassword(stored), pin.password);
        // Lower-case digits, as an administrator may type them, read the same.
        std::string lower = stored;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(UnscramblePassword(lower), pin.password);
    }
}

TEST(StoredPassword, EveryLengthAndByteRoundTrips) {
    std::string password;
    for (int n = 1; n <= 255; ++n) {
        password += char(n * 37 % 255 + 1); // every non-zero byte value, in a scattered order
        const std::string stored = ScramblePassword(password);
        ASSERT_EQ(UnscramblePassword(stored), password) << n;
        if (!IsEscapedPasswordForm(stored)) {
            ASSERT_EQ(stored.size(), size_t(8 * (n / 8 + 1))) << n;
            ASSERT_EQ(stored.find('\0'), std::string::npos) << n;
        }
    }
    EXPECT_EQ(ScramblePassword(""), "");
    EXPECT_EQ(UnscramblePassword(""), "");
}

TEST(StoredPassword, DamagedValues) {
    const std::string password = AsString(FromHex(kOrdinary[3].storedHex)); // LETMEIN1234
    // Bytes after the last whole block are ignored; so is everything after a zero byte.
    EXPECT_EQ(UnscramblePassword(password + "xyz"), "LETMEIN1234");
    EXPECT_EQ(UnscramblePassword(password + std::string(1, '\0') + "more bytes"), "LETMEIN1234");

    // Shorter than a block, or cut short at a zero byte: "Invalid file format".
    const std::string shortValues[] = {"A", "1234567", AsString(FromHex("CCAE636700BF95C8"))};
    for (const std::string& value : shortValues)
        EXPECT_THROW(UnscramblePassword(value), ECipherException) << ToHex(value);

    // A last block whose count is above 7 cannot have been written by the system.
    uint8_t block[8] = {'A', 'B', 'C', 0, 0, 0, 0, 9};
    TBlowfish(PasswordKey()).EncryptBlocks(block, 1);
    try {
        UnscramblePassword(std::string(reinterpret_cast<char*>(block), 8));
        FAIL() << "a count of 9 was accepted";
    } catch (const ECipherException& e) {
        EXPECT_STREQ(e.what(), "Invalid file format");
    }

    // A value that only looks like the escaped form is read as the ordinary form.
    EXPECT_FALSE(IsEscapedPasswordForm("hex:CCAE636700BF95C"));
    EXPECT_FALSE(IsEscapedPasswordForm("hex:CCAE636700BF95CG"));
    EXPECT_FALSE(IsEscapedPasswordForm("hex:"));
}
