// The shell services behind the list: the context menu (captions, rights, verbs), delete to the
// Trash, rename, the open action and the property sheets of files and drives.
#include "PropertySheet.h"
#include "ShellMenu.h"
#include "Trash.h"
#include "TreeFILELIST.h"

#include "DialogScript.h"
#include "Find.h"
#include "Workspace.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class ShellServicesTest : public WorkspaceTest {
protected:
    void SetUp() override {
        // The Trash of this test lives in the workspace, never in the user's own.
        setenv("XDG_DATA_HOME", (ws.Root() + "/data").c_str(), 1);
    }
    // TearDown clears XDG_DATA_HOME and both open handlers, so that a handler that captured a
    // finished test's locals by reference is not left installed for the next test.
    void TearDown() override {
        unsetenv("XDG_DATA_HOME");
        Plat::SetOpenFileHandler({});
        Plat::SetOpenFolderHandler({});
    }
    // Reads a whole host file into a string, so Trash contents and .trashinfo text can be compared
    // directly.
    static std::string Slurp(const std::string& host) {
        std::ifstream in(host);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Separators (items with an empty command) become "-", so a menu compares as a list of
    // captions. For example, Open, a separator and Cut give {"&Open", "-", "Cu&t"}.
    static std::vector<std::string> Captions(const std::vector<Plat::TShellMenuItem>& items) {
        std::vector<std::string> out;
        for (const auto& it : items)
            out.push_back(it.command.empty() ? "-" : it.caption);
        return out;
    }
};

TEST_F(ShellServicesTest, MenuCaptionsFollowTheRights) {
    ws.MakeFile("C:\\DATA\\a.txt");
    TTreeFileList list;
    using V = std::vector<std::string>;
    EXPECT_EQ(Captions(list.ShellMenuOffered("C:\\DATA\\a.txt")),
              (V{"&Open", "-", "Cu&t", "&Copy", "-", "&Delete", "Rena&me", "-", "P&roperties"}));
    EXPECT_EQ(Captions(list.ShellMenuOffered("C:\\DATA")),
              (V{"&Open", "-", "Cu&t", "&Copy", "-", "&Delete", "Rena&me", "-", "P&roperties"}))
        << "Explore and Find are never offered";
    EXPECT_EQ(Captions(list.ShellMenuOffered("A:\\")),
              (V{"&Open", "-", "Cop&y Disk...", "&Format...", "-", "P&roperties"}));
    EXPECT_EQ(Captions(list.ShellMenuOffered("C:\\")), (V{"&Open", "-", "P&roperties"}));
    // Turning off rights 0 to 2 removes Open, Delete and Properties (index 2 is the delete right,
    // as the delete test shows). That leaves "- Cut Copy - Rename -", and the expected result
    // shows the leading and trailing separators dropped.
    list.MenuRights[0] = list.MenuRights[1] = list.MenuRights[2] = false;
    EXPECT_EQ(Captions(list.ShellMenuOffered("C:\\DATA\\a.txt")), (V{"Cu&t", "&Copy", "-", "Rena&me"}));
    // A path that does not exist gets no menu at all.
    EXPECT_TRUE(list.ShellMenuOffered("C:\\NOPE.TXT").empty());
    // Full Windows menus still carry Explore and Find.
    EXPECT_EQ(Captions(Plat::ShellMenuItems("C:\\DATA"))[1], "&Explore");
}

