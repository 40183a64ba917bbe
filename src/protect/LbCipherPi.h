// The hexadecimal digits of pi from which the Blowfish tables and the key digest's buffer start.
#pragma once

#include <cstddef>
#include <cstdint>

// Words 0..17 start the Blowfish P-array, words 18..1041 the four S-boxes (256 words each, in
// order); the key digest's 256-byte buffer starts as words 0..63, most significant byte first.
inline constexpr size_t kPiWordCount = 18 + 4 * 256;
extern const uint32_t kPiWords[kPiWordCount];
