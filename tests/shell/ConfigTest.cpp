// The configuration store: stored values -> loaded state (defaults, encodings, malformed values),
// the first run, the drawers, the saved file windows, and save-then-load round trips.
#include "Config.h"

#include "DialogScript.h"
#include "FileOps.h"
#include "Home.h"
#include "HostPath.h"
#include "Main.h"
#include "MessageDialogs.h"
#include "QXSpeedButton.h"
#include "Registry.h"
#include "Workspace.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScreen>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// The product section under the current user's root; the Cabinet and FileWindow subkeys sit below
// it, and every stored value the tests write or check is addressed through these three paths.
const std::string kProduct = "Software\\Galdermoor\\Thistlebrook";
const std::string kCabinet = kProduct + "\\Cabinet";
const std::string kFileWindow = kProduct + "\\FileWindow";

// One value to write before a load; an empty name only creates the key, which is how a row marks a
// FileWindow key that exists but holds no values.
struct TStored {
    std::string key, name, value;
};

// Creates each key under the current-user root and writes the value as text when a name is given.
// A failed ASSERT here returns from Store only; gtest records the failure and the caller goes on.
void Store(const std::vector<TStored>& values) {
    for (const TStored& v : values) {
        Plat::TRegKey key;
        ASSERT_EQ(Plat::RegRoot(Plat::hkCurrentUser).CreateKey(v.key, key), Plat::kErrSuccess);
        if (!v.name.empty()) {
            ASSERT_EQ(key.SetValue(v.name, v.value), Plat::kErrSuccess);
        }
    }
}

// Reads one value as text. The start value "<missing>" is what comes back when the key cannot be
// opened, and the tests also compare against it for values that a save must not have written.
std::string Stored(const std::string& keyPath, const std::string& name) {
    Plat::TRegKey key;
    std::string data = "<missing>";
    if (Plat::RegRoot(Plat::hkCurrentUser).OpenKey(keyPath, key) == Plat::kErrSuccess)
        key.QueryValue(name, data);
    return data;
}

// True only when the key opens, so a key with no values still counts; used to show that a save
// created the FileWindow key.
bool KeyExists(const std::string& keyPath) {
    Plat::TRegKey key;
    return Plat::RegRoot(Plat::hkCurrentUser).OpenKey(keyPath, key) == Plat::kErrSuccess;
}

// Flattens every drawer field onto one line, so comparing two strings reports every differing
// field at once. The three bar flags are printed as adjacent digits, e.g. "010".
std::string Describe(const TDrawerRecord& d) {
    std::ostringstream o;
    o << d.Caption << "@" << d.Left << "," << d.Top << " dir=" << d.Directory << " mask=" << d.Mask
      << " atDir=" << d.OpenAtDirectory << " special=" << d.SpecialFolder << " bars=" << d.BarDirectories
      << d.BarDrives << d.BarMask << " face=" << d.Face;
    return o.str();
}

// Gives the colour as "#rrggbb" text, so colours in a description compare as plain strings.
std::string Rgb(const QColor& c) {
    return c.name().toStdString();
}

// Everything the store loads, as one text (so a round trip compares it all and shows the difference).
std::string Describe(TMainForm& f) {
    // The whole loaded state is written in a fixed order, so two descriptions are equal only when
    // every value matches.
    std::ostringstream o;
    const TMainSettings& s = f.Settings;
    o << "window " << f.x() << "," << f.y() << "," << f.width() << "," << f.height() << "\n";
    // The template list carries the colours, font, case, column widths and zip details that the
    // store loads.
    const TTreeFileList& t = *f.TempTree;
    o << "template " << Rgb(t.palette().color(QPalette::Active, QPalette::Base)) << " "
      << Rgb(t.palette().color(QPalette::Active, QPalette::Text)) << " " << Rgb(t.HighlightFG()) << " "
      << Rgb(t.HighlightBG()) << " " << t.font().family().toStdString() << " " << t.font().pointSize()
      << " case " << t.TextCase() << " zip " << t.ZipDetails().Bits() << " widths";
    // Five file columns and seven zip columns, the counts the store keeps for the template list.
    for (int c = 0; c < 5; ++c)
        o << " " << t.FileColumnWidth(c);
    o << " /";
    for (int c = 0; c < 7; ++c)
        o << " " << t.ZipColumnWidth(c);
    o << "\nsettings " << s.ConfirmCopy << s.ConfirmDel << s.ConfirmArchive << s.ConfirmRun << s.DeleteKey
      << s.WordWrap << s.MinimizeOnRun << s.ShowBar << s.WipeFiles << " " << s.WipeNum << " ["
      << s.FileExtMask << "] " << s.CabFontName << " " << s.CabFontSize << " " << s.Encrypt << " ["
      << s.LastProgram << "] [" << s.SearchLoc << "] [" << s.SearchName << "] [" << s.SearchStr << "] ["
      << s.TempDir << "] [" << s.StoredSetupPassword << "] [" << s.StoredStartupPassword << "]\n";
    const TAccessPolicy& p = f.Policy;
    o << "allow " << p.AllowCopy << p.AllowMove << p.AllowDelete << p.AllowRename << p.AllowSearch
      << p.AllowArchive << p.AllowRun << p.AllowSetup << p.AllowHidden << p.AllowEdit << p.AllowNew
      << p.AllowPopup << p.AllowFormat << p.AllowDiskCopy << p.AllowEncrypt << p.AllowNewDir << p.AllowAttrib
      << "\ndrives ";
    // One digit per drive, in index order; a first run gives 26 ones.
    for (bool d : f.DriveAccess)
        o << d;
    o << "\nbar " << f.FilePanel->width() << "\n";
    for (const TDrawer& d : f.DrawerList)
        o << "drawer " << Describe(d.Record) << "\n";
    // Stacking order rather than creation order, so a round trip also checks which window comes
    // back in front.
    for (QMdiSubWindow* sub : f.ClientArea->subWindowList(QMdiArea::StackingOrder)) {
        auto* w = qobject_cast<TChildForm*>(sub->widget());
        const TTreeFileList& l = *w->TreeFileList1;
        o << "file window " << l.Directory() << " at " << sub->x() << "," << sub->y() << "," << sub->width()
          << "," << sub->height() << " mask [" << l.FileMask() << "] details " << l.FileDetails().Bits()
          << " sort " << l.SortBy() << " tree " << l.TreeView() << " preview " << w->PreviewVisible();
        // The list-pane width is printed only while the preview shows, so a hidden pane's width is
        // never compared.
        if (w->PreviewVisible()) o << " list pane " << w->FileListPanel->width();
        o << " kept " << w->OldViewerPos() << " columns";
        // Each column prints as the list's width and the header's section size, "w/s", so a load
        // must set both the same way.
        for (int c = 0; c < 5; ++c)
            o << " " << l.FileColumnWidth(c) << "/" << w->Header1->sectionSize(c);
        o << "\n";
    }
    return o.str();
}

