// Name rules: masks, stored names, safe extraction names; the message table; the swap stream.
#include "AbExcept.h"
#include "AbUtil.h"
#include "AbVMStrm.h"
#include "AbZipTyp.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

TEST(ZipNames, MaskMatching) {
    struct {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.txt", "docs/readme.TXT", true}, // no directory part: the file name alone, any case
        {"*.txt", "readme.doc", false},
        {"docs\\*.txt", "docs/a.txt", true},
        {"docs/*.txt", "other/a.txt", false},
        {"C:\\docs\\a?.txt", "docs/ab.txt", true}, // the mask's drive is dropped
        {"d*\\*", "docs/x", true},
        {"docs\\*", "a.txt", false}, // a directory in the mask needs one in the name
        {"*", "docs/sub/x.bin", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbFileMatch(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
}

TEST(ZipNames, StoredNames) {
    const uint32_t def = soStripDrive | soRemoveDots;
    struct {
        const char* disk;
        uint32_t options;
        const char* stored;
    } cases[] = {
        {"C:\\WORK\\NOTES.TXT", def, "WORK/NOTES.TXT"},
        {"..\\..\\X.TXT", def, "X.TXT"},
        {"..\\..\\X.TXT", 0, "../../X.TXT"},
        {"C:\\WORK\\NOTES.TXT", 0, "WORK/NOTES.TXT"}, // the drive always goes
        {"\\\\server\\share\\dir\\f.txt", def, "dir/f.txt"},
        {"C:\\WORK\\NOTES.TXT", def | soStripPath, "NOTES.TXT"},
        {"sub\\a.txt", def, "sub/a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbMakeStoredName(c.disk, c.options), c.stored) << c.disk;
}

TEST(ZipNames, ExtractionNamesNeverLeaveTheBase) {
    struct {
        const char* stored;
        bool restore;
        const char* rel;
    } cases[] = {
        {"docs/a.txt", true, "docs\\a.txt"},
        {"docs/a.txt", false, "a.txt"},
        {"../../etc/passwd", true, "etc\\passwd"},
        {"/etc/passwd", true, "etc\\passwd"},
        {"C:\\Windows\\x.dll", true, "Windows\\x.dll"},
        {"a/./b/../c.txt", true, "a\\b\\c.txt"},
        {"a/C:/b.txt", true, "a\\b.txt"},
        {"..", true, ""},
        {"../", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AbSafeExtractName(c.stored, c.restore), c.rel) << c.stored;
}

TEST(ZipMessages, NumbersAndTexts) {
    EXPECT_EQ(EAbZipInvalid().ErrorCode, 28);
    EXPECT_STREQ(EAbZipInvalid().what(), "Invalid file - not a PKZip file");
    EXPECT_EQ(EAbZipBadCRC().ErrorCode, 23);
    EXPECT_EQ(AbStrRes(7), "Cannot insert file - duplicates stored name");
    EXPECT_EQ(AbStrResFmt(14, "3"), "Insert disk number 3 of the spanned disk set");
    EXPECT_EQ(AbStrRes(109), "Deflated");
    EXPECT_EQ(EAbVMSInvalidOrigin().ErrorCode, 201);
}

// Traditional encryption: what one key schedule encodes, another with the same password decodes,
// and the check bytes follow the item's flags.
TEST(ZipCrypt, RoundTripAndCheckBytes) {
    std::string plain = "The quick brown fox jumps over the lazy dog";
    std::string data = plain;
    TAbZDecoder enc("secret");
    unsigned char header[12];
    TAbZipFileHeader item;
    item.CRC32 = 0xA1B2C3D4;
    const unsigned char random[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    enc.MakeHeader(header, item.CRC32, random);
    enc.Encode(reinterpret_cast<unsigned char*>(data.data()), data.size());
    EXPECT_NE(data, plain);
    unsigned char copy[12];
    std::copy(header, header + 12, copy);
    TAbZDecoder dec("secret");
    ASSERT_TRUE(dec.CheckHeader(copy, item));
    dec.Decode(reinterpret_cast<unsigned char*>(data.data()), data.size());
    EXPECT_EQ(data, plain);
    std::copy(header, header + 12, copy);
    EXPECT_FALSE(TAbZDecoder("Secret").CheckHeader(copy, item));
}

class ZipVms : public WorkspaceTest {
protected:
    static std::string RandomBytesFor(size_t n, unsigned seed) {
        std::string s(n, '\0');
        for (char& c : s)
            c = char((seed = seed * 1103515245u + 12345u) >> 16);
        return s;
    }
};

// The swap stream against a plain string under random writes, reads and seeks well past its 25
// pages in memory, then cut shorter and grown again (the cut part must read back as zeros).
TEST_F(ZipVms, MatchesAPlainBufferAndSpills) {
    std::string ref;
    std::string swapName;
    {
        TAbVirtualMemoryStream vms;
        std::mt19937 gen(3);
        for (int i = 0; i < 400; ++i) {
            size_t pos = gen() % 300000, len = gen() % 9000;
            std::string chunk = RandomBytesFor(len, gen());
            vms.Seek(int64_t(pos), 0);
            vms.Write(chunk.data(), chunk.size());
            if (ref.size() < pos + len) ref.resize(pos + len, '\0');
            ref.replace(pos, len, chunk);
        }
        EXPECT_LE(vms.PagesInMemory(), 25u);
        swapName = vms.SwapFileName();
        ASSERT_FALSE(swapName.empty());
        std::string back(ref.size(), '\0');
        vms.Seek(0, 0);
        ASSERT_EQ(vms.Read(back.data(), back.size()), ref.size());
        EXPECT_TRUE(back == ref);
        vms.Seek(5000, 0);
        vms.Truncate();
        vms.Seek(20000, 0);
        vms.Write("x", 1);
        std::string grown(20001, '\0');
        vms.Seek(0, 0);
        ASSERT_EQ(vms.Read(grown.data(), grown.size()), grown.size());
        EXPECT_EQ(grown.substr(0, 5000), ref.substr(0, 5000));
        EXPECT_EQ(grown.substr(5000, 15000), std::string(15000, '\0'));
        EXPECT_THROW(vms.Seek(0, 7), EAbVMSInvalidOrigin);
    }
    EXPECT_FALSE(std::filesystem::exists(ws.Host(swapName))); // the swap file goes with the stream
}
