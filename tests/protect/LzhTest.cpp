// The LZH codec: round trips, the encoder's choice of matches, the decoder's stopping rules, the
// adaptive Huffman model's invariants, and failures of callbacks and of memory.
#include "LzhTestSupport.h"
#include "lzhHuffman.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <stdexcept>

using namespace LzhTest;

// Allocation failure on demand: while gFailAllocations is set, every request of 1 KiB or more
// fails (the codec's tables; small strings such as an exception's message still get memory). The
// replacement allocator sits on malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
thread_local bool gFailAllocations = false;
}
void* operator new(std::size_t size) {
    if (gFailAllocations && size >= 1024) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct TRoundTripCase {
    const char* name;
    std::string input;
};

std::vector<TRoundTripCase> RoundTripCases() {
    std::string allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes += static_cast<char>(i);
    std::mt19937 rng(7);
    std::string noise(150000, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng() & 0xFF);
    return {
        {"one byte", "A"},
        {"59 bytes", MixedCorpus(59, 1)},
        {"60 bytes", MixedCorpus(60, 2)},
        {"61 bytes", MixedCorpus(61, 3)},
        {"70000 bytes", MixedCorpus(70000, 4)},
        {"all byte values", allBytes},
        // Long runs: matches of 60 at distance 1 and many rebuilds of the model in a short stream.
        {"zero run", std::string(300000, '\0')},
        {"blank run after text", "header line\r\n" + std::string(5000, ' ') + "trailer"},
        // Incompressible: literals only, the model is rebuilt several times (root count 0x8000).
        {"noise", noise},
        // Repeats just past the window: matches at the largest distances (position codes near 4095).
        {"window edge",
         [] {
             std::string s = MixedCorpus(4096, 5);
             return s + s + s.substr(0, 100);
         }()},
    };
}

TEST(LzhCodec, RoundTripsAndCountsInput) {
    for (const TRoundTripCase& c : RoundTripCases()) {
        SCOPED_TRACE(c.name);
        std::size_t count = 0;
        const std::string stream = Encode(c.input, &count);
        EXPECT_EQ(count, c.input.size());
        EXPECT_EQ(Decode(stream, count), c.input);
    }
}

TEST(LzhCodec, EmptyInputGivesEmptyStream) {
    std::size_t count = 99;
    EXPECT_EQ(Encode("", &count), "");
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Decode("", 0), "");
}

// The ring starts with 4036 blanks, so a leading run of blanks is all matches from the start. The
// first match is 60 bytes back: the strings at 4035 down to 3976 are inserted in that order, each
// a full match that takes the place of the one before, so 3976 is the node left in the tree.
TEST(LzhCodec, LeadingBlanksCodeAsMatchesIntoTheBlankFill) {
    const std::string blanks(1000, ' ');
    std::size_t count = 0;
    const std::string stream = Encode(blanks, &count);
    EXPECT_LT(stream.size(), 40u);
    EXPECT_EQ(Decode(stream, count), blanks);

    const TTrace trace = Trace(stream, count);
    ASSERT_EQ(trace.tokens.size(), 17u); // 16 x 60 + 40
    EXPECT_EQ(trace.tokens[0], Match(60, 59));
    for (std::size_t i = 1; i < 16; ++i)
        EXPECT_EQ(trace.tokens[i], Match(60, 0)) << i;
    EXPECT_EQ(trace.tokens[16], Match(40, 0));
}

// Choices that decide the exact bits: which match among several, and where matches are cut.
TEST(LzhCodec, EncoderChoosesMatchesByTheClassicRules) {
    // Two earlier strings match "abcd" equally well and both lie on the search path of the new
    // one: the nearer wins (smaller position code).
    {
        const std::string input = "abcdX1mnopq2abcdY3rstuv4abcdZ";
        const TTrace trace = Trace(Encode(input), input.size());
        ASSERT_EQ(trace.tokens.size(), 23u);
        EXPECT_EQ(trace.tokens[12], Match(4, 11));
        EXPECT_EQ(trace.tokens[21], Match(4, 11)); // "abcd" 12 back, not 24
        EXPECT_EQ(trace.tokens[22], Literal('Z'));
    }
    // A match never runs past the end of the input, though the comparison does: past the end the
    // ring still holds zeros, which here go on matching the zeros after the first "abcdef".
    {
        const std::string input = std::string("abcdef") + std::string(6, '\0') + "abcdef";
        const TTrace trace = Trace(Encode(input), input.size());
        ASSERT_EQ(trace.tokens.size(), 9u);
        EXPECT_EQ(trace.tokens[7], Match(5, 0));
        EXPECT_EQ(trace.tokens[8], Match(6, 11));
    }
    // Two-byte repeats stay literals; three bytes make a match.
    {
        const std::string input = "xy1xy2xyz3xyz";
        const TTrace trace = Trace(Encode(input), input.size());
        ASSERT_EQ(trace.tokens.size(), 11u);
        EXPECT_EQ(trace.tokens[3], Literal('x'));
        EXPECT_EQ(trace.tokens[10], Match(3, 3));
    }
}

