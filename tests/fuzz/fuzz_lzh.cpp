// libFuzzer target: the LZH decoder on any stream and any count up to 64 KiB, and the encoder's
// round trip.
//
// Input layout: bytes 0..2 give the count (little-endian, 16 bits of the 24); the rest is the stream to
// decode. The same rest is also encoded and decoded again, which must give it back.
#include "lzh.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

struct TSource {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    void operator()(unsigned char* buffer, size_t, size_t& got) {
        got = 0;
        if (at < size) {
            *buffer = data[at++];
            got = 1;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const size_t count = (data[0] | (size_t(data[1]) << 8) | (size_t(data[2]) << 16)) & 0xFFFF;
    const uint8_t* stream = data + 3;
    const size_t streamSize = size - 3;

    // Any stream decodes to exactly `count` bytes: there is no check value to refuse it.
    size_t produced = 0;
    const size_t written =
        LzhDecode(count, TSource{stream, streamSize}, [&](const unsigned char*, size_t n, size_t& w) {
            Require(n == 1);
            ++produced;
            w = 1;
        });
    Require(written == count && produced == count);

    // The round trip.
    std::string packed;
    const size_t n = LzhEncode(TSource{stream, streamSize}, [&](const unsigned char* b, size_t k, size_t& w) {
        packed.append(reinterpret_cast<const char*>(b), k);
        w = k;
    });
    Require(n == streamSize);
    std::string unpacked;
    const auto* p = reinterpret_cast<const uint8_t*>(packed.data());
    LzhDecode(n, TSource{p, packed.size()}, [&](const unsigned char* b, size_t k, size_t& w) {
        unpacked.append(reinterpret_cast<const char*>(b), k);
        w = k;
    });
    Require(unpacked.size() == streamSize &&
            unpacked.compare(0, streamSize, reinterpret_cast<const char*>(stream), streamSize) == 0);
    return 0;
}
