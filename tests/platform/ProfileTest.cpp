// Profile (INI) files.
#include "Profile.h"

#include "Workspace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Plat;

TEST_F(WorkspaceTest, ProfileReadsWithoutCaseAndKeepsTheRestOfTheFile) {
    // The file has CRLF line ends, a comment, a value with spaces around it, a quoted value and a
    // [Main] section given twice. The writes below must keep every byte apart from the lines they
    // change.
    ws.MakeFile("C:\\App\\app.ini", "; settings\r\n[Main]\r\nName = Thistle \r\nQuoted=\" padded \"\r\n"
                                    "[Main]\r\nName=second\r\n\r\n[Other]\r\nx=1\r\n");
    // The path differs in case from the file that was made, so the file name is matched without
    // case, like section and key names.
    const char* ini = "c:\\app\\APP.INI";
    // An unquoted value loses its surrounding spaces. A quoted value keeps them, and the quotes
    // themselves are dropped.
    EXPECT_EQ(GetPrivateProfileString("MAIN", "name", "def", ini), "Thistle");
    EXPECT_EQ(GetPrivateProfileString("main", "quoted", "def", ini), " padded ");
    EXPECT_EQ(GetPrivateProfileString("Main", "missing", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("None", "x", "def", ini), "def");
    EXPECT_EQ(GetPrivateProfileString("Main", "x", "def", "C:\\App\\none.ini"), "def");
    // Both [Main] sections are listed, in file order.
    EXPECT_EQ(GetPrivateProfileSectionNames(ini), (std::vector<std::string>{"Main", "Main", "Other"}));

    // A write through a differently cased section and key updates the existing line in place; the
    // key keeps its spelling "x" in the file.
    ASSERT_EQ(WritePrivateProfileString("other", "X", "2", ini), kErrSuccess);
    // A value with leading or trailing blanks is written in quotes so that it reads back
    // unchanged.
    ASSERT_EQ(WritePrivateProfileString("Other", "y", "  blanks kept  ", ini), kErrSuccess);
    // Only the first of the two [Main] sections changes.
    ASSERT_EQ(WritePrivateProfileString("MAIN", "NAME", "Brook", ini), kErrSuccess);
    // A new section is added at the end, after a blank line, with the file's CRLF line ends.
    ASSERT_EQ(WritePrivateProfileString("New", "k", "v", ini), kErrSuccess);
    EXPECT_EQ(GetPrivateProfileString("Other", "y", "", ini), "  blanks kept  ");
    EXPECT_EQ(ws.ReadFile(ini), "; settings\r\n[Main]\r\nName=Brook\r\nQuoted=\" padded \"\r\n"
                                "[Main]\r\nName=second\r\n\r\n[Other]\r\nx=2\r\ny=\"  blanks kept  \"\r\n"
                                "\r\n[New]\r\nk=v\r\n");
    EXPECT_EQ(GetPrivateProfileSection("other", ini),
              (TProfileEntries{{"x", "2"}, {"y", "  blanks kept  "}}));

    ASSERT_EQ(DeletePrivateProfileKey("main", "quoted", ini), kErrSuccess);
    // Deleting a section removes its header, its keys and the blank line that followed it.
    ASSERT_EQ(DeletePrivateProfileSection("OTHER", ini), kErrSuccess);
    // Deleting a section that does not exist succeeds and leaves the file as it was.
    ASSERT_EQ(DeletePrivateProfileSection("Gone", ini), kErrSuccess);
    EXPECT_EQ(ws.ReadFile(ini),
              "; settings\r\n[Main]\r\nName=Brook\r\n[Main]\r\nName=second\r\n\r\n[New]\r\nk=v\r\n");
}

TEST_F(WorkspaceTest, BareProfileNamesLiveInTheWindowsFolder) {
    EXPECT_EQ(GetWindowsDirectory(), "C:\\home\\Windows");
    EXPECT_TRUE(ws.Exists("C:\\home\\Windows\\Help"));
    ws.MakeFile("C:\\home\\Windows\\WIN.INI", "[mci extensions]\nwav=waveaudio\n");
    // A bare profile call reads WIN.INI in the Windows folder, matching section and key without
    // case, and it reads LF-only line ends too.
    EXPECT_EQ(GetProfileString("MCI Extensions", "WAV", ""), "waveaudio");
    ASSERT_EQ(WritePrivateProfileString("ImageLib Twain", "App Name", "brookwyn", "iltwain.ini"),
              kErrSuccess);
    // A bare file name is created in the Windows folder; a new file gets LF line ends.
    EXPECT_EQ(ws.ReadFile("C:\\home\\Windows\\iltwain.ini"), "[ImageLib Twain]\nApp Name=brookwyn\n");
}

// Each refused write would give a file that reads back differently. The cases are a key containing
// '=', a section containing ']', a value with a line break, an empty section, a blank key, and
// keys starting with ';' or '['.
TEST_F(WorkspaceTest, ProfileRefusesWhatWouldNotReadBackAndChangesNothing) {
    std::string host = ws.MakeFile("C:\\p.ini", "[S]\nk=v\n");
    struct {
        const char *section, *key, *value;
        WinError expect;
    } cases[] = {
        {"S", "a=b", "v", kErrInvalidParameter},        {"S]", "k", "v", kErrInvalidParameter},
        {"S", "k", "two\nlines", kErrInvalidParameter}, {"", "k", "v", kErrInvalidParameter},
        {"S", " ", "v", kErrInvalidParameter},          {"S", ";k", "v", kErrInvalidParameter},
        {"S", "[k", "v", kErrInvalidParameter},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WritePrivateProfileString(c.section, c.key, c.value, "C:\\p.ini"), c.expect)
            << c.section << c.key;
    // A missing folder and an unknown drive both give path-not-found.
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", "C:\\None\\p.ini"), kErrPathNotFound);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "v", "Q:\\p.ini"), kErrPathNotFound);
    // With the host file read-only the write is denied, and the final read shows the file
    // unchanged.
    chmod(host.c_str(), 0444);
    EXPECT_EQ(WritePrivateProfileString("S", "k", "w", "C:\\p.ini"), kErrAccessDenied);
    EXPECT_EQ(ws.ReadFile("C:\\p.ini"), "[S]\nk=v\n");
}

// Parent and child each add 60 keys to their own section of one file at the same time. Any update
// lost to an interleaved read-modify-write would leave a section short.
TEST_F(WorkspaceTest, TwoProcessesWritingOneProfileLoseNothing) {
    const int kEach = 60;
    pid_t child = fork();
    if (child == 0) {
        for (int i = 0; i < kEach; ++i)
            if (WritePrivateProfileString("Child", "k" + std::to_string(i), std::to_string(i),
                                          "C:\\race.ini"))
                _exit(1);
        _exit(0);
    }
    for (int i = 0; i < kEach; ++i)
        ASSERT_EQ(
            WritePrivateProfileString("Parent", "k" + std::to_string(i), std::to_string(i), "C:\\race.ini"),
            kErrSuccess);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(GetPrivateProfileSection("Parent", "C:\\race.ini").size(), size_t(kEach));
    EXPECT_EQ(GetPrivateProfileSection("Child", "C:\\race.ini").size(), size_t(kEach));
    // The key is looked up as "K59" against the stored "k59", so case folding also holds here.
    EXPECT_EQ(GetPrivateProfileString("Child", "K59", "", "C:\\race.ini"), "59");
}
