// The engine through its component: opening rules, adding, saving, listing, extracting, deleting,
// renaming, passwords, methods and levels, self-extracting archives.
#include "ZipTestUtil.h"

#include "Drives.h"
#include "Find.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <zlib.h>

namespace fs = std::filesystem;

class ZipEngine : public WorkspaceTest {
protected:
    void SetUp() override {
        ws.MakeFile("C:\\SRC\\notes.txt", TextBytes(50000));
        // Random bytes give the best-method rule a file that Deflate cannot shrink, and the empty
        // file gives items with no data; MethodsAndLevels relies on notes.txt being text so that
        // different levels produce different sizes.
        ws.MakeFile("C:\\SRC\\noise.bin", RandomBytes(30000));
        ws.MakeFile("C:\\SRC\\empty.txt", "");
        // Two folder levels deep, so stored paths, eoRestorePath and the missing-folder case have
        // a folder chain to handle; the item is listed as sub/deep/inner.txt with forward slashes.
        ws.MakeFile("C:\\SRC\\sub\\deep\\inner.txt", TextBytes(3000, 5));
    }
    // A kit with the source folder as base and recursion on, archive at `zip`.
    void Build(TAbZipKit& kit, const std::string& zip) {
        // Stored names are relative to this base, and only soRecurse brings in sub\deep\inner.txt.
        kit.BaseDirectory = "C:\\SRC";
        kit.StoreOptions |= soRecurse;
        kit.SetFileName(zip);
        kit.AddMatching("*");
        // Build saves explicitly; tests that only add and then let the kit leave its scope rely on
        // closing to save instead.
        kit.SaveChanges();
    }
    // The test builds the map again after each delete or reopen instead of keeping an earlier one.
    std::map<std::string, TAbZipItem*> ByName(TAbZipKit& kit) {
        std::map<std::string, TAbZipItem*> m;
        for (int i = 0; i < kit.ItemCount(); ++i)
            m[kit.ItemAt(i)->FileName] = kit.ItemAt(i);
        return m;
    }
};

TEST_F(ZipEngine, AddSaveReopenExtractRoundTrip) {
    uint32_t srcTime = 0;
    // The source file gets a known DOS time first; the value read back, not the constant, is what
    // the stored item time and the extracted file time must both equal.
    ASSERT_EQ(Plat::SetFileDosTime("C:\\SRC\\notes.txt", 0x5A211234u), 0u);
    ASSERT_EQ(Plat::GetFileDosTime("C:\\SRC\\notes.txt", srcTime), 0u);
    ws.MakeDir("C:\\OUT");
    {
        TAbZipKit kit;
        // The kit is closed at the end of this scope, before the archive's bytes are read from
        // disk.
        Build(kit, "C:\\OUT\\T.ZIP");
    }
    // On the fixed drive C:, the file starts directly with the local header signature; compare the
    // PK00 marker that NewArchiveOnARemovableDriveBeginsWithTheMarker expects on A:.
    EXPECT_EQ(ws.ReadFile("C:\\OUT\\T.ZIP").substr(0, 4), "PK\x03\x04"); // fixed drive: no marker
    TAbZipKit kit;
    kit.SetFileName("C:\\OUT\\T.ZIP");
    auto items = ByName(kit);
    ASSERT_EQ(items.size(), 4u); // directories never become items
    EXPECT_EQ(items["notes.txt"]->CompressionMethod, cmDeflated);
    EXPECT_EQ(items["noise.bin"]->CompressionMethod, cmStored); // best method: Deflate did not shrink it
    EXPECT_EQ(items["noise.bin"]->VersionNeededToExtract, 10);
    EXPECT_EQ(items["notes.txt"]->DosDateTime(), srcTime);
    ASSERT_TRUE(items.count("sub/deep/inner.txt"));
    kit.BaseDirectory = "C:\\DEST";
    // eoRestorePath keeps sub/deep in the output path, and eoCreateDirs lets the engine make those
    // folders under C:\DEST, which nothing has created yet.
    kit.ExtractOptions = eoCreateDirs | eoRestorePath;
    TFailures failures;
    // TFailures collects the per-item failures the kit reports; an empty list means every item
    // came out.
    failures.Attach(kit);
    kit.ExtractMatching("*");
    EXPECT_TRUE(failures.list.empty());
    for (const char* f : {"notes.txt", "noise.bin", "empty.txt", "sub\\deep\\inner.txt"})
        EXPECT_EQ(ws.ReadFile(std::string("C:\\DEST\\") + f), ws.ReadFile(std::string("C:\\SRC\\") + f)) << f;
    uint32_t outTime = 0;
    Plat::GetFileDosTime("C:\\DEST\\notes.txt", outTime);
    EXPECT_EQ(outTime, srcTime);
    // Without eoRestorePath only the file name part is used.
    kit.BaseDirectory = "C:\\FLAT";
    kit.ExtractOptions = eoCreateDirs;
    // The mask uses backslashes, yet it selects the item stored as sub/deep/inner.txt, and only
    // inner.txt lands in C:\FLAT.
    kit.ExtractMatching("sub\\deep\\*");
    EXPECT_TRUE(ws.Exists("C:\\FLAT\\inner.txt"));
}

