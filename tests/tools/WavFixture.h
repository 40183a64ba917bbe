// A small WAV file (8 kHz, 8-bit mono) for the sound tests and the screenshot tool: silence, or a
// square wave that can be heard.
#pragma once

#include <cstdint>
#include <string>

inline std::string WavFixture(double seconds, bool tone) {
    const auto samples = static_cast<uint32_t>(8000 * seconds);
    std::string s = "RIFF";
    auto u32 = [&](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + samples);
    s += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    s += "data";
    u32(samples);
    for (uint32_t i = 0; i < samples; ++i)
        s += static_cast<char>(!tone ? 128 : (i / 9) % 2 ? 168 : 88);
    return s;
}
