// The file list model on a temporary drive: what a read lists, the drive/root/parent rules, masks,
// hidden entries, sorting, changing directory, tree view, SetDirAndMask, selection rules, keyboard
// search, archive entries, and the thistle list verb.
#include "FileListModel.h"

#include "Drives.h"
#include "Files.h"
#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"
#include "Workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The fixture: ws, from WorkspaceTest, makes folders and files on the temporary drives, and Rows
// and Files turn a model into plain strings so that a whole listing can be checked with one
// EXPECT_EQ.
class FileListModelTest : public WorkspaceTest {
protected:
    // The rows as "kind:name", in list order.
    static std::vector<std::string> Rows(const TFileListModel& m) {
        // In tree view the kind is read with TreeEntryKind instead of EntryKind, so the same
        // helper serves both views.
        std::vector<std::string> out;
        for (int i = 0; i < m.Count(); ++i)
            out.push_back(std::string(1, m.TreeView() ? m.TreeEntryKind(i) : m.EntryKind(i)) + ":" +
                          m.EntryName(i));
        return out;
    }
    // Keeps only rows of kind F and E, which the tests below show are files and folders, and drops
    // the drive, root and parent rows; the order stays the list order.
    static std::vector<std::string> Files(const TFileListModel& m) {
        std::vector<std::string> out;
        for (int i = 0; i < m.Count(); ++i)
            if (m.EntryKind(i) == 'F' || m.EntryKind(i) == 'E') out.push_back(m.EntryName(i));
        return out;
    }
    // ASSERT inside a void helper returns from the helper only, so a failed attribute change does
    // not by itself stop the calling test.
    void Hide(const std::string& winPath) { ASSERT_EQ(Plat::SetFileAttributes(winPath, Plat::faHidden), 0u); }
};

// An empty folder still lists the special rows: one B row per drive (a:, and c: with its label in
// brackets), then C for the root and D for the parent. ListCount and ListSize count only files, so
// both are zero.
TEST_F(FileListModelTest, EmptyFolderListsDrivesRootAndParent) {
    ws.MakeDir("C:\\EMPTY");
    TFileListModel m;
    m.SetDirectory("C:\\EMPTY");
    std::vector<std::string> want = {"B:a:", "B:c: [testdisk]", "C:\\", "D:.."};
    EXPECT_EQ(Rows(m), want);
    EXPECT_EQ(m.Directory(), "C:\\EMPTY");
    EXPECT_EQ(m.EntryIcon(0), 1); // removable
    EXPECT_EQ(m.EntryIcon(1), 2); // fixed
    EXPECT_EQ(m.ListCount(), 0);
    EXPECT_EQ(m.ListSize(), 0);
    EXPECT_EQ(m.LastError(), 0u);

    // At a drive's root neither a root row nor a parent row is listed.
    TFileListModel root;
    root.SetDirectory("C:\\");
    for (const std::string& r : Rows(root))
        EXPECT_TRUE(r[0] != 'C' && r[0] != 'D') << r;
}

