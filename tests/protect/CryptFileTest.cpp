// File encryption in place: the layout, the skip rules, the key, what a file keeps, and that no
// failure, cancel or kill ever leaves less than the old file or the complete new one.
#include "CryptFile.h"

#include "CipherTestUtil.h"
#include "FileMeta.h"
#include "Files.h"
#include "Find.h"
#include "InOutError.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Codes a copy of data with the byte stream cipher, so expected cipher bytes are built without
// going through CryptFile.
std::string Xored(std::string data, uint32_t seed) {
    TByteStreamCipher(seed).Crypt(reinterpret_cast<uint8_t*>(data.data()), data.size());
    return data;
}

// The expected encrypted file: the plain bytes coded with the password's seed, followed by the
// trailer for the given choice.
std::string Encrypted(const std::string& plain, const std::string& password, int choice = 0) {
    return Xored(plain, CryptSeed(password)) + CryptTrailer(choice);
}

// Temporary files left in a host folder.
int TempFilesIn(const std::string& hostFolder) {
    int n = 0;
    // Only the .$$$ extension is counted.
    for (const auto& e : fs::directory_iterator(hostFolder))
        if (e.path().extension() == ".$$$") ++n;
    return n;
}

class CryptFileTest : public WorkspaceTest {};

} // namespace

TEST_F(CryptFileTest, EncryptAddsTheTrailerDecryptRestoresAndEachSkipsWhatIsDoneAlready) {
    // Sizes 12 and 13 sit at the trailer's length, and 0 checks an empty file. The file grows by
    // 13: one length byte 0x0C plus the twelve characters of "Encryption=3".
    for (size_t size : {0, 5, 12, 13, 2048, 300001}) {
        SCOPED_TRACE("size " + std::to_string(size));
        const std::string plain = Pattern(size, uint32_t(size) + 1);
        ws.MakeFile("C:\\DATA\\FILE.BIN", plain);
        EXPECT_EQ(CryptFile("C:\\DATA\\FILE.BIN", "Secret", true, 3), coDone);
        const std::string coded = ws.ReadFile("C:\\DATA\\FILE.BIN");
        ASSERT_EQ(coded.size(), size + 13);
        EXPECT_EQ(coded.substr(size), std::string("\x0C") + "Encryption=3");
        EXPECT_TRUE(coded == Encrypted(plain, "Secret", 3));
        EXPECT_TRUE(HasCryptTrailer("C:\\DATA\\FILE.BIN"));

        // The trailer is already there, so a second encryption, even with another password, leaves
        // the bytes alone.
        EXPECT_EQ(CryptFile("C:\\DATA\\FILE.BIN", "Other", true, 3), coSkipped);
        EXPECT_TRUE(ws.ReadFile("C:\\DATA\\FILE.BIN") == coded);

        // Decrypting with "secret" works because the seed upper-cases a-z; once the trailer is
        // gone, another decryption is skipped.
        EXPECT_EQ(CryptFile("C:\\DATA\\FILE.BIN", "secret", false), coDone);
        EXPECT_TRUE(ws.ReadFile("C:\\DATA\\FILE.BIN") == plain);
        EXPECT_EQ(CryptFile("C:\\DATA\\FILE.BIN", "secret", false), coSkipped);
        EXPECT_TRUE(ws.ReadFile("C:\\DATA\\FILE.BIN") == plain);
        EXPECT_EQ(TempFilesIn(ws.Host("C:\\DATA")), 0);
    }
}

TEST_F(CryptFileTest, TrailerAndKeyRules) {
    // The text is cut to twelve characters, so choice 12 gives "Encryption=1".
    EXPECT_EQ(CryptTrailer(0), std::string("\x0C") + "Encryption=0");
    EXPECT_EQ(CryptTrailer(12), std::string("\x0C") + "Encryption=1") << "cut to 12 characters";
    EXPECT_TRUE(IsCryptTrailer(std::string("\x0C") + "Encryption=7"));
    EXPECT_TRUE(IsCryptTrailer(std::string("\x0B") + "Encryption=7")) << "the mark is what counts";
    EXPECT_FALSE(IsCryptTrailer(std::string("\x05") + "Encryption=7")) << "the length byte cuts the text";
    EXPECT_FALSE(IsCryptTrailer("Encryption=7"));
    // Temporary names are the number padded to eight digits with extension .$$$.
    EXPECT_EQ(CryptTempName(1), "00000001.$$$");
    EXPECT_EQ(CryptTempName(12345678), "12345678.$$$");

    // Only a-z are upper-cased; the seed is the first byte of the password's digest.
    EXPECT_EQ(CryptSeed("letmein"), CryptSeed("LETMEIN"));
    EXPECT_EQ(CryptSeed("MiXeD9"), CryptSeed("mixed9"));
    EXPECT_EQ(CryptSeed("LETMEIN"), uint8_t(KeyDigest("LETMEIN", 1)[0]));
    EXPECT_NE(CryptSeed("\xC3\xA4"), CryptSeed("\xC3\x84")) << "letters beyond a-z stay as typed";

    // Two passwords whose digests start with the same byte encrypt a file alike.
    std::string twin;
    // The seed has only 256 values, so some candidate among PW1 to PW4999 shares PW0's seed; the
    // ASSERT stops the test if none does.
    for (int i = 0; twin.empty() && i < 5000; ++i)
        if (std::string p = "PW" + std::to_string(i); p != "PW0" && CryptSeed(p) == CryptSeed("PW0"))
            twin = p;
    ASSERT_FALSE(twin.empty());
    ws.MakeFile("C:\\A.TXT", "the same bytes");
    ws.MakeFile("C:\\B.TXT", "the same bytes");
    CryptFile("C:\\A.TXT", "PW0", true);
    CryptFile("C:\\B.TXT", twin, true);
    EXPECT_EQ(ws.ReadFile("C:\\A.TXT"), ws.ReadFile("C:\\B.TXT"));
}

