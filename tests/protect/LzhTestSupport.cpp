// Helpers of the LZH codec tests.
#include "LzhTestSupport.h"

#include "lzhHuffman.h"

#include <memory>
#include <random>

namespace LzhTest {

// The read callback hands over one byte per call and reports got = 0 once the input is spent; the
// write callback takes every byte it is offered. The count comes from LzhEncode and is stored only
// when `count` is non-null.
std::string Encode(const std::string& input, std::size_t* count) {
    std::size_t at = 0;
    std::string out;
    const std::size_t n = LzhEncode(
        [&](unsigned char* buf, std::size_t, std::size_t& got) {
            got = 0;
            if (at < input.size()) {
                *buf = static_cast<unsigned char>(input[at++]);
                got = 1;
            }
        },
        [&](const unsigned char* buf, std::size_t size, std::size_t& written) {
            out.append(reinterpret_cast<const char*>(buf), size);
            written = size;
        });
    if (count) *count = n;
    return out;
}

// Same one-byte reader over `stream`. How much comes out is set by `count`: a short or empty
// stream still yields `count` bytes, as the tests show.
std::string Decode(const std::string& stream, std::size_t count) {
    std::size_t at = 0;
    std::string out;
    LzhDecode(
        count,
        [&](unsigned char* buf, std::size_t, std::size_t& got) {
            got = 0;
            if (at < stream.size()) {
                *buf = static_cast<unsigned char>(stream[at++]);
                got = 1;
            }
        },
        [&](const unsigned char* buf, std::size_t size, std::size_t& written) {
            out.append(reinterpret_cast<const char*>(buf), size);
            written = size;
        });
    return out;
}

// std::mt19937 is fully specified, so one seed gives the same bytes on every platform. Each run
// picks one of five kinds, and kinds 0 and 1 are both text, so about two fifths of the runs are
// text.
std::string MixedCorpus(std::size_t size, std::uint32_t seed) {
    static const char* const kWords[] = {"the",          "file",   "window",  "archive",    "drawer",
                                         "copy",         "move",   "delete",  "password",   "disk",
                                         "split",        "volume", "install", "search",     "editor",
                                         "preview",      "of",     "and",     "to",         "a",
                                         "is",           "with",   "for",     "C:\\DATA\\", "NOTES.TXT",
                                         "Thistlebrook", "return", "if",      "else",       "while",
                                         "0x8000",       "int",    "{",       "}",          ";"};
    std::mt19937 rng(seed);
    std::string out;
    out.reserve(size);
    while (out.size() < size) {
        const unsigned kind = rng() % 5;
        // Runs are 200 to 6199 bytes long, cut short at `size`.
        const std::size_t run = 200 + rng() % 6000;
        const std::size_t end = std::min(size, out.size() + run);
        switch (kind) {
        case 0:
        case 1: // text
            while (out.size() < end) {
                out += kWords[rng() % std::size(kWords)];
                const unsigned sep = rng() % 12;
                out += sep == 0   ? "\r\n"
                       : sep == 1 ? ", "
                       : sep == 2 ? std::to_string(rng() % 1000) + " "
                                  : " ";
            }
            break;
        case 2: { // a table of small little-endian integers
            std::uint32_t v = rng() % 5000;
            while (out.size() < end) {
                // Each entry grows by 0 to 63, so neighbouring 4-byte entries share their upper
                // bytes.
                v += rng() % 64;
                for (int b = 0; b < 4; ++b)
                    out += static_cast<char>((v >> (8 * b)) & 0xFF);
            }
            break;
        }
        case 3: // noise
            while (out.size() < end)
                out += static_cast<char>(rng() & 0xFF);
            break;
        default: // zero fill with sparse marks
            while (out.size() < end)
                out += (rng() % 50 == 0) ? static_cast<char>(rng() & 0xFF) : '\0';
            break;
        }
    }
    out.resize(size);
    return out;
}

// Uses its own model, started fresh and updated once per symbol in the same order as the decoder,
// so every code is read from the same tree the encoder used. Bits are read most significant first,
// and zero bits follow the end of the stream.
TTrace Trace(const std::string& stream, std::size_t count) {
    using namespace LzhDetail;
    auto huff = std::make_unique<THuffman>();
    huff->Start();
    std::size_t bitAt = 0;
    auto bit = [&]() -> unsigned {
        const std::size_t byte = bitAt / 8;
        const unsigned b =
            byte < stream.size() ? (static_cast<unsigned char>(stream[byte]) >> (7 - bitAt % 8)) & 1u : 0u;
        ++bitAt;
        return b;
    };
    auto bits = [&](unsigned n) {
        unsigned v = 0;
        while (n--)
            v = (v << 1) | bit();
        return v;
    };
    TTrace trace;
    std::size_t produced = 0;
    while (produced < count) {
        unsigned c = huff->son[kRoot];
        unsigned depth = 1;
        // son[c + bit] picks a child of the pair that starts at c; any value of kNodes or more is
        // a leaf. `depth` ends one past the number of bits read, hence depth - 1.
        for (; c < kNodes; ++depth)
            c = huff->son[c + bit()];
        trace.longestCode = std::max(trace.longestCode, depth - 1);
        c -= kNodes;
        huff->Update(c);
        if (c < 256) {
            trace.tokens.push_back(Literal(c));
            ++produced;
        } else {
            // The first 8 bits index the position tables. entryOf gives the upper 6 bits. lenOf
            // gives the bit count that decides how many more bits (len - 2) complete the lower 6.
            // When len is 2, no bits follow and the lower 6 come from `first` alone.
            const unsigned first = bits(8);
            const unsigned len = kPositionCode.lenOf[first];
            const unsigned position = (unsigned(kPositionCode.entryOf[first]) << 6) |
                                      (((first << (len - 2)) | bits(len - 2)) & 0x3Fu);
            // A symbol of 256 or more is a match of c - 253 bytes: 256 gives 3 and 313 gives 60.
            trace.tokens.push_back(Match(c - 253, position));
            produced += c - 253;
        }
    }
    return trace;
}

} // namespace LzhTest
