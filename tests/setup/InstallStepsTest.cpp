// The installer's working steps on real volumes made by the packer: joining (disks asked for, Cancel
// between blocks, volumes checked by name), unpacking (the files' places, an older program replaced
// at the next start, the user's own files kept) and the clean-up of a stopped installation.
#include "InstallSteps.h"
#include "InstallFixture.h"
#include "Profile.h"
#include "RenameList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace fs = std::filesystem;

namespace {

// Records each call the installer's steps make on their user interface, so a test can check them
// afterwards; onDisk and onPump let a test act at those moments, such as putting a volume back or
// answering Cancel.
class TScriptedUi : public TInstallUi {
public:
    std::vector<int> percents, disks;
    std::vector<std::string> failures;
    int wrongDisks = 0;
    // The answer AskDisk gives: true is taken as OK, false as Cancel. By default every disk asked
    // for is answered OK.
    std::function<bool(int)> onDisk = [](int) { return true; };
    std::function<void()> onPump = [] {};

    void Percent(int p) override { percents.push_back(p); }
    // JoinVolumes calls Pump while it works, so a test that clears s.Continue here stands for a
    // Cancel the user confirmed at that moment.
    void Pump() override { onPump(); }
    bool AskDisk(int n) override {
        disks.push_back(n);
        return onDisk(n);
    }
    void WrongDisk() override { ++wrongDisks; }
    void Failure(const std::string& text) override { failures.push_back(text); }
};

class InstallSteps : public InstallFixture {
protected:
    // Builds the state the steps need for one installer and destination. EnterDestination must
    // succeed for dest and a rename list must be started before JoinVolumes and UnpackFiles run;
    // the EXPECTs report a failure there without ending the test.
    TInstallState State(const std::string& installer, const std::string& dest) {
        TInstallState s = NewInstallState(installer);
        s.DestDir = dest;
        EXPECT_TRUE(EnterDestination(dest));
        EXPECT_EQ(Plat::StartRenameList(s.RenameList), 0);
        return s;
    }
    // Help files go to the Help folder under the Windows folder, not into the destination.
    std::string Help(const std::string& name) { return Plat::GetWindowsDirectory() + "\\Help\\" + name; }
};

} // namespace

TEST_F(InstallSteps, OneVolumeInstallsEveryFileInItsPlaceWithoutAskingForADisk) {
    TInstallState s = State(Pack("C:\\SET", 1), "C:\\DEST");
    TScriptedUi ui;
    // The first failure text, if any, is shown with the assertion so a broken join says why.
    ASSERT_EQ(JoinVolumes(s, ui), 1) << (ui.failures.empty() ? "" : ui.failures[0]);
    EXPECT_TRUE(ui.disks.empty()) << "one volume never prompts";
    EXPECT_EQ(ui.percents.back(), 100);
    ASSERT_EQ(UnpackFiles(s, ui), 1) << (ui.failures.empty() ? "" : ui.failures[0]);
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\Brookwyn.Exe"), mainBytes) << "the stream cut at the first record";
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\Tool.exe"), files[2].second);
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\USER.LIB"), files[0].second);
    EXPECT_EQ(ws.ReadFile(Help("Brookwyn.HLP")), files[1].second) << "help goes to the Windows folder's Help";
    EXPECT_EQ(Names("C:\\DEST"), (std::set<std::string>{"Brookwyn.Exe", "Tool.exe", "USER.LIB"}))
        << "no joined file, no temporary file, no help file in the destination";
    // The main program must come out with the owner's execute bit set, or it cannot be started.
    EXPECT_NE(fs::status(ws.Host("C:\\DEST\\Brookwyn.Exe")).permissions() & fs::perms::owner_exec,
              fs::perms::none);
    EXPECT_EQ(s.MainName, "Brookwyn.Exe");
}