TEST_F(CryptFileTest, TheFileKeepsItsAttributesPermissionsAndTimes) {
    // The file gets hidden and system attributes, mode 0640 and set times; times[1] is the
    // modification time that must survive to the nanosecond.
    const std::string host = ws.MakeFile("C:\\KEEP.TXT", "keep my marks");
    ASSERT_EQ(Plat::SetFileAttributes("C:\\KEEP.TXT", Plat::faHidden | Plat::faSysFile), 0u);
    ASSERT_EQ(chmod(host.c_str(), 0640), 0);
    const struct timespec times[2] = {{1600000000, 0}, {1500000000, 123456789}};
    ASSERT_EQ(utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
    struct stat before {};
    ASSERT_EQ(stat(host.c_str(), &before), 0);

    ASSERT_EQ(CryptFile("C:\\KEEP.TXT", "pw", true), coDone);
    struct stat after {};
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    // A changed inode shows the name now belongs to a new file, yet mode, modification time and
    // attributes were carried over.
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file took the name";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_mtim.tv_sec, 1500000000);
    EXPECT_EQ(after.st_mtim.tv_nsec, 123456789);
    uint32_t attr = 0;
    ASSERT_EQ(Plat::GetFileAttributes("C:\\KEEP.TXT", attr), 0u);
    EXPECT_EQ(attr & (Plat::faHidden | Plat::faSysFile), Plat::faHidden | Plat::faSysFile);
}

TEST_F(CryptFileTest, SkipsWhatIsNoFileAndRefusesAReadOnlyFile) {
    // A folder, a missing file and a missing path all report coSkipped instead of throwing.
    ws.MakeDir("C:\\FOLDER");
    EXPECT_EQ(CryptFile("C:\\FOLDER", "pw", true), coSkipped);
    EXPECT_EQ(CryptFile("C:\\MISSING.TXT", "pw", true), coSkipped);
    EXPECT_EQ(CryptFile("C:\\NO\\SUCH\\FILE.TXT", "pw", false), coSkipped);

    ws.MakeFile("C:\\RO.TXT", "read only");
    // A read-only file must throw access-denied, keep its bytes and leave no .$$$ file in C:\.
    ASSERT_EQ(Plat::SetFileAttributes("C:\\RO.TXT", Plat::faReadOnly), 0u);
    try {
        CryptFile("C:\\RO.TXT", "pw", true);
        ADD_FAILURE() << "a read-only file was encrypted";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, Plat::kErrAccessDenied);
    }
    EXPECT_EQ(ws.ReadFile("C:\\RO.TXT"), "read only");
    EXPECT_EQ(TempFilesIn(ws.Host("C:\\")), 0);
}

TEST_F(CryptFileTest, AFullDiskACancelOrAFileInUseLeaveTheOldFileAndNoTemporaryFile) {
    const std::string plain = Pattern(900000, 5);
    ws.MakeFile("C:\\BIG.BIN", plain);

    // Writes are made to fail part-way through the 900000 bytes; the exception must leave the
    // original untouched, and Clear turns the fault off for the steps below.
    Plat::TFileFaults::FailWritesAfter(100000);
    EXPECT_THROW(CryptFile("C:\\BIG.BIN", "pw", true), EInOutError);
    Plat::TFileFaults::Clear();
    EXPECT_TRUE(ws.ReadFile("C:\\BIG.BIN") == plain);

    int calls = 0;
    // The progress callback returns false on its second call, which must cancel; calls == 2 shows
    // the work stops at the first false.
    EXPECT_THROW(CryptFile("C:\\BIG.BIN", "pw", true, 0, [&](uint64_t) { return ++calls < 2; }),
                 EOperationCancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(ws.ReadFile("C:\\BIG.BIN") == plain);

    {
        Plat::TFile writer;
        // Another handle open for writing, sharing read and write, must make the replacement fail
        // with a sharing violation and leave the file as it was.
        ASSERT_EQ(writer.Open("C:\\BIG.BIN", Plat::faccWrite, Plat::fshReadWrite, Plat::fcOpenExisting), 0u);
        try {
            CryptFile("C:\\BIG.BIN", "pw", true);
            ADD_FAILURE() << "a file open for writing elsewhere was replaced";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.ErrorCode, Plat::kErrSharingViolation);
        }
    }
    EXPECT_TRUE(ws.ReadFile("C:\\BIG.BIN") == plain);
    EXPECT_EQ(TempFilesIn(ws.Host("C:\\")), 0);

    // A small disk without room for both copies: the file stays as it was.
    ws.MakeFile("A:\\FLOPPY.BIN", Pattern(1000000, 6));
    // The 1000000-byte file and its coded copy cannot both fit on drive A, so the call must fail
    // with disk-full before the original is touched.
    try {
        CryptFile("A:\\FLOPPY.BIN", "pw", true);
        ADD_FAILURE() << "no room for the new copy, yet no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, Plat::kErrDiskFull);
    }
    EXPECT_TRUE(ws.ReadFile("A:\\FLOPPY.BIN") == Pattern(1000000, 6));
    EXPECT_EQ(TempFilesIn(ws.Host("A:\\")), 0);
}

