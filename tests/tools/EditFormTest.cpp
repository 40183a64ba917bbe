// The text editor window: Save and Save As through the file selector, closing with unsaved text,
// find and replace through the find dialog, the status bar and button states, the wrap modes, the
// keys of the edit area and printing to PDF.
#include "EditFile.h"
#include "EditorFind.h"
#include "OvcEditor.h"

#include "ChildServices.h"
#include "DialogScript.h"
#include "Filesel.h"
#include "HostPath.h"
#include "InOutError.h"
#include "PeerTools.h"
#include "Wait.h"
#include "Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh workspace with C:\WORK as its current folder, default find settings, word
// wrap bound to the fixture's `wordWrap`, and every drive allowed.
class EditFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ws.MakeDir("C:\\WORK");
        Plat::SetCurrentDirectory("C:\\WORK");
        // The find settings are shared between windows, and a later dialog starts with the last
        // one's values, so they are reset to keep one test's search from leaking into the next.
        SharedFindSettings() = TFindSettings{};
        // The editor reads and writes the wrap preference through this pointer. The wrap test
        // relies on a closing window writing its choice back into `wordWrap`.
        EditorHost().WordWrap = &wordWrap;
        TFileWindowHost host;
        host.DriveAllowed.fill(true);
        FileWindowHost() = host;
    }
    void TearDown() override {
        // Guarded pointers are gathered first. If deleting one form destroys another, that guard
        // reads null and deleting null does nothing.
        std::vector<QPointer<TEditForm>> forms;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<TEditForm*>(w)) forms.emplace_back(f);
        for (const QPointer<TEditForm>& f : forms)
            delete f.data();
        // Unhooked before `wordWrap` is destroyed along with the fixture.
        EditorHost().WordWrap = nullptr;
        TFileWindowHost host;
        host.DriveAllowed.fill(true);
        FileWindowHost() = host;
    }
    // Answers the file selector with a typed name.
    static void ChooseName(TDialogScript& script, const char* title, const std::string& name) {
        // The responder types the name into the selector's name field, gives that field the focus
        // and presses OK, as a user would.
        script.Expect(title, [name](QDialog& d) {
            auto& s = dynamic_cast<TFileSelectorDialog&>(d);
            s.FName->setText(QString::fromStdString(name));
            s.FName->setFocus();
            s.OkButton->click();
        });
    }
    static void Answer(TDialogScript& script, const char* title, const char* button,
                       std::string* text = nullptr) {
        // The lambda copies `text` as a pointer, so the caller's string must still exist when the
        // dialog appears. The dialog's texts are captured before the click so that the wording can
        // be checked afterwards.
        script.Expect(title, [=](QDialog& d) {
            if (text) *text = TDialogScript::Texts(d).toStdString();
            TDialogScript::Click(d, button);
        });
    }
    static std::string Status(const QLabel* panel) { return panel->text().toStdString(); }

    TWorkspace ws;
    bool wordWrap = true;
};

// ---------------------------------------------------------------- save

TEST_F(EditFormTest, SaveOnANewWindowAsksForANameAndADeclinedOverwriteKeepsItUntitled) {
    // An existing file that the declined overwrite must leave untouched.
    ws.MakeFile("C:\\WORK\\EXIST.TXT", "precious\r\n");
    TEditForm* f = TEditForm::NewWindow(nullptr);
    EXPECT_EQ(f->windowTitle(), "UNTITLED.TXT");
    f->FileEditor->InsertText("hello\nworld");
    {
        TDialogScript script;
        ChooseName(script, "Save File as...", "C:\\WORK\\EXIST.TXT");
        std::string asked;
        Answer(script, "File already exists", "No", &asked);
        // Declining the overwrite makes the save report false, and the window stays untitled.
        EXPECT_FALSE(f->SaveBtnClick());
        script.Done();
        EXPECT_NE(asked.find("C:\\WORK\\EXIST.TXT"), std::string::npos) << asked;
        EXPECT_NE(asked.find("already exists on the system, Overwrite?"), std::string::npos) << asked;
    }
    EXPECT_TRUE(f->Untitled);
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\EXIST.TXT"), "precious\r\n");
    {
        TDialogScript script; // the next Save asks again
        ChooseName(script, "Save File as...", "C:\\WORK\\FRESH.TXT");
        EXPECT_TRUE(f->SaveBtnClick());
        script.Done();
    }
    EXPECT_FALSE(f->Untitled);
    EXPECT_FALSE(f->FileEditor->Modified());
    EXPECT_EQ(f->windowTitle(), "C:\\WORK\\FRESH.TXT");
    // The saved file uses CR LF line ends and gains a final line break: "hello\nworld" is written
    // as "hello\r\nworld\r\n".
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\FRESH.TXT"), "hello\r\nworld\r\n");
    // Save now writes to that file without asking.
    f->FileEditor->InsertText("!");
    // A script with no expectations. Once the window has a name, Save writes to it directly.
    TDialogScript none;
    f->SaveBtn->click();
    none.Done();
    // The "!" went in at the caret, which was after "world", the end of the first insert.
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\FRESH.TXT"), "hello\r\nworld!\r\n");
}

