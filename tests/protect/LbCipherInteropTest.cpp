// Blowfish against OpenSSL's Blowfish (run as a black box): the same key and blocks must give the
// same cipher blocks, once each 4-byte half is byte-reversed (OpenSSL reads halves big-endian, this
// system little-endian).
#include "LbProc.h"

#include "CipherTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string SwapHalves(std::string data) {
    for (size_t i = 0; i + 4 <= data.size(); i += 4)
        std::swap(data[i], data[i + 3]), std::swap(data[i + 1], data[i + 2]);
    return data;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BlowfishInterop, SameBlocksAsOpenSslEcb) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("tb_bf_interop_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir);
    const struct {
        const char* keyHex;
        size_t size;
    } cases[] = {
        {"000102030405060708090A0B0C0D0E0F", 8},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F", 4096},
        {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyHex);
        const std::string plain = Pattern(c.size, uint32_t(c.size));
        { std::ofstream(dir / "plain.bin", std::ios::binary) << SwapHalves(plain); }
        const std::string cmd =
            std::string("openssl enc -bf-ecb -provider legacy -provider default -nopad -K ") + c.keyHex +
            " -in '" + (dir / "plain.bin").string() + "' -out '" + (dir / "cipher.bin").string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        const std::string peer = SwapHalves(ReadAll(dir / "cipher.bin"));

        TKey128 key;
        const auto k = FromHex(c.keyHex);
        std::copy(k.begin(), k.end(), key.begin());
        const std::string ours = BlowfishStreamCrypt(plain, key, true);
        ASSERT_EQ(ours.size(), c.size + 8); // a whole number of blocks gains the counted block
        EXPECT_TRUE(ours.substr(0, c.size) == peer)
            << "first difference near byte "
            << std::mismatch(peer.begin(), peer.end(), ours.begin()).first - peer.begin();
    }
    fs::remove_all(dir);
}

} // namespace