// The size of raw Deflate data for `bytes` at zlib's `level`.
static size_t RawDeflateSize(const std::string& bytes, int level) {
    z_stream z{};
    // Negative window bits give raw Deflate with no zlib header or checksum, the form an item
    // holds, so the result compares directly with CompressedSize; 8 and the default strategy are
    // zlib's usual settings.
    deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that a single Z_FINISH call completes the stream, which
    // makes total_out the whole compressed length.
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    size_t n = z.total_out;
    deflateEnd(&z);
    return n;
}

TEST_F(ZipEngine, MethodsAndLevels) {
    const std::string notes = ws.ReadFile("C:\\SRC\\notes.txt");
    // If levels 9 and 1 gave equal sizes, the size checks below could not tell a wrong level from
    // the right one.
    ASSERT_LT(RawDeflateSize(notes, 9), RawDeflateSize(notes, 1)); // the text tells the levels apart
    // Each case pairs a method and option with the method code the item must carry and the zlib
    // level whose raw output size it must match; zero means stored, so the plain size is expected.
    // On this text the best method chooses Deflate at the normal level.
    struct {
        TAbZipSupportedMethod method;
        TAbZipDeflationOption level;
        uint16_t expectMethod;
        int zlibLevel; // 0: stored
    } cases[] = {{smStored, doNormal, cmStored, 0},     {smDeflated, doMaximum, cmDeflated, 9},
                 {smDeflated, doFast, cmDeflated, 3},   {smDeflated, doSuperFast, cmDeflated, 1},
                 {smDeflated, doNormal, cmDeflated, 5}, {smBestMethod, doNormal, cmDeflated, 5}};
    // Each case writes its own archive, named from the method and option values, so no case
    // reopens another's file.
    for (const auto& c : cases) {
        const std::string zip =
            "C:\\M" + std::to_string(int(c.method)) + std::to_string(int(c.level)) + ".ZIP";
        {
            TAbZipKit kit;
            kit.CompressionMethodToUse = c.method;
            kit.DeflationOption = c.level;
            kit.BaseDirectory = "C:\\SRC";
            kit.SetFileName(zip);
            kit.AddMatching("notes.txt");
        } // closing saves
        TAbZipKit kit;
        kit.SetFileName(zip);
        ASSERT_EQ(kit.ItemCount(), 1);
        EXPECT_EQ(kit.ItemAt(0)->CompressionMethod, c.expectMethod);
        EXPECT_EQ(ItemBytes(*kit.Archive(), kit.ItemAt(0)), notes);
        // Matching zlib's output size at the given level checks that the level was really used,
        // not only the method.
        EXPECT_EQ(kit.ItemAt(0)->CompressedSize,
                  c.zlibLevel ? RawDeflateSize(notes, c.zlibLevel) : notes.size())
            << zip;
    }
}

