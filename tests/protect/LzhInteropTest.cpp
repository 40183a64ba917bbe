// The LZH codec against a real peer: our streams, wrapped as "-lh1-" members of an LHA archive,
// must extract with lhasa to the original bytes.
#include "LzhLhaArchive.h"
#include "LzhTestSupport.h"
#include "PeerTools.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace LzhTest;
namespace fs = std::filesystem;

namespace {

std::string ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Runs a command with no standard input under a time limit; returns its exit status and output.
int RunPeer(const std::string& command, const fs::path& log, std::string& output) {
    const int status =
        std::system(("timeout 300 " + command + " </dev/null >'" + log.string() + "' 2>&1").c_str());
    output = ReadHostFile(log);
    return status;
}

class LzhInterop : public WorkspaceTest {};

TEST_F(LzhInterop, LhasaExtractsOurStreams) {
    REQUIRE_PEER_TOOLS("lhasa");
    // Lower-case names: lhasa lower-cases all-capital names of level-0 members on extraction.
    const std::vector<std::pair<std::string, std::string>> members = {
        {"empty.bin", ""},
        {"one.bin", "Q"},
        {"s59.bin", MixedCorpus(59, 31)},
        {"s60.bin", MixedCorpus(60, 32)},
        {"s61.bin", MixedCorpus(61, 33)},
        {"s70000.bin", MixedCorpus(70000, 34)},
        {"blanks.txt", std::string(1000, ' ') + "end"},
        {"zeros.bin", std::string(200000, '\0')},
        {"mixed.bin", MixedCorpus(3u << 20, 35)},
    };
    TLhaArchive archive;
    for (const auto& [name, data] : members)
        archive.Add(name, data, Encode(data));
    const fs::path root = ws.Root();
    const fs::path lzh = root / "ours.lzh";
    const fs::path out = root / "out";
    fs::create_directories(out);
    WriteHostFile(lzh, archive.Bytes());

    std::string output;
    const int status =
        RunPeer("lhasa xfw='" + out.string() + "' '" + lzh.string() + "'", root / "lhasa.log", output);
    EXPECT_EQ(status, 0) << output;
    for (const auto& [name, data] : members) {
        SCOPED_TRACE(name);
        // lhasa ends quietly on a header it does not accept: check every file is there.
        ASSERT_TRUE(fs::exists(out / name)) << output;
        const std::string got = ReadHostFile(out / name);
        EXPECT_EQ(got.size(), data.size());
        EXPECT_TRUE(got == data);
    }
    // The CRC-16 in each header was checked on extraction; the test command confirms it.
    EXPECT_EQ(RunPeer("lhasa t '" + lzh.string() + "'", root / "test.log", output), 0) << output;
    EXPECT_EQ(output.find("CRC"), std::string::npos) << output;
}

// Streams a peer wrote: jLHA's "-lh1-" members (level-2 headers; the fixture's README says how they
// were made) decode to the files beside the archive. The peer's encoder picks its matches its own
// way, so its streams differ from ours; the decoder must take any valid choice.
TEST(LzhPeerStreams, DecodesStreamsWrittenByJlha) {
    const fs::path dir = fs::path(TestDataDir()) / "lzh";
    const std::string archive = ReadHostFile(dir / "jlha_lh1.lzh");
    const char* const names[] = {"words.txt", "table.bin", "blanks.txt"};
    auto u16 = [&](std::size_t at) {
        return unsigned(uint8_t(archive[at])) | unsigned(uint8_t(archive[at + 1])) << 8;
    };
    auto u32 = [&](std::size_t at) { return u16(at) | std::size_t(u16(at + 2)) << 16; };
    std::size_t at = 0;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ASSERT_LT(at + 27, archive.size());
        ASSERT_EQ(archive[at + 20], 2) << "header level";
        ASSERT_EQ(archive.substr(at + 2, 5), "-lh1-");
        const std::size_t headerSize = u16(at), packed = u32(at + 7), original = u32(at + 11);
        const unsigned crc = u16(at + 21);
        ASSERT_LE(at + headerSize + packed, archive.size());
        const std::string expected = ReadHostFile(dir / name);
        ASSERT_EQ(original, expected.size());
        const std::string got = Decode(archive.substr(at + headerSize, packed), original);
        EXPECT_EQ(LhaCrc16(got), crc);
        EXPECT_TRUE(got == expected);
        at += headerSize + packed;
    }
    EXPECT_EQ(archive[at], 0) << "end of archive";
}

} // namespace
