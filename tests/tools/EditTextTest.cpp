// The editor's text without pixels: the word count, loading and writing files, the limits, undo
// and redo, find and replace, and the rows of word wrap.
#include "EditText.h"
#include "EditLayout.h"
#include "EditSearch.h"
#include "EditTextFile.h"

#include "FileMeta.h"
#include "Files.h"
#include "Find.h"
#include "InOutError.h"
#include "Temp.h"
#include "Workspace.h"

#include <csignal>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Tests for the editor's text model, run without any widget. Each test builds a TEditText from
// paragraphs with TextOf, or from workspace files through EditFileTest. It then drives the text
// through Replace, Undo, Redo, the search and replace functions or the layout helpers, and reads
// the paragraphs back with Paras. File tests call ReadTextFile and WriteTextFile on the
// workspace's drive paths and inspect the host files behind them, including any .TMP files a save
// leaves. Injected write faults and a forked writer that is killed mid-save cover failed and
// interrupted saves.
std::vector<std::string> Paras(const TEditText& t) {
    std::vector<std::string> out;
    for (int i = 0; i < t.ParaCount(); ++i)
        out.push_back(t.Para(i));
    return out;
}

TEditText TextOf(std::vector<std::string> paras) {
    TEditText t;
    t.SetParagraphs(std::move(paras));
    return t;
}

// The temporary files a save leaves in a host folder.
int TempFilesIn(const std::string& hostFolder) {
    int count = 0;
    // Only the folder itself is listed, not its subfolders, and the extension compare is
    // case-sensitive, so only names ending in upper-case .TMP count.
    for (const auto& e : std::filesystem::directory_iterator(hostFolder))
        if (e.path().extension() == ".TMP") ++count;
    return count;
}

} // namespace

// ---------------------------------------------------------------- word count

TEST(EditWordCount, FollowsTheLineRule) {
    const struct {
        const char* line;
        int64_t words;
    } cases[] = {{"hello world", 2}, {"hello world ", 2}, {" hello", 2}, {"", 1},
                 {"a, b", 2},        {"x--y", 2},         {"one", 1},    {"(a) (b)", 3}};
    // The cases fit one word per line plus one for each letter that follows a blank or
    // punctuation: " hello" gives 2 and "(a) (b)" gives 3, while a trailing blank adds nothing.
    for (const auto& c : cases)
        EXPECT_EQ(LineWordCount(c.line), c.words) << '"' << c.line << '"';
    EXPECT_EQ(TEditText().WordCount(), 1) << "an empty text counts as one line";
    // A text sums the counts of its lines, and the empty middle paragraph still counts as one: 2 +
    // 1 + 2 = 5.
    TEditText t = TextOf({"hello world", "", " hello"});
    EXPECT_EQ(t.WordCount(), 5);
    // Filling the empty paragraph turns its 1 into 3, so the total goes from 5 to 7.
    t.Replace({1, 0}, {1, 0}, "new words here");
    EXPECT_EQ(t.WordCount(), 7) << "the count follows every change";
}

// ---------------------------------------------------------------- files

class EditFileTest : public WorkspaceTest {
protected:
    // Load writes the bytes to one fixed workspace file and returns the paragraphs ReadTextFile
    // makes of them; Save returns the exact bytes WriteTextFile wrote.
    std::vector<std::string> Load(const std::string& bytes) {
        ws.MakeFile("C:\\WORK\\IN.TXT", bytes);
        return ReadTextFile("C:\\WORK\\IN.TXT");
    }
    std::string Save(const TEditText& t, const std::string& path = "C:\\WORK\\OUT.TXT") {
        WriteTextFile(path, t);
        return ws.ReadFile(path);
    }
};