TEST_F(ZipEngine, DeleteRenameAndDuplicates) {
    TAbZipKit kit;
    Build(kit, "C:\\T.ZIP");
    TFailures failures;
    failures.Attach(kit);
    // Adding a name already stored is an item failure, not an exception, and leaves the archive
    // not dirty.
    kit.AddMatching("notes.txt"); // already stored
    ASSERT_EQ(failures.list.size(), 1u);
    EXPECT_EQ(failures.list[0].type, ptAdd);
    EXPECT_EQ(failures.list[0].code, 7);
    EXPECT_FALSE(kit.Archive()->IsDirty());

    kit.DeleteMatching("*.bin");
    auto items = ByName(kit);
    kit.RenameItem(items["notes.txt"], "renamed/notes.txt");
    // The rename above took renamed/notes.txt, and a name differing only in case counts as taken,
    // so empty.txt keeps its name and a second failure, of type ptMove, is added.
    kit.RenameItem(items["empty.txt"], "RENAMED/NOTES.TXT"); // taken (names compare without case)
    ASSERT_EQ(failures.list.size(), 2u);
    EXPECT_EQ(failures.list[1].type, ptMove);
    EXPECT_EQ(failures.list[1].code, 7);
    kit.SaveChanges();
    // Setting an empty name and then the path again reopens the archive from the saved file.
    kit.SetFileName("");
    kit.SetFileName("C:\\T.ZIP");
    items = ByName(kit);
    EXPECT_EQ(items.size(), 3u);
    EXPECT_FALSE(items.count("noise.bin"));
    ASSERT_TRUE(items.count("renamed/notes.txt"));
    EXPECT_EQ(ItemBytes(*kit.Archive(), items["renamed/notes.txt"]), ws.ReadFile("C:\\SRC\\notes.txt"));
    EXPECT_EQ(ItemBytes(*kit.Archive(), items["sub/deep/inner.txt"]),
              ws.ReadFile("C:\\SRC\\sub\\deep\\inner.txt"));
}

TEST_F(ZipEngine, MarksFollowMasks) {
    TAbZipKit kit;
    Build(kit, "C:\\T.ZIP");
    kit.MarkMatching("*.txt");
    // Unmarking runs after marking, so of the three .txt items only the two at top level stay
    // marked; noise.bin never matched.
    kit.UnmarkMatching("sub\\deep\\*");
    std::set<std::string> marked;
    for (int i = 0; i < kit.ItemCount(); ++i)
        if (kit.ItemAt(i)->Marked) marked.insert(kit.ItemAt(i)->FileName);
    EXPECT_EQ(marked, (std::set<std::string>{"notes.txt", "empty.txt"}));
    kit.ClearMarks();
    for (int i = 0; i < kit.ItemCount(); ++i)
        EXPECT_FALSE(kit.ItemAt(i)->Marked);
}

TEST_F(ZipEngine, OpeningRules) {
    // A zero-length file opens as an archive with no items instead of failing.
    ws.MakeFile("C:\\EMPTY.ZIP", "");
    ws.MakeFile("C:\\NOEND.ZIP", "PK\x03\x04" + std::string(100, 'x'));
    // Neither "MZ" nor "PK": a later disk of a spanned set only where disks can change and someone
    // can be asked for the last one; everywhere else a file that is not an archive.
    const std::string foreign = "%PDF-1.4 " + TextBytes(3000);
    ws.MakeFile("C:\\FOREIGN.ZIP", foreign);
    ws.MakeFile("A:\\FOREIGN.ZIP", foreign);
    // kNoHandler leaves OnRequestLastDisk unset, kAnswers lets the open go on, and kAborts sets
    // abort.
    enum { kNoHandler, kAnswers, kAborts };
    struct {
        const char* file;
        int handler;
        int error; // 0: opens
        int items;
    } cases[] = {{"C:\\EMPTY.ZIP", kNoHandler, 0, 0},    {"C:\\NOEND.ZIP", kNoHandler, 28, 0},
                 {"C:\\FOREIGN.ZIP", kNoHandler, 28, 0}, {"C:\\FOREIGN.ZIP", kAborts, 28, 0},
                 {"A:\\FOREIGN.ZIP", kNoHandler, 28, 0}, {"A:\\FOREIGN.ZIP", kAnswers, 28, 0},
                 {"A:\\FOREIGN.ZIP", kAborts, 9, 0}};
    for (const auto& c : cases) {
        TAbZipKit kit;
        int asked = 0;
        if (c.handler != kNoHandler)
            kit.OnRequestLastDisk = [&](TAbObject*, bool& abort) {
                ++asked;
                abort = c.handler == kAborts;
            };
        // A case expecting error 0 must open; any other case must throw an EAbException with that
        // ErrorCode. A case that opens when an error is expected fails the check inside the try.
        try {
            kit.SetFileName(c.file);
            EXPECT_EQ(c.error, 0) << c.file;
            EXPECT_EQ(kit.ItemCount(), c.items);
        } catch (const EAbException& e) {
            EXPECT_EQ(e.ErrorCode, c.error) << c.file << " handler " << c.handler;
        }
        // The handler is asked only on A: and only if one is set. On C:, an aborting handler is
        // never consulted. On A:, answering still ends in code 28, while aborting gives code 9.
        EXPECT_EQ(asked, c.handler != kNoHandler && c.file[0] == 'A' ? 1 : 0) << c.file;
    }
    // The archive class opened directly on a stream, with no kit, throws the typed EAbZipInvalid
    // for the same bytes.
    EXPECT_THROW(TAbZipArchive(std::make_unique<TAbMemoryStream>(foreign), nullptr), EAbZipInvalid);
    TAbZipKit none;
    // Adding with no file name set throws rather than creating an archive.
    EXPECT_THROW(none.AddMatching("*"), EAbNoArchive);
}

