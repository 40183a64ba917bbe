// The cipher toolkit's side of bench/cipher/run.sh.
//   cipher_bench blowfish-ecb SECONDS         Blowfish ECB over a 16 KiB buffer in memory: bytes/s
//   cipher_bench blowfish-stream IN OUT       BlowfishStreamCrypt (encrypt) from file to file
//   cipher_bench bytestream-file IN OUT SEED  ByteStreamFile from file to file (host paths)
#include "HostPath.h"
#include "LbProc.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Throughput per second of this process's CPU time, as `openssl speed` measures by default, so
// that other work on a shared machine does not skew the ratio.
int BlowfishEcb(double seconds) {
    TKey128 key;
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = uint8_t(i * 7 + 1);
    const TBlowfish bf(key);
    std::vector<uint8_t> buffer(16384, 0x5A);
    uint64_t bytes = 0;
    const std::clock_t start = std::clock();
    double elapsed = 0;
    do {
        for (int i = 0; i < 64; ++i)
            bf.EncryptBlocks(buffer.data(), buffer.size() / 8);
        bytes += 64 * buffer.size();
        elapsed = double(std::clock() - start) / CLOCKS_PER_SEC;
    } while (elapsed < seconds);
    // Printed so the work cannot be optimised away.
    std::fprintf(stderr, "check byte %02X\n", buffer[0]);
    std::printf("%.0f\n", double(bytes) / elapsed);
    return 0;
}

int BlowfishStream(const char* in, const char* out) {
    std::ifstream input(in, std::ios::binary);
    std::ofstream output(out, std::ios::binary | std::ios::trunc);
    if (!input || !output) {
        std::fprintf(stderr, "cannot open %s or %s\n", in, out);
        return 1;
    }
    TKey128 key{};
    BlowfishStreamCrypt(input, output, key, true);
    output.close();
    return output ? 0 : 1;
}

int ByteStream(const char* in, const char* out, const char* seed) {
    const std::string winIn = Plat::ToWinPath(in), winOut = Plat::ToWinPath(out);
    if (winIn.empty() || winOut.empty()) {
        std::fprintf(stderr, "the paths lie outside every drive\n");
        return 1;
    }
    ByteStreamFile(winIn, winOut, uint32_t(std::stoul(seed, nullptr, 0)));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && !std::strcmp(argv[1], "blowfish-ecb")) return BlowfishEcb(std::stod(argv[2]));
        if (argc == 4 && !std::strcmp(argv[1], "blowfish-stream")) return BlowfishStream(argv[2], argv[3]);
        if (argc == 5 && !std::strcmp(argv[1], "bytestream-file"))
            return ByteStream(argv[2], argv[3], argv[4]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cipher_bench: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: cipher_bench blowfish-ecb SECONDS | blowfish-stream IN OUT | "
                         "bytestream-file IN OUT SEED\n");
    return 2;
}