TEST_F(InstallSteps, FurtherVolumesAreAskedForAsDisksUntilTheyAreThere) {
    const std::string installer = Pack("C:\\SET", 3);
    const std::string v2 = ws.Host("C:\\SET\\Brookwyn.002"), away = ws.Root() + "/disk2";
    // Volume 2 is taken away before joining, so the first time it is asked for, it is missing.
    fs::rename(v2, away);
    TInstallState s = State(installer, "C:\\DEST");
    TScriptedUi ui;
    int asked2 = 0;
    // Trace: disk 2 asked, still away, WrongDisk counted; disk 2 asked again, this time put back;
    // disk 3 asked once although it was there all along. So the disks seen are {2, 2, 3}.
    ui.onDisk = [&](int n) {
        if (n == 2 && ++asked2 == 2) fs::rename(away, v2); // the right disk, the second time
        return true;
    };
    ASSERT_EQ(JoinVolumes(s, ui), 1);
    EXPECT_EQ(ui.disks, (std::vector<int>{2, 2, 3}));
    EXPECT_EQ(ui.wrongDisks, 1) << "OK without the volume says it is not the right disk";
    ASSERT_EQ(UnpackFiles(s, ui), 1);
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\Brookwyn.Exe"), mainBytes);

    // Cancel while the volume is missing ends the step.
    fs::rename(v2, away);
    // A fresh state and destination, so nothing joined in the first run counts here.
    TInstallState again = State(installer, "C:\\AGAIN");
    TScriptedUi cancel;
    cancel.onDisk = [](int) { return false; };
    EXPECT_EQ(JoinVolumes(again, cancel), 0);
    // Volume 2 is asked for just once: the first Cancel ends the join.
    EXPECT_EQ(cancel.disks, (std::vector<int>{2}));
}

TEST_F(InstallSteps, AnOlderProgramIsReplacedAtTheNextStartAndTheUsersLibraryStays) {
    const std::string dest = "C:\\Program Files\\Thistlebrook";
    ws.MakeFile(dest + "\\Brookwyn.Exe", "the old program");
    ws.MakeFile(dest + "\\USER.LIB", "the user's own library");
    // Both files already exist in the destination before the set is unpacked.
    TInstallState s = State(Pack("C:\\SET", 1), dest);
    TScriptedUi ui;
    ASSERT_EQ(JoinVolumes(s, ui), 1);
    ASSERT_EQ(UnpackFiles(s, ui), 1) << (ui.failures.empty() ? "" : ui.failures[0]);
    // The running-name clash sends the new program to Brookwyn.$$$, and MainName reports that name
    // and not Brookwyn.Exe.
    EXPECT_EQ(s.MainName, "Brookwyn.$$$");
    EXPECT_EQ(ws.ReadFile(dest + "\\Brookwyn.Exe"), "the old program");
    EXPECT_EQ(ws.ReadFile(dest + "\\Brookwyn.$$$"), mainBytes);
    EXPECT_EQ(ws.ReadFile(dest + "\\USER.LIB"), "the user's own library");
    // One line in the list, target=source, both in short 8.3 form of the destination path.
    EXPECT_EQ(ws.ReadFile(s.RenameList),
              "[Rename]\r\nC:\\PROGRA~1\\THISTL~1\\Brookwyn.Exe=C:\\PROGRA~1\\THISTL~1\\Brookwyn.$$$\r\n");

    // The next start of the file manager carries the line out.
    EXPECT_EQ(Plat::ApplyPendingRenames(), 1);
    // After the rename the new bytes sit under the real name and the $$$ copy is gone.
    EXPECT_EQ(ws.ReadFile(dest + "\\Brookwyn.Exe"), mainBytes);
    EXPECT_FALSE(ws.Exists(dest + "\\Brookwyn.$$$"));
    EXPECT_FALSE(ws.Exists(s.RenameList)) << "the list is done with";
    // A second call finds no list and renames nothing.
    EXPECT_EQ(Plat::ApplyPendingRenames(), 0);
}

