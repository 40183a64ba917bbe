// Password hashes through libsodium's crypto_pwhash_str (Argon2id).
#include "PasswordHash.h"

#include "WinPath.h"

#include <sodium.h>

#include <stdexcept>

namespace {

// The static runs sodium_init once, on the first call, and keeps its result: a failure makes this
// and every later call throw, while 0 or 1 (already started) passes.
void InitSodium() {
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("The password library could not be started.");
}

} // namespace

std::string HashPassword(const std::string& password) {
    InitSodium();
    const std::string upper = Plat::UpperCase(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, upper.data(), upper.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("The password hash could not be made (not enough memory).");
    // crypto_pwhash_str leaves a NUL-terminated string in `out`; the result is the text up to that
    // terminator.
    return out;
}

bool IsPasswordHash(const std::string& stored) {
    return stored.starts_with(crypto_pwhash_argon2id_STRPREFIX);
}

bool PasswordMatchesHash(const std::string& entry, const std::string& stored) {
    InitSodium();
    // A stored text too long for libsodium's fixed-size string never reaches the verify call.
    if (!IsPasswordHash(stored) || stored.size() >= crypto_pwhash_STRBYTES) return false;
    const std::string upper = Plat::UpperCase(entry);
    return crypto_pwhash_str_verify(stored.c_str(), upper.data(), upper.size()) == 0;
}