// The end record is found behind a comment of any length the format allows, and not further back.
TEST_F(ZipEngine, CommentLengthAndTheEndRecordSearch) {
    {
        TAbZipKit kit;
        Build(kit, "C:\\T.ZIP");
    }
    const std::string zip = ws.ReadFile("C:\\T.ZIP");
    struct {
        size_t comment; // length written in the record
        size_t after;   // bytes that follow the record
        bool opens;
    } cases[] = {{0, 0, true},         {2000, 2000, true},    {2100, 2100, true},
                 {65535, 65535, true}, {0, 65535 + 1, false}, {65535, 65536, false}};
    // The search covers the record plus at most 65535 bytes after it: 65535 trailing bytes open
    // and 65536 do not, whatever length is written. When the file opens, the comment read back has
    // the written length.
    for (const auto& c : cases) {
        std::string z = zip;
        // The end record closes with a little-endian comment length, zero as Build writes it; for
        // 2100 the bytes become 0x34 then 0x08.
        z[z.size() - 2] = char(c.comment & 0xFF);
        z[z.size() - 1] = char(c.comment >> 8);
        z += std::string(c.after, 'c');
        ws.MakeFile("C:\\C.ZIP", z);
        TAbZipKit kit;
        if (c.opens) {
            kit.SetFileName("C:\\C.ZIP");
            EXPECT_EQ(kit.ItemCount(), 4) << c.comment;
            EXPECT_EQ(kit.Archive()->Footer().ZipfileComment.size(), c.comment);
        } else {
            EXPECT_THROW(kit.SetFileName("C:\\C.ZIP"), EAbZipInvalid) << c.after;
        }
    }
}

TEST_F(ZipEngine, PasswordsAndRetries) {
    // The wrong answers below must fail at the password check, which each passes once in 256.
    do {
        std::filesystem::remove(ws.Host("C:\\P.ZIP"));
        TAbZipKit kit;
        kit.Password = "right";
        Build(kit, "C:\\P.ZIP");
    } while (
        !PasswordsRefused("C:\\P.ZIP", std::vector<std::string>{"wrong", "w1", "w2", "w3", "nope", "bad"}));
    TAbZipKit kit;
    kit.SetFileName("C:\\P.ZIP");
    auto items = ByName(kit);
    ASSERT_TRUE(items["notes.txt"]->IsEncrypted());
    // Stored items show the 12-byte encryption header in their compressed size.
    EXPECT_EQ(items["empty.txt"]->CompressedSize, 12u);
    EXPECT_EQ(items["noise.bin"]->CompressedSize, 30000u + 12);
    // Wrong password, three answers, all wrong: asked three times, the first two answers tried.
    kit.Password = "wrong";
    std::vector<std::string> asked;
    std::vector<std::string> answers = {"w1", "w2", "w3"};
    // The handler sees the password that just failed and replaces it with the next answer. With
    // three answers it runs three times, but only w1 and w2 are tried before the read throws, so
    // w3 is left in Password.
    kit.OnNeedPassword = [&](TAbObject*, std::string& pw) {
        asked.push_back(pw);
        pw = answers[asked.size() - 1];
    };
    EXPECT_THROW(ItemBytes(*kit.Archive(), items["notes.txt"]), EAbZipInvalidPassword);
    EXPECT_EQ(asked, (std::vector<std::string>{"wrong", "w1", "w2"}));
    EXPECT_EQ(kit.Password, "w3"); // the last answer stays the password
    // The second answer is right: the item decodes.
    asked.clear();
    // nope fails, and the handler is asked once; its first answer, right, decodes the item.
    kit.Password = "nope";
    answers = {"right", "x", "y"};
    EXPECT_EQ(ItemBytes(*kit.Archive(), items["notes.txt"]), ws.ReadFile("C:\\SRC\\notes.txt"));
    EXPECT_EQ(asked.size(), 1u);
    // Extraction reports the failure and leaves no file behind.
    kit.OnNeedPassword = nullptr;
    kit.Password = "bad";
    TFailures failures;
    failures.Attach(kit);
    kit.BaseDirectory = "C:\\X";
    kit.ExtractMatching("notes.txt");
    ASSERT_EQ(failures.list.size(), 1u);
    EXPECT_EQ(failures.list[0].code, 4);
    EXPECT_FALSE(ws.Exists("C:\\X\\notes.txt"));
}