// Every test starts with C:\WORK\DEEP, C:\DOCS and C:\TMP in place and with C:\WORK current. That
// folder is the fallback that the TempDir rows expect.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.MakeDir("C:\\WORK\\DEEP");
        ws.MakeDir("C:\\DOCS");
        ws.MakeDir("C:\\TMP");
        Plat::SetCurrentDirectory("C:\\WORK");
    }
    // A new main window with the store loaded (exceptions reach the test).
    std::unique_ptr<TMainForm> Loaded() {
        // The form is built first and then filled by the store, the same order the tests use when
        // they build a form by hand.
        auto f = std::make_unique<TMainForm>();
        RegistrySettingsStore().LoadSettings(*f);
        return f;
    }
    // The workspace that the folders are made in; it lives as long as each test.
    TWorkspace ws;
};

TEST(ConfigEncodingTest, IntegersAndColours) {
    struct TCase {
        const char* text;
        bool ok;
        int value;
    } const cases[] = {
        {"0", true, 0},           {"42", true, 42},        {"-2", true, -2},   {"+7", true, 7},
        {" 8", true, 8},          {"0x0000FF", true, 255}, {"0X1f", true, 31}, {"$0000FF", true, 255},
        {"$FFFFFFFF", true, -1},  {"red", false, 0},       {"", false, 0},     {"0x", false, 0},
        {"$", false, 0},          {"12abc", false, 0},     {"8 ", false, 0},   {"99999999999", false, 0},
        {"$123456789", false, 0}, {"+-3", false, 0},       {"0x-1", false, 0},
    };
    for (const TCase& c : cases) {
        // The sentinel shows that a failed parse leaves the target untouched. Traces: "$FFFFFFFF"
        // fills all 32 bits and reads as -1; "99999999999" and the nine-digit "$123456789" exceed
        // an int and fail; " 8" passes but "8 " fails, so only leading blanks are skipped.
        int v = -12345;
        EXPECT_EQ(ParseStoredInteger(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -12345) << c.text;
    }
    // The stored number keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    // StoredFromColor reverses it: (0x12,0x34,0x56) becomes 0x563412.
    EXPECT_EQ(ColorFromStored(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromStored(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(StoredFromColor(QColor(0x12, 0x34, 0x56)), 0x563412);
}

// Single values of the sections other windows keep, with the same encodings.
TEST_F(ConfigTest, SingleValuesOfOtherSections) {
    // Section paths are relative to Software\Galdermoor, as the ChildWin check below shows.
    EXPECT_EQ(ReadConfigInteger("Thistlebrook\\Dir Browser", "FontSize", 9), 9); // no section: the default
    EXPECT_EQ(ReadConfigString("ChildWin", "Sections", "58 152"), "58 152");
    WriteConfigString("ChildWin", "Sections", "60,150,80,80,80");
    WriteConfigInteger("Thistlebrook\\File Viewer", "TabSize", -4);
    WriteConfigFlag("Thistlebrook\\File Browser", "Preview", true);
    EXPECT_EQ(Stored("Software\\Galdermoor\\ChildWin", "Sections"), "60,150,80,80,80");
    // Value names match without regard to case: "tabsize" finds the TabSize just written.
    EXPECT_EQ(ReadConfigInteger("Thistlebrook\\File Viewer", "tabsize", 0), -4);
    EXPECT_TRUE(ReadConfigFlag("Thistlebrook\\File Browser", "Preview", false));
    // "$0C" reads as 12 through the same integer parser. "yes" is not a number, so the flag keeps
    // its default of false.
    Store(
        {{kProduct + "\\File Viewer", "FontSize", "$0C"}, {kProduct + "\\File Viewer", "ExpandTabs", "yes"}});
    EXPECT_EQ(ReadConfigInteger("Thistlebrook\\File Viewer", "FontSize", 0), 12);
    EXPECT_FALSE(ReadConfigFlag("Thistlebrook\\File Viewer", "ExpandTabs", false));
}

// Stored values -> loaded state: the edge cases of the store, one row each on a fresh hive.
TEST_F(ConfigTest, StoredValuesGiveTheLoadedState) {
    // A key with no values is enough to make the load treat the run as not the first, so no
    // default drawers are made.
    const std::string fileWindowExists = kFileWindow; // a key with no values: not a first run
    struct TCase {
        const char* what;
        std::vector<TStored> values;
        std::function<void(TMainForm&)> check;
    };
    const std::vector<TCase> cases = {
        {"first run: defaults and the two default drawers",
         {},
         [](TMainForm& f) {
             // With no FileWindow key the load counts as a first run and adds the two default
             // drawers; the fields checked below pin what those defaults hold.
             ASSERT_EQ(f.DrawerList.size(), 2u);
             EXPECT_EQ(f.DrawerList[0].Record, DefaultControlDrawer());
             EXPECT_EQ(f.DrawerList[1].Record, DefaultPrintersDrawer());
             EXPECT_EQ(f.DrawerList[0].Record.Caption, "Control");
             EXPECT_EQ(f.DrawerList[0].Record.Top, 45);
             EXPECT_EQ(f.DrawerList[0].Record.SpecialFolder, 0);
             EXPECT_FALSE(f.DrawerList[0].Record.OpenAtDirectory);
             EXPECT_EQ(f.DrawerList[1].Record.Caption, "Printers");
             EXPECT_EQ(f.DrawerList[1].Record.Top, 0);
             EXPECT_EQ(f.DrawerList[1].Record.SpecialFolder, 10);
             EXPECT_TRUE(f.FileWindows().empty());
             const TTreeFileList& t = *f.TempTree;
             EXPECT_EQ(t.TextCase(), tcUpperCase);
             EXPECT_EQ(t.palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
             EXPECT_EQ(t.palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
             EXPECT_EQ(t.HighlightBG(), QColor(0, 0, 255));
             EXPECT_EQ(t.font().family(), QStringLiteral("ms sans serif"));
             EXPECT_EQ(t.font().pointSize(), 8);
             EXPECT_EQ(t.FileColumnWidth(1), 75);
             EXPECT_EQ(t.ZipColumnWidth(6), 75);
             // 0x7F sets seven bits, one for each zip column, so every zip column is shown by
             // default.
             EXPECT_EQ(t.ZipDetails().Bits(), 0x7Fu);
             EXPECT_EQ(f.FilePanel->width(), 62);
             EXPECT_TRUE(f.Policy.AllowNew && f.Policy.AllowAttrib && f.Policy.AllowCopy);
             // Every one of the 26 drives is allowed until a DriveN value clears it.
             EXPECT_EQ(std::count(f.DriveAccess.begin(), f.DriveAccess.end(), true), 26);
             EXPECT_EQ(f.Settings.WipeNum, 3);
             EXPECT_EQ(f.Settings.SearchName, "*.*");
             EXPECT_EQ(f.Settings.SearchLoc.back(), '\\');
             EXPECT_EQ(f.Settings.TempDir, "C:\\WORK"); // empty: the current directory
         }},
        {"an existing FileWindow key: no default drawers",
         {{fileWindowExists, "", ""}},
         [](TMainForm& f) { EXPECT_TRUE(f.DrawerList.empty()); }},
        {"NumofCabinets 0",
         {{fileWindowExists, "", ""}, {kProduct, "NumofCabinets", "0"}, {kCabinet, "CabinetCaption1", "A"}},
         [](TMainForm& f) { EXPECT_TRUE(f.DrawerList.empty()); }},
        {"NumofCabinets 1",
         {{fileWindowExists, "", ""}, {kProduct, "NumofCabinets", "1"}, {kCabinet, "CabinetCaption1", "A"}},
         [](TMainForm& f) { EXPECT_TRUE(f.DrawerList.empty()); }},
        {"NumofCabinets 3: drawers 1 and 2 with their values and defaults",
         {{fileWindowExists, "", ""},
          {kProduct, "NumofCabinets", "3"},
          {kCabinet, "Cabinet1", "2, 30"},
          {kCabinet, "CabinetCaption1", "Work"},
          {kCabinet, "CabinetDir1", "C:\\WORK"},
          {kCabinet, "CabinetAccessDir1", "0"},
          {kCabinet, "CabinetAccessMask1", "1"},
          {kCabinet, "CabinetFace1", "1"},
          {kCabinet, "CabinetType2", "0"},
          {kCabinet, "CabinetStyle2", "$0D"},
          {kCabinet, "CabinetCaption3", "never"}},
         [](TMainForm& f) {
             // NumofCabinets is one more than the number of drawers read: 3 gives drawers 1 and 2,
             // 0 and 1 give none, and CabinetCaption3 is never read. Drawer 1: "2, 30" gives Left
             // 2 and Top 30, CabinetAccessDir1 0 clears BarDirectories, and CabinetAccessMask1 1
             // sets BarMask.
             ASSERT_EQ(f.DrawerList.size(), 2u);
             TDrawerRecord first;
             first.Left = 2, first.Top = 30, first.Caption = "Work", first.Directory = "C:\\WORK";
             first.BarDirectories = false, first.BarMask = true, first.Face = 1;
             EXPECT_EQ(Describe(f.DrawerList[0].Record), Describe(first));
             // CabinetType2 "0" clears OpenAtDirectory and CabinetStyle2 "$0D" gives SpecialFolder
             // 13; every other field matches a default-built record.
             TDrawerRecord second; // every value missing but two: the defaults
             second.OpenAtDirectory = false, second.SpecialFolder = 13;
             EXPECT_EQ(Describe(f.DrawerList[1].Record), Describe(second));
         }},
        {"a huge NumofCabinets is cut to the drawer limit",
         {{fileWindowExists, "", ""}, {kProduct, "NumofCabinets", "2000000000"}},
         [](TMainForm& f) { EXPECT_EQ(f.DrawerList.size(), static_cast<size_t>(kMaxStoredDrawers)); }},
        {"GenericIcon is read",
         {{kProduct, "GenericIcon", "1"}},
         [](TMainForm& f) { EXPECT_TRUE(f.TempTree->GenericIcon); }},
        {"TextCase 7 reads as 3",
         {{kProduct, "TextCase", "7"}},
         [](TMainForm& f) { EXPECT_EQ(f.TempTree->TextCase(), tcNone); }},
        {"TextCase -2 reads as 0",
         {{kProduct, "TextCase", "-2"}},
         [](TMainForm& f) { EXPECT_EQ(f.TempTree->TextCase(), tcLowerCase); }},
        {"WinColor 0x0000FF is red",
         {{kProduct, "WinColor", "0x0000FF"}},
         [](TMainForm& f) {
             // The hex form with 0x goes through ColorFromStored, so the low byte 0xFF is red.
             EXPECT_EQ(f.TempTree->palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0));
         }},
        {"WinColor $0000FF is red",
         {{kProduct, "WinColor", "$0000FF"}},
         [](TMainForm& f) {
             // The "$" hex form is read the same way as "0x".
             EXPECT_EQ(f.TempTree->palette().color(QPalette::Active, QPalette::Base), QColor(255, 0, 0));
         }},
        {"WinColor 'red' is the default",
         {{kProduct, "WinColor", "red"}},
         [](TMainForm& f) {
             // A word fails the integer parse, so the colour keeps its default of white.
             EXPECT_EQ(f.TempTree->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 255));
         }},
        {"flags: 0 clears, any other number sets, a word keeps the default, names without case",
         {{kProduct, "allowcopy", "0"},
          {kProduct, "AllowRun", "5"},
          {kProduct, "ConfirmDel", "no"},
          {kProduct, "MinimizeOnRun", "-1"},
          {kProduct, "Drive3", "0"},
          {kProduct, "DRIVE25", "0"}},
         [](TMainForm& f) {
             // "allowcopy" in lower case still finds AllowCopy. Any nonzero number sets a flag,
             // even 5 or -1, while "no" leaves ConfirmDel at its default of true. DriveN maps
             // straight to DriveAccess[N], so Drive3 and DRIVE25 clear 3 and 25 and leave 2
             // allowed.
             EXPECT_FALSE(f.Policy.AllowCopy);
             EXPECT_TRUE(f.Policy.AllowRun);
             EXPECT_TRUE(f.Settings.ConfirmDel);
             EXPECT_TRUE(f.Settings.MinimizeOnRun);
             EXPECT_FALSE(f.DriveAccess[3]);
             EXPECT_FALSE(f.DriveAccess[25]);
             EXPECT_TRUE(f.DriveAccess[2]);
         }},
        {"the start-up password is read from FMDll written in any case",
         {{kProduct, "FMDll",
           std::string("\x9c\x01"
                       "A",
                       3)},
          {kProduct, "FMDllId", "xyz"}},
         [](TMainForm& f) {
             // The value comes back byte for byte. The explicit length of 3 keeps every byte in
             // the std::string; FMDllId gives the setup password.
             EXPECT_EQ(f.Settings.StoredStartupPassword, std::string("\x9c\x01"
                                                                     "A",
                                                                     3));
             EXPECT_EQ(f.Settings.StoredSetupPassword, "xyz");
         }},
        {"FMWindow: short list keeps the rest, a list is read to 255 characters only",
         {{kProduct, "FMWindow", "40 50," + std::string(260, ' ') + "300,200"}},
         [](TMainForm& f) {
             // Only the first 255 characters are read, so the width and height past the blanks are
             // lost and the size stays that of a fresh form. "40 50," shows that a blank also
             // separates fields.
             EXPECT_EQ(f.pos(), QPoint(40, 50));
             TMainForm fresh;
             EXPECT_EQ(f.size(), fresh.size());
         }},
        {"FMWindow beyond the screen: moved back",
         {{kProduct, "FMWindow", "5000,6000,400,300"}},
         [](TMainForm& f) {
             // A position past the screen is moved back to 0,0 while the stored size is kept.
             EXPECT_EQ(f.pos(), QPoint(0, 0));
             EXPECT_EQ(f.size(), QSize(400, 300));
         }},
        {"TempDir that exists is kept, FilePanel and ZipDetails bits",
         {{kProduct, "TempDir", "C:\\TMP"},
          {kProduct, "FilePanel", "90"},
          {kFileWindow, "ZipDetails", "5"},
          {kFileWindow, "DefSectionWidth", "100,,\"1 2\",x"}},
         [](TMainForm& f) {
             // ZipDetails 5 sets two bits (1+4), zdName and zdOrigSize. In DefSectionWidth the
             // empty field is skipped, "1 2" loses its blank and reads 12, "x" reads 0, and column
             // 3 keeps the default of 75.
             EXPECT_EQ(f.Settings.TempDir, "C:\\TMP");
             EXPECT_EQ(f.FilePanel->width(), 90);
             EXPECT_EQ(f.TempTree->ZipDetails(), (TZipDetails{zdName, zdOrigSize}));
             // Empty fields are skipped, "1 2" is 12 once the blank goes, "x" is 0.
             EXPECT_EQ(f.TempTree->FileColumnWidth(0), 100);
             EXPECT_EQ(f.TempTree->FileColumnWidth(1), 12);
             EXPECT_EQ(f.TempTree->FileColumnWidth(2), 0);
             EXPECT_EQ(f.TempTree->FileColumnWidth(3), 75);
         }},
        {"TempDir that does not exist: the current directory",
         {{kProduct, "TempDir", "C:\\GONE"}},
         [](TMainForm& f) { EXPECT_EQ(f.Settings.TempDir, "C:\\WORK"); }},
        {"the short Win and the quoted mask with a blank",
         {{kProduct, "FileWindowCount", "2"},
          {kFileWindow, "Dir0", "C:\\WORK"},
          {kFileWindow, "Win0", "10 20,300, 200"},
          {kFileWindow, "Dir1", "C:\\DOCS"},
          {kFileWindow, "Win1", "30,40,320,220,-1,-1,-1,-1,-1,3,\"*.txt *.doc\",0"},
          {kFileWindow, "SortBy1", "2"}},
         [](TMainForm& f) {
             // Win0 has four fields with blanks as separators, so the rest stay at defaults: mask
             // *.*, name column only, no preview. Win1 holds the geometry, five column widths of
             // -1, details bits 3 (fdName, fdSize), the quoted mask and a trailing 0; SortBy1 2 is
             // sbSize.
             const auto subs = f.ClientArea->subWindowList(QMdiArea::CreationOrder);
             ASSERT_EQ(subs.size(), 2);
             EXPECT_EQ(subs[0]->geometry(), QRect(10, 20, 300, 200));
             auto* w0 = qobject_cast<TChildForm*>(subs[0]->widget());
             EXPECT_EQ(w0->TreeFileList1->Directory(), "C:\\WORK");
             EXPECT_EQ(w0->TreeFileList1->FileMask(), "*.*");
             EXPECT_EQ(w0->TreeFileList1->FileDetails(), TTreeFileDetails{fdName});
             EXPECT_FALSE(w0->PreviewVisible());
             auto* w1 = qobject_cast<TChildForm*>(subs[1]->widget());
             EXPECT_EQ(w1->TreeFileList1->FileMask(), "*.txt *.doc");
             EXPECT_EQ(w1->FileMaskBox->currentText(), QStringLiteral("*.txt *.doc"));
             EXPECT_EQ(w1->TreeFileList1->FileDetails(), (TTreeFileDetails{fdName, fdSize}));
             EXPECT_EQ(w1->TreeFileList1->SortBy(), sbSize);
             // Sections of the shown columns come from SectionWidth (default 150); hidden ones are 0.
             EXPECT_EQ(w1->Header1->sectionSize(1), 150);
             EXPECT_EQ(w1->Header1->sectionSize(2), 0);
         }},
        {"a saved folder that is gone",
         {{kFileWindow, "FileWindowCount", "1"}, {kFileWindow, "Dir0", "C:\\GONE"}},
         [](TMainForm& f) {
             // The saved folder is missing, yet one window still opens.
             ASSERT_EQ(f.FileWindows().size(), 1u);
             // The list falls back to a folder that is there; nothing is reported.
             EXPECT_TRUE(DirExists(f.FileWindows()[0]->TreeFileList1->Directory()));
         }},
        {"the count where earlier builds kept it is read when the product section has none",
         {{kFileWindow, "FileWindowCount", "1"}, {kFileWindow, "Dir0", "C:\\DOCS"}},
         [](TMainForm& f) { EXPECT_EQ(f.FileWindows().size(), 1u); }},
        {"the count of the product section wins over the other one",
         {{kProduct, "FileWindowCount", "1"},
          {kFileWindow, "FileWindowCount", "2"},
          {kFileWindow, "Dir0", "C:\\DOCS"},
          {kFileWindow, "Dir1", "C:\\WORK"}},
         [](TMainForm& f) { EXPECT_EQ(f.FileWindows().size(), 1u); }},
        {"windows: an empty Dir and numbers from FileWindowCount on are not opened",
         {{kProduct, "FileWindowCount", "2"},
          {kFileWindow, "Dir0", ""},
          {kFileWindow, "Dir1", "C:\\DOCS"},
          {kFileWindow, "Dir2", "C:\\WORK"}},
         [](TMainForm& f) {
             // An empty Dir0 opens nothing, and Dir2 lies past a count of 2, so only C:\DOCS
             // opens.
             ASSERT_EQ(f.FileWindows().size(), 1u);
             EXPECT_EQ(f.FileWindows()[0]->TreeFileList1->Directory(), "C:\\DOCS");
         }},
        {"a saved window on a disabled drive stays shut; the drive is barred",
         {{kProduct, "Drive2", "0"},
          {kFileWindow, "FileWindowCount", "2"},
          {kFileWindow, "Dir0", "C:\\DOCS"},
          {kFileWindow, "Dir1", "A:\\"}},
         [](TMainForm& f) {
             ASSERT_EQ(f.FileWindows().size(), 1u);
             EXPECT_EQ(f.FileWindows()[0]->TreeFileList1->Directory(), "A:\\");
             EXPECT_FALSE(f.FileWindows()[0]->TreeFileList1->DriveAllowed[2]);
             EXPECT_TRUE(f.BarredDrives[2]);
         }},
    };
    // Each row deletes the whole Software\Galdermoor key first, so no values carry over from an
    // earlier row. The current directory is reset because the TempDir fallback depends on it, and
    // Done after the check confirms that no dialog was shown.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        Plat::TRegKey root = Plat::RegRoot(Plat::hkCurrentUser);
        root.DeleteKey("Software\\Galdermoor");
        Store(c.values);
        Plat::SetCurrentDirectory("C:\\WORK");
        TDialogScript script; // no row shows a message
        auto f = Loaded();
        c.check(*f);
        script.Done();
    }
}

// The inner scope destroys the first form before the second load.
TEST_F(ConfigTest, FirstRunDefaultsAreNotCreatedAgainAfterASave) {
    {
        auto f = Loaded();
        ASSERT_EQ(f->DrawerList.size(), 2u);
        RegistrySettingsStore().SaveSettings(*f);
    }
    // The save creates the FileWindow key and writes NumofCabinets 3 for the two drawers, so the
    // next load is no first run but reads the same two drawers back from the store.
    EXPECT_TRUE(KeyExists(kFileWindow));
    EXPECT_EQ(Stored(kProduct, "NumofCabinets"), "3");
    auto again = Loaded();
    ASSERT_EQ(again->DrawerList.size(), 2u);
    EXPECT_EQ(again->DrawerList[0].Record, DefaultControlDrawer());
    EXPECT_EQ(again->DrawerList[1].Record, DefaultPrintersDrawer());
}

// Everything changed through the main window's state comes back in a new main window.
TEST_F(ConfigTest, RoundTripKeepsEveryValue) {
    // A description of a fresh load; the ASSERT_NE below proves the edits actually changed the
    // state being compared.
    const std::string defaults = Describe(*Loaded());
    auto f = Loaded();
    f->show();
    f->move(40, 30);
    f->resize(760, 540);
    TTreeFileList& t = *f->TempTree;
    QPalette pal = t.palette();
    pal.setColor(QPalette::Base, QColor(1, 2, 3));
    pal.setColor(QPalette::Text, QColor(200, 100, 50));
    t.setPalette(pal);
    t.SetHighlightFG(QColor(9, 8, 7));
    t.SetHighlightBG(QColor(0, 128, 0));
    QFont font = t.font();
    font.setFamily(QStringLiteral("Courier New"));
    font.setPointSize(11);
    t.setFont(font);
    t.SetTextCase(tcAuto);
    // The widths are all distinct (60..64 and 40..46), so a swapped column would show up in the
    // description.
    for (int c = 0; c < 5; ++c)
        t.SetFileColumnWidth(c, 60 + c);
    for (int c = 0; c < 7; ++c)
        t.SetZipColumnWidth(c, 40 + c);
    t.SetZipDetails({zdName, zdDate, zdAttr});
    TMainSettings& s = f->Settings;
    s.ConfirmCopy = s.ConfirmDel = s.ConfirmArchive = s.ConfirmRun = s.DeleteKey = false;
    s.WordWrap = false, s.MinimizeOnRun = true, s.ShowBar = false, s.WipeFiles = true, s.WipeNum = 7;
    s.FileExtMask = ".EXE|.BAT|", s.CabFontName = "Arial", s.CabFontSize = 10, s.Encrypt = 2;
    s.LastProgram = "C:\\WORK\\RUN.EXE /q \"a b\"", s.SearchLoc = "C:\\DOCS\\", s.SearchName = "*.txt";
    s.SearchStr = "needle, haystack", s.TempDir = "C:\\TMP";
    // The passwords hold high, control and blank bytes, with explicit lengths, to show the text
    // hive keeps them exactly.
    s.StoredSetupPassword = std::string("\x01\xff\x80 z", 5), s.StoredStartupPassword = "\x7f\x1b\n";
    TAccessPolicy& p = f->Policy;
    p.AllowCopy = p.AllowDelete = p.AllowSearch = p.AllowRun = p.AllowHidden = p.AllowPopup = false;
    p.AllowDiskCopy = p.AllowNewDir = p.AllowAttrib = false;
    f->DriveAccess[0] = f->DriveAccess[7] = f->DriveAccess[25] = false;
    f->FilePanel->setFixedWidth(80);
    // The drawers are replaced by three whose captions hold commas and quotes, so the save must
    // quote and escape them.
    f->DrawerList.clear();
    for (int i = 0; i < 3; ++i) {
        TDrawerRecord d;
        d.Left = i * 3, d.Top = 60 * i, d.Directory = "C:\\WORK\\" + std::to_string(i),
        d.Mask = "*.t" + std::to_string(i);
        d.Caption = "Drawer, \"" + std::to_string(i) + "\"", d.BarDirectories = i == 0,
        d.OpenAtDirectory = i != 1;
        d.BarDrives = i == 2, d.SpecialFolder = 5 + i, d.BarMask = i == 1, d.Face = i == 0 ? 0 : 1;
        // A record with no widget; only its Record is saved and described.
        f->DrawerList.push_back(TDrawer{d, nullptr});
    }
    // Three windows: plain, tree view, preview shown with its own list-pane width.
    TFileWindowPlan plan;
    plan.Directory = "C:\\WORK", plan.Left = 5, plan.Top = 6, plan.Width = 330, plan.Height = 240;
    plan.Details = {fdName, fdDate, fdAttr}, plan.Mask = "*.cpp *.h", plan.Sort = sbDate;
    plan.Widths = {60, 61, 62, 63, 64};
    // Details {fdName, fdDate, fdAttr} give the bits 21 that appear in Win0 below.
    f->OpenFileWindow(plan);
    plan.Directory = "C:\\DOCS", plan.Left = 50, plan.Top = 60, plan.Details = {fdName}, plan.Mask = "*.*";
    plan.Sort = sbName;
    f->OpenFileWindow(plan)->TreeViewBtn->click();
    plan.Directory = "C:\\WORK\\DEEP", plan.Left = 100, plan.Top = 90, plan.Width = 500, plan.Height = 300;
    TChildForm* viewer = f->OpenFileWindow(plan);
    // The preview is opened before the pane width and OldViewerPos are set, so those values belong
    // to a shown preview.
    viewer->ViewBtnClick();
    viewer->FileListPanel->setFixedWidth(210);
    viewer->SetOldViewerPos(190);
    // The second window brought to the front: the stacking order, not the opening order, is kept.
    f->ClientArea->setActiveSubWindow(f->ClientArea->subWindowList(QMdiArea::CreationOrder)[1]);

    const std::string before = Describe(*f);
    ASSERT_NE(before, defaults);
    // The form is destroyed between save and load, so only the store links the two states.
    RegistrySettingsStore().SaveSettings(*f);
    f.reset();
    auto again = Loaded();
    EXPECT_EQ(Describe(*again), before);
    // The back of the stacking order is the front window, the DOCS one made active above.
    EXPECT_EQ(again->ClientArea->subWindowList(QMdiArea::StackingOrder).back()->widget()->windowTitle(),
              QStringLiteral("C:\\DOCS"));

    // The hive is text an administrator can read and edit.
    std::ifstream hive(Plat::HiveFilePath(Plat::hkCurrentUser));
    std::stringstream text;
    text << hive.rdbuf();
    // The hive is a text file of bracketed key paths and "name"="value" lines.
    EXPECT_NE(text.str().find("[HKEY_CURRENT_USER\\Software\\Galdermoor\\Thistlebrook]"), std::string::npos);
    // FMWindow is saved with commas as "x,y,width,height".
    EXPECT_NE(text.str().find("\"FMWindow\"=\"40,30,760,540\""), std::string::npos);
    // The second drawer is CabinetCaption2, so numbering starts at 1; quotes in the caption are
    // escaped with a backslash.
    EXPECT_NE(text.str().find("\"CabinetCaption2\"=\"Drawer, \\\"1\\\"\""), std::string::npos);
    // Win0 traced: 5,6,330,240 is the geometry, 60..64 the column widths, 21 the detail bits
    // (1+4+16), then the quoted mask and a final 0.
    EXPECT_EQ(Stored(kFileWindow, "Win0"), "5,6,330,240,60,61,62,63,64,21,\"*.cpp *.h\",0");
    // GenericIcon is read but never written by a save.
    EXPECT_EQ(Stored(kProduct, "GenericIcon"), "<missing>"); // read only

    // An administrator's edit of the text is what the next start reads.
    {
        std::string edited = text.str();
        const std::string from = "\"WipeNum\"=\"7\"";
        const size_t at = edited.find(from);
        ASSERT_NE(at, std::string::npos);
        // $0A is hex for 10; the next load must read the edited text rather than any kept copy.
        edited.replace(at, from.size(), "\"WipeNum\"=\"$0A\"");
        std::ofstream(Plat::HiveFilePath(Plat::hkCurrentUser), std::ios::trunc) << edited;
    }
    EXPECT_EQ(Loaded()->Settings.WipeNum, 10);

    // And the command-line tool lists the section.
    QProcess tool;
    // The command-line tool beside the program lists the section from the same hive; the wait is
    // limited to 10 seconds.
    tool.start(QString::fromStdString(ProgramDir() + "/thistle"),
               {QStringLiteral("reg"), QStringLiteral("list"),
                QStringLiteral("HKEY_CURRENT_USER\\Software\\Galdermoor\\Thistlebrook")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    const std::string listed = tool.readAllStandardOutput().toStdString();
    EXPECT_EQ(tool.exitCode(), 0) << listed;
    // Subkeys such as Cabinet are listed with a trailing backslash, and values in the same quoted
    // form as the file.
    EXPECT_NE(listed.find("Cabinet\\"), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"SearchStr\"=\"needle, haystack\""), std::string::npos) << listed;
}

// As a user meets it: three windows opened with New in different folders, one switched to tree view,
// the preview pane shown in one; the program closed and started again brings them back.
TEST_F(ConfigTest, WindowsOfASessionComeBackAtTheNextStart) {
    std::string before;
    {
        TMainForm f;
        // No explicit load or save follows. The equal descriptions below need this store to be
        // used when the form is shown and when it is closed.
        f.SetSettingsStore(&RegistrySettingsStore());
        f.show();
        const char* folders[] = {"C:\\WORK", "C:\\DOCS", "C:\\WORK\\DEEP"};
        for (int i = 0; i < 3; ++i) {
            // The current directory changes before each New, which gives each window a different
            // folder.
            Plat::SetCurrentDirectory(folders[i]);
            TChildForm* w = f.newBtnClick();
            ASSERT_NE(w, nullptr);
            qobject_cast<QMdiSubWindow*>(w->parentWidget())->setGeometry(20 + 60 * i, 10 + 40 * i, 360, 260);
            // New windows start in the enhanced view; only the last keeps its preview pane.
            if (i < 2) w->ViewBtn->click();
            if (i == 1) w->TreeViewBtn->click();
        }
        ASSERT_EQ(f.FileWindows().size(), 3u);
        EXPECT_TRUE(f.FileWindows()[1]->TreeFileList1->TreeView());
        EXPECT_TRUE(f.FileWindows()[2]->PreviewVisible());
        before = Describe(f);
        f.close();
    }
    TMainForm again;
    again.SetSettingsStore(&RegistrySettingsStore());
    again.show();
    EXPECT_EQ(Describe(again), before);
}

// With AllowNew off the administrator's saved windows stay as they are; the drawers are rewritten.
TEST_F(ConfigTest, AllowNewOffKeepsTheSavedWindows) {
    // NumofCabinets 2 gives the single drawer "Old"; CabinetCaption7 lies beyond the count, and
    // the window count lives only in the FileWindow section.
    Store({{kProduct, "AllowNew", "0"},
           {kProduct, "NumofCabinets", "2"},
           {kCabinet, "CabinetCaption1", "Old"},
           {kCabinet, "CabinetCaption7", "stray"},
           {kFileWindow, "FileWindowCount", "1"},
           {kFileWindow, "Dir0", "C:\\DOCS"},
           {kFileWindow, "Win0", "1,2,300,200"}});
    auto f = Loaded();
    ASSERT_EQ(f->FileWindows().size(), 1u);
    TFileWindowPlan plan;
    plan.Directory = "C:\\WORK";
    // A second window is opened to show that the save ignores it while AllowNew is off.
    f->OpenFileWindow(plan);
    f->DrawerList[0].Record.Caption = "New";
    RegistrySettingsStore().SaveSettings(*f);
    // The saved window list is left untouched: the count stays where it was, none is written to
    // the product section, and no Dir1 appears.
    EXPECT_EQ(Stored(kFileWindow, "FileWindowCount"), "1");
    EXPECT_EQ(Stored(kProduct, "FileWindowCount"), "<missing>");
    EXPECT_EQ(Stored(kFileWindow, "Dir0"), "C:\\DOCS");
    EXPECT_EQ(Stored(kFileWindow, "Win0"), "1,2,300,200");
    EXPECT_EQ(Stored(kFileWindow, "Dir1"), "<missing>");
    // The drawers are written anew: the changed caption is stored and the stray CabinetCaption7 is
    // gone.
    EXPECT_EQ(Stored(kCabinet, "CabinetCaption1"), "New");
    EXPECT_EQ(Stored(kCabinet, "CabinetCaption7"), "<missing>");
    EXPECT_EQ(Stored(kProduct, "AllowNew"), "0");
}

// A window on a floppy is saved as the root of the program's own drive; archive windows are not saved.
TEST(ConfigWindowsTest, RemovableFoldersAndArchives) {
    // Drive P: is mapped onto the program's host folder; the Dir0 check below shows that a window
    // on the floppy is saved as this drive's root.
    TWorkspace ws("P:=" + Plat::ProgramHostDir() + ",3,PROGRAMS");
    ws.MakeDir("C:\\WORK");
    ws.MakeDir("A:\\DISK");
    Plat::SetCurrentDirectory("C:\\WORK");
    auto f = std::make_unique<TMainForm>();
    RegistrySettingsStore().LoadSettings(*f);
    TFileWindowPlan plan;
    plan.Directory = "A:\\DISK";
    f->OpenFileWindow(plan);
    plan.Directory = "C:\\WORK";
    // The window marked as a zip file is left out of the save, so four opened windows save as
    // three.
    f->OpenFileWindow(plan)->TreeFileList1->SetIsZipFile(true);
    plan.Directory = "C:\\WORK";
    f->OpenFileWindow(plan);
    // A mask cleared by the user, and one with a stray quote: the list stays readable.
    f->FileWindows()[2]->TreeFileList1->SetFileMask("");
    plan.Mask = "*.t\"xt";
    f->OpenFileWindow(plan);
    RegistrySettingsStore().SaveSettings(*f);
    // The save writes the count in the product section only.
    EXPECT_EQ(Stored(kProduct, "FileWindowCount"), "3");
    EXPECT_EQ(Stored(kFileWindow, "FileWindowCount"), "<missing>");
    EXPECT_EQ(Stored(kFileWindow, "Dir0"), "P:\\");
    EXPECT_EQ(Stored(kFileWindow, "Dir1"), "C:\\WORK");
    f.reset();
    auto again = std::make_unique<TMainForm>();
    RegistrySettingsStore().LoadSettings(*again);
    ASSERT_EQ(again->FileWindows().size(), 3u);
    // The cleared mask loads back as *.*, and the stray quote is dropped, giving *.txt.
    EXPECT_EQ(again->FileWindows()[1]->TreeFileList1->FileMask(), "*.*");
    EXPECT_EQ(again->FileWindows()[2]->TreeFileList1->FileMask(), "*.txt");
}

// A damaged hive: the readable values are loaded and the user is told once.
TEST_F(ConfigTest, DamagedHiveIsReadAndReported) {
    const std::filesystem::path hive = Plat::HiveFilePath(Plat::hkCurrentUser);
    std::filesystem::create_directories(hive.parent_path());
    // A valid line comes both before and after the damaged one, so the test shows that reading
    // goes on past it.
    std::ofstream(hive) << "[HKEY_CURRENT_USER\\Software\\Galdermoor\\Thistlebrook]\n"
                           "\"WipeNum\"=\"5\"\n"
                           "this line is damaged\n"
                           "\"SearchName\"=\"*.doc\"\n";
    TDialogScript script;
    QString text;
    // One dialog is expected; its text is kept for the check below and the dialog is accepted.
    script.Expect({}, [&](QDialog& d) {
        text = TDialogScript::Texts(d);
        d.accept();
    });
    auto f = Loaded();
    script.Done();
    EXPECT_TRUE(text.contains(QStringLiteral("damaged"))) << text.toStdString();
    EXPECT_EQ(f->Settings.WipeNum, 5);
    EXPECT_EQ(f->Settings.SearchName, "*.doc");
    TDialogScript quiet; // told once
    // The hive file is unchanged and still damaged, yet this load shows no dialog.
    Loaded();
    quiet.Done();
}

// A save that fails is reported and leaves the last complete save as it was.
TEST_F(ConfigTest, FailedSaveIsReportedAndLosesNothing) {
    auto f = Loaded();
    // The first save stores the defaults: NumofCabinets 3, the Printers drawer and an empty
    // SearchStr.
    RegistrySettingsStore().SaveSettings(*f);
    ASSERT_EQ(Stored(kProduct, "NumofCabinets"), "3");
    f->DrawerList.clear();
    f->Settings.SearchStr = "changed";
    // Saving through the form uses this store and reports a failure in a dialog.
    f->SetSettingsStore(&RegistrySettingsStore());
    TDialogScript script;
    QString text;
    script.Expect({}, [&](QDialog& d) {
        text = TDialogScript::Texts(d);
        d.accept();
    });
    // The write fails partway, after the drawers were cleared and SearchStr was changed.
    Plat::SetRegistryFaultForTesting(Plat::TRegFault::diskFullMidWrite);
    f->SaveSettings();
    script.Done();
    EXPECT_FALSE(text.isEmpty());
    // Every value from the earlier save is still there, so the partial write did not replace the
    // hive.
    EXPECT_EQ(Stored(kProduct, "NumofCabinets"), "3");
    EXPECT_EQ(Stored(kCabinet, "CabinetCaption2"), "Printers");
    EXPECT_EQ(Stored(kProduct, "SearchStr"), "");
}

} // namespace
