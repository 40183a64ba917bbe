// From outside: Blowfish against OpenSSL's Blowfish (run as a black box): the same key and blocks
// must give the same cipher blocks, once each 4-byte half is byte-reversed (OpenSSL reads halves
// big-endian, this system little-endian); and the thistle cipher verbs as scripts use them.
#include "LbProc.h"

#include "CipherTestUtil.h"
#include "PeerTools.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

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
    REQUIRE_PEER_TOOLS("openssl");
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

// Runs a shell command; returns its exit code (-1 when it ended by a signal). std::system's status
// holds the code in its second byte and the signal, if any, in its low seven bits.
int Shell(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return (status & 0x7F) == 0 ? (status >> 8) & 0xFF : -1;
}

TEST(CipherVerbs, ScriptsGetTheToolkitsResultsAndClearErrors) {
    // Every program is built into one folder: thistle lies beside this test.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path() / "thistle";
    ASSERT_TRUE(fs::exists(program)) << program;
    const std::string thistle = "'" + program.string() + "'";
    const fs::path dir = fs::temp_directory_path() / "tb_cipher_verbs";
    fs::create_directories(dir);
    const auto path = [&](const char* name) { return "'" + (dir / name).string() + "'"; };

    ASSERT_EQ(Shell(thistle + " keydigest 908qpxwe71mfzr 16 >" + path("digest.txt")), 0);
    EXPECT_EQ(ReadAll(dir / "digest.txt"), ToHex(KeyDigest("908qpxwe71mfzr", 16)) + "\n");

    const std::string plain = Pattern(100003, 5);
    { std::ofstream(dir / "plain.bin", std::ios::binary) << plain; }
    const std::string keyHex = "00112233445566778899AABBCCDDEEFF";
    TKey128 key;
    const auto k = FromHex(keyHex);
    std::copy(k.begin(), k.end(), key.begin());
    ASSERT_EQ(
        Shell(thistle + " blowfish encrypt " + keyHex + " <" + path("plain.bin") + " >" + path("bf.bin")), 0);
    EXPECT_TRUE(ReadAll(dir / "bf.bin") == BlowfishStreamCrypt(plain, key, true));
    ASSERT_EQ(
        Shell(thistle + " blowfish decrypt " + keyHex + " <" + path("bf.bin") + " >" + path("back.bin")), 0);
    EXPECT_TRUE(ReadAll(dir / "back.bin") == plain);

    ASSERT_EQ(Shell(thistle + " bytestream 0xC3 <" + path("plain.bin") + " >" + path("xs.bin")), 0);
    std::string xored = plain;
    ByteStreamCipher(0xC3, reinterpret_cast<uint8_t*>(xored.data()), xored.size());
    EXPECT_TRUE(ReadAll(dir / "xs.bin") == xored);

    // Malformed input fails (1) with the toolkit's message; bad arguments are usage errors (2).
    { std::ofstream(dir / "short.bin", std::ios::binary) << "12345"; }
    EXPECT_EQ(Shell(thistle + " blowfish decrypt " + keyHex + " <" + path("short.bin") + " >/dev/null 2>" +
                    path("err.txt")),
              1);
    EXPECT_NE(ReadAll(dir / "err.txt").find("Invalid file format"), std::string::npos);
    for (const std::string& args : std::vector<std::string>{
             "blowfish encrypt 0011", "blowfish encrypt 00112233445566778899AABBCCDDEEFG",
             "blowfish sideways " + keyHex, "bytestream 4294967296", "bytestream -1", "bytestream twelve",
             "keydigest x 0", "keydigest x 257"})
        EXPECT_EQ(Shell(thistle + " " + args + " </dev/null >/dev/null 2>&1"), 2) << args;
    fs::remove_all(dir);
}

} // namespace