TEST_F(EditFormTest, SaveAsRenamesAndAConfirmedOverwriteReplacesTheFile) {
    ws.MakeFile("C:\\WORK\\A.TXT", "alpha\r\n");
    ws.MakeFile("C:\\WORK\\B.TXT", "beta\r\n");
    TEditForm* f = TEditForm::OpenWindow(nullptr, "C:\\WORK\\A.TXT");
    EXPECT_EQ(f->windowTitle(), "C:\\WORK\\A.TXT");
    EXPECT_FALSE(f->FileEditor->Modified()) << "a loaded text is not modified";
    TDialogScript script;
    script.Expect("Save File as...", [](QDialog& d) {
        auto& s = dynamic_cast<TFileSelectorDialog&>(d);
        // The selector opens in the file's own folder, so the bare name "B.TXT" becomes
        // C:\WORK\B.TXT.
        EXPECT_EQ(s.TreeFileList1->Directory(), "C:\\WORK") << "it starts in the file's folder";
        s.FName->setText("B.TXT");
        s.FName->setFocus();
        s.OkButton->click();
    });
    Answer(script, "File already exists", "Yes");
    EXPECT_TRUE(f->SaveAsClick());
    script.Done();
    EXPECT_EQ(f->windowTitle(), "C:\\WORK\\B.TXT");
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\B.TXT"), "alpha\r\n");
    // Save As writes the text under the new name and leaves the original A.TXT as it was.
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\A.TXT"), "alpha\r\n");
}

TEST_F(EditFormTest, AFileThatCannotBeOpenedLeavesNoWindowAndATrailingDotIsDropped) {
    const size_t before = QApplication::topLevelWidgets().size();
    EXPECT_THROW(TEditForm::OpenWindow(nullptr, "C:\\WORK\\NONE.TXT"), EInOutError);
    QApplication::processEvents();
    // After the failed open, the count of top-level widgets matches the count taken before it.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
    ws.MakeFile("C:\\WORK\\DOT", "x");
    // The name is given with a trailing dot, "DOT.", but the window is titled with the file's name
    // without it.
    TEditForm* f = TEditForm::OpenWindow(nullptr, "C:\\WORK\\DOT.");
    EXPECT_EQ(f->windowTitle(), "C:\\WORK\\DOT");
}

TEST_F(EditFormTest, AFileOnABarredDriveIsNeitherOpenedNorWritten) {
    ws.MakeFile("A:\\FLOPPY.TXT", "x");
    // Drives are indexed from A, so index 0 bars A:.
    FileWindowHost().DriveAllowed['A' - 'A'] = false;
    EXPECT_ANY_THROW(TEditForm::OpenWindow(nullptr, "A:\\FLOPPY.TXT"));
    TEditForm* f = TEditForm::NewWindow(nullptr);
    f->FileEditor->InsertText("secret");
    // Whichever refuses the name first, the selector or the window, the user is told and nothing is written.
    std::vector<std::string> told;
    // A responder is used instead of a script because either the selector or the window may refuse
    // first, and the previous responder is put back afterwards. A selector that is still visible
    // after OK has refused the name itself and is rejected so that its modal loop ends. Any other
    // dialog is recorded as what the user was told.
    const TModalResponder before = SetModalResponder([&](QDialog& d) {
        if (auto* s = dynamic_cast<TFileSelectorDialog*>(&d)) {
            s->FName->setText("A:\\LEAK.TXT");
            s->FName->setFocus();
            s->OkButton->click();
            if (s->isVisible()) s->reject();
            return;
        }
        told.push_back(TDialogScript::Texts(d).toStdString());
        d.reject();
    });
    f->SaveAsItem->trigger();
    SetModalResponder(before);
    // At least one message was shown, whichever part refused the name.
    ASSERT_FALSE(told.empty());
    EXPECT_FALSE(ws.Exists("A:\\LEAK.TXT"));
    EXPECT_TRUE(f->Untitled);
}

