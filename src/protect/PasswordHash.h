// Password hashes for the machine policy: salted, deliberately slow (Argon2id through libsodium),
// checked in constant time. The stored form is libsodium's text form, "$argon2id$v=19$m=...".
//
// The program's passwords ignore case: a password is upper-cased (Plat::UpperCase) before it is
// hashed and before it is checked, so "Secret" and "SECRET" are the same password.
#pragma once

#include <string>

// The stored form of `password` (upper-cased first). Throws std::runtime_error when the hash cannot be
// made (out of memory).
std::string HashPassword(const std::string& password);

// True when `stored` is a hash made by HashPassword (as opposed to the scrambled form of the user's
// settings).
bool IsPasswordHash(const std::string& stored);

// True when `entry` (upper-cased first) is the password of the hash `stored`. A damaged hash never
// matches.
bool PasswordMatchesHash(const std::string& entry, const std::string& stored);
