// The byte stream cipher from file to file: the bytes it writes, its limit, and its failures.
#include "LbProc.h"

#include "CipherTestUtil.h"
#include "Files.h"
#include "InOutError.h"
#include "Workspace.h"

#include <gtest/gtest.h>

namespace {

std::string Xored(std::string data, uint32_t seed) {
    TByteStreamCipher cipher(seed);
    for (char& c : data)
        c = char(uint8_t(c) ^ cipher.NextByte());
    return data;
}

using ByteStreamFileTest = WorkspaceTest;

TEST_F(ByteStreamFileTest, WritesTheKeyStreamedBytesAndTwiceGivesTheSourceBack) {
    // Around the historical 2048-byte pieces and the larger pieces used now.
    for (size_t size : {0, 1, 5, 2047, 2048, 2049, 262144, 262145, 700001}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string plain = Pattern(size, uint32_t(size) + 3);
        ws.MakeFile("C:\\DATA\\PLAIN.TXT", plain);
        ByteStreamFile("C:\\DATA\\PLAIN.TXT", "C:\\DATA\\CODED.$$$", 0xC3);
        EXPECT_TRUE(ws.ReadFile("C:\\DATA\\CODED.$$$") == Xored(plain, 0xC3));
        ByteStreamFile("C:\\DATA\\CODED.$$$", "C:\\DATA\\BACK.TXT", 0xC3);
        EXPECT_TRUE(ws.ReadFile("C:\\DATA\\BACK.TXT") == plain);
    }
}

TEST_F(ByteStreamFileTest, LimitTakesOnlyTheStartOfTheSource) {
    const std::string plain = Pattern(5000, 9);
    ws.MakeFile("C:\\ENC.BIN", plain);
    ByteStreamFile("C:\\ENC.BIN", "C:\\OUT.BIN", 77, plain.size() - 13); // a 13-byte trailer dropped
    EXPECT_EQ(ws.ReadFile("C:\\OUT.BIN"), Xored(plain.substr(0, plain.size() - 13), 77));
    ByteStreamFile("C:\\ENC.BIN", "C:\\NONE.BIN", 77, 0);
    EXPECT_EQ(ws.ReadFile("C:\\NONE.BIN"), "");
}

TEST_F(ByteStreamFileTest, ReplacesAnExistingTarget) {
    ws.MakeFile("C:\\SRC.BIN", "abc");
    ws.MakeFile("C:\\DST.BIN", std::string(10000, 'z'));
    ByteStreamFile("C:\\SRC.BIN", "C:\\DST.BIN", 1);
    EXPECT_EQ(ws.ReadFile("C:\\DST.BIN"), Xored("abc", 1));
}

TEST_F(ByteStreamFileTest, FailuresRaiseTheFileErrorAndLoseNothing) {
    // A missing source: nothing is created.
    try {
        ByteStreamFile("C:\\MISSING.TXT", "C:\\OUT.BIN", 1);
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, Plat::kErrFileNotFound);
    }
    EXPECT_FALSE(ws.Exists("C:\\OUT.BIN"));

    // The source as its own target: the source's deny-write sharing refuses the target, and the
    // source keeps its bytes.
    ws.MakeFile("C:\\SELF.TXT", "precious");
    try {
        ByteStreamFile("C:\\SELF.TXT", "C:\\SELF.TXT", 1);
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, Plat::kErrSharingViolation);
    }
    EXPECT_EQ(ws.ReadFile("C:\\SELF.TXT"), "precious");

    // A full disk midway (drive A: holds 1,457,664 bytes): the partial target is removed.
    ws.MakeFile("C:\\BIG.BIN", Pattern(2000000));
    try {
        ByteStreamFile("C:\\BIG.BIN", "A:\\BIG.BIN", 1);
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, Plat::kErrDiskFull);
    }
    EXPECT_FALSE(ws.Exists("A:\\BIG.BIN"));
    EXPECT_EQ(ws.ReadFile("C:\\BIG.BIN").size(), 2000000u);
}

TEST_F(ByteStreamFileTest, InjectedWriteFaultIsReported) {
    ws.MakeFile("C:\\SRC.BIN", Pattern(600000));
    Plat::TFileFaults::FailWritesAfter(300000, Plat::kErrWriteFault);
    EXPECT_THROW(ByteStreamFile("C:\\SRC.BIN", "C:\\DST.BIN", 5), EInOutError);
    Plat::TFileFaults::Clear();
    EXPECT_FALSE(ws.Exists("C:\\DST.BIN"));
}

} // namespace
