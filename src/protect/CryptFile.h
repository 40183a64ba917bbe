// File encryption in place: a file's bytes XORed with the byte stream cipher (LbCipher.h) keyed by a
// password, marked as encrypted by a 13-byte trailer.
//
// Encrypted layout of a plain file of L bytes:
//   0      L    the plain bytes, each XORed with the key stream
//   L      1    12, the length of the text that follows
//   L + 1  12   "Encryption=" and one decimal digit: the cipher chosen in the preferences (only
//               recorded, never read back)
// A file counts as encrypted when its last 13 bytes, read as a length-prefixed text of at most 12
// characters, hold "Encryption=". Decrypting drops the trailer and XORs the rest with the same key
// stream; a wrong password is not detected (it gives a file of wrong bytes without a trailer).
//
// Key: the password with a-z upper-cased; KeyDigest of it fills a 16-byte buffer, KeyDigest with 8
// bytes overwrites its first 8 bytes, and the seed of the key stream is the buffer's first byte.
// So every password maps to one of 256 key streams: this hides a file's contents from casual eyes,
// not from anybody who tries the 256 seeds.
//
// Replacing the file. The new contents are written to a numbered temporary file beside the file
// ("00000001.$$$", the first free number, made with create-new so no two writers share one); when it
// is complete it takes the file's permissions, hidden/system/archive bits and times and is renamed
// over the file in one step. The file is never deleted first: a failure, a cancel or a kill at any
// moment leaves the old file or the complete new one under the file's name (a kill can leave the
// temporary file beside it; a failure or a cancel removes it).
#pragma once

#include "LbProc.h"

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kCryptTrailerSize = 13;
inline constexpr std::string_view kCryptMark = "Encryption=";

// The 13 trailer bytes for the preferences' cipher choice (the text is cut to 12 characters).
std::string CryptTrailer(int cipherChoice);
// Whether the last 13 bytes of a file (fewer for a short file: no trailer) mark it as encrypted.
bool IsCryptTrailer(std::string_view last13);
// Whether the file at the Windows path is encrypted; EInOutError when it cannot be read.
bool HasCryptTrailer(const std::string& path);

// The key stream's seed for a password (see "Key" above).
uint32_t CryptSeed(std::string_view password);

enum TCryptOutcome { coDone, coSkipped };

// Encrypts or decrypts one file in place. Skipped without a word: a path that is not an existing
// file, an encrypted file when encrypting, a plain file when decrypting. EInOutError when a file
// cannot be read, written or replaced (a read-only file is refused with 5 before anything is
// written); EOperationCancelled when `progress` answers false. Either way the file is as it was.
TCryptOutcome CryptFile(const std::string& path, std::string_view password, bool encrypt,
                        int cipherChoice = 0, const TByteProgress& progress = {});

// The temporary file's name for a number: eight decimal digits with leading zeros and ".$$$".
std::string CryptTempName(unsigned number);