// ---------------------------------------------------------------- closing

TEST_F(EditFormTest, ClosingAsksAboutUnsavedTextAndKeepsTheWindowWhenTheSaveDidNotHappen) {
    TEditForm* f = TEditForm::NewWindow(nullptr);
    // The guard turns null once the window is destroyed, so the end of the test can check that
    // without touching a dangling pointer.
    QPointer<TEditForm> alive(f);
    f->FileEditor->InsertText("draft");
    {
        TDialogScript script;
        std::string asked;
        Answer(script, "Save", "Yes", &asked);
        // The user answers Yes to saving, then cancels the file selector. No save happened, so
        // close returns false.
        script.Expect("Save File as...", [](QDialog& d) { d.reject(); });
        EXPECT_FALSE(f->close());
        script.Done();
        EXPECT_NE(asked.find("UNTITLED.TXT"), std::string::npos);
        EXPECT_NE(asked.find("has not been saved. Save?"), std::string::npos);
    }
    EXPECT_TRUE(f->isVisible()) << "the text would have been lost";
    {
        TDialogScript script;
        Answer(script, "Save", "No");
        EXPECT_TRUE(f->close());
        script.Done();
    }
    // Pending deferred deletions are delivered here, so a window closed through deleteLater is
    // gone before the guard is read.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()) << "a closed window is destroyed";
}

TEST_F(EditFormTest, TheWrapChoiceIsCheckedAloneAndWrittenBackOnClose) {
    // With the preference off, a new window starts with wrapping at column 80.
    wordWrap = false;
    TEditForm* f = TEditForm::NewWindow(nullptr);
    f->resize(500, 400);
    QApplication::processEvents();
    EXPECT_TRUE(f->WrapColumnItem->isChecked());
    EXPECT_EQ(f->FileEditor->WrapColumns(), 80);
    f->WrapWindowItem->trigger();
    EXPECT_TRUE(f->WrapWindowItem->isChecked() && !f->WrapColumnItem->isChecked() &&
                !f->NoWrapItem->isChecked());
    const int edge = f->FileEditor->WrapColumns();
    EXPECT_GT(edge, 10);
    // The wrap column now depends on the window's width, and a 500-pixel window gives a column
    // between 10 and 80.
    EXPECT_LT(edge, 80) << "a 500-pixel window holds fewer than 80 columns";
    f->NoWrapItem->trigger();
    EXPECT_EQ(f->FileEditor->WrapColumns(), 0);
    // Wrapping at the window edge is the last choice, so closing writes true back.
    f->WrapWindowItem->trigger();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(wordWrap);
    TEditForm* g = TEditForm::NewWindow(nullptr);
    EXPECT_TRUE(g->WrapWindowItem->isChecked()) << "the next window starts with it";
    g->NoWrapItem->trigger();
    EXPECT_TRUE(g->close());
    // Closing with None writes false, the same value that started the first window at column 80.
    EXPECT_FALSE(wordWrap) << "None is kept as not at the window edge";
}

// ---------------------------------------------------------------- find

TEST_F(EditFormTest, FindNextBeforeAnyFindAlertsWithoutADialog) {
    // SetUp cleared the find settings, so Find Next has an empty search text.
    TEditForm* f = TEditForm::NewWindow(nullptr);
    f->FileEditor->InsertText("some text");
    TDialogScript script;
    std::string said;
    Answer(script, "Search Results", "OK", &said);
    f->FindNextBtn->click();
    script.Done();
    // The alert names the empty search text.
    EXPECT_NE(said.find("Cannot find \"\"."), std::string::npos) << said;
}