TEST_F(EditFileTest, LoadSplitsLinesAtEveryKindOfLineBreak) {
    using V = std::vector<std::string>;
    const struct {
        std::string bytes;
        V paras;
    } cases[] = {
        {"", V{}},
        {"a\r\nb\r\n", V{"a", "b"}},
        {"a\r\nb", V{"a", "b"}},
        {"a\nb\n", V{"a", "b"}},
        {"a\rb\r\rc", V{"a", "b", "", "c"}},
        {"a\r\n\r\n", V{"a", ""}},
        {"\r\n", V{""}},
        {std::string("x\0y\r\n", 5), V{std::string("x\0y", 3)}},
    };
    // A lone CR, a lone LF and CR LF each end a line. A break at the very end adds no empty
    // paragraph, but a second break does, and NUL bytes stay inside their paragraph.
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.bytes), c.paras) << testing::PrintToString(c.bytes);
}

TEST_F(EditFileTest, ALongLineIsCutToTheParagraphLimitNeverInsideACharacter) {
    // The 7233 bytes past the 32767-byte limit are dropped up to the next line break rather than
    // becoming a paragraph of their own, so only two paragraphs come back.
    const std::vector<std::string> cut = Load(std::string(40000, 'x') + "\r\nnext\r\n");
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_EQ(cut[0], std::string(32767, 'x'));
    EXPECT_EQ(cut[1], "next");
    // A two-byte character across the limit goes whole.
    const std::vector<std::string> utf8 = Load(std::string(32766, 'x') + "\xC3\xA9" + "tail");
    ASSERT_EQ(utf8.size(), 1u);
    EXPECT_EQ(utf8[0], std::string(32766, 'x'));
    // Lines longer than one read buffer are cut the same way.
    const std::vector<std::string> crossing = Load("ab\r\n" + std::string(100000, 'y') + "\rz");
    // The 100000-byte line is cut at 32767 and its remainder skipped up to the lone CR, which
    // leaves "z" as the third paragraph.
    ASSERT_EQ(crossing.size(), 3u);
    EXPECT_EQ(crossing[1].size(), 32767u);
    EXPECT_EQ(crossing[2], "z");
}

TEST_F(EditFileTest, LoadFailuresCarryThePlatformErrorNumber) {
    ws.MakeDir("C:\\WORK");
    try {
        ReadTextFile("C:\\WORK\\MISSING.TXT");
        FAIL() << "a missing file loaded";
    } catch (const EInOutError& e) {
        // ErrorCode holds the platform's own error number for the failed open.
        EXPECT_EQ(e.ErrorCode, 2u);
    }
    // A folder (the file window's Edit opens selected folders too) is no text file.
    EXPECT_THROW(ReadTextFile("C:\\WORK"), EInOutError);
}

