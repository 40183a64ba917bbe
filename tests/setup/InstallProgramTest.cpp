// The real programs, as an administrator and a user meet them: `thistle pack` makes the delivered
// set from the built programs, the set's own Install puts it into a fresh home without dialogs, and
// the installed Unmoorex.exe takes it all away again but the user's files and settings.
#include "InstallFixture.h"

#include "HelpBook.h"
#include "Profile.h"
#include "Registry.h"
#include "ShellCommand.h"
#include "ShellLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string kDest = "C:\\Program Files\\Thistlebrook";
const std::string kEntry = "Software\\microsoft\\windows\\currentversion\\uninstall\\Thistlebrook";

bool KeyExists(Plat::THive hive, const std::string& key) {
    Plat::TRegKey k;
    return Plat::RegRoot(hive).OpenKey(key, k) == Plat::kErrSuccess;
}

class InstallProgram : public InstallFixture {};

} // namespace

TEST_F(InstallProgram, PackInstallAndUninstallTheBuiltPrograms) {
    // The programs as they are delivered: without their symbols (strip is part of every build
    // machine's tools). The two this test runs, Install and Unmoorex.Exe, go in whole; the others
    // as their first 512 KB, since packing carries any bytes alike and a sanitizer build's programs
    // are some hundred megabytes, minutes of LZH coding in that build.
    const std::string bin = ProgramDir(), built = ws.MakeDir("C:\\BUILT");
    for (const char* program : {"Install", "Brookwyn.Exe", "Unmoorex.Exe", "Unfurlo.Exe", "Jointack.exe"}) {
        const std::string to = Quoted(built + "/" + program);
        ASSERT_EQ(Shell("strip -o " + to + " " + Quoted(bin + "/" + program)), 0) << program;
        if (std::string(program) != "Install" && std::string(program) != "Unmoorex.Exe")
            ASSERT_EQ(Shell("truncate -s '<524288' " + to), 0) << program;
    }
    fs::copy(bin + "/help", built + "/help");
    const std::string out = ws.Root() + "/pack.out";
    ASSERT_EQ(Shell(Quoted(bin + "/thistle") + " pack --from " + Quoted(built) + " --volumes 2 " +
                    Quoted(ws.Host("C:\\SET")) + " >" + Quoted(out)),
              0);
    EXPECT_EQ(Names("C:\\SET"), (std::set<std::string>{"Install", "Brookwyn.001", "Brookwyn.002"}));

    ASSERT_EQ(Shell(Quoted(ws.Host("C:\\SET\\Install")) + " --unattended " + Quoted(kDest) +
                    " --group 'Thistlebrook Files'"),
              0);
    EXPECT_EQ(Names(kDest), (std::set<std::string>{"Brookwyn.Exe", "Ilanot32.dll", "Crde96v3.dll",
                                                   "Unmoorex.exe", "Unfurlo.exe", "Jointack.exe"}));
    EXPECT_TRUE(ws.ReadFile(kDest + "\\Brookwyn.Exe") == ws.ReadFile("C:\\BUILT\\Brookwyn.Exe"));
    EXPECT_TRUE(ws.ReadFile(kDest + "\\Unmoorex.exe") == ws.ReadFile("C:\\BUILT\\Unmoorex.Exe"));
    const std::string help = Plat::GetWindowsDirectory() + "\\Help\\Brookwyn.HLP";
    size_t helpPages = 0;
    for (const auto& e : fs::directory_iterator(bin + "/help"))
        helpPages += e.path().extension() == ".html";
    EXPECT_EQ(Plat::SplitHelpBook(ws.ReadFile(help)).size(), helpPages) << "the help book holds every page";
    EXPECT_NE(ws.ReadFile(kDest + "\\Ilanot32.dll").find("LICENCE AGREEMENT"), std::string::npos);
    EXPECT_NE(ws.ReadFile(kDest + "\\Crde96v3.dll").find("Brookwyn.Exe\t"), std::string::npos);
    Plat::TShellLink link;
    const std::string lnk = "C:\\DATA\\applications\\Thistlebrook Files.LNK";
    ASSERT_EQ(Plat::LoadShellLink(lnk, link), 0);
    EXPECT_EQ(link.targetPath, kDest + "\\Brookwyn.Exe");
    ASSERT_TRUE(ws.Exists("C:\\DATA\\applications\\thistlebrook.desktop"));
    ASSERT_TRUE(KeyExists(Plat::hkLocalMachine, kEntry));

    // The user's own: a file in the program's folder and the settings.
    ws.MakeFile(kDest + "\\NOTES.TXT", "mine");
    Plat::TRegKey settings;
    ASSERT_EQ(Plat::RegRoot(Plat::hkCurrentUser).CreateKey("Software\\Galdermoor\\Thistlebrook", settings),
              0);
    ASSERT_EQ(settings.SetValue("AllowDelete", "0"), 0);

    // The installed file manager reads its help pages from the book when first asked for help.
    ASSERT_TRUE(Plat::UnpackHelpBook(ws.Host(help), Plat::HelpPagesCacheDir()));

    ASSERT_EQ(Shell(Quoted(ws.Host(kDest + "\\Unmoorex.exe")) + " --yes"), 0);
    EXPECT_FALSE(fs::exists(Plat::HelpPagesCacheDir())) << "the pages read from the book go too";
    EXPECT_EQ(Names(kDest), (std::set<std::string>{"NOTES.TXT"}));
    EXPECT_FALSE(ws.Exists(help));
    EXPECT_TRUE(Names("C:\\DATA\\applications").empty()) << "no shortcut, no menu entry";
    EXPECT_FALSE(KeyExists(Plat::hkLocalMachine, kEntry));
    EXPECT_TRUE(KeyExists(Plat::hkCurrentUser, "Software\\Galdermoor\\Thistlebrook")) << "the settings stay";
}