TEST_F(EditFormTest, TheFindDialogSearchesAndReplacesOneOccurrencePerCommand) {
    TEditForm* f = TEditForm::NewWindow(nullptr);
    f->FileEditor->InsertText("cat and Cat\ncat");
    // Moves the caret to the start of the text, so the search begins at the first "cat".
    f->FileEditor->SetSelection({});
    {
        TDialogScript script;
        script.Expect("Find Text", [](QDialog& d) {
            auto& find = dynamic_cast<TFindDialog&>(d);
            // Find and Replace stay disabled until their fields have text.
            EXPECT_FALSE(find.FindButton->isEnabled());
            EXPECT_FALSE(find.ReplaceBtn->isEnabled());
            find.SearchText->setText("cat");
            EXPECT_TRUE(find.FindButton->isEnabled());
            find.ReplaceText->setText("dog");
            EXPECT_TRUE(find.ReplaceBtn->isEnabled());
            find.FindButton->click();
        });
        f->FindBtn->click();
        script.Done();
    }
    // A single command replaced only the first "cat". Match Case is off by default, so the next
    // occurrence, "Cat", was found and selected.
    EXPECT_EQ(f->FileEditor->Text().Para(0), "dog and Cat");
    EXPECT_EQ(f->FileEditor->SelectedText(), "Cat") << "the next occurrence is selected";
    // Find Next replaces the selected occurrence, again one per command.
    f->FindNextBtn->click();
    EXPECT_EQ(f->FileEditor->Text().Para(0), "dog and dog");
    // Cancel leaves the settings as they were.
    {
        TDialogScript script;
        script.Expect("Find Text", [](QDialog& d) {
            auto& find = dynamic_cast<TFindDialog&>(d);
            EXPECT_EQ(find.SearchText->text(), "cat");
            find.SearchText->setText("other");
            find.CancelButton->click();
        });
        f->FindBtn->click();
        script.Done();
    }
    // Cancel discarded "other", so the shared settings still hold "cat".
    EXPECT_EQ(SharedFindSettings().SearchText, "cat");
    f->FindNextBtn->click();
    // The third occurrence, on the second line, is replaced next.
    EXPECT_EQ(f->FileEditor->Text().Para(1), "dog");
    TDialogScript script;
    std::string said;
    Answer(script, "Search Results", "OK", &said);
    // No occurrence is left, so the alert names "cat".
    f->FindNextBtn->click();
    script.Done();
    EXPECT_NE(said.find("Cannot find \"cat\"."), std::string::npos) << said;
}

TEST_F(EditFormTest, ReplaceAllFromTheDialogReplacesEveryOccurrenceAsOneUndo) {
    TEditForm* f = TEditForm::NewWindow(nullptr);
    f->FileEditor->InsertText("a b a\na");
    TDialogScript script;
    script.Expect("Find Text", [](QDialog& d) {
        auto& find = dynamic_cast<TFindDialog&>(d);
        find.SearchText->setText("a");
        find.ReplaceText->setText("xy");
        // Whole words, over the entire file. With these settings, Replace sets ReplaceAll.
        find.WholeWords->setChecked(true);
        find.EntireFileButton->setChecked(true);
        find.ReplaceBtn->click();
    });
    f->FindBtn->click();
    script.Done();
    EXPECT_TRUE(SharedFindSettings().ReplaceAll);
    // Each of the three whole-word "a"s became "xy".
    EXPECT_EQ(f->FileEditor->Text().TextBetween({}, f->FileEditor->Text().End()), "xy b xy\nxy");
    // One Undo restores all three replacements, which proves they were a single step.
    f->UndoBtn->click();
    EXPECT_EQ(f->FileEditor->Text().TextBetween({}, f->FileEditor->Text().End()), "a b a\na");
    // The next dialog starts with the settings of the last one.
    script.Expect("Find Text", [](QDialog& d) {
        auto& find = dynamic_cast<TFindDialog&>(d);
        EXPECT_EQ(find.ReplaceText->text(), "xy");
        // The options left at their defaults, Forward on and Match Case off, are carried over
        // along with the changed ones.
        EXPECT_TRUE(find.WholeWords->isChecked() && find.EntireFileButton->isChecked() &&
                    find.ForwardButton->isChecked() && !find.MatchCase->isChecked());
        find.CancelButton->click();
    });
    f->FindBtn->click();
    script.Done();
}

// ---------------------------------------------------------------- status bar, buttons, keys