TEST_F(ZipEngine, UnreadableFileIsLeftOutOthersKept) {
    ws.MakeFile("C:\\SRC\\gone.txt", "soon gone");
    TAbZipKit kit;
    kit.BaseDirectory = "C:\\SRC";
    kit.SetFileName("C:\\T.ZIP");
    // Without soRecurse, *.txt takes only notes.txt, empty.txt and gone.txt from the top level.
    kit.AddMatching("*.txt");
    // The file is removed after it was added but before the save, so its data cannot be read when
    // written. The save still writes the other two items and reports gone.txt as an add that
    // failed to open.
    fs::remove(ws.Host("C:\\SRC\\gone.txt"));
    TFailures failures;
    failures.Attach(kit);
    kit.SaveChanges();
    ASSERT_EQ(failures.list.size(), 1u);
    EXPECT_EQ(failures.list[0].name, "gone.txt");
    EXPECT_EQ(failures.list[0].type, ptAdd);
    EXPECT_EQ(failures.list[0].errorClass, ecFileOpenError);
    kit.SetFileName("");
    kit.SetFileName("C:\\T.ZIP");
    EXPECT_EQ(ByName(kit).size(), 2u);
}

TEST_F(ZipEngine, SelfExtractorRaisesEveryOffsetByTheStubLength) {
    {
        TAbZipKit kit;
        Build(kit, "C:\\T.ZIP");
    }
    // The stub starts with MZ, as a stub must, and is 20000 bytes long: the amount by which every
    // offset below is shifted.
    std::string stubBytes = "MZ" + RandomBytes(19998);
    TAbMemoryStream stub(stubBytes), zip(ws.ReadFile("C:\\T.ZIP")), out;
    TAbZipKit kit;
    kit.BuildExtractorArchive(stub, zip, out);
    ws.MakeFile("C:\\SFX.EXE", out.Bytes());
    TAbZipArchive plain(std::make_unique<TAbMemoryStream>(zip.Bytes()), nullptr);
    TAbZipArchive sfx(std::make_unique<TAbMemoryStream>(out.Bytes()), nullptr);
    ASSERT_EQ(sfx.Count(), plain.Count());
    EXPECT_TRUE(sfx.IsExecutable());
    EXPECT_EQ(sfx.StubSize(), 20000u);
    EXPECT_EQ(sfx.Footer().DirectoryOffset, plain.Footer().DirectoryOffset + 20000);
    for (int i = 0; i < sfx.Count(); ++i) {
        EXPECT_EQ(sfx.ItemAt(i)->RelativeOffset, plain.ItemAt(i)->RelativeOffset + 20000);
        EXPECT_EQ(ItemBytes(sfx, sfx.ItemAt(i)), ItemBytes(plain, plain.ItemAt(i)));
    }
    // Changing an archive behind a stub keeps the stub.
    TAbZipKit edit;
    edit.SetFileName("C:\\SFX.EXE");
    edit.DeleteMatching("noise.bin");
    edit.SaveChanges();
    // Deleting an item and saving rewrites the archive, yet the first 20000 bytes are still the
    // stub.
    EXPECT_EQ(ws.ReadFile("C:\\SFX.EXE").substr(0, 20000), stubBytes);
    EXPECT_EQ(edit.ItemCount(), 3);
    // Stubs must be executables; archives must be archives.
    TAbMemoryStream text("hello"), notZip("MZ....");
    // Text without MZ is refused as a stub, and an MZ stream that is not a zip is refused as the
    // archive.
    EXPECT_THROW(kit.BuildExtractorArchive(text, zip, out), EAbZipInvalidStub);
    EXPECT_THROW(kit.BuildExtractorArchive(stub, notZip, out), EAbZipInvalid);
}