// The exact stream of a mixed input that wraps the ring a hundred times (text, a zero run, noise),
// pinned by its hash: any change to how the encoder walks or rebuilds its trees that alters which
// match is coded shows here, though the stream would still decode.
TEST(LzhCodec, EncoderOutputIsPinned) {
    std::mt19937 rng(11);
    std::string input = MixedCorpus(300000, 9) + std::string(5000, '\0');
    for (int i = 0; i < 20000; ++i)
        input += static_cast<char>(rng() & 0xFF);
    input += MixedCorpus(100000, 10);
    const std::string stream = Encode(input);
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (const unsigned char c : stream)
        hash = (hash ^ c) * 1099511628211ull;
    EXPECT_EQ(stream.size(), 228408u);
    EXPECT_EQ(hash, 0xf601078ccf574c63ull);
    EXPECT_EQ(Decode(stream, input.size()), input);
}

TEST(LzhCodec, DecoderStopsAtCountEvenInsideAMatch) {
    const std::string input = "abc" + std::string(200, 'q');
    const std::string stream = Encode(input);
    for (std::size_t count : {0u, 1u, 4u, 63u, 64u, 150u}) {
        EXPECT_EQ(Decode(stream, count), input.substr(0, count)) << count;
    }
}

// Once the input runs out, zero bits follow: a cut stream still yields `count` bytes, the first
// ones right. There is no check value to notice the damage.
TEST(LzhCodec, DecoderReadsZeroBitsPastTheEndOfInput) {
    const std::string input = MixedCorpus(20000, 11);
    const std::string stream = Encode(input);
    const std::string cut = stream.substr(0, stream.size() / 2);
    const std::string out = Decode(cut, input.size());
    ASSERT_EQ(out.size(), input.size());
    EXPECT_EQ(out.substr(0, 1000), input.substr(0, 1000));
    EXPECT_NE(out, input);
    EXPECT_EQ(Decode("", 500).size(), 500u);
}

TEST(LzhCodec, DecoderStopsWhenTheContinueFlagIsCleared) {
    const std::string input = MixedCorpus(5000, 12);
    const std::string stream = Encode(input);
    bool keepGoing = true;
    std::size_t at = 0;
    std::string out;
    const std::size_t written = LzhDecode(
        input.size(),
        [&](unsigned char* buf, std::size_t, std::size_t& got) {
            got = at < stream.size() ? 1 : 0;
            if (got) *buf = static_cast<unsigned char>(stream[at++]);
        },
        [&](const unsigned char* buf, std::size_t, std::size_t& w) {
            out += static_cast<char>(*buf);
            w = 1;
            if (out.size() == 1000) keepGoing = false;
        },
        &keepGoing);
    // The flag is checked before each symbol, so a match under way is finished first.
    EXPECT_GE(written, 1000u);
    EXPECT_LE(written, 1000u + 59u);
    EXPECT_EQ(out.size(), written);
    EXPECT_EQ(out, input.substr(0, written));

    keepGoing = false;
    out.clear();
    at = 0;
    EXPECT_EQ(LzhDecode(
                  10, [&](unsigned char*, std::size_t, std::size_t& got) { got = 0; },
                  [&](const unsigned char*, std::size_t, std::size_t& w) { w = 1; }, &keepGoing),
              0u);
}

TEST(LzhCodec, CallbackFailuresPassThrough) {
    struct EReadFailed : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    const std::string input = MixedCorpus(10000, 13);
    std::size_t at = 0;
    auto failingRead = [&](unsigned char* buf, std::size_t, std::size_t& got) {
        if (at == 5000) throw EReadFailed("disk gone");
        *buf = static_cast<unsigned char>(input[at++]);
        got = 1;
    };
    auto sink = [](const unsigned char*, std::size_t n, std::size_t& written) { written = n; };
    EXPECT_THROW(LzhEncode(failingRead, sink), EReadFailed);

    const std::string stream = Encode(input);
    std::size_t in = 0;
    auto read = [&](unsigned char* buf, std::size_t, std::size_t& got) {
        got = in < stream.size() ? 1 : 0;
        if (got) *buf = static_cast<unsigned char>(stream[in++]);
    };
    std::size_t out = 0;
    auto failingWrite = [&](const unsigned char*, std::size_t, std::size_t& written) {
        if (++out == 3000) throw EReadFailed("disk full");
        written = 1;
    };
    EXPECT_THROW(LzhDecode(input.size(), read, failingWrite), EReadFailed);
}

