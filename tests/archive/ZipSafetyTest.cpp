// What must never happen: writing outside the base folder, losing the archive on a failed save,
// filling the disk from a lying item, writing past what the format can hold.
#include "ZipTestUtil.h"

#include "Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

class ZipSafety : public WorkspaceTest {
protected:
    // An archive whose items carry the given stored names (contents: the name itself).
    void MakeArchive(const std::string& zip, const std::vector<std::string>& names) {
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\SRC";
        kit.SetFileName(zip);
        for (size_t i = 0; i < names.size(); ++i) {
            std::string f = "f" + std::to_string(i) + ".txt";
            ws.MakeFile("C:\\SRC\\" + f, names[i] + TextBytes(2000));
            kit.AddMatching(f);
            kit.RenameItem(kit.ItemAt(kit.ItemCount() - 1), names[i]);
        }
        kit.SaveChanges();
    }
    // Opens `zip` for extracting with its paths into `base`, failures collected.
    void OpenToExtract(TAbZipKit& kit, const std::string& zip, const std::string& base, TFailures& failures) {
        kit.SetFileName(zip);
        kit.BaseDirectory = base;
        kit.ExtractOptions = eoCreateDirs | eoRestorePath;
        failures.Attach(kit);
    }
    std::vector<std::string> Names(const std::string& hostDir) {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(hostDir))
            out.push_back(fs::relative(e.path(), hostDir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ZipSafety, StoredNamesCannotLeaveTheBase) {
    MakeArchive("C:\\EVIL.ZIP",
                {"../../escaped.txt", "/abs.txt", "C:/drive.txt", "a/../../b.txt", "..", "ok/x.txt"});
    TAbZipKit kit;
    TFailures failures;
    OpenToExtract(kit, "C:\\EVIL.ZIP", "C:\\OUT\\IN", failures);
    kit.ExtractMatching("*");
    EXPECT_EQ(Names(ws.Host("C:\\OUT")),
              (std::vector<std::string>{"IN", "IN/a", "IN/a/b.txt", "IN/abs.txt", "IN/drive.txt",
                                        "IN/escaped.txt", "IN/ok", "IN/ok/x.txt"}));
    ASSERT_EQ(failures.list.size(), 1u); // ".." names nothing
    EXPECT_EQ(failures.list[0].code, AbUnsafeName);
    EXPECT_FALSE(ws.Exists("C:\\escaped.txt"));
}

TEST_F(ZipSafety, SymbolicLinksAreNotFollowedOut) {
    // The folder's own entry comes first, as most tools write it.
    MakeArchive("C:\\L.ZIP", {"link/", "link/pwn.txt", "target.txt"});
    ws.MakeDir("C:\\OUTSIDE");
    ws.MakeFile("C:\\OUTSIDE\\victim.txt", "precious");
    ws.MakeDir("C:\\B");
    fs::create_directory_symlink(ws.Host("C:\\OUTSIDE"), ws.Host("C:\\B") + "/link");
    fs::create_symlink(ws.Host("C:\\OUTSIDE\\victim.txt"), ws.Host("C:\\B") + "/target.txt");
    TAbZipKit kit;
    TFailures failures;
    OpenToExtract(kit, "C:\\L.ZIP", "C:\\B", failures);
    kit.ExtractMatching("*");
    EXPECT_EQ(Names(ws.Host("C:\\OUTSIDE")), (std::vector<std::string>{"victim.txt"}));
    EXPECT_EQ(ws.ReadFile("C:\\OUTSIDE\\victim.txt"), "precious");
    ASSERT_EQ(failures.list.size(), 1u);
    EXPECT_EQ(failures.list[0].name, "link/pwn.txt");
    // The link at the target was replaced by the item's own file.
    EXPECT_FALSE(fs::is_symlink(ws.Host("C:\\B\\target.txt")));
    EXPECT_EQ(ws.ReadFile("C:\\B\\target.txt").substr(0, 10), "target.txt");
}

// Patches a field of the central directory header of item `index` (offset within the header).
static void PatchCentral(std::string& zip, int index, size_t field, uint32_t value, int width) {
    size_t at = 0;
    for (int i = 0; i <= index; ++i)
        at = zip.find("PK\x01\x02", i ? at + 4 : 0);
    for (int b = 0; b < width; ++b)
        zip[at + field + b] = char(value >> (8 * b));
}

TEST_F(ZipSafety, LyingItemsFailAsItemFailures) {
    MakeArchive("C:\\T.ZIP", {"one.txt", "two.txt"});
    const std::string good = ws.ReadFile("C:\\T.ZIP");
    struct {
        const char* what;
        size_t field;
        uint32_t value;
        int width;
        int code;
    } cases[] = {
        {"declared size smaller than the data inflates to", 24, 100, 4, AbInflateBlockError},
        {"wrong CRC", 16, 0x12345678, 4, AbZipBadCRC},
        {"data overlapping the next item", 42, 0, 4, AbInvalidLFH}, // second item points at the first
        {"compressed size running into the directory", 20, 0x00FFFFFF, 4, AbInvalidLFH},
        {"newer version needed", 6, 45, 2, AbZipVersionNeeded},
        {"unsupported method", 10, 99, 2, AbUnknownCompressionMethod},
    };
    for (const auto& c : cases) {
        std::string zip = good;
        PatchCentral(zip, 1, c.field, c.value, c.width);
        ws.MakeFile("C:\\BAD.ZIP", zip);
        fs::remove_all(ws.Host("C:\\OUT"));
        TAbZipKit kit;
        kit.SetFileName("C:\\BAD.ZIP");
        kit.BaseDirectory = "C:\\OUT";
        TFailures failures;
        failures.Attach(kit);
        kit.ExtractMatching("*");
        ASSERT_EQ(failures.list.size(), c.code == AbInvalidLFH && c.field == 42 ? 2u : 1u) << c.what;
        EXPECT_EQ(failures.list.back().type, ptExtract);
        EXPECT_EQ(failures.list.back().code, c.code) << c.what;
        EXPECT_FALSE(ws.Exists("C:\\OUT\\two.txt")) << c.what; // nothing half-written stays
    }
}

// A failed extraction over an existing file keeps that file byte for byte and leaves nothing
// beside it; one into an empty folder leaves the folder empty; a complete one replaces an existing
// file and keeps its permissions.
TEST_F(ZipSafety, FailedExtractionKeepsTheExistingFile) {
    ws.MakeFile("C:\\SRC\\a.txt", RandomBytes(300000)); // stored: progress comes in several steps
    for (const char* pw : {"", "right"}) {
        // "wrong" must fail at the password check, which it passes once in 256 archives.
        do {
            std::filesystem::remove(ws.Host(*pw ? "C:\\E.ZIP" : "C:\\P.ZIP"));
            TAbZipKit kit;
            kit.Password = pw;
            kit.BaseDirectory = "C:\\SRC";
            kit.SetFileName(*pw ? "C:\\E.ZIP" : "C:\\P.ZIP");
            kit.AddMatching("a.txt");
        } while (*pw && !PasswordsRefused("C:\\E.ZIP", std::vector<std::string>{"wrong"}));
    }
    const std::string plain = ws.ReadFile("C:\\P.ZIP");
    std::string badCrc = plain, cut = plain;
    PatchCentral(badCrc, 0, 16, 0x12345678, 4);
    PatchCentral(cut, 0, 20, 1000, 4); // the item's data ends early
    ws.MakeFile("C:\\CRC.ZIP", badCrc);
    ws.MakeFile("C:\\CUT.ZIP", cut);
    enum { kNone, kDiskFull, kCancel };
    struct {
        const char* what;
        const char* zip;
        const char* password;
        int fault;
        int code; // reported failure; 0: none (a cancel ends the operation instead)
    } cases[] = {
        {"wrong password", "C:\\E.ZIP", "wrong", kNone, AbInvalidPassword},
        {"bad CRC", "C:\\CRC.ZIP", "", kNone, AbZipBadCRC},
        {"truncated item", "C:\\CUT.ZIP", "", kNone, AbInflateBlockError},
        {"full disk", "C:\\P.ZIP", "", kDiskFull, int(Plat::kErrDiskFull)},
        {"cancelled", "C:\\P.ZIP", "", kCancel, 0},
    };
    for (bool existing : {true, false})
        for (const auto& c : cases) {
            ::unlink(ws.Host("C:\\OUT\\a.txt").c_str());
            if (existing) ws.MakeFile("C:\\OUT\\a.txt", "precious");
            TAbZipKit kit;
            kit.SetFileName(c.zip);
            kit.BaseDirectory = "C:\\OUT";
            kit.Password = c.password;
            kit.OnConfirmOverwrite = [](std::string&, bool& confirm) { confirm = true; };
            kit.OnArchiveItemProgress = [&](TAbObject*, TAbArchiveItem*, uint8_t p, bool& abort) {
                abort = c.fault == kCancel && p >= 50;
            };
            TFailures failures;
            failures.Attach(kit);
            if (c.fault == kDiskFull) Plat::TFileFaults::FailWritesAfter(100000);
            if (c.fault == kCancel) {
                EXPECT_THROW(kit.ExtractMatching("*"), EAbUserAbort) << c.what;
            } else {
                kit.ExtractMatching("*");
            }
            Plat::TFileFaults::Clear();
            if (existing) {
                EXPECT_EQ(ws.ReadFile("C:\\OUT\\a.txt"), "precious") << c.what;
            }
            EXPECT_EQ(Names(ws.Host("C:\\OUT")),
                      existing ? std::vector<std::string>{"a.txt"} : std::vector<std::string>{})
                << c.what << (existing ? " (over a file)" : " (new file)");
            ASSERT_EQ(failures.list.size(), c.code ? 1u : 0u) << c.what;
            if (c.code) {
                EXPECT_EQ(failures.list[0].code, c.code) << c.what;
            }
        }
    ws.MakeFile("C:\\OUT\\a.txt", "precious");
    ::chmod(ws.Host("C:\\OUT\\a.txt").c_str(), 0640);
    TAbZipKit kit;
    kit.SetFileName("C:\\P.ZIP");
    kit.BaseDirectory = "C:\\OUT";
    kit.ExtractMatching("*");
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\a.txt"), ws.ReadFile("C:\\SRC\\a.txt"));
    EXPECT_EQ(Names(ws.Host("C:\\OUT")), std::vector<std::string>{"a.txt"});
    struct stat st {};
    ::stat(ws.Host("C:\\OUT\\a.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// What one extraction learnt about a folder is not trusted by the next: the folder may since have
// been replaced by a link to elsewhere.
TEST_F(ZipSafety, AFolderReplacedByALinkBetweenExtractionsIsNotFollowed) {
    MakeArchive("C:\\L.ZIP", {"d/one.txt", "d/two.txt"});
    ws.MakeDir("C:\\OUTSIDE");
    TAbZipKit kit;
    TFailures failures;
    OpenToExtract(kit, "C:\\L.ZIP", "C:\\B", failures);
    kit.ExtractItem(kit.ItemAt(0));
    ASSERT_TRUE(ws.Exists("C:\\B\\d\\one.txt"));
    fs::remove_all(ws.Host("C:\\B\\d"));
    fs::create_directory_symlink(ws.Host("C:\\OUTSIDE"), ws.Host("C:\\B") + "/d");
    kit.ExtractItem(kit.ItemAt(1));
    EXPECT_TRUE(fs::is_empty(ws.Host("C:\\OUTSIDE")));
    ASSERT_EQ(failures.list.size(), 1u);
    EXPECT_EQ(failures.list[0].code, AbUnsafeName);
}

TEST_F(ZipSafety, TruncatedArchivesAreRefused) {
    MakeArchive("C:\\T.ZIP", {"one.txt", "two.txt"});
    const std::string good = ws.ReadFile("C:\\T.ZIP");
    for (size_t keep : {good.size() - 10, good.size() - 30, good.size() / 2, size_t(30)}) {
        ws.MakeFile("C:\\CUT.ZIP", good.substr(0, keep));
        TAbZipKit kit;
        EXPECT_THROW(kit.SetFileName("C:\\CUT.ZIP"), EAbZipInvalid) << keep;
    }
}

// A save that fails at any moment leaves the old archive as it was, with no temporary file.
TEST_F(ZipSafety, FailedSaveKeepsTheArchive) {
    ws.MakeDir("C:\\D");
    MakeArchive("C:\\D\\T.ZIP", {"one.txt", "two.txt"});
    ::chmod(ws.Host("C:\\D\\T.ZIP").c_str(), 0640);
    const std::string before = ws.ReadFile("C:\\D\\T.ZIP");
    // Larger than the save's write buffer, so that writes fail while the item is being compressed.
    ws.MakeFile("C:\\SRC\\more.txt", RandomBytes(700000));
    for (uint64_t after : {uint64_t(0), uint64_t(100), uint64_t(5000), uint64_t(60000), uint64_t(400000)}) {
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\SRC";
        kit.SetFileName("C:\\D\\T.ZIP");
        kit.AddMatching("more.txt");
        TFailures failures;
        failures.Attach(kit);
        Plat::TFileFaults::FailWritesAfter(after);
        EXPECT_ANY_THROW(kit.SaveChanges()) << after;
        Plat::TFileFaults::Clear();
        EXPECT_TRUE(failures.list.empty()) << after; // the archive's disk failed, not the file
        kit.OnProcessItemFailure = nullptr;
        EXPECT_EQ(ws.ReadFile("C:\\D\\T.ZIP"), before) << after;
        EXPECT_EQ(Names(ws.Host("C:\\D")), std::vector<std::string>{"T.ZIP"}) << after;
        kit.DeleteMatching("more.txt");
        kit.SaveChanges(); // the kit still works on the old archive
    }
    TAbZipKit kit;
    kit.BaseDirectory = "C:\\SRC";
    kit.SetFileName("C:\\D\\T.ZIP");
    kit.AddMatching("more.txt");
    kit.SaveChanges();
    struct stat st {};
    ::stat(ws.Host("C:\\D\\T.ZIP").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced archive keeps its permissions
    EXPECT_EQ(kit.ItemCount(), 3);
}

TEST_F(ZipSafety, FourGibibytesAreRefused) {
    // A sparse file of 4 GiB costs no disk; it is refused before it is read.
    ws.MakeFile("C:\\SRC\\huge.bin", "");
    fs::resize_file(ws.Host("C:\\SRC\\huge.bin"), 0x100000000ull);
    ws.MakeFile("C:\\SRC\\small.txt", "small");
    TAbZipKit kit;
    kit.BaseDirectory = "C:\\SRC";
    kit.SetFileName("C:\\T.ZIP");
    kit.AddMatching("*");
    TFailures failures;
    failures.Attach(kit);
    kit.SaveChanges();
    ASSERT_EQ(failures.list.size(), 1u);
    EXPECT_EQ(failures.list[0].name, "huge.bin");
    EXPECT_EQ(failures.list[0].code, AbZipTooLarge);
    EXPECT_EQ(kit.ItemCount(), 1);

    // An archive that would pass the limit is not written at all (limit lowered for the test).
    const std::string before = ws.ReadFile("C:\\T.ZIP");
    ws.MakeFile("C:\\SRC\\big.bin", RandomBytes(300000));
    kit.AddMatching("big.bin");
    const uint64_t saved = TAbZipArchive::MaxArchiveSize;
    TAbZipArchive::MaxArchiveSize = 200000;
    EXPECT_THROW(kit.SaveChanges(), EAbZipTooLarge);
    TAbZipArchive::MaxArchiveSize = saved;
    EXPECT_EQ(ws.ReadFile("C:\\T.ZIP"), before);
}

// Named fixtures found by fuzzing: each item fails with an engine message and never yields more
// bytes than it declares.
TEST(ZipFixtures, FuzzFindings) {
    struct {
        const char* file;
        const char* item;
        int code;
    } cases[] = {
        {"stored_longer_than_declared.zip", "empty.txt", AbInflateBlockError},
    };
    for (const auto& c : cases) {
        std::ifstream in(TestDataDir() + "/archive/" + c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        TAbArchiveSettings settings;
        settings.Password = "pw"; // the password the fuzzer's inputs are tried with
        TAbZipArchive archive(
            std::make_unique<TAbMemoryStream>(std::string(std::istreambuf_iterator<char>(in), {})),
            &settings);
        int i = archive.FindFile(c.item);
        ASSERT_GE(i, 0) << c.file;
        TAbMemoryStream out;
        try {
            archive.ExtractItemToStream(archive.ItemAt(i), out);
            ADD_FAILURE() << c.file << " decoded";
        } catch (const EAbException& e) {
            EXPECT_EQ(e.ErrorCode, c.code) << c.file;
        }
        EXPECT_LE(out.Size(), archive.ItemAt(i)->UncompressedSize) << c.file;
    }
    // Archives refused when opened (without first allocating what their records claim).
    for (const char* file : {"directory_size_lies.zip"}) {
        std::ifstream in(TestDataDir() + "/archive/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        EXPECT_THROW(TAbZipArchive(std::make_unique<TAbMemoryStream>(
                                       std::string(std::istreambuf_iterator<char>(in), {})),
                                   nullptr),
                     EAbZipInvalid)
            << file;
    }
}