TEST_F(EditFileTest, WritingPutsCrLfAfterEachLineAndTheLastOnlyWhenNotEmpty) {
    const struct {
        std::string loaded, written;
    } cases[] = {
        {"a\r\nb\r\n", "a\r\nb\r\n"}, // a trailing line break is written once
        {"a\r\nb", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\n\r\n", "a\r\n"}, // the empty last line is not kept
        {"", ""},
        {"\r\n\r\nx\r\n", "\r\n\r\nx\r\n"},
    };
    // Each case loads and then saves, so it tests the round trip. "a\r\n\r\n" loads as "a" plus an
    // empty paragraph, and that empty last paragraph gets no CR LF, giving 3 bytes.
    for (const auto& c : cases) {
        const TEditText t = TextOf(Load(c.loaded));
        EXPECT_EQ(Save(t), c.written) << testing::PrintToString(c.loaded);
        // FileSize predicts the written length without writing, and must match it in every case.
        EXPECT_EQ(t.FileSize(), static_cast<int64_t>(c.written.size()));
    }
}

TEST_F(EditFileTest, ASaveReplacesTheFileKeepingItsAttributesAndPermissions) {
    const std::string host = ws.MakeFile("C:\\WORK\\KEEP.TXT", "old\r\n");
    ASSERT_EQ(chmod(host.c_str(), 0640), 0);
    ASSERT_EQ(Plat::SetFileAttributes("C:\\WORK\\KEEP.TXT", Plat::faHidden | Plat::faArchive), 0u);
    // The inode before the save is kept so it can be compared with the one after.
    struct stat before {};
    ASSERT_EQ(stat(host.c_str(), &before), 0);
    EXPECT_EQ(Save(TextOf({"new"}), "C:\\WORK\\KEEP.TXT"), "new\r\n");
    struct stat after {};
    ASSERT_EQ(stat(host.c_str(), &after), 0);
    // A different inode shows that the save put a new file in the old one's place. The 0640 mode
    // and the hidden and archive attributes must still carry over, and no .TMP file may be left
    // behind.
    EXPECT_NE(before.st_ino, after.st_ino) << "the file was rewritten in place, not replaced";
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    uint32_t attr = 0;
    ASSERT_EQ(Plat::GetFileAttributes("C:\\WORK\\KEEP.TXT", attr), 0u);
    EXPECT_EQ(attr & (Plat::faHidden | Plat::faArchive), Plat::faHidden | Plat::faArchive);
    EXPECT_EQ(TempFilesIn(ws.Host("C:\\WORK")), 0);
}

TEST_F(EditFileTest, ALinkIsFollowedAndAReadOnlyFileIsRefused) {
    const std::string real = ws.MakeFile("C:\\WORK\\REAL.TXT", "real\r\n");
    const std::string link = ws.Host("C:\\WORK") + "/LINK.TXT";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    // Saving through the link must write into its target and leave the link itself as a link.
    EXPECT_EQ(Save(TextOf({"through"}), "C:\\WORK\\LINK.TXT"), "through\r\n");
    EXPECT_TRUE(Plat::IsSymbolicLink("C:\\WORK\\LINK.TXT")) << "the link was replaced by a file";
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\REAL.TXT"), "through\r\n");

    ws.MakeFile("C:\\WORK\\RO.TXT", "keep\r\n");
    ASSERT_EQ(Plat::SetFileAttributes("C:\\WORK\\RO.TXT", Plat::faReadOnly), 0u);
    // Saving a read-only file throws with error 5 and leaves the contents untouched.
    try {
        WriteTextFile("C:\\WORK\\RO.TXT", TextOf({"lost?"}));
        ADD_FAILURE() << "a read-only file was written";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, 5u);
    }
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\RO.TXT"), "keep\r\n");
}

TEST_F(EditFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    ws.MakeFile("C:\\WORK\\DISK.TXT", "the old text\r\n");
    // The new text is 5000 lines of 22 characters plus CR LF, 120000 bytes, well past the point
    // where the injected fault starts, so the save fails partway.
    Plat::TFileFaults::FailWritesAfter(10000);
    try {
        WriteTextFile("C:\\WORK\\DISK.TXT", TextOf(std::vector<std::string>(5000, "a line of the new text")));
        ADD_FAILURE() << "the write did not fail";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, static_cast<uint32_t>(Plat::kErrDiskFull));
    }
    // Clear removes the fault so that the reads here and later writes in this process behave
    // normally.
    Plat::TFileFaults::Clear();
    EXPECT_EQ(ws.ReadFile("C:\\WORK\\DISK.TXT"), "the old text\r\n");
    EXPECT_EQ(TempFilesIn(ws.Host("C:\\WORK")), 0);
}