TEST_F(InstallSteps, CancelDuringJoiningStopsBeforeTheNextBlock) {
    TInstallState s = State(Pack("C:\\SET", 1), "C:\\DEST");
    TScriptedUi ui;
    ui.onPump = [&] { s.Continue = false; }; // Cancel answered Yes while the first block was shown
    EXPECT_EQ(JoinVolumes(s, ui), 0);
    // Exactly one block was written before Continue was checked again, so the joined file is one
    // block long.
    EXPECT_EQ(ws.ReadFile("C:\\DEST\\Brookwyn._QX").size(), kInstallBlock);
    // RemoveUnfinished deletes the partial joined file; nothing of the stopped join is left in the
    // destination.
    RemoveUnfinished(s);
    EXPECT_TRUE(Names("C:\\DEST").empty());
}

TEST_F(InstallSteps, ADamagedShortOrForeignVolumeIsNamedAndNothingIsInstalled) {
    struct TCase {
        const char* what;
        std::function<void(const std::string& set)> spoil;
        const char* said; // in the message, with the volume's name
    };
    // XOR of the middle byte changes its content but not its length, so only a content check can
    // notice it.
    auto flip = [&](const std::string& path) {
        std::string bytes = ws.ReadFile(path);
        bytes[bytes.size() / 2] ^= 0x40;
        ws.MakeFile(path, bytes);
    };
    const TCase cases[] = {
        {"damaged", [&](const std::string& set) { flip(set + "\\Brookwyn.002"); }, "Brookwyn.002 is damaged"},
        {"short",
         [&](const std::string& set) {
             // Only the first 100 bytes of the third volume are kept.
             const std::string v = set + "\\Brookwyn.003";
             ws.MakeFile(v, ws.ReadFile(v).substr(0, 100));
         },
         "Brookwyn.003 is short"},
        {"foreign",
         [&](const std::string& set) {
             // Another set's first volume, as long as this set's.
             const size_t size = ws.ReadFile(set + "\\Brookwyn.001").size();
             // The other set gets other main bytes; its first volume is cut to this set's length,
             // so the size alone cannot tell the two apart.
             Pack("C:\\OTHER", 1, Noise(30000, 9));
             ws.MakeFile(set + "\\Brookwyn.001", ws.ReadFile("C:\\OTHER\\Brookwyn.001").substr(0, size));
         },
         "Brookwyn.001 is damaged or belongs to another installation"},
        {"decoded",
         [&](const std::string& set) {
             // The volumes are whole, but what they decode to is not what was packed.
             std::string installer = ws.ReadFile(set + "\\Install");
             // One bit of the installer is flipped after its program bytes, while the volumes stay
             // whole.
             installer[std::string("INSTALLER PROGRAM").size() + 3 * 8] ^= 1;
             ws.MakeFile(set + "\\Install", installer);
         },
         "No file was installed"},
    };
    int n = 0;
    for (const TCase& c : cases) {
        // Each case gets its own set and destination, numbered 1 to 4, so one case's leftovers
        // cannot hide another's.
        const std::string set = "C:\\SET" + std::to_string(++n), dest = "C:\\DEST" + std::to_string(n);
        const std::string installer = Pack(set, 3);
        c.spoil(set);
        TInstallState s = State(installer, dest);
        TScriptedUi ui;
        // UnpackFiles runs only when JoinVolumes succeeded; the case fails in whichever step finds
        // the fault.
        const bool ok = JoinVolumes(s, ui) == 1 && UnpackFiles(s, ui) == 1;
        EXPECT_FALSE(ok) << c.what;
        // Across both steps exactly one failure is reported, and it names the volume.
        ASSERT_EQ(ui.failures.size(), 1u) << c.what;
        EXPECT_NE(ui.failures[0].find(c.said), std::string::npos) << c.what << ": " << ui.failures[0];
        RemoveUnfinished(s);
        EXPECT_TRUE(Names(dest).empty()) << c.what;
        // The help file was not put in place either.
        EXPECT_FALSE(ws.Exists(Help("Brookwyn.HLP"))) << c.what;
    }
}
