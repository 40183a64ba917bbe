// Names outside ASCII: how stored names are read (UTF-8 flag, Unicode Path field, plain UTF-8, the
// DOS code page) and written (UTF-8 with the flag; plain ASCII names as before).
#include "ZipTestUtil.h"

#include "AbCharset.h"

#include <gtest/gtest.h>

namespace {

// An Info-ZIP Unicode Path extra field for the stored name `stored` giving `utf8`.
std::string UnicodePathField(const std::string& stored, const std::string& utf8, uint32_t crcDelta = 0) {
    std::string f;
    AbPutU16(f, Ab_UnicodePathExtraId);
    AbPutU16(f, uint16_t(5 + utf8.size()));
    f += '\1';
    AbPutU32(f, AbCrc32(0, stored.data(), stored.size()) + crcDelta);
    return f + utf8;
}

} // namespace

TEST(ZipCharset, StoredNamesAreReadByTheirEncoding) {
    // Another extra field before the Unicode Path one must be stepped over.
    std::string other;
    AbPutU16(other, 0x5455);
    AbPutU16(other, 5);
    other += std::string(5, '\0');
    const struct {
        const char* what;
        TRawItem item;
        std::string expected;
    } cases[] = {
        {"UTF-8 flag", {"caf\xC3\xA9.txt", Ab_GeneralFlagUtf8}, "café.txt"},
        {"Unicode Path field", {"cafe.txt", 0, UnicodePathField("cafe.txt", "café.txt")}, "café.txt"},
        {"Unicode Path field after another",
         {"\x93\x9A.txt", 0, other + UnicodePathField("\x93\x9A.txt", "日本.txt")},
         "日本.txt"},
        {"Unicode Path field whose CRC does not match",
         {"caf\x82.txt", 0, UnicodePathField("caf\x82.txt", "wrong.txt", 1)},
         "café.txt"},
        {"UTF-8 without the flag", {"日本/文.txt"}, "日本/文.txt"},
        {"DOS code page", {"\x8E\x99\x9A \xE1\x9B \xC9\xCD\xBB \xFB\xF8.txt"}, "ÄÖÜ ß¢ ╔═╗ √°.txt"},
        {"plain ASCII", {"plain.txt"}, "plain.txt"},
    };
    for (const auto& c : cases) {
        TAbZipArchive archive(std::make_unique<TAbMemoryStream>(RawZip({c.item})), nullptr);
        ASSERT_EQ(archive.Count(), 1) << c.what;
        EXPECT_EQ(archive.ItemAt(0)->FileName, c.expected) << c.what;
        EXPECT_EQ(ItemBytes(archive, archive.ItemAt(0)), "x") << c.what;
    }
    // Not UTF-8: overlong forms, surrogates, cut sequences; these fall back to the DOS code page.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xE6\x97", "\xF4\x90\x80\x80"})
        EXPECT_FALSE(AbIsValidUtf8(bad)) << bad;
    EXPECT_TRUE(AbIsValidUtf8("\xF0\x9F\x8C\xBF"));
}

// Names kept through a save are written in UTF-8 with the flag in both headers, whatever encoding
// they were read in; a plain ASCII item keeps its bytes.
TEST(ZipCharset, ChangedArchivesWriteNamesInUtf8WithTheFlag) {
    const std::string plainBytes = RawZip({{"plain.txt", 0}});
    TAbMemoryStream* stream = nullptr;
    auto owned = std::make_unique<TAbMemoryStream>(RawZip({{"plain.txt", 0},
                                                           {"caf\x82.txt", 0},
                                                           {"日本/文.txt", 0},
                                                           {"x.txt", 0, UnicodePathField("x.txt", "ü.txt")},
                                                           {"other.txt", 0}}));
    stream = owned.get();
    TAbZipArchive archive(std::move(owned), nullptr);
    archive.DeleteMatching("other.txt");
    archive.RenameItem(archive.ItemAt(2), "日本/新.txt");
    archive.SaveChanges();
    const std::string saved = stream->Bytes();
    const std::vector<std::string> names = {"plain.txt", "café.txt", "日本/新.txt", "ü.txt"};
    std::vector<THeaderName> headers = HeaderNames(saved);
    ASSERT_EQ(headers.size(), 8u);
    for (size_t i = 0; i < headers.size(); ++i) {
        const THeaderName& h = headers[i];
        const std::string& name = names[i % 4];
        EXPECT_EQ(h.name, name) << i;
        EXPECT_EQ(h.flags, name == "plain.txt" ? 0 : Ab_GeneralFlagUtf8) << i;
        if (h.central) {
            EXPECT_EQ(h.madeBy, name == "plain.txt" ? 20 : 0x0B14) << i; // MS-DOS, or Windows NTFS
        }
    }
    // The ASCII item's local header and data are the bytes it had.
    EXPECT_EQ(saved.substr(0, 30 + 9 + 1), plainBytes.substr(0, 30 + 9 + 1));
    TAbZipArchive again(std::make_unique<TAbMemoryStream>(saved), nullptr);
    ASSERT_EQ(again.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(again.ItemAt(i)->FileName, names[size_t(i)]);
        EXPECT_EQ(ItemBytes(again, again.ItemAt(i)), "x");
    }
}

class ZipCharsetFiles : public WorkspaceTest {};

// New items: a name outside ASCII gets the flag (and "made by" Windows NTFS, so that unzip reads it
// as UTF-8); an ASCII one is written as ever (no flag, made by MS-DOS).
TEST_F(ZipCharsetFiles, NewItemsCarryTheFlagOnlyOutsideAscii) {
    ws.MakeFile("C:\\SRC\\café.txt", TextBytes(3000));
    ws.MakeFile("C:\\SRC\\日本\\文.txt", "文");
    ws.MakeFile("C:\\SRC\\plain.txt", "plain");
    {
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\SRC";
        kit.StoreOptions |= soRecurse;
        kit.SetFileName("C:\\U.ZIP");
        kit.AddMatching("*");
    }
    std::map<std::string, uint16_t> flags;
    for (const THeaderName& h : HeaderNames(ws.ReadFile("C:\\U.ZIP"))) {
        EXPECT_EQ(flags.emplace(h.name + (h.central ? " central" : " local"), h.flags).second, true);
        if (h.central) {
            EXPECT_EQ(h.madeBy, h.name == "plain.txt" ? 20 : 0x0B14) << h.name;
        }
    }
    EXPECT_EQ(flags, (std::map<std::string, uint16_t>{{"café.txt central", Ab_GeneralFlagUtf8},
                                                      {"café.txt local", Ab_GeneralFlagUtf8},
                                                      {"plain.txt central", 0},
                                                      {"plain.txt local", 0},
                                                      {"日本/文.txt central", Ab_GeneralFlagUtf8},
                                                      {"日本/文.txt local", Ab_GeneralFlagUtf8}}));
    TAbZipKit kit;
    kit.SetFileName("C:\\U.ZIP");
    kit.BaseDirectory = "C:\\OUT";
    kit.ExtractOptions = eoCreateDirs | eoRestorePath;
    kit.ExtractMatching("*");
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\café.txt"), ws.ReadFile("C:\\SRC\\café.txt"));
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\日本\\文.txt"), "文");
}