TEST_F(EditFileTest, AKillDuringASaveLeavesTheOldOrTheNewFile) {
    // The old text is 4 MiB and the new one is 65536 lines of 65 bytes, 4259840 bytes. Both are
    // large enough for a kill to land mid-save, and the two differ in content.
    const std::string oldText(4 << 20, 'o');
    const TEditText fresh = TextOf(std::vector<std::string>(1 << 16, std::string(63, 'n')));
    const std::string newText = [] {
        std::string s;
        for (int i = 0; i < (1 << 16); ++i)
            (s += std::string(63, 'n')) += "\r\n";
        return s;
    }();
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 12; ++round) {
        ws.MakeFile("C:\\WORK\\KILL.TXT", oldText);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child saves in an endless loop and never returns to the test framework; only the
        // SIGKILL ends it.
        if (child == 0) {
            for (;;)
                WriteTextFile("C:\\WORK\\KILL.TXT", fresh);
        }
        // Kills from 1 ms on, each round waiting twice as long, until a save has been seen finished.
        usleep(static_cast<useconds_t>(1000) << std::min(round, 10));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = ws.ReadFile("C:\\WORK\\KILL.TXT");
        // After each kill the file must be exactly one of the two texts, never a truncated or
        // mixed one.
        ASSERT_TRUE(now == oldText || now == newText) << "round " << round << ": " << now.size() << " bytes";
        (now == oldText ? sawOld : sawNew)++;
        // At least five rounds run, and the loop stops once a finished save has been seen. From
        // round 10 on, the wait is 1024 ms.
        if (sawNew > 0 && round >= 4) break;
    }
    EXPECT_GT(sawNew, 0) << "no save finished in time: the check saw only the old file";
}

// ---------------------------------------------------------------- limits and history

TEST(EditHistory, TypingIsOneStepAndUndoRedoRestoreTextAndCaret) {
    TEditText t = TextOf({"one", "two"});
    TTextPos at{0, 3};
    // Passing true as the last argument joins these single-character inserts into one undo step,
    // as the single Undo further down shows.
    for (char c : std::string(" more"))
        at = t.Replace(at, at, std::string(1, c), true);
    // Replace returns the position after the inserted text: "and three" is 9 bytes in paragraph 2,
    // hence {2, 9}.
    at = t.Replace({1, 0}, {1, 3}, "2\nand three");
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"one more", "2", "and three"}));
    EXPECT_EQ(at, (TTextPos{2, 9}));
    // Undo returns the position after the text it restored. The old "two" ends at {1, 3}, and
    // undoing the typed " more" leaves the caret at {0, 3}, where typing began.
    EXPECT_EQ(t.Undo(), (TTextPos{1, 3}));
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"one more", "two"}));
    EXPECT_EQ(t.Undo(), (TTextPos{0, 3}));
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"one", "two"}));
    EXPECT_FALSE(t.CanUndo());
    // Redo returns the end of each reapplied change, the same positions Replace gave.
    EXPECT_EQ(t.Redo(), (TTextPos{0, 8}));
    EXPECT_EQ(t.Redo(), (TTextPos{2, 9}));
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"one more", "2", "and three"}));
    EXPECT_FALSE(t.CanRedo());
    // After an undo, a new Replace drops every redo step.
    t.Undo();
    t.Replace({0, 0}, {0, 0}, "x");
    EXPECT_FALSE(t.CanRedo()) << "a new change ends the redo history";
}

TEST(EditHistory, TheHistoryHoldsEightKilobytes) {
    TEditText t;
    // 100 changes of 100 bytes: only the newest fit.
    for (int i = 0; i < 100; ++i)
        t.Replace({0, 0}, {0, 0}, std::string(100, static_cast<char>('a' + i % 26)) + "\n");
    // Each change inserts 101 bytes and one paragraph break, so 100 changes cannot all fit in the
    // history; the loose bounds leave room for per-step overhead.
    int undone = 0;
    while (t.CanUndo()) {
        t.Undo();
        ++undone;
    }
    EXPECT_GT(undone, 50);
    EXPECT_LT(undone, 100);
    // The text began with one empty paragraph and each change that was not undone added one, so
    // 101 minus the undone count remain.
    EXPECT_EQ(t.ParaCount(), 101 - undone);
    // A change larger than the whole buffer cannot be undone, nor what came before it.
    t.Replace({0, 0}, {0, 0}, "small");
    // 9000 bytes exceed the whole history, so the history is emptied, taking the earlier "small"
    // change with it, while Modified stays set.
    t.Replace({0, 0}, {0, 0}, std::string(9000, 'z'));
    EXPECT_FALSE(t.CanUndo());
    EXPECT_TRUE(t.Modified);
}