TEST_F(CryptFileTest, TakesTheFirstFreeTemporaryNumberAndLeavesOthersAlone) {
    // A stranger's 00000001.$$$ forces number 2; with no 00000002.$$$ left afterwards, that
    // temporary file must have become F.TXT.
    ws.MakeFile("C:\\W\\00000001.$$$", "someone else's");
    ws.MakeFile("C:\\W\\F.TXT", "plain");
    ASSERT_EQ(CryptFile("C:\\W\\F.TXT", "pw", true), coDone);
    EXPECT_EQ(ws.ReadFile("C:\\W\\00000001.$$$"), "someone else's");
    EXPECT_FALSE(ws.Exists("C:\\W\\00000002.$$$"));
    EXPECT_EQ(ws.ReadFile("C:\\W\\F.TXT"), Encrypted("plain", "pw"));
}

// The real command-line program encrypting a large file is killed at moments spread over its work;
// each time the file holds the old bytes or the complete new ones, never anything between.
TEST_F(CryptFileTest, AKilledEncryptionLeavesTheOldOrTheCompleteNewFile) {
    // 48 << 20 is 50331648 bytes, large enough for the program's work to last through the kills
    // below.
    const std::string plain = Pattern(48u << 20, 11);
    const std::string coded = Encrypted(plain, "kill", 0);
    const std::string host = ws.MakeFile("C:\\K\\LARGE.BIN", plain);
    const std::string thistle = ProgramDir() + "/thistle";
    int sawOld = 0, sawNew = 0, killedMidway = 0;
    for (int round = 0; round < 9; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            execl(thistle.c_str(), "thistle", "crypt", "encrypt", "--password", "kill", host.c_str(),
                  (char*)nullptr);
            // If execl fails, the child exits with 127 and never runs the rest of the test.
            _exit(127);
        }
        // Rounds 0..4 wait until the temporary file has grown to a fifth, two fifths ... all of the
        // file; the others kill after a fixed delay, which may fall before, during or after the work.
        const auto start = std::chrono::steady_clock::now();
        // Round r waits for the temporary file to reach (r + 1) fifths of the size, giving round 1
        // 2 * 50331648 / 5 = 20132659 bytes, and polls every 200 microseconds for up to 20
        // seconds.
        const uint64_t want = (uint64_t(round) + 1) * plain.size() / 5;
        while (round < 5 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            bool grown = false;
            for (const auto& e : fs::directory_iterator(ws.Host("C:\\K")))
                if (e.path().extension() == ".$$$" && fs::file_size(e.path()) >= want) grown = true;
            if (grown) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Rounds 5 to 8 sleep 5, 25, 45 and 65 ms before the kill.
        if (round >= 5) std::this_thread::sleep_for(std::chrono::milliseconds(5 + 20 * (round - 5)));
        // Checked just before SIGKILL, so killedMidway counts only kills that hit while a
        // temporary file existed.
        const bool temporaryThere = TempFilesIn(ws.Host("C:\\K")) > 0;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && temporaryThere) ++killedMidway;

        const std::string now = ws.ReadFile("C:\\K\\LARGE.BIN");
        const bool isOld = now == plain, isNew = now == coded;
        // The file must equal the plain or the fully coded bytes exactly; any other content, even
        // of the right size, fails.
        EXPECT_TRUE(isOld || isNew) << "the file holds " << now.size() << " bytes of neither";
        sawOld += isOld;
        sawNew += isNew;
        // Back to the plain file for the next round; a temporary file left by the kill goes too.
        for (const auto& e : fs::directory_iterator(ws.Host("C:\\K")))
            if (e.path().extension() == ".$$$") fs::remove(e.path());
        if (isNew) ws.MakeFile("C:\\K\\LARGE.BIN", plain);
    }
    // At least three kills must land inside the work, and at least three rounds must find the old
    // file.
    EXPECT_GE(killedMidway, 3) << "the kills did not fall into the work";
    EXPECT_GE(sawOld, 3);
}