TEST_F(FileListModelTest, NamesDifferingOnlyInCaseAreEachListedAndEachNamesItsOwnFile) {
    // Made on the host as written: the workspace's own helpers would find the first twin again.
    const std::string dir = ws.MakeDir("C:\\CASE");
    // Three names differ only in case, and a file SUB sits beside a folder Sub.
    for (const char* name : {"notes.txt", "NOTES.TXT", "Notes.txt", "SUB", "readme.txt"})
        std::ofstream(dir + "/" + name) << name;
    std::filesystem::create_directory(dir + "/Sub");
    // The twins keep their own spelling in every text case, so each row still names a distinct
    // file. Only readme.txt, which has no twin, follows the case: README.TXT for upper, Readme.txt
    // for auto, readme.txt for lower and none.
    for (TTreeTextCase tc : {tcUpperCase, tcLowerCase, tcAuto, tcNone}) {
        TFileListModel m;
        m.SetTextCase(tc);
        m.SetDirectory("C:\\CASE");
        std::vector<std::string> names = Files(m);
        std::sort(names.begin(), names.end());
        const std::string readme = tc == tcUpperCase ? "README.TXT"
                                   : tc == tcAuto    ? "Readme.txt"
                                                     : "readme.txt";
        std::vector<std::string> want = {"NOTES.TXT", "Notes.txt", "SUB", "Sub", "notes.txt", readme};
        std::sort(want.begin(), want.end());
        EXPECT_EQ(names, want) << "text case " << tc;
        // Six entries: the three twins, the SUB file, the Sub folder and readme.
        EXPECT_EQ(m.ListCount(), 6);
    }
    // An operation on an entry acts on exactly the file listed.
    TFileListModel m;
    m.SetTextCase(tcUpperCase);
    m.SetDirectory("C:\\CASE");
    // Deletes through the EntryPath of the row shown as Notes.txt. Only that host file may go, the
    // other twins stay, and a reload then counts 5.
    for (int i = 0; i < m.Count(); ++i) {
        if (m.EntryName(i) == "Notes.txt") {
            ASSERT_EQ(Plat::DeleteFile(m.EntryPath(i)), 0u);
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/NOTES.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/Notes.txt"));
    m.ReloadList();
    EXPECT_EQ(m.ListCount(), 5);
}

// Each row gives the change permissions, the directory that ends up current, and whether drive,
// root and parent rows appear. Confined to its home, the list offers only a parent row, and that
// only below the home. Barred from other drives, it offers root and parent but no drives.
TEST_F(FileListModelTest, HomeDirectoryAndDriveRulesTable) {
    ws.MakeFile("C:\\DATA\\SUB\\x.txt");
    struct {
        bool dirChange, driveChange;
        const char* dir;
        bool drives, root, parent;
    } cases[] = {
        // A list barred from other directories lists no drives either: they lead out of its home.
        {false, true, "C:\\DATA", false, false, false},
        {false, true, "C:\\DATA\\SUB", false, false, true},
        {true, false, "C:\\DATA", false, true, true},
    };
    for (const auto& c : cases) {
        TFileListModel m;
        m.DirChangeAllowed = c.dirChange;
        m.DriveChangeAllowed = c.driveChange;
        m.SetDirectory("C:\\DATA"); // the first directory set is the home
        // Only the SUB case moves away from the home after it is set.
        if (std::string(c.dir) != "C:\\DATA") m.SetDirectory(c.dir);
        EXPECT_EQ(m.HomeDirectory, "C:\\DATA");
        // Each flag records whether any row of that kind was listed.
        bool drives = false, root = false, parent = false;
        for (int i = 0; i < m.Count(); ++i) {
            drives |= m.EntryKind(i) == 'B';
            root |= m.EntryKind(i) == 'C';
            parent |= m.EntryKind(i) == 'D';
        }
        EXPECT_EQ(drives, c.drives) << c.dir;
        EXPECT_EQ(root, c.root) << c.dir;
        EXPECT_EQ(parent, c.parent) << c.dir;
    }
}

TEST_F(FileListModelTest, DriveAllowedHidesAndBarsADrive) {
    ws.MakeDir("C:\\DATA");
    TFileListModel m;
    // DriveAllowed is indexed by the letter minus 'A', so index 0 is drive A.
    m.DriveAllowed['A' - 'A'] = false;
    m.SetDirectory("C:\\DATA");
    for (const std::string& r : Rows(m))
        EXPECT_NE(r, "B:a:");
    m.SetDirectory("A:\\");
    EXPECT_EQ(m.Directory(), "C:\\DATA") << "a barred drive is not entered";
    // Nor its folder through a link on an allowed drive.
    ws.MakeDir("A:\\IN");
    // A host link inside C:\DATA points at the folder behind drive a:. This gives a path on an
    // allowed drive that lands on the barred one.
    std::filesystem::create_symlink(ws.Root() + "/a", ws.Host("C:\\DATA\\TOA"));
    // The four spellings reach A:\IN directly, through the link, relative to C:\DATA, and by way
    // of the parent. Each is refused by DirectoryAllowed, gets 3 from SetDirAndMask, and leaves
    // SetDirectory on C:\DATA.
    for (const char* path : {"A:\\IN", "C:\\DATA\\TOA", "TOA\\IN", "..\\DATA\\TOA"}) {
        EXPECT_FALSE(m.DirectoryAllowed(path)) << path;
        EXPECT_EQ(m.SetDirAndMask("", path), 3u) << path;
        m.SetDirectory(path);
        EXPECT_EQ(m.Directory(), "C:\\DATA") << path;
    }
    m.ReloadList();
    // Finds the link's row by its listed lower-case name. A result of -1 means it was not listed,
    // and the ASSERT then stops the test.
    const int link = [&] {
        for (int i = 0; i < m.Count(); ++i)
            if (m.EntryName(i) == "toa") return i;
        return -1;
    }();
    ASSERT_GE(link, 0);
    // Opening the link row fails, while the root of the allowed drive stays allowed.
    EXPECT_FALSE(m.OpenEntry(link));
    EXPECT_TRUE(m.DirectoryAllowed("C:\\"));
}

// A file that several masks match is listed and counted once. With "*.txt *.t*", a.txt matches
// both masks, so the size is 5 + 1 = 6. The quoted mask keeps its space and matches "my docs1"
// (2), plus x.bak (3), for 5. An empty mask lists everything: 5 + 1 + 2 + 3 + 4 = 15.
TEST_F(FileListModelTest, MasksListEachFileOnceAndCountIt) {
    ws.MakeFile("C:\\M\\a.txt", "12345");
    ws.MakeFile("C:\\M\\b.tmp", "1");
    ws.MakeFile("C:\\M\\my docs1", "22");
    ws.MakeFile("C:\\M\\x.bak", "333");
    ws.MakeFile("C:\\M\\other.dat", "4444");
    struct {
        const char* mask;
        std::vector<std::string> files;
        int64_t size;
    } cases[] = {
        {"*.txt *.t*", {"a.txt", "b.tmp"}, 6},
        {"\"my docs*\" *.bak", {"my docs1", "x.bak"}, 5},
        {"*.nothing", {}, 0},
        {"", {"a.txt", "b.tmp", "my docs1", "other.dat", "x.bak"}, 15},
    };
    for (const auto& c : cases) {
        TFileListModel m;
        // tcNone keeps names as they were made, so the comparison with c.files is literal; ldFiles
        // alone keeps folders out of the list.
        m.SetTextCase(tcNone);
        m.SetListDetails({ldFiles});
        m.SetFileMask(c.mask);
        m.SetDirectory("C:\\M");
        EXPECT_EQ(Files(m), c.files) << c.mask;
        EXPECT_EQ(m.ListCount(), static_cast<int>(c.files.size())) << c.mask;
        EXPECT_EQ(m.ListSize(), c.size) << c.mask;
    }
}

TEST_F(FileListModelTest, HiddenFilesAndExcludedExtensions) {
    ws.MakeFile("C:\\H\\seen.txt");
    ws.MakeFile("C:\\H\\x.tmp");
    ws.MakeFile("C:\\H\\secret.txt");
    ws.MakeFile("C:\\H\\.dotfile");
    ws.MakeFile("C:\\H\\noext");
    ws.MakeDir("C:\\H\\HIDDIR");
    Hide("C:\\H\\secret.txt");
    Hide("C:\\H\\HIDDIR");
    TFileListModel m;
    m.SetListDetails({ldDirectories, ldFiles});
    // FileExtMask holds bar-separated extensions to leave out. x.tmp stays excluded even after
    // hidden entries are shown below.
    m.FileExtMask = ".TMP|.EXE|";
    m.SetDirectory("C:\\H");
    // secret.txt and HIDDIR carry the hidden attribute. .dotfile, whose name starts with a dot, is
    // left out with them.
    std::vector<std::string> want = {"noext", "seen.txt"};
    EXPECT_EQ(Files(m), want) << "hidden entries and excluded extensions are not listed";

    // Showing system files brings back the hidden folder (listed first, in lower case), the dot
    // file and secret.txt; x.tmp is still excluded by the extension mask.
    m.SetShowSystemFiles(true);
    m.ReloadList();
    want = {"hiddir", ".dotfile", "noext", "secret.txt", "seen.txt"};
    EXPECT_EQ(Files(m), want);

    // A hidden folder cannot be entered while hidden entries are not shown.
    TFileListModel n;
    n.SetDirectory("C:\\H");
    n.SetDirectory("C:\\H\\HIDDIR");
    EXPECT_EQ(n.LastError(), 3u);
    EXPECT_EQ(n.Directory(), "C:\\");
}

TEST_F(FileListModelTest, MissingFolderLeavesErrorAndTheProcessFolder) {
    ws.MakeDir("C:\\DATA");
    TFileListModel m;
    // The missing folder lies two levels deep, and the whole path fails with error 3.
    m.SetDirectory("C:\\NOPE\\DEEPER");
    EXPECT_EQ(m.LastError(), 3u);
    EXPECT_EQ(m.Directory(), "C:\\") << "the process's directory is shown";
    // A later successful SetDirectory resets LastError to 0.
    m.SetDirectory("C:\\DATA");
    EXPECT_EQ(m.LastError(), 0u);
}

TEST_F(FileListModelTest, SortOrdersTable) {
    ws.MakeFile("C:\\S\\big.txt", std::string(10, 'x'));
    ws.MakeFile("C:\\S\\small.zip", std::string(9, 'x'));
    ws.MakeFile("C:\\S\\mid.c", std::string(9, 'y'));
    ws.MakeDir("C:\\S\\zdir");
    std::string huge = ws.Host("C:\\S\\huge.bin");
    { std::ofstream(huge).put('x'); }
    // huge.bin is made sparse at 5 GiB, which is past 32 bits, so both the size sort and ListSize
    // need 64-bit sizes.
    std::filesystem::resize_file(huge, 5LL * 1024 * 1024 * 1024); // sparse
    struct {
        TTreeFileListSortTypes by;
        std::vector<std::string> names;
    } cases[] = {
        {sbName, {"zdir", "big.txt", "huge.bin", "mid.c", "small.zip"}},
        {sbSize, {"zdir", "mid.c", "small.zip", "big.txt", "huge.bin"}},
        {sbType, {"zdir", "huge.bin", "mid.c", "big.txt", "small.zip"}},
    };
    // The folder zdir comes first in every order. By size, mid.c and small.zip tie at 9 bytes,
    // then come big.txt (10) and huge.bin. By type, the extensions bin, c, txt and zip set the
    // order. ListSize is the same every time: 5 GiB + 10 + 9 + 9.
    for (const auto& c : cases) {
        TFileListModel m;
        m.SetListDetails({ldDirectories, ldFiles});
        m.SetSortBy(c.by);
        m.SetDirectory("C:\\S");
        EXPECT_EQ(Files(m), c.names) << c.by;
        EXPECT_EQ(m.ListSize(), 5LL * 1024 * 1024 * 1024 + 28);
    }
}

// Going to ".." from SUB focuses the folder just left, shown as "Sub" under tcAuto. With
// multiselect on, that focus does not select the row.
TEST_F(FileListModelTest, ParentEntryLeavesTheOldFolderCurrent) {
    ws.MakeFile("C:\\DATA\\SUB\\x.txt");
    ws.MakeFile("C:\\DATA\\a.txt");
    TFileListModel m;
    m.SetTextCase(tcAuto);
    m.SetMultiSelect(true);
    m.SetDirectory("C:\\DATA\\SUB");
    m.SetDirectory("..");
    EXPECT_EQ(m.Directory(), "C:\\DATA");
    ASSERT_GE(m.ItemIndex(), 0);
    EXPECT_EQ(m.EntryName(m.ItemIndex()), "Sub");
    EXPECT_EQ(m.SelCount(), 0) << "focus only, not selected";
}

// Each key moves focus to the next name starting with that letter. The second "r" goes on from
// Readme to Recent, and "q" matches nothing so focus stays. "R" continues from Recent and wraps
// around to Readme, so the key's case does not matter. "z" jumps to Zip.
TEST_F(FileListModelTest, KeyboardLetterSearch) {
    ws.MakeFile("C:\\K\\Readme");
    ws.MakeFile("C:\\K\\Recent");
    ws.MakeFile("C:\\K\\Zip");
    TFileListModel m;
    m.SetTextCase(tcNone);
    m.SetListDetails({ldFiles});
    m.SetDirectory("C:\\K");
    struct {
        const char* key;
        const char* current;
    } steps[] = {{"r", "Readme"}, {"r", "Recent"}, {"q", "Recent"}, {"R", "Readme"}, {"z", "Zip"}};
    for (const auto& s : steps) {
        m.KeySearch(s.key);
        EXPECT_EQ(m.EntryName(m.ItemIndex()), s.current) << s.key;
    }
}

// Every row is selected, then UserSelectionChanged clears the selection on all rows but folders
// and files and fires OnChange exactly once. DIR, a.txt and b.txt remain, so the count is 3.
TEST_F(FileListModelTest, SelectionCleanUpAndNextSelected) {
    ws.MakeFile("C:\\SEL\\a.txt", "1");
    ws.MakeFile("C:\\SEL\\b.txt", "22");
    ws.MakeDir("C:\\SEL\\DIR");
    TFileListModel m;
    int changes = 0;
    m.OnChange = [&](TFileListModel&) { ++changes; };
    m.SetMultiSelect(true);
    m.SetTextCase(tcNone);
    m.SetDirectory("C:\\SEL");
    for (int i = 0; i < m.Count(); ++i)
        m.SetSelected(i, true);
    changes = 0;
    m.UserSelectionChanged();
    EXPECT_EQ(changes, 1);
    for (int i = 0; i < m.Count(); ++i)
        EXPECT_EQ(m.Selected(i), m.EntryKind(i) == 'E' || m.EntryKind(i) == 'F') << m.Entry(i);
    EXPECT_EQ(m.SelectedItemCount(), 3);

    std::vector<std::string> paths;
    TItemInfo info;
    // NextSelected fills info for the next selected row at or after cursor and moves cursor just
    // past it; the loop ends when it returns false. The paths come out in list order, with the
    // folder first.
    for (int cursor = 0; m.NextSelected(cursor, info);) {
        paths.push_back(info.Path);
        EXPECT_EQ(cursor, info.Index + 1);
    }
    std::vector<std::string> want = {"C:\\SEL\\DIR", "C:\\SEL\\a.txt", "C:\\SEL\\b.txt"};
    EXPECT_EQ(paths, want);
    // An index past the end returns false and sets info.Index to -1.
    EXPECT_FALSE(m.GetItemInfo(99, info));
    EXPECT_EQ(info.Index, -1);

    // Inverted order scans from the end: the leading special rows keep their selection.
    m.SetListOrder(flInverted);
    for (int i = 0; i < m.Count(); ++i)
        m.SetSelected(i, true);
    m.UserSelectionChanged();
    EXPECT_TRUE(m.Selected(0));
}

TEST_F(FileListModelTest, TreeExpandCollapseAndDeepTrees) {
    ws.MakeFile("C:\\DIR\\SUB\\deep.txt");
    ws.MakeFile("C:\\DIR\\b.txt");
    ws.MakeFile("C:\\DIR\\a.txt");
    ws.MakeFile("C:\\OTHER\\o.txt");
    TFileListModel m;
    m.SetTextCase(tcNone);
    m.SetTreeView(true);
    m.SetListDetails({ldDirectories, ldFiles});
    m.SetDirAndMask("", "C:\\");
    std::vector<std::string> want = {"E:DIR", "E:home", "E:OTHER"};
    EXPECT_EQ(Rows(m), want);

    // Expanding DIR inserts its folders, then its files, right below it, one level deeper.
    m.TreeLevel = m.EntryLevel(0) + 1;
    m.SetEntryExpanded(0, true);
    m.SetItemIndex(0);
    m.SetDirectory("C:\\DIR");
    want = {"E:DIR", "E:SUB", "F:a.txt", "F:b.txt", "E:home", "E:OTHER"};
    EXPECT_EQ(Rows(m), want);
    EXPECT_EQ(m.EntryLevel(1), 1);
    EXPECT_EQ(m.EntryIcon(0), 29);
    TItemInfo info;
    ASSERT_TRUE(m.GetItemInfo(2, info));
    EXPECT_EQ(info.Path, "C:\\DIR\\a.txt");
    EXPECT_EQ(info.Kind, 'F');

    // Collapsing (the window toggles the entry first) removes the whole branch.
    m.SetEntryExpanded(0, false);
    m.SetDirectory("C:\\DIR");
    want = {"E:DIR", "E:home", "E:OTHER"};
    EXPECT_EQ(Rows(m), want);
    EXPECT_EQ(m.EntryIcon(0), 8);
    // After collapsing, the model is left in C:\, the folder the branch hung from, and DIR's icon
    // is back to its collapsed value.
    EXPECT_EQ(m.Directory(), "C:\\");

    // Twelve levels: the level field grows, the tree still reads and decodes.
    std::string deep = "C:\\T";
    for (int i = 1; i <= 12; ++i)
        deep += "\\L" + std::to_string(i);
    ws.MakeFile(deep + "\\leaf.txt");
    m.SetDirAndMask("", deep);
    int leaf = -1;
    for (int i = 0; i < m.Count(); ++i)
        if (m.EntryName(i) == "leaf.txt") leaf = i;
    ASSERT_GE(leaf, 0);
    // Levels count from T at 0, so L1 to L12 are levels 1 to 12 and leaf.txt is level 13.
    EXPECT_EQ(m.EntryLevel(leaf), 13);
    EXPECT_EQ(m.EntryPath(leaf), deep + "\\leaf.txt");
    EXPECT_EQ(m.EntryName(leaf - 1), "L12") << "a folder is followed directly by its files";
    // "\\" names the root of the current drive.
    m.SetDirectory("\\");
    want = {"E:DIR", "E:home", "E:OTHER", "E:T"};
    EXPECT_EQ(Rows(m), want) << "going to the root collapses every branch";
}

TEST_F(FileListModelTest, SetDirAndMask) {
    ws.MakeFile("C:\\ONE\\a.txt");
    ws.MakeFile("C:\\ONE\\b.doc");
    ws.MakeFile("C:\\TWO\\c.txt");
    TFileListModel m;
    m.SetListDetails({ldFiles});
    int reads = 0;
    m.OnSearchBegin = [&](TFileListModel&) { ++reads; };
    m.SetDirectory("C:\\ONE");
    reads = 0;
    // 0 means both values were taken, and OnSearchBegin shows the folder was read only once.
    EXPECT_EQ(m.SetDirAndMask("*.txt", "C:\\TWO"), 0u);
    EXPECT_EQ(reads, 1) << "both set, one read";
    EXPECT_EQ(m.Directory(), "C:\\TWO");
    EXPECT_EQ(Files(m), std::vector<std::string>{"c.txt"});

    // A missing directory returns 2 and restores both the previous mask and the previous
    // directory, so neither change sticks.
    EXPECT_EQ(m.SetDirAndMask("*.doc", "C:\\MISSING"), 2u);
    EXPECT_EQ(m.FileMask(), "*.txt") << "old values come back";
    EXPECT_EQ(m.Directory(), "C:\\TWO");
    EXPECT_EQ(m.SetDirAndMask("", "C:\\ONE"), 0u);
    EXPECT_EQ(Files(m), std::vector<std::string>{"a.txt"}) << "an empty mask keeps the mask";
}

// smSubDirectories walks every folder below C:\Q. The link C:\Q\X\loop points back at C:\Q, so a
// walk that followed it blindly would repeat files. The hook clears ok to drop skip.txt, and the
// *.txt mask keeps d.doc out.
TEST_F(FileListModelTest, SearchModeAndAddFileHook) {
    ws.MakeFile("C:\\Q\\a.txt");
    ws.MakeFile("C:\\Q\\X\\b.txt");
    ws.MakeFile("C:\\Q\\X\\Y\\c.txt");
    ws.MakeFile("C:\\Q\\X\\Y\\skip.txt");
    ws.MakeFile("C:\\Q\\X\\d.doc");
    std::filesystem::create_directory_symlink(ws.Host("C:\\Q"), ws.Host("C:\\Q\\X\\loop"));
    TFileListModel m;
    m.SetTextCase(tcNone);
    m.SetSearchMode(smSubDirectories);
    m.SetListDetails({ldFiles});
    m.SetFileMask("*.txt");
    m.OnAddFile = [](TFileListModel&, Plat::TFindData& s, const std::string&, bool& ok, uint32_t&) {
        ok = s.name != "skip.txt";
    };
    m.SetDirectory("C:\\Q");
    std::vector<std::string> paths;
    TItemInfo info;
    // The paths are sorted so the check does not depend on the walk order.
    for (int i = 0; i < m.Count(); ++i) {
        ASSERT_TRUE(m.GetItemInfo(i, info));
        paths.push_back(info.Path);
    }
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> want = {"C:\\Q\\X\\Y\\c.txt", "C:\\Q\\X\\b.txt", "C:\\Q\\a.txt"};
    EXPECT_EQ(paths, want) << "no folders, each file once although a link loops back";
    EXPECT_EQ(m.LastError(), 0u);

    // A hook's error stops the read with what was found so far.
    m.OnAddFile = [](TFileListModel&, Plat::TFindData&, const std::string&, bool&, uint32_t& err) {
        err = 5;
    };
    // The reload runs the walk with the error-setting hook, and LastError then reports 5.
    m.ReloadList();
    EXPECT_EQ(m.LastError(), 5u);
}

// The walk reaches another drive's root, or the settings folder, by plain folders too (links are
// tested with the search window): what is barred stays out.
TEST_F(FileListModelTest, SearchWalkLeavesOutBarredPlacesReachedByPlainFolders) {
    ws.MakeFile("C:\\W\\TOP.TXT");
    ws.MakeFile("C:\\W\\NEST\\D\\ON_D.TXT");
    ws.MakeFile("C:\\W\\NEST\\D\\DEEPER\\ALSO_D.TXT");
    ws.MakeFile("C:\\W\\SECRET\\IN_HIDDEN.TXT");
    // SECRET is given the hidden attribute along with the folder attribute.
    ASSERT_EQ(Plat::SetFileAttributes("C:\\W\\SECRET", Plat::faDirectory | Plat::faHidden), 0u);
    ws.MakeFile("C:\\home\\SETTING.TXT");
    // Drive D: is a folder of C:.
    setenv("THISTLEBROOK_DRIVES",
           (std::string(std::getenv("THISTLEBROOK_DRIVES")) + ";D:=" + ws.Host("C:\\W\\NEST\\D") + ",3,INNER")
               .c_str(),
           1);
    // The drive table is read again after D: is appended to THISTLEBROOK_DRIVES, so the models
    // below know the new drive, whose folder lies inside C:\W\NEST.
    Plat::ReloadDriveTable();
    struct {
        bool barD, barSettings, showHidden;
        std::vector<std::string> want;
    } cases[] = {
        {false, false, true, {"ALSO_D.TXT", "IN_HIDDEN.TXT", "ON_D.TXT", "SETTING.TXT", "TOP.TXT"}},
        {true, false, true, {"IN_HIDDEN.TXT", "SETTING.TXT", "TOP.TXT"}},
        {false, true, true, {"ALSO_D.TXT", "IN_HIDDEN.TXT", "ON_D.TXT", "TOP.TXT"}},
        {false, false, false, {"ALSO_D.TXT", "ON_D.TXT", "SETTING.TXT", "TOP.TXT"}},
    };
    for (const auto& c : cases) {
        Plat::SetSettingsFoldersBarred(c.barSettings);
        TFileListModel m;
        m.SetTextCase(tcNone);
        m.SetSearchMode(smSubDirectories);
        m.SetListDetails({ldFiles});
        m.SetShowSystemFiles(c.showHidden);
        m.DriveAllowed['D' - 'A'] = !c.barD;
        // An empty hook accepts every file it is given.
        m.OnAddFile = [](TFileListModel&, Plat::TFindData&, const std::string&, bool&, uint32_t&) {};
        m.SetDirAndMask("*.TXT", "C:\\");
        // The names of this test's files (the walk of C:\\ finds the workspace's own files too).
        std::vector<std::string> names;
        TItemInfo info;
        for (int i = 0; i < m.Count(); ++i)
            if (m.GetItemInfo(i, info) &&
                cases[0].want.end() !=
                    std::find(cases[0].want.begin(), cases[0].want.end(), Plat::WinFileName(info.Path)))
                names.push_back(Plat::WinFileName(info.Path));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.want) << "D barred " << c.barD << ", settings barred " << c.barSettings
                                 << ", hidden shown " << c.showHidden;
        EXPECT_EQ(m.LastError(), 0u);
    }
    // The settings bar is global, so it is reset here to keep later tests unbarred.
    Plat::SetSettingsFoldersBarred(false);
}

// Names that differ only in case keep their own case in the walk, and a mask without wildcards
// finds its one file whatever its case.
TEST_F(FileListModelTest, SearchWalkKeepsCaseTwinsApartAndFindsOneNamedFile) {
    ws.MakeFile("C:\\T\\twin.txt");
    // Written straight on the host so that the upper-case twin is a second, separate file.
    std::ofstream(ws.Host("C:\\T") + "/TWIN.TXT") << "x";
    ws.MakeFile("C:\\T\\SUB\\Single.Log");
    TFileListModel m;
    // Under tcLowerCase the twins still keep their own case, while Single.Log is shown lowered.
    // The plain mask SINGLE.LOG, having no wildcard, matches Single.Log whatever its case.
    m.SetTextCase(tcLowerCase);
    m.SetSearchMode(smSubDirectories);
    m.SetListDetails({ldFiles});
    m.OnAddFile = [](TFileListModel&, Plat::TFindData&, const std::string&, bool&, uint32_t&) {};
    m.SetDirAndMask("*.txt SINGLE.LOG", "C:\\T");
    std::vector<std::string> paths;
    TItemInfo info;
    for (int i = 0; i < m.Count(); ++i)
        if (m.GetItemInfo(i, info)) paths.push_back(info.Path);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths,
              (std::vector<std::string>{"C:\\T\\SUB\\single.log", "C:\\T\\TWIN.TXT", "C:\\T\\twin.txt"}));
}