TEST(EditLimits, AChangePastTheParagraphLimitChangesNothing) {
    // 32760 + 7 reaches exactly 32767, the longest allowed paragraph, so the first insert fits and
    // any further byte throws EEditorLimit carrying kParagraphTooLong.
    TEditText t = TextOf({std::string(32760, 'a'), "b"});
    EXPECT_NO_THROW(t.Replace({0, 0}, {0, 0}, "1234567"));
    try {
        t.Replace({0, 0}, {0, 0}, "x");
        ADD_FAILURE() << "a paragraph passed the limit";
    } catch (const EEditorLimit& e) {
        EXPECT_STREQ(e.what(), kParagraphTooLong);
    }
    // Joining two paragraphs that together pass it is refused the same way.
    EXPECT_THROW(t.Replace({0, 32767}, {1, 0}, ""), EEditorLimit);
    EXPECT_EQ(t.ParaCount(), 2);
    EXPECT_EQ(t.Para(0).size(), 32767u);
    // A paragraph break inside it makes room.
    EXPECT_NO_THROW(t.Replace({0, 100}, {0, 100}, "\nxyz"));
    EXPECT_EQ(t.Para(1).substr(0, 3), "xyz");
}

// ---------------------------------------------------------------- find and replace

TEST(EditSearch, FindsByTheOptions) {
    // The third paragraph holds one word in lower case and again in upper case, each with a
    // two-byte letter, so a search that ignores case has to fold letters beyond ASCII.
    const TEditText t = TextOf({"The cat, the Catalog", "concat THE",
                                "st\xC3\xA4"
                                "dte St\xC3\x84"
                                "DTE"});
    const struct {
        const char* what;
        TSearchOptions options;
        TTextPos caret;
        bool found;
        TTextPos start;
        const char* why;
    } cases[] = {
        {"cat", {}, {0, 0}, true, {0, 4}, "forward from the caret"},
        {"cat", {}, {0, 5}, true, {0, 13}, "without match case"},
        {"cat", {.MatchCase = true}, {0, 5}, true, {1, 3}, "match case"},
        {"cat", {.WholeWords = true}, {0, 5}, false, {}, "whole words: Catalog and concat are not"},
        {"the", {.WholeWords = true}, {0, 1}, true, {0, 9}, "the next whole word"},
        {"the", {.Backward = true}, {1, 7}, true, {0, 9}, "backward from the caret"},
        {"THE", {.Backward = true, .FromStart = true}, {0, 0}, true, {1, 7}, "backward from the end"},
        {"the", {.FromStart = true}, {2, 0}, true, {0, 0}, "entire file from its start"},
        {"log concat", {}, {0, 0}, false, {}, "never across two paragraphs"},
        {"ST\xC3\x84"
         "DTE",
         {},
         {0, 0},
         true,
         {2, 0},
         "upper-casing beyond ASCII"},
        {"", {}, {0, 0}, false, {}, "the empty text is never found"},
    };
    // Forward search does not wrap round: the whole word "cat" at {0, 4} lies before the caret {0,
    // 5}, so it is not found. Backward search skips a match that starts at the caret, so from {1,
    // 7} it finds {0, 9}.
    for (const auto& c : cases) {
        // The selection starts empty at the caret; a found match replaces it, and Start is where
        // the match begins.
        TEditSelection sel{c.caret, c.caret};
        EXPECT_EQ(SearchText(t, c.what, c.options, sel), c.found) << c.why;
        if (c.found) EXPECT_EQ(sel.Start(), c.start) << c.why;
    }
}

