// libFuzzer target: reading a stored password value (the cut at the first zero byte, the escaped
// form, the Blowfish blocks with their counted last block), plus the round trip of any password.
//
// Input: the whole input is read as a stored value; its bytes are also taken as a password to
// scramble and read back.
#include "EncryptPass.h"

#include <cstdlib>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const std::string password = UnscramblePassword(input);
        // A readable value is never longer than its blocks.
        Require(password.size() <= input.size());
    } catch (const ECipherException&) {
    }

    const std::string stored = ScramblePassword(input);
    Require(stored.find('\0') == std::string::npos);
    Require(input.empty() == stored.empty());
    Require(IsEscapedPasswordForm(stored) || stored.size() == 8 * (input.size() / 8 + 1) || input.empty());
    Require(UnscramblePassword(stored) == input);
    return 0;
}