TEST_F(EditFormTest, TheStatusBarAndButtonsFollowCaretAndText) {
    TEditForm* f = TEditForm::NewWindow(nullptr);
    TOvcTextFileEditor& e = *f->FileEditor;
    // The location panel counts from 1. An empty text reports one line of 0 bytes, and Save, Cut,
    // Undo and Redo all start disabled.
    EXPECT_EQ(Status(f->LocationPanel), "1:1");
    EXPECT_EQ(Status(f->InfoPanel), " File size: 1 line (0 bytes)");
    EXPECT_EQ(Status(f->Panel3), "Word Count: 1");
    EXPECT_EQ(Status(f->InsertPanel), "Insert");
    EXPECT_FALSE(f->SaveBtn->isEnabled() || f->CutBtn->isEnabled() || f->UndoBtn->isEnabled() ||
                 f->RedoBtn->isEnabled());
    e.InsertText("hello world\n" + std::string(1000, 'x'));
    // The caret is at the end of the second line, after 1000 characters, which is column 1001. The
    // size counts CR LF for each of the two lines: 11 + 2 + 1000 + 2 = 1,015. The words are
    // "hello", "world" and the run of x.
    EXPECT_EQ(Status(f->LocationPanel), "2:1001");
    EXPECT_EQ(Status(f->InfoPanel), " File size: 2 lines (1,015 bytes)");
    EXPECT_EQ(Status(f->Panel3), "Word Count: 3");
    EXPECT_TRUE(f->SaveBtn->isEnabled() && f->UndoBtn->isEnabled());
    EXPECT_FALSE(f->CutBtn->isEnabled());
    // Selects bytes 0 to 5 of the first line, "hello". Cut and Copy need a selection.
    e.SetSelection({{0, 5}, {0, 0}});
    EXPECT_TRUE(f->CutBtn->isEnabled() && f->copyBtn->isEnabled());
    // The edit menu's item states are checked after calling the method that prepares the menu.
    f->EditMenuPopup();
    EXPECT_TRUE(f->DeleteItem->isEnabled() && f->SaveItem->isEnabled() && !f->RedoItem->isEnabled());
    f->CutBtn->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    EXPECT_EQ(e.Text().Para(0), " world");
    // The paste goes in at the caret, at column 0, where the cut left it.
    f->PasteBtn->click();
    EXPECT_EQ(e.Text().Para(0), "hello world");
    f->UndoBtn->click();
    EXPECT_TRUE(f->RedoBtn->isEnabled());
    // The Insert key switches the editor to overwrite mode, which the panel shows.
    QTest::keyClick(&e, Qt::Key_Insert);
    EXPECT_EQ(Status(f->InsertPanel), "Overwrite");
}