TEST_F(ShellServicesTest, DeleteVerbSendsToTheTrash) {
    ws.MakeFile("C:\\DATA\\gone.txt", "bytes");
    TTreeFileList list;
    TDialogScript script;
    script.Expect("Confirm File Delete", [](QDialog& d) {
        EXPECT_TRUE(TDialogScript::Texts(d).contains("'gone.txt'"));
        TDialogScript::Click(d, "Yes");
    });
    // The verb is passed as a caption whose case differs ("&DELETE" against "&Delete"), so
    // captions are matched ignoring case. The same holds for "&delete", "&OPEN", "RENA&ME" and
    // "P&ROPERTIES" below.
    EXPECT_TRUE(list.ShellMenu("C:\\DATA\\gone.txt", 0, 0, "&DELETE"));
    script.Done();
    EXPECT_FALSE(ws.Exists("C:\\DATA\\gone.txt"));
    // The Trash sits under XDG_DATA_HOME, as set in SetUp. files/ holds the moved content and
    // info/ holds one .trashinfo per item.
    std::string trash = ws.Root() + "/data/Trash";
    EXPECT_EQ(Slurp(trash + "/files/gone.txt"), "bytes");
    std::string info = Slurp(trash + "/info/gone.txt.trashinfo");
    // rfind(..., 0) == 0 is a starts-with check. The Path line carries the host path of the C:
    // drive, <root>/c; the deletion date that follows varies, so it is not compared.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + ws.Root() + "/c/DATA/gone.txt\nDeletionDate=", 0), 0u)
        << info;

    // Without the delete right the verb is not found (and nothing is deleted).
    ws.MakeFile("C:\\DATA\\kept.txt");
    // With the delete right off, no offered item has the "delete" command, so the verb cannot be
    // reached from the menu.
    list.MenuRights[2] = false;
    for (const auto& it : list.ShellMenuOffered("C:\\DATA\\kept.txt"))
        EXPECT_NE(it.command, "delete");

    // Answering No keeps the file.
    list.MenuRights[2] = true;
    script.Expect("Confirm File Delete", [](QDialog& d) { TDialogScript::Click(d, "No"); });
    list.ShellMenu("C:\\DATA\\kept.txt", 0, 0, "&delete");
    script.Done();
    EXPECT_TRUE(ws.Exists("C:\\DATA\\kept.txt"));
}

TEST_F(ShellServicesTest, TrashNamesCollideIntoNumberedNamesAndEncodePaths) {
    std::string first, second;
    ws.MakeFile("C:\\T\\a b%.txt", "1");
    // A result of 0 means success, and the out argument receives the host path of the trashed
    // copy.
    ASSERT_EQ(Plat::MoveToTrash("C:\\T\\a b%.txt", &first), 0u);
    ws.MakeFile("C:\\T\\a b%.txt", "2");
    ASSERT_EQ(Plat::MoveToTrash("C:\\T\\a b%.txt", &second), 0u);
    // A second item of the same name is stored as "<name>.2", and its .trashinfo file is named
    // after that stored name.
    EXPECT_EQ(second, first + ".2");
    EXPECT_EQ(Slurp(second), "2");
    std::string info = Slurp(ws.Root() + "/data/Trash/info/a b%.txt.2.trashinfo");
    // The Path value is percent-encoded: the space becomes %20 and the % becomes %25.
    EXPECT_NE(info.find("/c/T/a%20b%25.txt\n"), std::string::npos) << info;
    // A missing file reports 2, and a missing folder on the way reports 3, which are the Windows
    // file-not-found and path-not-found codes.
    EXPECT_EQ(Plat::MoveToTrash("C:\\T\\missing.txt"), 2u);
    EXPECT_EQ(Plat::MoveToTrash("C:\\NODIR\\missing.txt"), 3u);
    ws.MakeFile("C:\\T\\D\\inner.txt");
    EXPECT_EQ(Plat::MoveToTrash("C:\\T\\D"), 0u) << "folders go whole";
    EXPECT_TRUE(std::filesystem::exists(ws.Root() + "/data/Trash/files/D/inner.txt"));
}

