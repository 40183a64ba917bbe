// The real programs: split sets made with the real Jointack.exe as their stub (by thistle split, and
// across the disks of a removable drive), rejoined by running the set's executable in an empty
// folder, byte for byte; a missing piece asked for on the terminal by name.
#include "Rejoin.h"
#include "SplitSet.h"

#include "CipherTestUtil.h"
#include "ShellCommand.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A few megabytes of mixed files in C:\SRC.
class JointackTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = {{"NOTES.TXT", WordText(1000000, 1)},
                 {"NOISE.BIN", Pattern(1500000, 2)},
                 {"EMPTY.DAT", ""},
                 {"SMALL.CSV", "a,b,c\n1,2,3\n"}};
        for (const auto& [name, bytes] : files)
            ws.MakeFile("C:\\SRC\\" + name, bytes);
    }
    void ExpectSameFiles(const std::string& winFolder) {
        for (const auto& [name, bytes] : files)
            EXPECT_TRUE(ws.ReadFile(winFolder + "\\" + name) == bytes) << name;
        size_t count = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(ws.Host(winFolder)))
            ++count;
        EXPECT_EQ(count, files.size()) << "nothing else is left in the folder";
    }

    TWorkspace ws;
    std::vector<std::pair<std::string, std::string>> files;
    std::string bin = ProgramDir();
};

} // namespace

TEST_F(JointackTest, ThistleSplitThenTheSetsOwnProgramRejoinsItInAnEmptyFolder) {
    std::string names;
    for (const auto& [name, bytes] : files)
        names += " " + Quoted("C:\\SRC\\" + name);
    ASSERT_EQ(Shell(Quoted(bin + "/thistle") + " split --size 1300000 --run 4 'C:\\SET\\Setup.Exe'" + names +
                    " >" + Quoted(ws.Root() + "/split.out")),
              0);
    ASSERT_TRUE(ws.Exists("C:\\SET\\Setup.EXE"));
    ASSERT_TRUE(ws.Exists("C:\\SET\\Setup.002")) << "the noise alone needs two pieces";
    const TSplitTable t = ReadSplitTable("C:\\SET\\Setup.EXE");
    EXPECT_EQ(t.RunChoice, 4);

    ws.MakeDir("C:\\EMPTY");
    ASSERT_EQ(Shell("cd " + Quoted(ws.Host("C:\\EMPTY")) + " && " + Quoted(ws.Host("C:\\SET\\Setup.EXE")) +
                    " . --no-run >" + Quoted(ws.Root() + "/join.out")),
              0);
    ExpectSameFiles("C:\\EMPTY");
    std::ifstream out(ws.Root() + "/join.out");
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("Run after rejoining: C:\\EMPTY\\SMALL.CSV"), std::string::npos) << said;

    // The pieces elsewhere: the program asks for each by name on the terminal.
    const std::string elsewhere = ws.MakeDir("C:\\ELSEWHERE");
    for (int k = 1; k <= t.Pieces; ++k) {
        const std::string piece = ws.Host(SplitPieceName("C:\\SET\\Setup.EXE", k));
        fs::rename(piece, elsewhere + "/" + fs::path(piece).filename().string());
    }
    ws.MakeDir("C:\\AGAIN");
    ASSERT_EQ(Shell("echo " + Quoted(elsewhere) + " | " + Quoted(ws.Host("C:\\SET\\Setup.EXE")) + " " +
                    Quoted(ws.Host("C:\\AGAIN")) + " --no-run >/dev/null 2>" +
                    Quoted(ws.Root() + "/ask.err")),
              0);
    ExpectSameFiles("C:\\AGAIN");
    std::ifstream err(ws.Root() + "/ask.err");
    const std::string asked((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(asked.find("The piece Setup.001 is not in C:\\SET."), std::string::npos) << asked;

    // Given up at the question: nothing is written.
    ws.MakeDir("C:\\NONE");
    EXPECT_EQ(Shell(Quoted(ws.Host("C:\\SET\\Setup.EXE")) + " " + Quoted(ws.Host("C:\\NONE")) +
                    " --no-run </dev/null >/dev/null 2>&1"),
              2);
    EXPECT_TRUE(fs::is_empty(ws.Host("C:\\NONE")));
}

// Split onto the removable drive A: (1.44 MB disks) with a disk swap before every piece: the first
// piece does not fit beside the program on the first disk. The first disk is then copied to a folder
// and its program run there, and told on the terminal where the other disks are as it asks for them.
TEST_F(JointackTest, AcrossRemovableDisksAndRejoinedByTheRealProgram) {
    struct TSwapUi : TSplitUi {
        std::function<void()> swap;
        int asked = 0;
        bool Pump(const std::string&) override { return true; }
        bool NextDisk(const TDiskRequest&) override {
            ++asked;
            swap();
            return true;
        }
    } ui;
    std::vector<std::string> disks;
    ui.swap = [&] {
        const std::string shelf = ws.MakeDir("C:\\DISKS\\DISK" + std::to_string(disks.size() + 1));
        for (const auto& e : fs::directory_iterator(ws.Host("A:\\")))
            fs::rename(e.path(), shelf + "/" + e.path().filename().string());
        disks.push_back(shelf);
    };
    TSplitJob job;
    for (const auto& [name, bytes] : files)
        job.Files.push_back("C:\\SRC\\" + name);
    job.Output = "A:\\SETUP.EXE";
    job.Capacity = 1300000;
    job.StubHost = bin + "/Jointack.exe";
    ws.MakeFloppyHold(job.StubHost);
    ws.MakeDir("C:\\TEMP");
    job.TempDir = "C:\\TEMP";
    const TSplitResult r = WriteSplitSet(job, ui);
    ui.swap();
    ASSERT_GE(r.Pieces.size(), 2u);
    EXPECT_EQ(ui.asked, int(r.Pieces.size()));
    ASSERT_TRUE(fs::exists(disks[0] + "/SETUP.EXE"));
    ASSERT_TRUE(fs::exists(disks[1] + "/SETUP.001"));

    std::string answers;
    for (size_t i = 1; i < disks.size(); ++i)
        answers += disks[i] + "\n";
    std::ofstream(ws.Root() + "/answers") << answers;
    ws.MakeDir("C:\\EMPTY");
    ASSERT_EQ(Shell(Quoted(disks[0] + "/SETUP.EXE") + " " + Quoted(ws.Host("C:\\EMPTY")) + " --no-run <" +
                    Quoted(ws.Root() + "/answers") + " >/dev/null 2>&1"),
              0);
    ExpectSameFiles("C:\\EMPTY");
}
