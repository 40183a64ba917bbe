// The stored form of the two passwords of the access policy (the start-up password, value FMDLL, and
// the set-up password, value FMDllId, in HKEY_CURRENT_USER\Software\Galdermoor\Thistlebrook).
//
// Ordinary form. The password's bytes are enciphered with Blowfish in electronic-codebook mode under
// the first 16 bytes of KeyDigest("908qpxwe71mfzr"), with the counted last block of
// BlowfishStreamCrypt: every whole 8-byte block is enciphered as it is, then the remaining 0..7 bytes
// go at the start of a zeroed block whose last byte holds their count, and that block is enciphered
// too. A password of L bytes is thus stored as 8 * (L div 8 + 1) cipher bytes, held in the registry
// value as a string of raw bytes.
//
// The registry value is an 8-bit string that ends at its first zero byte, so a cipher text holding a
// zero byte cannot be kept in the ordinary form (about one short password in thirty). Such a
// password, and only such a password, is stored in the escaped form
//     "hex:" followed by the cipher bytes as upper-case hexadecimal digits (two per byte)
// which holds no zero byte. Its length is 4 + 16 * blocks, never a multiple of 8, while every value
// of the ordinary form is a whole number of blocks, so the two forms never meet.
//
// Reading (both forms): the value ends at its first zero byte; an empty value is no password; the
// escaped form is recognised as written above (hexadecimal digits of either case); anything else is the
// ordinary form, whose length div 8 gives the number of blocks (bytes after them are ignored). A value of the
// ordinary form shorter than 8 bytes, or whose last block deciphers to a count above 7 (damaged, or not
// written by this system), raises ECipherException ("Invalid file format").
#pragma once

#include "LbCipher.h"

#include <string>
#include <string_view>

// The pass phrase whose digest keys the stored form.
inline constexpr std::string_view kPasswordPassPhrase = "908qpxwe71mfzr";

// The first 16 bytes of KeyDigest(kPasswordPassPhrase).
const TKey128& PasswordKey();

// The stored value of `password`: empty for an empty password, else the ordinary form, or the
// escaped form when the cipher text holds a zero byte.
std::string ScramblePassword(std::string_view password);

// The password a stored value holds (see "Reading" above). ECipherException when it cannot be read.
std::string UnscramblePassword(std::string_view stored);

// Is `stored` (already cut at its first zero byte) in the escaped form?
bool IsEscapedPasswordForm(std::string_view stored);