// A write callback that takes no byte has lost data: the codec fails instead of going on.
TEST(LzhCodec, WriteThatTakesNothingFails) {
    auto read = [](unsigned char* buf, std::size_t, std::size_t& got) {
        *buf = 'x';
        got = 1;
    };
    auto refuse = [](const unsigned char*, std::size_t, std::size_t& written) { written = 0; };
    for (bool decode : {false, true}) {
        try {
            decode ? LzhDecode(100, read, refuse) : LzhEncode(read, refuse);
            ADD_FAILURE() << "no exception, decode=" << decode;
        } catch (const ElzhException& e) {
            EXPECT_STREQ(e.what(), kLzhWriteFailed);
        }
    }
}

TEST(LzhCodec, NoMemoryFailsBeforeReadingAByte) {
    bool readCalled = false;
    auto read = [&](unsigned char*, std::size_t, std::size_t& got) {
        readCalled = true;
        got = 0;
    };
    auto write = [](const unsigned char*, std::size_t n, std::size_t& written) { written = n; };
    for (bool decode : {false, true}) {
        std::string message;
        gFailAllocations = true;
        try {
            decode ? LzhDecode(10, read, write) : LzhEncode(read, write);
        } catch (const ElzhException& e) {
            message = e.what();
        }
        gFailAllocations = false;
        EXPECT_EQ(message, "LZH : Cannot get memory for dictionary tables") << "decode=" << decode;
        EXPECT_FALSE(readCalled);
    }
}

// The model must keep Gallager's sibling property through updates and rebuilds: counts sorted by
// place, each inner count the sum of its two children, parent and child links agreeing, the root
// count the sum of the leaves.
TEST(LzhHuffman, KeepsTheSiblingPropertyThroughUpdatesAndRebuilds) {
    using namespace LzhDetail;
    auto huff = std::make_unique<THuffman>();
    huff->Start();
    std::mt19937 rng(5);
    unsigned rebuilds = 0;
    for (int step = 0; step < 120000; ++step) {
        // Skewed toward a few symbols, with some of every kind.
        const unsigned s = rng() % 4 == 0 ? rng() % kSymbols : (rng() % 8) * (rng() % 8);
        const unsigned before = huff->freq[kRoot];
        huff->Update(s);
        if (huff->freq[kRoot] < before) ++rebuilds;
        if (step % 97 != 0 && huff->freq[kRoot] >= before) continue; // full check now and then
        unsigned leafSum = 0;
        for (unsigned p = 0; p < kNodes; ++p) {
            if (p + 1 < kNodes) {
                ASSERT_LE(huff->freq[p], huff->freq[p + 1]) << "step " << step << " place " << p;
            }
            const unsigned k = huff->son[p];
            if (k >= kNodes) {
                ASSERT_EQ(huff->prnt[k], p);
                leafSum += huff->freq[p];
            } else {
                ASSERT_EQ(k % 2, 0u);
                ASSERT_EQ(huff->prnt[k], p);
                ASSERT_EQ(huff->prnt[k + 1], p);
                ASSERT_EQ(huff->freq[p], huff->freq[k] + huff->freq[k + 1]);
            }
        }
        ASSERT_EQ(huff->freq[kRoot], leafSum);
        ASSERT_EQ(huff->freq[kNodes], 0xFFFF);
    }
    EXPECT_GE(rebuilds, 3u);
}

// Skewed counts push the rarest codes past 16 bits: nine symbols whose counts grow like the
// Fibonacci numbers (each one more than the sum of the two before, so no ties reorder them) stack
// one level each above the block of the 305 symbols never seen. Every code, short or long, must lead from
// the root to its own leaf.
TEST(LzhHuffman, CodesLeadToTheirLeavesAlsoBeyond16Bits) {
    using namespace LzhDetail;
    auto huff = std::make_unique<THuffman>();
    huff->Start();
    std::vector<unsigned> target(kSymbols, 0);
    unsigned a = 306, b = 306;
    for (unsigned s = 313; s > 304; --s) {
        target[s] = a;
        const unsigned next = a + b + 1;
        a = b;
        b = next;
    }
    for (bool more = true; more;) {
        more = false;
        for (unsigned s = 0; s < kSymbols; ++s) {
            if (target[s] > 0) {
                huff->Update(s);
                --target[s];
                more = true;
            }
        }
    }
    unsigned longest = 0;
    for (unsigned s = 0; s < kSymbols; ++s) {
        std::uint64_t code = 0;
        const unsigned len = huff->Code(s, code);
        longest = std::max(longest, len);
        unsigned c = huff->son[kRoot];
        for (unsigned i = len; i-- > 0;) {
            ASSERT_LT(c, kNodes) << "symbol " << s << " reaches a leaf too early";
            c = huff->son[c + ((code >> i) & 1u)];
        }
        ASSERT_EQ(c, s + kNodes) << "symbol " << s;
    }
    EXPECT_GT(longest, 16u);
    EXPECT_LT(longest, 24u);
    EXPECT_LT(huff->freq[kRoot], kMaxFreq); // no rebuild flattened the chain
}

} // namespace
