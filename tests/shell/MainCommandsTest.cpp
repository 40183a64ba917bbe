// The main window's other commands through the real main window: the View menu, "Change File
// Attributes", "Print Directory" (to PDF, read back with pdftotext), the Recycle Bin window and the
// entries each Allow flag hides.
#include "GroupInfo.h"
#include "Main.h"

#include "DialogScript.h"
#include "Find.h"
#include "HostPath.h"
#include "QXSpeedButton.h"
#include "WinPath.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A window on C:\WORK with A.TXT (hidden), B.TXT, C.TXT and the folder SUB.
class MainCommandsTest : public ::testing::Test {
protected:
    // Points the desktop data folder into the workspace, so the Trash folder that XDG-style
    // recycle bins use lies under C:\home\data.
    void SetUp() override {
        setenv("XDG_DATA_HOME", (ws.Root() + "/c/home/data").c_str(), 1);
        ws.MakeFile("C:\\WORK\\A.TXT", "aaaa");
        ws.MakeFile("C:\\WORK\\B.TXT", "bb");
        ws.MakeFile("C:\\WORK\\C.TXT", std::string(12345, 'c'));
        ws.MakeDir("C:\\WORK\\SUB");
        // A.TXT is hidden and archived, B.TXT and C.TXT are not; the attribute tests rely on this
        // mix.
        ASSERT_EQ(Plat::SetFileAttributes("C:\\WORK\\A.TXT", Plat::faHidden | Plat::faArchive),
                  Plat::kErrSuccess);
        // Known dates: 2 March 2021 10:20:30 for the files, 5 May 2020 for the folder.
        for (const char* f : {"C:\\WORK\\A.TXT", "C:\\WORK\\B.TXT", "C:\\WORK\\C.TXT"})
            ASSERT_EQ(Plat::SetFileDosTime(f, Dos(2021, 3, 2, 10, 20, 30)), Plat::kErrSuccess);
        // The folder gets a date different from the files', so keeping its date can be told apart.
        ASSERT_EQ(Plat::SetFileDosTime("C:\\WORK\\SUB", Dos(2020, 5, 5, 8, 0, 0)), Plat::kErrSuccess);
        form = std::make_unique<TMainForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        w = form->OpenFileWindow({.Directory = "C:\\WORK"});
        ASSERT_NE(w, nullptr);
        // The list must show hidden and system entries and be reloaded, or A.TXT has no row to
        // select.
        w->TreeFileList1->SetShowSystemFiles(true);
        w->TreeFileList1->ReloadList();
    }
    // The host and the environment are reset so the next test starts from defaults.
    void TearDown() override {
        form.reset();
        FileWindowHost() = TFileWindowHost{};
        unsetenv("XDG_DATA_HOME");
    }
    // Packs a date in the DOS layout: years since 1980 in bits 25-31, month 21-24, day 16-20, hour
    // 11-15, minute 5-10 and seconds halved in bits 0-4. 10:20:30 gives 10<<11 | 20<<5 | 15, and
    // an odd second is lost to the halving.
    static uint32_t Dos(int y, int mo, int d, int h, int mi, int s) {
        return static_cast<uint32_t>(y - 1980) << 25 | static_cast<uint32_t>(mo) << 21 |
               static_cast<uint32_t>(d) << 16 | static_cast<uint32_t>(h) << 11 |
               static_cast<uint32_t>(mi) << 5 | static_cast<uint32_t>(s / 2);
    }
    // Finds the row by upper-cased name, returning -1 when none matches.
    int Row(const std::string& name) const {
        const TTreeFileList& l = *w->TreeFileList1;
        for (int i = 0; i < l.Count(); ++i)
            if (Plat::UpperCase(l.EntryName(i)) == name) return i;
        return -1;
    }
    // The first name becomes the focused row; UserSelectionChanged then notifies the window as a
    // user's click would, so menu commands see the selection. A name that is not listed ends the
    // helper through ASSERT.
    void Select(std::initializer_list<const char*> names) {
        TTreeFileList& l = *w->TreeFileList1;
        l.ClearSelection();
        bool first = true;
        for (const char* n : names) {
            const int r = Row(n);
            ASSERT_GE(r, 0) << n;
            l.SetSelected(r, true);
            if (first) l.MakeCurrent(r);
            first = false;
        }
        l.UserSelectionChanged();
    }
    // The caption must match exactly, ampersand included; when nothing matches, a failure is
    // recorded and null returned.
    QAction* Entry(QMenu* menu, const char* caption) const {
        for (QAction* a : menu->actions())
            if (a->text() == QLatin1String(caption)) return a;
        ADD_FAILURE() << "no entry " << caption;
        return nullptr;
    }
    // Both readers return 0 after a failed EXPECT, so later comparisons fail instead of crashing.
    uint32_t Attr(const std::string& path) const {
        uint32_t a = 0;
        EXPECT_EQ(Plat::GetFileAttributes(path, a), Plat::kErrSuccess);
        return a;
    }
    uint32_t Time(const std::string& path) const {
        uint32_t t = 0;
        EXPECT_EQ(Plat::GetFileDosTime(path, t), Plat::kErrSuccess);
        return t;
    }
    // Runs "Change File Date/Time" with `answer` filling and closing the dialog.
    void ChangeAttributes(std::function<void(TGroupInfoForm&)> answer) {
        TDialogScript script;
        // The menu entry's caption differs from the dialog's title; the script waits for the
        // title.
        script.Expect("Change File Attributes",
                      [&](QDialog& d) { answer(dynamic_cast<TGroupInfoForm&>(d)); });
        Entry(form->FileMenu, "Change &File Date/Time")->trigger();
        script.Done();
    }

