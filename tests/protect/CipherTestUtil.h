// Small helpers shared by the cipher toolkit's tests.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Odd lengths throw; each pair of digits is parsed by stoul in base 16.
inline std::vector<uint8_t> FromHex(std::string_view hex) {
    if (hex.size() % 2) throw std::invalid_argument("odd hex length");
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

inline std::string ToHex(const void* data, size_t size) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        // The high nibble comes first in upper-case digits, so byte 0x1A gives "1A".
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

inline std::string ToHex(std::string_view s) {
    return ToHex(s.data(), s.size());
}

inline std::string AsString(const std::vector<uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// Deterministic filler bytes for round trips.
inline std::string Pattern(size_t size, uint32_t seed = 1) {
    std::string s(size, '\0');
    uint32_t x = seed;
    for (char& c : s) {
        // Linear congruential step; each char takes the state shifted right by 23, so the same
        // seed and size always give the same bytes.
        x = x * 1103515245u + 12345u;
        c = char(x >> 23);
    }
    return s;
}

// Text-like filler bytes (words from a small set) that the LZH codec compresses well.
inline std::string WordText(size_t n, unsigned seed) {
    const char* words[] = {"thistle ", "brook ", "split ", "disk ", "piece ", "rejoin\n", "table "};
    std::string s;
    while (s.size() < n)
        s += words[((seed = seed * 1103515245u + 12345u) >> 16) % 7];
    s.resize(n);
    return s;
}
