// Interoperability with the peers: every archive they write we list and extract byte-exact, every
// archive we write passes their tests. Peers run with standard input from /dev/null, under timeout.
#include "PeerTools.h"
#include "ZipTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// The source tree both directions use.
const std::map<std::string, std::string>& Files() {
    static const std::map<std::string, std::string> files = {
        {"notes.txt", TextBytes(70000)},
        {"noise.bin", RandomBytes(40000)},
        {"empty.txt", ""},
        {"docs/readme.txt", TextBytes(5000, 3)},
        {"docs/deep/big.txt", TextBytes(300000, 9)},
    };
    return files;
}

} // namespace

// Each test starts with the tree from Files() under C:\SRC and an empty C:\OUT, and every peer
// named in SetUp is invoked by at least one test of this fixture.
class ZipInterop : public WorkspaceTest {
protected:
    void SetUp() override {
        REQUIRE_PEER_TOOLS("zip", "unzip", "7z", "bsdtar", "python3");
        for (const auto& [name, bytes] : Files()) {
            // Keys in Files() use '/', while the workspace takes Windows paths, so
            // "docs/deep/big.txt" becomes "C:\SRC\docs\deep\big.txt".
            std::string win = "C:\\SRC\\" + name;
            for (char& c : win)
                if (c == '/') c = '\\';
            ws.MakeFile(win, bytes);
        }
        ws.MakeDir("C:\\OUT");
        // src and out are the host folders behind C:\SRC and C:\OUT; shell commands for the peers
        // need these, while the engine keeps using the Windows names.
        src = ws.Host("C:\\SRC");
        out = ws.Host("C:\\OUT");
    }
    std::string src, out;
};