TEST_F(ZipEngine, NewArchiveOnARemovableDriveBeginsWithTheMarker) {
    ws.MakeFile("C:\\SRC\\small.txt", "small");
    {
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\SRC";
        kit.SetFileName("A:\\T.ZIP");
        kit.AddMatching("small.txt");
    }
    // On the removable drive A:, a new archive begins with the PK00 marker instead of a local
    // header, and the volume gets the label checked below.
    EXPECT_EQ(ws.ReadFile("A:\\T.ZIP").substr(0, 4), "PK00");
    Plat::TVolumeInfo info;
    ASSERT_EQ(Plat::GetVolumeInformation('A', info), 0u);
    EXPECT_EQ(info.label, "PKBACK# 001");
    TAbZipKit kit;
    kit.SetFileName("A:\\T.ZIP");
    ASSERT_EQ(kit.ItemCount(), 1);
    EXPECT_EQ(ItemBytes(*kit.Archive(), kit.ItemAt(0)), "small");
}

TEST_F(ZipEngine, ProgressAndAbort) {
    TAbZipKit kit;
    kit.BaseDirectory = "C:\\SRC";
    kit.StoreOptions |= soRecurse;
    kit.SetFileName("C:\\T.ZIP");
    kit.AddMatching("*");
    std::vector<int> seen;
    kit.OnArchiveProgress = [&](TAbObject* sender, uint8_t p, bool& abort) {
        EXPECT_EQ(sender, &kit);
        seen.push_back(p);
        // Aborting once progress reaches 50 makes SaveChanges throw EAbUserAbort. The archive
        // stays dirty and the file on disk still reads back empty.
        abort = p >= 50;
    };
    EXPECT_THROW(kit.SaveChanges(), EAbUserAbort);
    EXPECT_TRUE(kit.Archive()->IsDirty());
    EXPECT_EQ(ws.ReadFile("C:\\T.ZIP"), ""); // the failed save changed nothing
    kit.OnArchiveProgress = [&](TAbObject*, uint8_t p, bool&) { seen.push_back(p); };
    seen.clear();
    kit.SaveChanges();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
    // Progress values never fall and end at 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(ZipEngine, OverwriteConfirmationAndMissingFolders) {
    TAbZipKit kit;
    Build(kit, "C:\\T.ZIP");
    ws.MakeFile("C:\\DEST\\notes.txt", "mine");
    kit.BaseDirectory = "C:\\DEST";
    std::vector<std::string> asked;
    // Only an existing target is asked about: notes.txt was made in C:\DEST beforehand. Refusing
    // keeps those bytes while the other items still extract.
    kit.OnConfirmOverwrite = [&](std::string& name, bool& confirm) {
        asked.push_back(name);
        confirm = false;
    };
    kit.ExtractMatching("*.txt");
    EXPECT_EQ(asked, std::vector<std::string>{"C:\\DEST\\notes.txt"});
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\notes.txt"), "mine"); // refused: kept
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\empty.txt"), "");
    kit.OnConfirmOverwrite = [](std::string&, bool& confirm) { confirm = true; };
    kit.ExtractMatching("notes.txt");
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\notes.txt"), ws.ReadFile("C:\\SRC\\notes.txt"));
    // Without eoCreateDirs a missing folder is an item failure.
    kit.ExtractOptions = eoRestorePath;
    TFailures failures;
    failures.Attach(kit);
    kit.ExtractMatching("sub\\deep\\inner.txt");
    ASSERT_EQ(failures.list.size(), 1u);
    EXPECT_EQ(failures.list[0].code, AbNoSuchDirectory);
}

TEST_F(ZipEngine, DosModeStoresShortNames) {
    ws.MakeFile("C:\\SRC\\Long File Name.text", "long");
    TAbZipKit kit;
    kit.DOSMode = true;
    kit.BaseDirectory = "C:\\SRC";
    kit.SetFileName("C:\\T.ZIP");
    // DOSMode stores a long name as an 8.3 alias, so Long File Name.text becomes LONGFI~1.TEX.
    kit.AddMatching("Long File Name.text");
    // A full path in the mask is stored from the drive root, keeping SRC, not relative to
    // BaseDirectory.
    kit.AddMatching("C:\\SRC\\sub\\deep\\inner.txt");
    ASSERT_EQ(kit.ItemCount(), 2);
    EXPECT_EQ(kit.ItemAt(0)->FileName, "LONGFI~1.TEX");
    EXPECT_EQ(kit.ItemAt(1)->FileName, "SRC/sub/deep/inner.txt"); // 8.3 names stay as they are
}
