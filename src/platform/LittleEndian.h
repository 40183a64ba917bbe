// Little-endian 32-bit fields in byte strings, as the split set's and the installer's tables store
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Plat {

inline void PutLE32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// The field at `at`; the caller has checked that four bytes are there.
inline uint32_t GetLE32(std::string_view in, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(in[at + size_t(i)]);
    return v;
}

} // namespace Plat