TEST_F(EditFormTest, KeysTypeTabsToTheNextStopOverwriteAndUndo) {
    TEditForm* f = TEditForm::NewWindow(nullptr);
    TOvcTextFileEditor& e = *f->FileEditor;
    QTest::keyClicks(&e, "ab");
    // From column 2, Tab pads with six spaces to the stop at column 8.
    QTest::keyClick(&e, Qt::Key_Tab);
    QTest::keyClicks(&e, "c");
    EXPECT_EQ(e.Text().Para(0), "ab      c");
    QTest::keyClick(&e, Qt::Key_Home);
    QTest::keyClick(&e, Qt::Key_Insert);
    // In overwrite mode, "XY" replaces "ab".
    QTest::keyClicks(&e, "XY");
    EXPECT_EQ(e.Text().Para(0), "XY      c");
    QTest::keyClick(&e, Qt::Key_End);
    QTest::keyClicks(&e, "de");
    EXPECT_EQ(e.Text().Para(0), "XY      cde") << "overwrite at the end of a line adds";
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClick(&e, Qt::Key_Backspace);
    // Return followed by Backspace leaves the caret at the end of the first line, so a word to the
    // left selects "cde".
    QTest::keyClick(&e, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(e.SelectedText(), "cde");
    e.Undo(); // the Backspace
    e.Undo(); // the line break
    EXPECT_EQ(e.Text().Para(0), "XY      cde");
    // The typed "de" is undone as one step, and so is "XY" typed over "ab".
    e.Undo(); // "de"
    e.Undo(); // "XY" typed over "ab"
    EXPECT_EQ(e.Text().Para(0), "ab      c");
    // A typed character past the paragraph limit is refused.
    QTest::keyClick(&e, Qt::Key_Insert);
    EXPECT_TRUE(e.InsertMode());
    e.SetSelection({});
    e.InsertText("XY      cde");
    e.SetSelection({});
    // The line starts as "ab      c" (9 bytes). Adding "XY      cde" (11 bytes) and 32747 z's
    // brings it to exactly 32767 bytes, so the typed q must be refused.
    e.InsertText(std::string(32767 - 20, 'z'));
    QTest::keyClicks(&e, "q");
    EXPECT_EQ(e.Text().Para(0).size(), 32767u);
    EXPECT_EQ(e.Text().Para(0).find('q'), std::string::npos);
    // Characters composed by an input method are typed like keys.
    e.SetSelection({e.Text().End(), e.Text().End()});
    e.InsertText("\n");
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00e9t\u00e9"));
    // The committed string holds é, t and é, which are five bytes in UTF-8.
    QApplication::sendEvent(&e, &composed);
    EXPECT_EQ(e.Text().Para(1), "\xC3\xA9t\xC3\xA9");
    // After those three characters, the caret column is 4.
    EXPECT_EQ(e.CaretColumn(), 4);
}

// ---------------------------------------------------------------- print

TEST_F(EditFormTest, PrintsEveryLineUnwrappedUnderTheFileNameOnEachPage) {
    // Needs the pdftotext tool to read the printed PDF back as text.
    REQUIRE_PEER_TOOLS("pdftotext");
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += "line number " + std::to_string(i) + (i == 2 ? std::string(2000, '=') + "END" : "") + "\r\n";
    ws.MakeFile("C:\\WORK\\PRINT.TXT", text);
    TEditForm* f = TEditForm::OpenWindow(nullptr, "C:\\WORK\\PRINT.TXT");
    // The output goes inside the workspace, because printing keeps to the drives.
    const QString pdf = QString::fromStdString(ws.Host("C:\\WORK\\OUT.PDF")); // printing keeps to the drives
    TDialogScript script;
    // The print dialog is matched by an empty title. Its printer is switched to PDF output into
    // the workspace, then the dialog is accepted.
    script.Expect("", [&](QDialog& d) {
        auto& dialog = dynamic_cast<QPrintDialog&>(d);
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(pdf);
        dialog.done(QDialog::Accepted);
    });
    f->PrintBtn->click();
    script.Done();
    QProcess p;
    // -layout keeps the printed lines whole, and "-" sends the text to standard output. pdftotext
    // ends each page with a form feed, so counting '\f' counts the pages.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const std::string out = p.readAllStandardOutput().toStdString();
    for (const char* line : {"line number 1", "line number 3", "line number 150"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_EQ(out.find("END"), std::string::npos) << "a line prints at most its first 1024 characters";
    const auto pages = std::count(out.begin(), out.end(), '\f');
    EXPECT_GE(pages, 2);
    size_t titles = 0;
    // The search restarts one byte past each match, so every heading is counted once. One heading
    // per page makes the two counts equal.
    for (size_t at = 0; (at = out.find("C:\\WORK\\PRINT.TXT", at)) != std::string::npos; ++at)
        ++titles;
    EXPECT_EQ(titles, static_cast<size_t>(pages)) << "the file name heads every page";
}

} // namespace

namespace {

TEST_F(EditFormTest, ShowClipboardOpensTheProgramsOwnViewerWhichFollowsTheClipboard) {
    TEditForm* f = TEditForm::NewWindow(nullptr);
    QApplication::clipboard()->setText("clipped text");
    f->ClipboardItem->trigger();
    QWidget* viewer = nullptr;
    // The viewer is found by its title among the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Clipboard Viewer") viewer = w;
    ASSERT_NE(viewer, nullptr);
    auto* contents = viewer->findChild<QPlainTextEdit*>("Contents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->toPlainText(), "clipped text");
    QApplication::clipboard()->setText("changed");
    // The change reaches the viewer through the event loop, so it is waited for rather than
    // checked at once.
    ASSERT_TRUE(WaitFor([&] { return contents->toPlainText() == "changed"; }));
    viewer->close();
}

} // namespace

namespace {

// Caret keys over a text of 200 numbered lines, the second one long enough to wrap at column 80:
// each row is "keys pressed from a caret -> the caret after".
TEST_F(EditFormTest, CaretKeysMoveByCharactersWordsRowsAndPages) {
    TEditForm* f = TEditForm::NewWindow(nullptr);
    f->resize(700, 500);
    // Wraps at column 80, which splits the long second line into two rows.
    f->WrapColumnItem->trigger();
    QApplication::processEvents();
    TOvcTextFileEditor& e = *f->FileEditor;
    // The second line is 100 'w' characters plus " tail", 105 bytes, so its second row starts at
    // byte 80.
    std::string text = "first line\n" + std::string(100, 'w') + " tail\n";
    for (int i = 3; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\n";
    e.InsertText(text.substr(0, text.size() - 1));
    // The number of rows that fit in the viewport, less one; the PageDown case expects to move by
    // this many lines.
    const int page = e.viewport()->height() / QFontMetrics(e.font()).lineSpacing() - 1;
    const struct {
        TTextPos from;
        std::vector<QKeyCombination> keys;
        TTextPos to;
        const char* why;
    } cases[] = {
        {{0, 0}, {Qt::Key_Right, Qt::Key_Right}, {0, 2}, "characters"},
        {{0, 10}, {Qt::Key_Right}, {1, 0}, "past the line's end to the next line"},
        {{1, 0}, {Qt::Key_Left}, {0, 10}, "back to the end of the line before"},
        {{0, 0}, {QKeyCombination(Qt::ControlModifier, Qt::Key_Right)}, {0, 6}, "a word"},
        {{0, 10}, {QKeyCombination(Qt::ControlModifier, Qt::Key_Left)}, {0, 6}, "a word back"},
        {{0, 3}, {Qt::Key_Down}, {1, 3}, "down keeps the column"},
        {{1, 3}, {Qt::Key_Down}, {1, 83}, "down into the wrapped row of the same line"},
        {{1, 83}, {Qt::Key_Down, Qt::Key_Up, Qt::Key_Up}, {1, 3}, "and back up"},
        {{0, 5}, {Qt::Key_End}, {0, 10}, "End"},
        {{1, 90}, {Qt::Key_Home}, {1, 80}, "Home goes to the start of the row"},
        {{0, 0}, {QKeyCombination(Qt::ControlModifier, Qt::Key_End)}, {199, 8}, "the end of the text"},
        {{5, 0}, {Qt::Key_PageDown}, {5 + page, 0}, "a page down: the rows in view less one"},
        {{3, 0}, {Qt::Key_PageUp}, {0, 0}, "a page up stops at the first row"},
    };
    for (const auto& c : cases) {
        e.SetSelection({c.from, c.from});
        for (QKeyCombination k : c.keys)
            QTest::keyClick(&e, k.key(), k.keyboardModifiers());
        // On failure, the caret's paragraph and byte are printed.
        EXPECT_EQ(e.Selection().Caret, c.to)
            << c.why << ": " << e.Selection().Caret.Para << "," << e.Selection().Caret.Byte;
        EXPECT_TRUE(e.Selection().Empty()) << c.why;
    }
    // Shift selects, and the caret stays in view.
    e.SetSelection({});
    // Ctrl+Shift+End selects the whole text and scrolls until the last lines are in view, so the
    // top paragraph is past 150 of 200.
    QTest::keyClick(&e, Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(e.SelectedText(), e.Text().TextBetween({}, e.Text().End()));
    EXPECT_GT(e.TopParagraph(), 150);
    QTest::keyClick(&e, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(e.TopParagraph(), 0);
    // A click puts the caret on the character under the pointer.
    const QFontMetricsF fm(e.font());
    // The width of one 'M', averaged over 64 of them.
    const qreal advance = fm.horizontalAdvance(QString(64, QLatin1Char('M'))) / 64.0;
    // The click lands one pixel past four character widths beyond x = 8, halfway down the first
    // row, and is expected to put the caret at byte 4.
    QTest::mouseClick(e.viewport(), Qt::LeftButton, {},
                      QPoint(8 + qRound(4 * advance) + 1, QFontMetrics(e.font()).lineSpacing() / 2));
    EXPECT_EQ(e.Selection().Caret, (TTextPos{0, 4}));
}

} // namespace
