// The stored form of the access policy's passwords.
#include "EncryptPass.h"

#include "LbProc.h"

namespace {

// The escaped form's marker; an ordinary value cannot begin with it and pass
// IsEscapedPasswordForm, since its length is a whole number of 8-byte blocks.
constexpr std::string_view kEscapedPrefix = "hex:";
// Upper-case digits for writing; HexValue also accepts lower case when reading.
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

// Digested once, on the first call; the static keeps the key for every later call.
const TKey128& PasswordKey() {
    static const TKey128 key = [] {
        TKey128 k;
        KeyDigest(kPasswordPassPhrase, k.data(), k.size());
        return k;
    }();
    return key;
}

bool IsEscapedPasswordForm(std::string_view stored) {
    if (!stored.starts_with(kEscapedPrefix)) return false;
    const std::string_view digits = stored.substr(kEscapedPrefix.size());
    // Two digits per byte and eight bytes per block, so a valid digit count is a positive multiple
    // of 16.
    if (digits.empty() || digits.size() % 16 != 0) return false;
    for (char c : digits)
        if (HexValue(c) < 0) return false;
    return true;
}

std::string ScramblePassword(std::string_view password) {
    if (password.empty()) return {};
    const std::string cipher = BlowfishStreamCrypt(password, PasswordKey(), true);
    // No zero byte: the raw cipher text survives the zero-terminated registry string and is stored
    // as it is.
    if (cipher.find('\0') == std::string::npos) return cipher;
    std::string escaped(kEscapedPrefix);
    for (unsigned char c : cipher) {
        // High nibble first: a cipher byte 3Ah is written "3A".
        escaped += kHexDigits[c >> 4];
        escaped += kHexDigits[c & 15];
    }
    return escaped;
}

std::string UnscramblePassword(std::string_view stored) {
    // The stored string ends at its first zero byte, like the registry value it came from.
    stored = stored.substr(0, stored.find('\0'));
    if (stored.empty()) return {};
    if (!IsEscapedPasswordForm(stored)) return BlowfishStreamCrypt(stored, PasswordKey(), false);
    const std::string_view digits = stored.substr(kEscapedPrefix.size());
    std::string cipher;
    cipher.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2)
        cipher += char(HexValue(digits[i]) * 16 + HexValue(digits[i + 1]));
    return BlowfishStreamCrypt(cipher, PasswordKey(), false);
}