TEST(EditSearch, ReplaceOneSelectsFirstThenReplacesOnePerRun) {
    TEditText t = TextOf({"a cat and a cat", "cat"});
    // With nothing selected, the first call only selects the next match and returns 0. Each later
    // call replaces the selected match, returns 1 and selects the following match; -1 means none
    // was left.
    TEditSelection sel{};
    EXPECT_EQ(ReplaceText(t, "cat", "dog", {}, sel), 0);
    EXPECT_EQ(t.TextBetween(sel.Start(), sel.Finish()), "cat");
    EXPECT_EQ(ReplaceText(t, "cat", "dog", {}, sel), 1);
    EXPECT_EQ(t.Para(0), "a dog and a cat");
    EXPECT_EQ(sel.Start(), (TTextPos{0, 12})) << "the following occurrence is selected";
    EXPECT_EQ(ReplaceText(t, "cat", "dog", {}, sel), 1);
    EXPECT_EQ(ReplaceText(t, "cat", "dog", {}, sel), 1);
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"a dog and a dog", "dog"}));
    EXPECT_EQ(ReplaceText(t, "cat", "dog", {}, sel), -1);
}

TEST(EditSearch, ReplaceAllIsOneChangeOverItsRange) {
    TEditText t = TextOf({"x cat x", "catcat", "cat"});
    TEditSelection sel{{1, 3}, {1, 3}};
    // "CAT" matches without match case, and only matches from the caret {1, 3} on are replaced:
    // the second "cat" of "catcat" and the last line.
    EXPECT_EQ(ReplaceText(t, "CAT", "mouse", {.ReplaceAll = true}, sel), 2) << "from the caret on";
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"x cat x", "catmouse", "mouse"}));
    // One Undo brings back every replacement, so ReplaceAll counts as a single change.
    t.Undo();
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"x cat x", "catcat", "cat"}));
    EXPECT_EQ(ReplaceText(t, "cat", "dog", {.WholeWords = true, .FromStart = true, .ReplaceAll = true}, sel),
              2);
    EXPECT_EQ(Paras(t), (std::vector<std::string>{"x dog x", "catcat", "dog"}));
    // With whole words on, "catcat" is skipped, and the caret ends after the last replacement at
    // {2, 3}.
    EXPECT_EQ(sel.Caret, (TTextPos{2, 3}));
    EXPECT_EQ(ReplaceText(t, "bird", "dog", {.FromStart = true, .ReplaceAll = true}, sel), -1);
}

// ---------------------------------------------------------------- rows

TEST(EditLayout, WrapsAfterBlanksOrInsideLongWords) {
    using V = std::vector<int>;
    const struct {
        const char* line;
        int cols;
        V rows;
    } cases[] = {
        {"short", 10, V{0}},
        {"aaaa bbbb cccc", 10, V{0, 10}},
        {"aaaa bbbbbb ccccc", 10, V{0, 5, 12}},
        {"abcdefghijklmnopqrstuvwxy", 10, V{0, 10, 20}},
        {"aaaaaaaaaa      b", 10, V{0, 16}}, // blanks hang at the row's end
        {"\tabcdefgh", 10, V{0, 1}},
        {"anything", 0, V{0}},
    };
    // WrapRows gives the start byte of each row. "aaaa bbbbbb" is 11 columns, so the break comes
    // after "aaaa ". A tab takes 8 columns, so "abcdefgh" moves to a row starting at byte 1, and 0
    // columns means no wrapping.
    for (const auto& c : cases)
        EXPECT_EQ(WrapRows(c.line, c.cols), c.rows) << c.line;
    // A tab runs to the next multiple of 8: byte 2 sits at column 8 and column 9 is byte 3. The
    // two-byte letter takes one column, so column 2 is byte 3.
    EXPECT_EQ(ColumnOf("a\tb", 0, 2), 8);
    EXPECT_EQ(ByteAtColumn("a\tbc", 0, 4, 9), 3);
    EXPECT_EQ(ByteAtColumn("a\xC3\xA9z", 0, 4, 2), 3);
    std::string scratch;
    // ExpandTabs builds its result in the scratch string passed in; "ab" plus six blanks reaches
    // column 8.
    EXPECT_EQ(ExpandTabs("ab\tc", scratch), "ab      c");
}