TEST_F(ShellServicesTest, OpenRenameAndProperties) {
    ws.MakeFile("C:\\DATA\\old.txt", "12345");
    ws.MakeFile("C:\\DATA\\taken.txt");
    TTreeFileList list;
    std::string opened, folder;
    // These handlers stand in for the platform's open action and record the path they receive.
    // TearDown clears them.
    Plat::SetOpenFileHandler([&](const std::string& p) { opened = p; });
    Plat::SetOpenFolderHandler([&](const std::string& p) { folder = p; });
    EXPECT_TRUE(list.ShellMenu("C:\\DATA\\old.txt", 0, 0, "&OPEN"));
    EXPECT_EQ(opened, "C:\\DATA\\old.txt");
    // A folder goes to the folder handler, not the file handler.
    EXPECT_TRUE(list.ShellMenu("C:\\DATA", 0, 0, "&Open"));
    EXPECT_EQ(folder, "C:\\DATA");

    TDialogScript script;
    script.Expect("Rename", [](QDialog& d) {
        static_cast<QInputDialog&>(d).setTextValue("new.txt");
        d.accept();
    });
    EXPECT_TRUE(list.ShellMenu("C:\\DATA\\old.txt", 0, 0, "Rena&me"));
    script.Done();
    EXPECT_TRUE(ws.Exists("C:\\DATA\\new.txt"));
    // Renaming onto another item fails and keeps both.
    script.Expect("Rename", [](QDialog& d) {
        // "TAKEN.TXT" differs from the existing taken.txt only in case, yet the rename still
        // fails, and the failure reaches the caller as an exception.
        static_cast<QInputDialog&>(d).setTextValue("TAKEN.TXT");
        d.accept();
    });
    EXPECT_THROW(list.ShellMenu("C:\\DATA\\new.txt", 0, 0, "RENA&ME"), std::exception);
    script.Done();
    EXPECT_TRUE(ws.Exists("C:\\DATA\\new.txt"));

    // The property sheet shows the file and writes a changed attribute back on OK.
    script.Expect("new.txt Properties", [](QDialog& d) {
        QString texts = TDialogScript::Texts(d);
        EXPECT_TRUE(texts.contains("5 bytes")) << texts.toStdString();
        EXPECT_TRUE(texts.contains("C:\\DATA")) << texts.toStdString();
        for (QCheckBox* b : d.findChildren<QCheckBox*>())
            if (b->text() == "&Read-only") b->setChecked(true);
        d.accept();
    });
    EXPECT_TRUE(list.ShellMenu("C:\\DATA\\new.txt", 0, 0, "P&ROPERTIES"));
    script.Done();
    uint32_t attr = 0;
    // GetFileAttributes returns 0 on success and fills attr. This shows that the box ticked in the
    // dialog was written back to the file.
    ASSERT_EQ(Plat::GetFileAttributes("C:\\DATA\\new.txt", attr), 0u);
    EXPECT_TRUE(attr & Plat::faReadOnly);
}

TEST_F(ShellServicesTest, DrivePropertySheetShowsSpace) {
    ws.MakeFile("A:\\disk.bin", std::string(1000, 'd'));
    Plat::WinError err = 0;
    // This constructor reports failure through err instead of throwing, so one sheet object can be
    // built both for the drive and for the missing path below.
    Plat::TPropertySheet sheet("A:\\", nullptr, err);
    ASSERT_EQ(err, 0u);
    EXPECT_TRUE(sheet.IsDrive());
    // Used plus free must add up to the drive's whole size, and used must cover at least the
    // 1000-byte file just written.
    EXPECT_EQ(sheet.UsedBytes() + sheet.FreeBytes(), 1457664u);
    EXPECT_GE(sheet.UsedBytes(), 1000u);
    EXPECT_NE(sheet.findChild<Plat::TSpacePie*>(), nullptr);
    EXPECT_TRUE(TDialogScript::Texts(sheet).contains("Removable Disk"));
    sheet.resize(320, 360);
    if (std::getenv("THISTLE_SHOTS"))
        sheet.grab().save(QString::fromUtf8(std::getenv("THISTLE_SOURCE_DIR")) +
                          "/shots/drive-properties.png");
    // A path that does not exist sets err to 2, the file-not-found code.
    Plat::TPropertySheet missing("C:\\NOPE.TXT", nullptr, err);
    EXPECT_EQ(err, 2u);
}

} // namespace
