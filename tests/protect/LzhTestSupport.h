// Helpers of the LZH codec tests: whole-buffer encode and decode over the byte callbacks, a
// deterministic corpus of mixed text and binary data, and a tracer that lists the symbols of a
// stream so tests can see which matches the encoder chose.
#pragma once

#include "lzh.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace LzhTest {

// Encodes `input`; the returned count is LzhEncode's.
std::string Encode(const std::string& input, std::size_t* count = nullptr);
// Decodes `count` bytes from `stream`.
std::string Decode(const std::string& stream, std::size_t count);

// `size` bytes alternating between text-like runs (words, lines, numbers) and binary-like runs
// (tables of little-endian integers, noise, zero fill), the same for the same seed everywhere.
std::string MixedCorpus(std::size_t size, std::uint32_t seed);

// One coded step: a literal (length 0) or a match of `length` bytes with its position code.
struct TToken {
    unsigned literal = 0;
    unsigned length = 0;
    unsigned position = 0;
    bool operator==(const TToken&) const = default;
};
inline TToken Literal(unsigned byte) {
    return {byte, 0, 0};
}
inline TToken Match(unsigned length, unsigned position) {
    return {0, length, position};
}

struct TTrace {
    std::vector<TToken> tokens;
    unsigned longestCode = 0; // longest Huffman code met, in bits
};
// Walks the stream as the decoder does, stopping after `count` bytes of output.
TTrace Trace(const std::string& stream, std::size_t count);

} // namespace LzhTest