    TWorkspace ws;
    std::unique_ptr<TMainForm> form;
    TChildForm* w = nullptr;
};

// ---------------------------------------------------------------- attributes

TEST_F(MainCommandsTest, AnAttributeSomeEntriesHaveIsUndecidedAndLeftAsEachHasIt) {
    Select({"A.TXT", "B.TXT", "C.TXT"});
    ChangeAttributes([](TGroupInfoForm& f) {
        // Hidden is set on A.TXT only, so it shows as partly checked; no file is system, so that
        // box is clear.
        EXPECT_EQ(f.Prompt->text(), "Change Attributes of all 3 items");
        EXPECT_EQ(f.FHidden->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(f.FSystem->checkState(), Qt::Unchecked);
        f.FReadOnly->setCheckState(Qt::Checked);
        f.OkButton->click();
    });
    // Read-only was set on all three, while the partly checked Hidden left A.TXT hidden and B.TXT
    // not.
    EXPECT_EQ(Attr("C:\\WORK\\A.TXT") & (Plat::faHidden | Plat::faReadOnly),
              Plat::faHidden | Plat::faReadOnly);
    EXPECT_EQ(Attr("C:\\WORK\\B.TXT") & (Plat::faHidden | Plat::faReadOnly), Plat::faReadOnly);
}

TEST_F(MainCommandsTest, TheTimeAloneKeepsTheDateAndZeroesTheSeconds) {
    Select({"B.TXT"});
    ChangeAttributes([](TGroupInfoForm& f) {
        EXPECT_EQ(f.Prompt->text().toUpper(), "CHANGE ATTRIBUTES OF B.TXT");
        // The dialog shows hours and minutes only, in 12-hour form.
        EXPECT_EQ(f.FTime->text(), "10:20 AM");
        f.TimeCheck->setChecked(true);
        f.FTime->selectAll();
        // Typed over the selected field, 0345PM reads as 3:45 PM, stored as 15:45 with 0 seconds
        // while the date is kept.
        QTest::keyClicks(f.FTime, "0345PM");
        f.OkButton->click();
    });
    EXPECT_EQ(Time("C:\\WORK\\B.TXT"), Dos(2021, 3, 2, 15, 45, 0));
}

TEST_F(MainCommandsTest, AFolderTakesTheAttributesButKeepsItsDate) {
    Select({"SUB", "B.TXT"});
    ChangeAttributes([](TGroupInfoForm& f) {
        f.FHidden->setCheckState(Qt::Checked);
        f.DateCheck->setChecked(true);
        f.FDate->selectAll();
        // The date is typed in the order DateForm() gives: month first when it starts with M, day
        // first otherwise. Year 99 becomes 1999.
        QTest::keyClicks(f.FDate, TGroupInfoForm::DateForm().startsWith('M') ? "121599" : "151299");
        f.OkButton->click();
    });
    EXPECT_TRUE(Attr("C:\\WORK\\SUB") & Plat::faHidden);
    EXPECT_TRUE(Attr("C:\\WORK\\SUB") & Plat::faDirectory);
    // The folder takes Hidden but not the new date; the file takes the date and keeps its
    // 10:20:30.
    EXPECT_EQ(Time("C:\\WORK\\SUB"), Dos(2020, 5, 5, 8, 0, 0));
    EXPECT_EQ(Time("C:\\WORK\\B.TXT"), Dos(1999, 12, 15, 10, 20, 30));
}

TEST_F(MainCommandsTest, ADateThatIsNoDateKeepsTheDialogOpen) {
    Select({"B.TXT"});
    TDialogScript script;
    script.Expect("Change File Attributes", [](QDialog& d) {
        auto& f = dynamic_cast<TGroupInfoForm&>(d);
        f.DateCheck->setChecked(true);
        f.FDate->selectAll();
        // Month 99 and day 31 form no valid date.
        QTest::keyClicks(f.FDate, "993199");
        f.OkButton->click();
    });
    QString message;
    // The error message comes with an empty title, and the attribute dialog then opens again,
    // where it is cancelled.
    script.Expect("", [&](QDialog& d) {
        message = TDialogScript::Texts(d);
        d.accept();
    });
    script.Expect("Change File Attributes", [](QDialog& d) { d.reject(); });
    Entry(form->FileMenu, "Change &File Date/Time")->trigger();
    script.Done();
    EXPECT_TRUE(message.contains("99/31/99") && message.contains("is not a valid date."))
        << message.toStdString();
    // The file's time is unchanged.
    EXPECT_EQ(Time("C:\\WORK\\B.TXT"), Dos(2021, 3, 2, 10, 20, 30));
}

// ---------------------------------------------------------------- view

TEST_F(MainCommandsTest, TheViewMenuFollowsAndSetsTheActiveWindowsColumnsAndSort) {
    w->ApplyFileDetails(TTreeFileDetails{fdName});
    w->TreeFileList1->SetSortBy(sbSize);
    // ViewMenuPopup brings the checks in line with the active window before they are read; Tree
    // View is not offered in this window.
    form->ViewMenuPopup();
    EXPECT_TRUE(Entry(form->ViewMenu, "Display &Only File Name")->isChecked());
    EXPECT_TRUE(Entry(form->ViewMenu, "Sort by File &Size")->isChecked());
    EXPECT_FALSE(Entry(form->ViewMenu, "T&ree View")->isVisible());

    TDialogScript script;
    script.Expect("Set File Details", [](QDialog& d) {
        for (QCheckBox* b : d.findChildren<QCheckBox*>())
            b->setChecked(b->text() == "&Size" || b->text() == "&Time");
        TDialogScript::Click(d, "OK");
    });
    Entry(form->ViewMenu, "Display &Partial File Details...")->trigger();
    script.Done();
    EXPECT_EQ(w->TreeFileList1->FileDetails(), (TTreeFileDetails{fdName, fdSize, fdTime}));
    EXPECT_TRUE(w->HeaderPanel->isVisibleTo(w));
    // The unchosen Date column remains but with zero width.
    EXPECT_EQ(w->Header1->sectionSize(fdDate), 0);
    form->ViewMenuPopup();
    EXPECT_TRUE(Entry(form->ViewMenu, "Display &Partial File Details...")->isChecked());

    Entry(form->ViewMenu, "Display &All File Details")->trigger();
    Entry(form->ViewMenu, "Sort by File &Date")->trigger();
    // All five details (name, size, date, time and attributes) set bits 0x1F.
    EXPECT_EQ(w->TreeFileList1->FileDetails().Bits(), 0x1Fu);
    EXPECT_EQ(w->TreeFileList1->SortBy(), sbDate);

    // processEvents lets the closing finish, so that with no window left every entry is disabled;
    // separators are exempt from the check.
    form->CloseAll();
    QApplication::processEvents();
    form->ViewMenuPopup();
    for (QAction* a : form->ViewMenu->actions())
        EXPECT_FALSE(a->isEnabled() && !a->isSeparator()) << a->text().toStdString();
}

// ---------------------------------------------------------------- print

std::string PdfText(const QString& pdf) {
    QProcess p;
    // -layout keeps the printed columns in place so their positions can be compared, and - sends
    // the text to stdout. A failure or timeout yields an empty string.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

// Runs Print Directory through the menu, choosing a PDF file in the print dialog; `more` expects
// whatever follows the dialog.
void PrintDirectoryTo(TMainForm& form, const std::string& pdf,
                      const std::function<void(TDialogScript&)>& more = {}) {
    TDialogScript script;
    // The print dialog is expected first, under an empty title.
    script.Expect("", [&](QDialog& d) {
        auto& dialog = dynamic_cast<QPrintDialog&>(d);
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(QString::fromStdString(pdf));
        dialog.done(QDialog::Accepted); // done, not accept: the dialog keeps the file chosen here
    });
    // Further expectations are added before the menu entry fires, since the dialogs open during
    // trigger().
    if (more) more(script);
    for (QAction* a : form.FileMenu->actions())
        if (a->text() == "&Print Directory...") a->trigger();
    script.Done();
}

// Prints into a PDF file and reads it back.
std::string PrintToPdf(TMainForm& form, const std::string& pdf) {
    PrintDirectoryTo(form, pdf);
    return Plat::UpperCase(PdfText(QString::fromStdString(pdf))); // names as the list's text case shows them
}

// Returns the whole line holding the first match, or an empty string when there is none. For
// "a\nxC.TXT y\nb" and "C.TXT", begin is 2 and the result is "xC.TXT y"; a match on the last line
// runs to the end of the text.
std::string LineWith(const std::string& text, const std::string& what) {
    size_t at = text.find(what);
    if (at == std::string::npos) return {};
    size_t begin = text.rfind('\n', at);
    begin = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(begin, text.find('\n', at) - begin);
}

TEST_F(MainCommandsTest, PrintDirectoryPrintsTheListInColumnsUnderTheCaption) {
    w->ApplyFileDetails(TTreeFileDetails{fdName, fdSize, fdDate, fdTime, fdAttr});
    const std::string text = PrintToPdf(*form, ws.Host("C:\\list.pdf"));
    // The caption names the listed folder.
    EXPECT_NE(text.find("C:\\WORK"), std::string::npos) << text;
    const std::string sub = LineWith(text, "[SUB]");
    EXPECT_NE(sub.find("<DIR>"), std::string::npos) << text;
    const std::string c = LineWith(text, "C.TXT");
    // C.TXT's size appears with a thousands separator to the right of its name, and A.TXT's
    // attributes print as HA, for hidden and archive.
    const size_t name = c.find("C.TXT"), size = c.find("12,345"), hidden = LineWith(text, "A.TXT").find("HA");
    EXPECT_TRUE(name != std::string::npos && size != std::string::npos && name < size) << text;
    EXPECT_NE(hidden, std::string::npos) << text;
    // Only folders are bracketed.
    EXPECT_EQ(text.find("[B.TXT]"), std::string::npos);
}

TEST_F(MainCommandsTest, PrintWithOnlyNamesPrintsOneColumn) {
    w->ApplyFileDetails(TTreeFileDetails{fdName});
    const std::string text = PrintToPdf(*form, ws.Host("C:\\names.pdf"));
    EXPECT_NE(text.find("[SUB]"), std::string::npos) << text;
    EXPECT_EQ(text.find("<DIR>"), std::string::npos) << text;
    EXPECT_EQ(text.find("12,345"), std::string::npos) << text;
    // With only names, a line begins with the name, since no other column comes first.
    EXPECT_EQ(LineWith(text, "C.TXT").find_first_not_of(' '), LineWith(text, "C.TXT").find("C.TXT"));
}

// The print dialog's file is held to the barred drives like any typed path, and a file outside
// every drive is refused too: nothing is written in either place.
TEST_F(MainCommandsTest, PrintingIntoAFileOnABarredDriveIsRefused) {
    // Index 0 is A:; the ban takes effect once published.
    form->DriveAccess[0] = false; // A:
    form->PublishPolicy();
    const struct {
        std::string pdf, message;
    } cases[] = {
        {ws.Host("A:\\list.pdf"), "You do not have access to drive A:."},
        {ws.Root() + "/outside.pdf", "You do not have access to \"outside.pdf\"."},
    };
    for (const auto& c : cases) {
        std::string shown;
        PrintDirectoryTo(*form, c.pdf, [&](TDialogScript& script) {
            script.Expect("", [&](QDialog& d) {
                shown = TDialogScript::Texts(d).toStdString();
                d.accept();
            });
        });
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        // No file is written at the refused path.
        EXPECT_FALSE(std::filesystem::exists(c.pdf)) << c.pdf;
    }
}

// ---------------------------------------------------------------- options and policy

TEST_F(MainCommandsTest, TheRecycleBinOpensInAFileWindowOfOurOwn) {
    // Lands in the Trash files folder under the XDG data folder set in SetUp.
    ws.MakeFile("C:\\home\\data\\Trash\\files\\GONE.TXT", "gone");
    const size_t before = form->FileWindows().size();
    Entry(form->OptionsMenu, "View Recyc&le Bin")->trigger();
    ASSERT_EQ(form->FileWindows().size(), before + 1);
    TChildForm* bin = form->FileWindows().back();
    // The bin is listed through the C: path that holds that folder, not through a special view.
    EXPECT_EQ(Plat::UpperCase(bin->TreeFileList1->Directory()), "C:\\HOME\\DATA\\TRASH\\FILES");
    bool listed = false;
    for (int i = 0; i < bin->TreeFileList1->Count(); ++i)
        listed |= Plat::UpperCase(bin->TreeFileList1->EntryName(i)) == "GONE.TXT";
    EXPECT_TRUE(listed);
}

TEST_F(MainCommandsTest, EachFlagHidesItsEntries) {
    struct TCase {
        // Member pointers, so one loop can switch off any flag and open the menu that holds its
        // entries.
        bool TAccessPolicy::*flag;
        QMenu* TMainForm::*menu;
        std::vector<const char*> entries;
    };
    const TCase cases[] = {
        {&TAccessPolicy::AllowCopy, &TMainForm::FileMenu, {"&Copy..."}},
        {&TAccessPolicy::AllowMove, &TMainForm::FileMenu, {"&Move..."}},
        {&TAccessPolicy::AllowRename, &TMainForm::FileMenu, {"Re&name..."}},
        {&TAccessPolicy::AllowArchive, &TMainForm::FileMenu, {"&Archive..."}},
        {&TAccessPolicy::AllowDelete, &TMainForm::FileMenu, {"&Delete"}},
        {&TAccessPolicy::AllowEdit, &TMainForm::FileMenu, {"Create New &Text File"}},
        {&TAccessPolicy::AllowAttrib, &TMainForm::FileMenu, {"&Info...", "Change &File Date/Time"}},
        {&TAccessPolicy::AllowNewDir, &TMainForm::FileMenu, {"Ma&ke Directory..."}},
        {&TAccessPolicy::AllowSearch, &TMainForm::FileMenu, {"S&earch..."}},
        {&TAccessPolicy::AllowRun, &TMainForm::FileMenu, {"&Run..."}},
        {&TAccessPolicy::AllowDiskCopy,
         &TMainForm::DiskMenu,
         {"&Copy Disk...", "&Split file across Drive..."}},
        {&TAccessPolicy::AllowFormat, &TMainForm::DiskMenu, {"&Format Disk..."}},
        {&TAccessPolicy::AllowEncrypt, &TMainForm::DiskMenu, {"&Encrypt file", "&Decrypt file"}},
    };
    for (const TCase& c : cases) {
        // Each case starts from the default policy, under which every entry is shown, and clears
        // only its own flag.
        form->Policy = TAccessPolicy{};
        form->Policy.*c.flag = false;
        form->PublishPolicy();
        QMenu* menu = form.get()->*c.menu;
        // Visibility is set when the menu is about to show, so the signal is emitted directly;
        // aboutToHide below closes each round the same way.
        emit menu->aboutToShow();
        for (const char* e : c.entries)
            EXPECT_FALSE(Entry(menu, e)->isVisible()) << e;
        // Everything else of the menu stays.
        for (QAction* a : menu->actions()) {
            const bool named = std::any_of(c.entries.begin(), c.entries.end(),
                                           [&](const char* e) { return a->text() == QLatin1String(e); });
            if (!a->isSeparator() && !named) {
                EXPECT_TRUE(a->isVisible())
                    << a->text().toStdString() << " with " << c.entries.front() << " off";
            }
        }
        emit menu->aboutToHide();
    }
}

} // namespace
