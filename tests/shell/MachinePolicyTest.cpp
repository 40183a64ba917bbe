// The machine policy over the user's settings: its values win at start, are never written into the
// user's settings at exit, fix the drive table, and keep a restricted user out of the settings
// folders by every path that leads there.
#include "Config.h"

#include "ConfigSection.h"
#include "Drives.h"
#include "Home.h"
#include "HostPath.h"
#include "MachinePolicyFile.h"
#include "Main.h"
#include "Registry.h"
#include "TreeFILELIST.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kProduct = "Software\\Galdermoor\\Thistlebrook";

void StoreUser(const std::string& name, const std::string& value) {
    Plat::TRegKey key;
    ASSERT_EQ(Plat::RegRoot(Plat::hkCurrentUser).CreateKey(kProduct, key), Plat::kErrSuccess);
    ASSERT_EQ(key.SetValue(name, value), Plat::kErrSuccess);
}

std::string StoredUser(const std::string& name) {
    Plat::TRegKey key;
    std::string data = "<missing>";
    if (Plat::RegRoot(Plat::hkCurrentUser).OpenKey(kProduct, key) == Plat::kErrSuccess)
        key.QueryValue(name, data);
    return data;
}

class MachinePolicyTest : public ::testing::Test {
protected:
    MachinePolicyTest() { ws.MakeDir("C:\\WORK"); }
    std::unique_ptr<TMainForm> Loaded() {
        auto f = std::make_unique<TMainForm>();
        RegistrySettingsStore().LoadSettings(*f);
        return f;
    }
    TWorkspace ws;
};

} // namespace

TEST_F(MachinePolicyTest, MachineValuesWinAtStartAndAreNeverWrittenIntoTheUsersSettings) {
    TMachinePolicyFile policy(ws.Host("C:\\policy.reg"),
                              {{"AllowDelete", "0"}, {"Drive3", "0"}, {"FileExtMask", ".EXE|"}});
    StoreUser("Drive3", "1");
    StoreUser("FileExtMask", ".TXT|");
    StoreUser("ConfirmDel", "0");
    {
        auto f = Loaded();
        EXPECT_FALSE(f->Policy.AllowDelete);
        EXPECT_FALSE(f->DriveAccess[3]);
        EXPECT_TRUE(f->BarredDrives[3]);
        EXPECT_EQ(f->Settings.FileExtMask, ".EXE|");
        EXPECT_FALSE(f->Settings.ConfirmDel); // not fixed: the user's own value
        // What the selectors read directly sees the machine's value too.
        EXPECT_EQ(ReadConfigString("Thistlebrook", "Drive3", "1"), "0");
        // The program changes them as the preferences would; the save keeps the user's values.
        f->Policy.AllowDelete = true;
        f->DriveAccess[3] = true;
        f->Settings.ConfirmDel = true;
        RegistrySettingsStore().SaveSettings(*f);
    }
    EXPECT_EQ(StoredUser("AllowDelete"), "<missing>");
    EXPECT_EQ(StoredUser("Drive3"), "1");
    EXPECT_EQ(StoredUser("FileExtMask"), ".TXT|");
    EXPECT_EQ(StoredUser("ConfirmDel"), "1");
    // A user who writes the value into their own settings changes nothing.
    StoreUser("AllowDelete", "1");
    EXPECT_FALSE(Loaded()->Policy.AllowDelete);
}

TEST_F(MachinePolicyTest, TheMachinesDriveTableIsTheOnlyOne) {
    // The workspace's THISTLEBROOK_DRIVES names C: and A:; the machine names its own C: only.
    const std::string desk = ws.Host("C:\\WORK");
    TMachinePolicyFile policy(ws.Host("C:\\policy.reg"), {{"Drives", "C:=" + desk + ",3,DESK"}});
    const auto& drives = Plat::CurrentDrives().Drives();
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].letter, 'C');
    EXPECT_EQ(drives[0].label, "DESK");
    EXPECT_EQ(drives[0].hostRoot, desk);
}

TEST_F(MachinePolicyTest, ARestrictedUserReachesNoSettingsFolderByAnyPath) {
    ws.MakeDir("C:\\POLICY");
    TMachinePolicyFile policy(ws.Host("C:\\POLICY\\policy.reg"), {{"AllowDelete", "0"}});
    // The settings folder is C:\HOME in the workspace; links lead into it and into the policy's folder.
    std::filesystem::create_directory_symlink(Plat::HomeDir(), ws.Host("C:\\WORK\\TOHOME"));
    std::filesystem::create_directory_symlink(ws.Host("C:\\POLICY"), ws.Host("C:\\WORK\\TOPOLICY"));
    auto f = Loaded();
    f->PublishPolicy();
    TTreeFileList list;
    for (const char* path : {"C:\\HOME", "C:\\HOME\\registry", "C:\\WORK\\TOHOME", "C:\\WORK\\..\\HOME",
                             "C:\\POLICY", "C:\\WORK\\TOPOLICY"})
        EXPECT_FALSE(list.DirectoryAllowed(path)) << path;
    EXPECT_TRUE(list.DirectoryAllowed("C:\\WORK"));
    EXPECT_NE(list.SetDirAndMask("*.*", "C:\\WORK\\TOHOME"), 0);
    // A user with nothing restricted keeps them.
    f->Policy = TAccessPolicy{};
    f->PublishPolicy();
    EXPECT_TRUE(list.DirectoryAllowed("C:\\WORK\\TOHOME"));
}