// Peers write, we read.
TEST_F(ZipInterop, PeerArchivesListAndExtractByteExact) {
    // One case per peer archive: the shell command that writes it and the password our reader must
    // be given, empty when the peer wrote plain entries.
    struct {
        const char* name;
        const char* cmd; // run in the source folder; writes OUT/<name>.zip
        const char* password;
    } cases[] = {
        {"zip", "zip -q -r {OUT}/zip.zip .", ""},
        {"zip_e", "zip -q -r -P pw {OUT}/zip_e.zip .", "pw"},
        {"zip_0", "zip -q -r -0 {OUT}/zip_0.zip .", ""},
        {"zip_9", "zip -q -r -9 {OUT}/zip_9.zip .", ""},
        {"zip_fd", "zip -q -r -fd {OUT}/zip_fd.zip .", ""},
        {"zip_fd_e", "zip -q -r -fd -P pw {OUT}/zip_fd_e.zip .", "pw"},
        {"zip_stream", "find . -type f | sort | zip -q -fd -@ - > {OUT}/zip_stream.zip", ""},
        {"zip_comment",
         "zip -q -r {OUT}/zip_comment.zip . && echo a comment | zip -q -z {OUT}/zip_comment.zip", ""},
        {"7z", "7z a -tzip {OUT}/7z.zip .", ""},
        {"7z_p", "7z a -tzip -ppw -mem=ZipCrypto {OUT}/7z_p.zip .", "pw"},
        {"bsdtar", "bsdtar -a -cf {OUT}/bsdtar.zip .", ""},
        {"bsdtar_p", "bsdtar --options zip:encryption=zipcrypt --passphrase pw -a -cf {OUT}/bsdtar_p.zip .",
         "pw"},
        {"py_stored",
         "python3 -c \"import zipfile as "
         "Z,os;z=Z.ZipFile(\\\"{OUT}/py_stored.zip\\\",\\\"w\\\",Z.ZIP_STORED);"
         "z.comment=b\\\"made by python\\\";[z.write(os.path.join(d,f)) for d,_,fs in os.walk(\\\".\\\") for "
         "f in fs];"
         "z.close()\"",
         ""},
        {"py_deflated",
         "python3 -c \"import zipfile as "
         "Z,os;z=Z.ZipFile(\\\"{OUT}/py_deflated.zip\\\",\\\"w\\\",Z.ZIP_DEFLATED);"
         "z.comment=b\\\"made by python\\\";[z.write(os.path.join(d,f)) for d,_,fs in os.walk(\\\".\\\") for "
         "f in fs];"
         "z.close()\"",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cmd = c.cmd;
        // Every occurrence is replaced, because the zip_comment command names its archive twice.
        for (size_t at; (at = cmd.find("{OUT}")) != std::string::npos;)
            cmd.replace(at, 5, out);
        // Running from the source folder makes the peers store relative names, some of them with a
        // leading "./".
        ASSERT_EQ(RunCmd("cd " + src + " && " + cmd), 0);
        std::string zip = std::string("C:\\OUT\\") + c.name + ".zip";
        ASSERT_TRUE(ws.Exists(zip));
        TAbZipKit kit;
        kit.Password = c.password;
        kit.SetFileName(zip);
        std::map<std::string, std::string> seen;
        for (int i = 0; i < kit.ItemCount(); ++i) {
            TAbZipItem* item = kit.ItemAt(i);
            std::string name = item->FileName;
            // A stored "./docs/readme.txt" is compared as "docs/readme.txt", the key used in
            // Files().
            if (name.rfind("./", 0) == 0) name.erase(0, 2);
            // Directory entries, which a recursive peer may add, have no counterpart in Files().
            if (item->IsDirectory()) continue;
            // Only entries with data are held to the encryption check; a zero-length entry such as
            // empty.txt does not decide it.
            if (item->UncompressedSize) {
                // *c.password != 0 is true for "pw", which expects encrypted items, and false for
                // "", which expects plain ones.
                EXPECT_EQ(item->IsEncrypted(), *c.password != 0) << name;
            }
            // The whole map is compared below, so a missing, extra or altered entry fails in one
            // check.
            seen[name] = ItemBytes(*kit.Archive(), item);
        }
        EXPECT_EQ(seen, Files());
        // And through extraction to disk, with stored paths.
        kit.BaseDirectory = "C:\\X\\" + std::string(c.name);
        kit.ExtractOptions = eoCreateDirs | eoRestorePath;
        TFailures failures;
        // failures collects every failure the extraction reports; an empty list together with the
        // byte checks below means each item came out.
        failures.Attach(kit);
        kit.ExtractMatching("*");
        EXPECT_TRUE(failures.list.empty());
        for (const auto& [name, bytes] : Files()) {
            std::string win = kit.BaseDirectory + "\\" + name;
            EXPECT_EQ(ws.ReadFile(win), bytes) << name;
        }
    }
}

// What we do not support fails with the engine's message, never with wrong bytes.
TEST_F(ZipInterop, UnsupportedPeerFeaturesFailCleanly) {
    // Each case is a peer archive holding only notes.txt, plus the error code our extraction must
    // report for it.
    struct {
        const char* name;
        const char* cmd;
        int code;
    } cases[] = {
        {"bzip2", "zip -q -Z bzip2 {OUT}/bzip2.zip notes.txt", AbZipVersionNeeded},
        {"aes", "7z a -tzip -ppw -mem=AES256 {OUT}/aes.zip notes.txt", AbZipVersionNeeded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string cmd = c.cmd;
        cmd.replace(cmd.find("{OUT}"), 5, out);
        ASSERT_EQ(RunCmd("cd " + src + " && " + cmd), 0);
        TAbZipKit kit;
        // The password is set for both cases, so a failure cannot come from a missing password.
        kit.Password = "pw";
        kit.SetFileName(std::string("C:\\OUT\\") + c.name + ".zip");
        // Listing must still work; only extraction fails.
        ASSERT_EQ(kit.ItemCount(), 1);
        kit.BaseDirectory = "C:\\X";
        TFailures failures;
        failures.Attach(kit);
        kit.ExtractMatching("*");
        // Exactly one failure, for the single item, and the check after it proves that no partial
        // file was written.
        ASSERT_EQ(failures.list.size(), 1u);
        EXPECT_EQ(failures.list[0].code, c.code);
        EXPECT_FALSE(ws.Exists("C:\\X\\notes.txt"));
    }
    // The 64-bit extension's end records are refused when the archive is opened.
    std::string cmd = "zip -q -fz {OUT}/zip64.zip notes.txt";
    cmd.replace(cmd.find("{OUT}"), 5, out);
    ASSERT_EQ(RunCmd("cd " + src + " && " + cmd), 0);
    TAbZipKit kit;
    // There is no item count to check: opening the archive must throw.
    EXPECT_THROW(kit.SetFileName("C:\\OUT\\zip64.zip"), EAbZipInvalid);
}

// We write, peers check and extract.
TEST_F(ZipInterop, OurArchivesPassThePeers) {
    // Each case gives the method, the deflation level, the password and whether the archive is put
    // behind an executable stub.
    struct {
        const char* name;
        TAbZipSupportedMethod method;
        TAbZipDeflationOption level;
        const char* password;
        bool stub;
    } cases[] = {
        {"stored", smStored, doNormal, "", false},          {"normal", smDeflated, doNormal, "", false},
        {"maximum", smDeflated, doMaximum, "", false},      {"fast", smDeflated, doFast, "", false},
        {"superfast", smDeflated, doSuperFast, "", false},  {"best", smBestMethod, doNormal, "", false},
        {"encrypted", smBestMethod, doNormal, "pw", false}, {"stored_enc", smStored, doNormal, "pw", false},
        {"stub", smBestMethod, doNormal, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string zip = std::string("C:\\OUT\\") + c.name + ".zip";
        {
            TAbZipKit kit;
            kit.CompressionMethodToUse = c.method;
            kit.DeflationOption = c.level;
            kit.Password = c.password;
            kit.BaseDirectory = "C:\\SRC";
            // With soRecurse the mask "*" reaches docs and docs/deep.
            kit.StoreOptions |= soRecurse;
            kit.SetFileName(zip);
            kit.AddMatching("*");
        }
        std::string host = ws.Host(zip);
        // The finished archive is moved aside, and the stub followed by the archive is written
        // under the original name. Every peer below must then find the archive after the stub's
        // bytes.
        if (c.stub) {
            std::string plain = host + ".plain";
            fs::rename(host, plain);
            std::ifstream exe("/bin/true", std::ios::binary); // a real ELF program as the stub
            TAbMemoryStream stubStream(std::string(std::istreambuf_iterator<char>(exe), {})), zipStream,
                output;
            std::ifstream in(plain, std::ios::binary);
            zipStream.Assign(std::string(std::istreambuf_iterator<char>(in), {}));
            BuildExtractorArchive(stubStream, zipStream, output);
            std::ofstream(host, std::ios::binary) << output.Bytes();
        }
        std::string pw = c.password;
        // The password flag is added only when there is a password, with its trailing space. Each
        // peer takes its own role: unzip and 7z test, bsdtar extracts and its bytes are compared,
        // and Python runs testzip.
        EXPECT_EQ(RunCmd("unzip -tq " + (pw.empty() ? "" : "-P " + pw + " ") + host), 0) << "unzip -t";
        EXPECT_EQ(RunCmd("7z t " + (pw.empty() ? "" : "-p" + pw + " ") + host), 0) << "7z t";
        // bsdtar extracts into a folder of its own for each case, under the host output folder.
        std::string dest = out + "/bsd_" + c.name;
        fs::create_directories(dest);
        EXPECT_EQ(RunCmd("bsdtar " + (pw.empty() ? "" : "--passphrase " + pw + " ") + "-xf " + host + " -C " +
                         dest),
                  0)
            << "bsdtar -x";
        for (const auto& [name, bytes] : Files()) {
            std::ifstream f(dest + "/" + name, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), bytes) << "bsdtar " << name;
        }
        // The password is embedded in the script, an empty byte string for plain cases. testzip
        // returns None when every entry reads back intact, and the script turns that into exit
        // status 0.
        EXPECT_EQ(
            RunCmd("python3 -c \"import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1])\nz.setpassword(b\\\"" +
                   pw + "\\\")\nsys.exit(0 if z.testzip() is None else 1)\" " + host),
            0)
            << "python testzip";
    }
}

// Names outside ASCII both ways: what Python and Info-ZIP write lists and extracts with its names;
// what we write lists with its names in unzip, 7-Zip and Python.
TEST_F(ZipInterop, NamesOutsideAsciiBothWays) {
    // Both names are the UTF-8 bytes written in this source; the second one has a directory.
    const std::vector<std::string> names = {"café.txt", "日本/文.txt"};
    ws.MakeFile("C:\\U\\café.txt", "cafe");
    ws.MakeFile("C:\\U\\日本\\文.txt", "bun");
    // Python stores str names outside ASCII as UTF-8 and marks them so.
    std::ofstream(out + "/mk.py") << "import zipfile,sys\n"
                                     "with zipfile.ZipFile(sys.argv[1], \"w\") as z:\n"
                                     "    z.writestr(\"café.txt\", b\"cafe\")\n"
                                     "    z.writestr(\"日本/文.txt\", b\"bun\")\n";
    ASSERT_EQ(RunCmd("python3 " + out + "/mk.py " + out + "/py.zip"), 0);
    // The C.UTF-8 locale makes Info-ZIP read the host file names as UTF-8.
    ASSERT_EQ(RunCmd("cd " + ws.Host("C:\\U") + " && LC_ALL=C.UTF-8 zip -q -r " + out + "/iz.zip ."), 0);
    for (const char* peer : {"py", "iz"}) {
        SCOPED_TRACE(peer);
        TAbZipKit kit;
        kit.SetFileName(std::string("C:\\OUT\\") + peer + ".zip");
        std::set<std::string> listed;
        for (int i = 0; i < kit.ItemCount(); ++i)
            if (!kit.ItemAt(i)->IsDirectory()) listed.insert(kit.ItemAt(i)->FileName);
        EXPECT_EQ(listed, std::set<std::string>(names.begin(), names.end()));
        // Each peer gets its own folder, C:\OUT\Xpy or C:\OUT\Xiz.
        kit.BaseDirectory = std::string("C:\\OUT\\X") + peer;
        kit.ExtractOptions = eoCreateDirs | eoRestorePath;
        kit.ExtractMatching("*");
        EXPECT_EQ(ws.ReadFile(kit.BaseDirectory + "\\café.txt"), "cafe");
        EXPECT_EQ(ws.ReadFile(kit.BaseDirectory + "\\日本\\文.txt"), "bun");
    }
    {
        TAbZipKit kit;
        kit.BaseDirectory = "C:\\U";
        kit.StoreOptions |= soRecurse;
        kit.SetFileName("C:\\OUT\\ours.zip");
        kit.AddMatching("*");
    }
    const std::string ours = out + "/ours.zip";
    // ls.py prints each stored name as Python decodes it, one per line.
    std::ofstream(out + "/ls.py")
        << "import zipfile,sys\nprint(\"\\n\".join(zipfile.ZipFile(sys.argv[1]).namelist()))\n";
    // Each listing goes to a file under C:\OUT, and the loop below searches that text for both
    // names.
    ASSERT_EQ(RunCmd("LC_ALL=C.UTF-8 unzip -l " + ours + " > " + out + "/unzip.txt"), 0);
    ASSERT_EQ(RunCmd("LC_ALL=C.UTF-8 7z l " + ours + " > " + out + "/7z.txt"), 0);
    ASSERT_EQ(RunCmd("LC_ALL=C.UTF-8 python3 " + out + "/ls.py " + ours + " > " + out + "/python.txt"), 0);
    for (const char* listing : {"unzip.txt", "7z.txt", "python.txt"}) {
        const std::string text = ws.ReadFile(std::string("C:\\OUT\\") + listing);
        for (const std::string& name : names)
            EXPECT_NE(text.find(name), std::string::npos) << listing << " lacks " << name << ":\n" << text;
    }
}

// Changing peer archives keeps them valid for the peers: data descriptors and encryption copied.
TEST_F(ZipInterop, ChangedPeerArchivesStayValid) {
    // These are the four ways Info-ZIP writes here: data descriptors with or without encryption,
    // encryption alone, and neither.
    for (const char* opts : {"-fd", "-fd -P pw", "-P pw", ""}) {
        SCOPED_TRACE(opts);
        // The old c.zip is removed, because zip would otherwise update the archive left by the
        // previous pass.
        fs::remove(out + "/c.zip");
        ASSERT_EQ(RunCmd("cd " + src + " && zip -q -r " + opts + " " + out + "/c.zip ."), 0);
        TAbZipKit kit;
        kit.SetFileName("C:\\OUT\\c.zip");
        // Renaming notes.txt and deleting noise.bin make the save copy the remaining items, with
        // their descriptors and encryption, into a new archive.
        kit.RenameItem(kit.ItemAt(kit.Archive()->FindFile("notes.txt")), "renamed.txt");
        kit.DeleteMatching("noise.bin");
        kit.SaveChanges();
        // An empty name closes the archive before the peers read it.
        kit.SetFileName("");
        // The same password goes to the peers in every pass, plain ones included, so one command
        // line serves all four.
        EXPECT_EQ(RunCmd("unzip -tq -P pw " + out + "/c.zip"), 0);
        EXPECT_EQ(RunCmd("7z t -ppw " + out + "/c.zip"), 0);
    }
}

// Sets this engine spans across removable disks (A: holds 1,457,664 bytes), each disk's contents
// kept under the names Info-ZIP gives the pieces of a split archive (.z01, .z02, ..., the last one
// .zip): 7-Zip tests and extracts them, and our reader reads them back through the disk requests.
TEST_F(ZipInterop, SpannedSetsReadBy7z) {
    // This is the capacity of A:. It bounds every piece and drives the arithmetic of the
    // end-record case.
    const uint64_t disk = 1457664;
    struct {
        const char* name;
        std::map<std::string, std::string> extra; // beside Files() unless `alone`
        bool alone;
        // For "end record alone", x.bin is 2*1457664-39-51-10 = 2915228 bytes. With 4+35 bytes
        // before it and 51 after it, 2915318 bytes leave 10 bytes free on the second disk. That is
        // too few for the 22-byte end record, so there are 3 pieces.
        int disks; // pieces expected
    } cases[] = {
        {"three disks",
         {{"a.bin", RandomBytes(1300000, 11)},
          {"b.bin", RandomBytes(900000, 12)},
          {"c.bin", RandomBytes(1100000, 13)}},
         false,
         3},
        // Stored data fills the first two disks but for 10 bytes: the end record (22 bytes) goes
        // on a third disk of its own (4-byte marker, 35-byte local header, 51-byte directory header).
        {"end record alone", {{"x.bin", RandomBytes(2 * disk - 39 - 51 - 10, 14)}}, true, 3},
        {"one disk", {}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<std::string, std::string> files;
        // With alone set, only x.bin is stored, so the sizes match the arithmetic above.
        if (!c.alone) files = Files();
        files.insert(c.extra.begin(), c.extra.end());
        // &c - cases is the case index, which gives each case its own source folder (C:\SRC_0,
        // C:\SRC_1, ...) and its own split folder.
        const std::string srcWin = "C:\\SRC_" + std::to_string(&c - cases);
        for (const auto& [name, bytes] : files) {
            std::string win = srcWin + "\\" + name;
            std::replace(win.begin(), win.end(), '/', '\\');
            ws.MakeFile(win, bytes);
        }
        const std::string split = out + "/split" + std::to_string(&c - cases);
        fs::create_directories(split);
        // slot is the host file behind A:\SET.ZIP, the disk currently in the drive.
        const std::string slot = ws.Host("A:\\SET.ZIP");
        std::vector<std::string> pieces;
        auto keep = [&]() {
            char name[16];
            // Pieces are numbered by count with two digits, so the first filled disk becomes
            // set.z01.
            std::snprintf(name, sizeof name, "set.z%02zu", pieces.size() + 1);
            pieces.push_back(split + "/" + name);
            fs::rename(slot, pieces.back());
        };
        {
            TAbZipKit kit;
            kit.BaseDirectory = srcWin;
            kit.StoreOptions |= soRecurse;
            kit.SetFileName("A:\\SET.ZIP");
            kit.AddMatching("*");
            // When the writer asks for a blank disk, the full one is moved aside, which leaves the
            // slot empty for the next disk; abort is left untouched.
            kit.OnRequestBlankDisk = [&](TAbObject*, bool&) { keep(); };
            kit.SaveChanges();
        }
        // The last disk, still in the slot after the save, takes the name set.zip.
        pieces.push_back(split + "/set.zip");
        fs::rename(slot, pieces.back());
        ASSERT_EQ(int(pieces.size()), c.disks);
        for (const std::string& p : pieces)
            EXPECT_LE(fs::file_size(p), disk) << p;

        EXPECT_EQ(RunCmd("7z t " + split + "/set.zip"), 0) << "7z t";
        ASSERT_EQ(RunCmd("7z x -o" + split + "/x " + split + "/set.zip"), 0) << "7z x";
        for (const auto& [name, bytes] : files) {
            std::ifstream f(split + "/x/" + name, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), bytes) << name;
        }
        // unzip is asked only about the one-piece set; for the split sets, 7-Zip is the checker
        // here.
        if (c.disks == 1) {
            EXPECT_EQ(RunCmd("unzip -tq " + split + "/set.zip"), 0) << "unzip -t";
        }

        // Our reader, from the first disk as a user would insert it.
        auto insert = [&](size_t i) {
            fs::remove(slot);
            fs::copy_file(pieces.at(i), slot);
        };
        // Reading starts from the first disk; the reader then asks for the last disk and for
        // others by number.
        insert(0);
        TAbZipKit kit;
        kit.OnRequestLastDisk = [&](TAbObject*, bool&) { insert(pieces.size() - 1); };
        // n counts from 1, so disk n is pieces[n-1]; 0 or a number past the set aborts instead of
        // reaching pieces.at out of range.
        kit.OnRequestNthDisk = [&](TAbObject*, uint8_t n, bool& abort) {
            if (n == 0 || n > pieces.size())
                abort = true;
            else
                insert(n - 1);
        };
        kit.SetFileName("A:\\SET.ZIP");
        std::map<std::string, std::string> seen;
        for (int i = 0; i < kit.ItemCount(); ++i)
            seen[kit.ItemAt(i)->FileName] = ItemBytes(*kit.Archive(), kit.ItemAt(i));
        EXPECT_EQ(seen, files);
        // The archive is closed before its slot file is removed.
        kit.SetFileName("");
        fs::remove(slot);
    }
}
