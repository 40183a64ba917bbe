// LZH codec throughput over the byte callbacks: lzh_bench FILE [STREAM_OUT]
// Encodes FILE from memory, decodes the stream again, checks the round trip, and prints
// "<input bytes> <stream bytes> <encode seconds> <decode seconds>". The callbacks serve and take
// one byte per call, as the callers' buffered callbacks do.
#include "lzh.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

// Process CPU time: the machine is shared, so wall time would measure the neighbours too. The
// peers are measured the same way by run.sh.
struct TCpuClock {
    using duration = std::chrono::duration<double>;
    static double now() { return double(std::clock()) / CLOCKS_PER_SEC; }
};

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lzh_bench FILE [STREAM_OUT]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    using Clock = TCpuClock;

    std::string stream;
    stream.reserve(input.size());
    std::size_t at = 0;
    const auto t0 = Clock::now();
    const std::size_t count = LzhEncode(
        [&](unsigned char* b, std::size_t, std::size_t& got) {
            got = 0;
            if (at < input.size()) {
                *b = static_cast<unsigned char>(input[at++]);
                got = 1;
            }
        },
        [&](const unsigned char* b, std::size_t, std::size_t& written) {
            stream.push_back(static_cast<char>(*b));
            written = 1;
        });
    const auto t1 = Clock::now();

    std::string output;
    output.reserve(count);
    at = 0;
    LzhDecode(
        count,
        [&](unsigned char* b, std::size_t, std::size_t& got) {
            got = 0;
            if (at < stream.size()) {
                *b = static_cast<unsigned char>(stream[at++]);
                got = 1;
            }
        },
        [&](const unsigned char* b, std::size_t, std::size_t& written) {
            output.push_back(static_cast<char>(*b));
            written = 1;
        });
    const auto t2 = Clock::now();

    if (output != input) {
        std::fprintf(stderr, "lzh_bench: the round trip differs\n");
        return 1;
    }
    if (argc > 2)
        std::ofstream(argv[2], std::ios::binary).write(stream.data(), std::streamsize(stream.size()));
    std::printf("%zu %zu %.3f %.3f\n", input.size(), stream.size(), t1 - t0, t2 - t1);
    return 0;
}