TEST_F(FileListModelTest, ArchiveEntries) {
    TFileListModel m;
    m.SetIsZipFile(true);
    m.BeginBulk();
    // The arguments, as read back below, are kind, name, compressed size, original size and time,
    // followed by a value this test does not read.
    m.AddZipItem('F', "b/readme.txt", 40, 100, 0x2A2B1234, 32);
    m.AddZipItem('F', "a.zip", 500, 400, 0x2A2B1234, 32);
    m.AddZipItem('F', "a.zip", 500, 400, 0x2A2B1234, 32); // the same entry twice is listed once
    m.AddZipItem('F', "empty", 0, 0, 0, 0);
    m.EndBulk();
    // The duplicate is dropped, leaving a.zip, b/readme.txt and empty in name order.
    ASSERT_EQ(m.Count(), 3);
    EXPECT_EQ(m.ZipEntryName(0), "a.zip");
    EXPECT_EQ(m.ZipEntryIcon(0), 12);
    // The percentage is one minus compressed over original, times 100. a.zip, 500 over 400, gives
    // -25; readme, 40 over 100, gives 60; the empty entry, with an original size of 0, gives 0.
    EXPECT_EQ(m.ZipEntryPercent(0), -25);
    EXPECT_EQ(m.ZipEntryPercent(1), 60);
    EXPECT_EQ(m.ZipEntryPercent(2), 0);
    EXPECT_EQ(m.ListCount(), 3);
    // ListSize sums the original sizes: 400 + 100 + 0 = 500.
    EXPECT_EQ(m.ListSize(), 500);

    // By original size the order is empty (0), b/readme.txt (100), a.zip (400).
    m.SetZipSortBy(sbOrigSize);
    EXPECT_EQ(m.ZipEntryName(0), "empty");
    EXPECT_EQ(m.ZipEntryName(2), "a.zip");
    m.SetSortBy(sbSize); // a directory sort order leaves an archive list as it is
    EXPECT_EQ(m.Count(), 3);

    m.SetMultiSelect(true);
    m.SetSelected(1, true);
    m.SetSelected(2, true);
    TZipItemInfo z;
    int cursor = 0;
    // After the re-sort, rows 1 and 2 are b/readme.txt and a.zip. NextSelectedZip returns them in
    // that order and then returns false.
    ASSERT_TRUE(m.NextSelectedZip(cursor, z));
    EXPECT_EQ(z.Name, "b/readme.txt");
    EXPECT_EQ(z.CompSize, 40);
    EXPECT_EQ(z.OrigSize, 100);
    EXPECT_EQ(z.Time, 0x2A2B1234);
    ASSERT_TRUE(m.NextSelectedZip(cursor, z));
    EXPECT_FALSE(m.NextSelectedZip(cursor, z));
}

TEST_F(FileListModelTest, ThistleListPrintsTheEntries) {
    const char* bin = std::getenv("THISTLE_BINARY_DIR");
    // Without THISTLE_BINARY_DIR the binary is looked for under the current folder.
    std::string thistle = std::string(bin ? bin : ".") + "/bin/thistle";
    ASSERT_TRUE(std::filesystem::exists(thistle)) << thistle << " is not built";
    ws.MakeFile("C:\\L\\notes.txt", "12345");
    ws.MakeFile("C:\\L\\MORE.ZIP", "1");
    // The single quotes let the shell pass the backslash and the spaces in the mask unchanged.
    std::string cmd = thistle + " list 'C:\\L' --mask '*.txt *.zip' --case auto --sort size";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // Reads until fread returns 0 at the end of the output. pclose then gives the exit status,
    // which is 0 when the run succeeded.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    // Each line starts with kind F and the size padded to eleven digits (1 and 5 bytes), then the
    // path in auto case and a value in angle brackets.
    EXPECT_NE(out.find("F00000000001C:\\L\\More.zip|<12>"), std::string::npos) << out;
    EXPECT_NE(out.find("F00000000005C:\\L\\Notes.txt|<19>"), std::string::npos) << out;
    // The size sort puts the 1-byte More.zip before the 5-byte Notes.txt.
    EXPECT_LT(out.find("More.zip"), out.find("Notes.txt"));
    // ListSize is 5 + 1 = 6.
    EXPECT_NE(out.find("ListCount 2\nListSize 6\nLastError 0\n"), std::string::npos) << out;
}

} // namespace
