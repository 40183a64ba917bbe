// The launcher's platform part: command lines, shortcut files, desktop entries, the process start
// and the plan from a command line to a start.
#include "CommandLine.h"
#include "DesktopEntry.h"
#include "HostPath.h"
#include "Process.h"
#include "Registry.h"
#include "ShellExecute.h"
#include "ShellLink.h"
#include "WinPath.h"
#include "Workspace.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

using namespace Plat;

// ---------------------------------------------------------------- command lines

TEST(CommandLine, SplitsByTheWindowsRules) {
    // Each case pairs a raw line with the arguments SplitCommandLine must give; the trailing
    // comments name the backslash or quote rule each case covers.
    const struct {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {R"(a b  c)", {"a", "b", "c"}},
        {R"("C:\My Apps\x.exe" "a b" c)", {R"(C:\My Apps\x.exe)", "a b", "c"}},
        {R"(C:\DIR\ "x")", {R"(C:\DIR\)", "x"}},            // backslashes not before a quote stay
        {R"(a\"b)", {R"(a"b)"}},                            // 1 backslash + quote: a literal quote
        {R"(a\\"b c")", {R"(a\b c)"}},                      // 2 backslashes + quote: one, and quoting
        {R"("a ""quoted"" word")", {R"(a "quoted" word)"}}, // doubled quote inside quotes
        {R"("" x)", {"", "x"}},                             // an empty argument
        {"a; rm -rf ~", {"a;", "rm", "-rf", "~"}},          // no shell meaning to any character
        {"\t  ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

// Quoting each argument and joining them with spaces must split back to the same list, including
// an empty argument, a trailing backslash and inner quotes; the space left after the last argument
// must not add one more.
TEST(CommandLine, QuotedArgumentsSplitBackToThemselves) {
    const std::vector<std::string> args = {"plain", "two words", R"(C:\END\)", R"(say "hi")",
                                           "",      R"(a\\"b)",  "a; rm -rf ~"};
    std::string line;
    for (const std::string& a : args)
        line += QuoteArgument(a) + " ";
    EXPECT_EQ(SplitCommandLine(line), args) << line;
}

// ---------------------------------------------------------------- shortcut files

TEST(ShellLinkFormat, WrittenShortcutsReadBack) {
    // The target folder has non-ASCII letters, so text beyond ASCII must survive the write and the
    // read; every field set here is compared afterwards.
    TShellLink link;
    link.targetPath = "C:\\Programme\\Grüße Editor\\EDIT.EXE";
    link.arguments = "/x \"C:\\A B\\N.TXT\"";
    link.workingDir = "C:\\WORK";
    link.description = "Edits notes";
    link.iconPath = "C:\\ICONS\\E.ICO";
    link.iconIndex = 2;
    link.showCommand = 3;
    link.hotKey = 0x0645;
    TShellLink back;
    // The folder passed to the parse is the shortcut's own folder; it is used when a shortcut
    // holds only a relative path, as a later test shows.
    ASSERT_EQ(ParseShellLink(ShellLinkBytes(link), "C:\\LINKS", back), kErrSuccess);
    EXPECT_EQ(back.targetPath, link.targetPath);
    EXPECT_EQ(back.arguments, link.arguments);
    EXPECT_EQ(back.workingDir, link.workingDir);
    EXPECT_EQ(back.description, link.description);
    EXPECT_EQ(back.iconPath, link.iconPath);
    EXPECT_EQ(back.iconIndex, 2);
    EXPECT_EQ(back.showCommand, 3);
    EXPECT_EQ(back.hotKey, 0x0645);
}

namespace {
// Appends v as four bytes, lowest first; Put16 does the same with the low two bytes.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
// A shortcut as older Windows wrote it: an item list (skipped), a link info with a 0x1C header and
// code-page paths split into base and suffix, code-page strings.
std::string AnsiShortcut() {
    // The bytes are laid out by hand: a size word, 16 fixed bytes, the flags, zeroed fields, the
    // show command, more zeros, then the variable parts in flag order.
    std::string s;
    Put32(s, 0x4C);
    s += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
    Put32(s, 0x01 | 0x02 | 0x10 | 0x20); // item list, link info, working dir, arguments
    // These zero runs fill header fields the test does not use, so that the show command lands
    // where the parser reads it.
    s.append(4 + 24 + 4 + 4, '\0');
    Put32(s, 7); // minimized
    s.append(12, '\0');
    Put16(s, 4);
    // The item list's length comes first, then that many bytes, which the parser must step over by
    // the length alone.
    s += std::string("\x02\x00\x00\x00", 4); // an item list of 4 bytes
    // The set lambda writes little-endian words into the header: the total size at 0 (written
    // last), 0x1C at 4, a 1 at 8, and at 16 and 24 the offsets where the base and suffix strings
    // start. The base starts at 28, and its 8 bytes plus a null put the suffix at 37, so the total
    // is 45.
    std::string info(0x1C, '\0');
    const std::string base = "C:\\CAF\xC9\\", suffix = "RUN.EXE";
    auto set = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            info[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    set(4, 0x1C);
    set(8, 1);
    set(16, static_cast<uint32_t>(info.size()));
    info += base + '\0';
    set(24, static_cast<uint32_t>(info.size()));
    info += suffix + '\0';
    set(0, static_cast<uint32_t>(info.size()));
    s += info;
    // Each string is a 16-bit count followed by that many bytes with no terminator: 6 for the
    // working folder, 2 for the arguments, in the order the flags give.
    Put16(s, 6);
    s += "C:\\OLD";
    Put16(s, 2);
    s += "-q";
    // A zero word closes the data; the damage test stops its cuts four bytes short of the end,
    // before this word.
    Put32(s, 0);
    return s;
}
} // namespace

TEST(ShellLinkFormat, ReadsCodePageShortcuts) {
    TShellLink link;
    ASSERT_EQ(ParseShellLink(AnsiShortcut(), "C:\\", link), kErrSuccess);
    // The base and suffix must be joined into one path, and the code-page byte in the base must
    // come back as the accented letter the test expects.
    EXPECT_EQ(link.targetPath, "C:\\CAFÉ\\RUN.EXE");
    EXPECT_EQ(link.workingDir, "C:\\OLD");
    EXPECT_EQ(link.arguments, "-q");
    EXPECT_EQ(link.showCommand, 7);
}

TEST(ShellLinkFormat, ARelativePathIsTakenFromTheShortcutsFolder) {
    TShellLink link;
    link.relativePath = "..\\TOOLS\\T.EXE";
    TShellLink back;
    // From C:\LINKS\SUB, "..\TOOLS" climbs one folder to C:\LINKS and then goes down, giving
    // C:\LINKS\TOOLS\T.EXE; no target path was set, so the relative path alone fills targetPath.
    ASSERT_EQ(ParseShellLink(ShellLinkBytes(link), "C:\\LINKS\\SUB", back), kErrSuccess);
    EXPECT_EQ(back.targetPath, "C:\\LINKS\\TOOLS\\T.EXE");
}

TEST(ShellLinkFormat, DamagedBytesAreRefusedNeverReadPast) {
    const std::string whole = AnsiShortcut();
    TShellLink link;
    // Every prefix, from empty up to just before the closing word, must be refused as invalid data
    // rather than read past its end.
    for (size_t n = 0; n < whole.size() - 4; ++n) // every cut before the terminal block
        EXPECT_EQ(ParseShellLink(whole.substr(0, n), "C:\\", link), kErrInvalidData) << n;
    std::string wrongClass = whole;
    // Changing byte 4, inside the 16 fixed bytes after the size word, must also be refused.
    wrongClass[4] = 0x02;
    EXPECT_EQ(ParseShellLink(wrongClass, "C:\\", link), kErrInvalidData);
}

// ---------------------------------------------------------------- desktop entries

TEST(DesktopEntryExec, QuotingAndFieldCodes) {
    // The Exec line mixes quotes with escaped backslashes, a dollar sign and inner quotes, plus
    // the field codes %f, %c, %i, %% and %U; the Exec under the later action group must not be
    // used.
    TDesktopEntry e;
    ASSERT_TRUE(ParseDesktopEntry("[Desktop Entry]\nType=Application\nName=Viewer\nIcon=view\n"
                                  "Exec=sh -c \"echo \\\\$1 \\\"q\\\"\" %f --name=%c %i %% %U\n"
                                  "[Desktop Action x]\nExec=other\n",
                                  e));
    e.hostPath = "/apps/v.desktop";
    TDesktopCommand c;
    // The one file holds shell characters and must arrive as a single argument wherever a file
    // code stands, once for %f and once for %U; %c becomes the entry's Name, %i becomes "--icon"
    // and the Icon value, and %% becomes a lone %.
    ASSERT_EQ(DesktopEntryCommand(e, {"/data/a; rm -rf ~"}, c), kErrSuccess);
    EXPECT_EQ(c.program, FindProgramInPath("sh"));
    const std::vector<std::string> args = {
        "-c", "echo $1 \"q\"",    "/data/a; rm -rf ~", "--name=Viewer", "--icon", "view",
        "%",  "/data/a; rm -rf ~"};
    EXPECT_EQ(c.args, args);
}

TEST(DesktopEntryExec, WrittenEntriesGiveTheirArgumentsBack) {
    // Arguments with quotes, backticks, a percent sign, a backslash and a tab are each quoted with
    // ExecQuote and written into an entry; parsed back, the first becomes the program and the rest
    // the arguments, and the Name with a backslash must also survive.
    const std::vector<std::string> args = {"sh", "-c", "echo \"$HOME\" `id` 100% \\n", "/opt/My Files/a\tb"};
    std::string exec;
    for (const std::string& a : args)
        exec += (exec.empty() ? "" : " ") + ExecQuote(a);
    TDesktopEntry e;
    ASSERT_TRUE(
        ParseDesktopEntry(DesktopEntryText({{"Type", "Application"}, {"Name", "A\\B"}, {"Exec", exec}}), e));
    EXPECT_EQ(e.Value("Name"), "A\\B");
    TDesktopCommand c;
    ASSERT_EQ(DesktopEntryCommand(e, {}, c), kErrSuccess);
    EXPECT_EQ(c.program, FindProgramInPath("sh"));
    EXPECT_EQ(c.args, std::vector<std::string>(args.begin() + 1, args.end()));
}

TEST(DesktopEntryExec, RefusesWhatCannotRun) {
    // A TryExec or Exec program not found on PATH gives kErrFileNotFound, an unclosed quote gives
    // kErrInvalidData, and a non-Application type or a missing Exec gives kErrNoAssociation.
    const struct {
        const char* text;
        WinError error;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=sh\nTryExec=no-such-program-here\n", kErrFileNotFound},
        {"[Desktop Entry]\nType=Application\nExec=no-such-program-here %f\n", kErrFileNotFound},
        {"[Desktop Entry]\nType=Application\nExec=sh \"unclosed\n", kErrInvalidData},
        {"[Desktop Entry]\nType=Directory\n", kErrNoAssociation},
        {"[Desktop Entry]\nType=Application\n", kErrNoAssociation},
    };
    for (const auto& c : cases) {
        TDesktopEntry e;
        ASSERT_TRUE(ParseDesktopEntry(c.text, e));
        TDesktopCommand cmd;
        EXPECT_EQ(DesktopEntryCommand(e, {"/x"}, cmd), c.error) << c.text;
    }
}

// ---------------------------------------------------------------- processes and plans

namespace {

// A program that records how it was started: its folder, show mode and arguments, one per line,
// appended to the file named by LAUNCH_LOG, then "end".
const char* kRecorder =
    "#!/bin/sh\n"
    "{ printf 'cwd=%s\\n' \"$(pwd -P)\"; printf 'show=%s\\n' \"$THISTLEBROOK_SHOWCMD\";"
    " for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; printf 'end\\n'; } >> \"$LAUNCH_LOG\"\n";

class LaunchPlanTest : public ::testing::Test {
protected:
    // The workspace also maps D: to a scratch folder of this process; it is the drive the rules
    // below bar.
    LaunchPlanTest() : ws("D:=" + ProcessScratchFolder("launchd") + ",3,SPARE") {}
    void SetUp() override {
        log = ws.Root() + "/launch.log";
        // The recorder appends to the file named by LAUNCH_LOG, so the variable must be set before
        // any plan runs, for the started programs to inherit it.
        setenv("LAUNCH_LOG", log.c_str(), 1);
        recorder = ws.MakeFile("C:\\APPS\\RECORD.SH", kRecorder);
        ::chmod(recorder.c_str(), 0755);
        ws.MakeDir("C:\\WORK");
        // PathAllowed refuses any path whose full Windows form lies on the barred drive, with
        // relative paths completed first; TypeHidden compares the upper-cased extension, so any
        // case of .secret is hidden.
        rules.PathAllowed = [this](const std::string& p) { return DriveLetterOf(FullWinPath(p)) != barred; };
        rules.TypeHidden = [](const std::string& name) { return UpperExtension(name) == ".SECRET"; };
    }
    // Stores the command as the default value of ext\shell\open\command under the classes root,
    // which the planner reads to open documents of that extension.
    void Associate(const std::string& ext, const std::string& command) {
        TRegKey key;
        ASSERT_EQ(RegRoot(hkClassesRoot).CreateKey(ext + "\\shell\\open\\command", key), kErrSuccess);
        ASSERT_EQ(key.SetValue("", command), kErrSuccess);
    }
    // Starts a plan and returns the recorder's lines.
    std::vector<std::string> RunPlan(const TLaunchPlan& plan) {
        EXPECT_EQ(plan.kind, TLaunchKind::start);
        int pid = 0;
        EXPECT_EQ(StartProcess(plan.start, pid), kErrSuccess);
        EXPECT_GT(pid, 0);
        std::string text;
        // Polls every 10 ms up to 500 times, about five seconds, rereading the whole log until the
        // recorder's end line appears; the log is then removed so the next run starts empty.
        for (int i = 0; i < 500 && text.find("end\n") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream in(log);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        std::filesystem::remove(log);
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l != "end") lines.push_back(l);
        return lines;
    }
    // Resolves links in the host folder so the result matches what pwd -P prints.
    std::string Real(const std::string& winPath) {
        return std::filesystem::canonical(ws.Host(winPath)).string();
    }

    TWorkspace ws;
    TLaunchRules rules;
    char barred = 'D';
    std::string log, recorder;
};

} // namespace

TEST_F(LaunchPlanTest, ADocumentOpensInItsAssociatedProgramAsOneArgument) {
    Associate(".LOG", "C:\\APPS\\RECORD.SH -v %1");
    // The file is made in lower case and named to the planner in upper case: it must be found
    // without case, passed as one argument after -v by its host name despite the shell characters,
    // and started in its own folder.
    const std::string doc = ws.MakeFile("C:\\WORK\\a; rm -rf ~.log", "x");
    const TLaunchPlan plan = PlanLaunch("C:\\WORK\\A; RM -RF ~.LOG", rules);
    EXPECT_EQ(plan.start.program, recorder);
    EXPECT_EQ(plan.winDir, "C:\\WORK");
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=1", "arg=-v", "arg=" + doc};
    EXPECT_EQ(RunPlan(plan), expected);
}

TEST_F(LaunchPlanTest, CommandLinesFindTheirProgram) {
    ws.MakeFile("C:\\MY APPS\\GO.SH", kRecorder);
    ::chmod(ws.Host("C:\\MY APPS\\GO.SH").c_str(), 0755);
    const std::string note = ws.MakeFile("C:\\WORK\\NOTE.TXT", "n");
    // Unquoted with a space, arguments as the Windows rules split them, Windows paths mapped.
    TLaunchPlan plan = PlanLaunch("C:\\MY APPS\\GO.SH \"two words\" C:\\WORK\\NOTE.TXT -x", rules);
    // The unquoted program path with a space must still resolve to GO.SH, leaving "two words" as
    // one argument and mapping NOTE.TXT's Windows path to its host path.
    ASSERT_EQ(plan.kind, TLaunchKind::start);
    EXPECT_EQ(plan.start.program, ws.Host("C:\\MY APPS\\GO.SH"));
    EXPECT_EQ(plan.start.args, (std::vector<std::string>{"two words", note, "-x"}));
    // A bare name from PATH starts in the current folder.
    plan = PlanLaunch("sh -c true", rules);
    ASSERT_EQ(plan.kind, TLaunchKind::start);
    EXPECT_EQ(plan.start.program, FindProgramInPath("sh"));
    // An empty hostDir means the process starts in the current folder.
    EXPECT_TRUE(plan.start.hostDir.empty());
    // A folder, a namespace path, and what does not exist.
    EXPECT_EQ(PlanLaunch("C:\\WORK", rules).kind, TLaunchKind::folder);
    // A parameter starting with "::" makes a namespace-path plan, keeping program and parameters
    // as given rather than resolving them.
    plan = PlanLaunch("EXPLORER.EXE ::{645FF040-5081-101B-9F08-00AA002F954E}", rules);
    EXPECT_EQ(plan.kind, TLaunchKind::namespacePath);
    EXPECT_EQ(plan.program, "EXPLORER.EXE");
    EXPECT_EQ(plan.params, "::{645FF040-5081-101B-9F08-00AA002F954E}");
    plan = PlanLaunch("C:\\APPS\\MISSING.EXE", rules);
    // A missing program gives a failed plan carrying kErrFileNotFound, unlike the refusals of the
    // next test.
    EXPECT_EQ(plan.kind, TLaunchKind::failed);
    EXPECT_EQ(plan.error, kErrFileNotFound);
}

TEST_F(LaunchPlanTest, BarredDrivesAndHiddenTypesAreRefusedWhereverTheyAppear) {
    ws.MakeFile("C:\\WORK\\X.SECRET", "s");
    // Each line reaches the barred drive or a hidden type by another road: the program itself, a
    // document, an argument, a shortcut's working folder, or an association whose command lies on
    // D:; each must be refused, not merely fail.
    TShellLink intoD;
    intoD.targetPath = "C:\\APPS\\RECORD.SH";
    intoD.workingDir = "D:\\";
    ASSERT_EQ(SaveShellLink("C:\\WORK\\INTO D.LNK", intoD), kErrSuccess);
    // The script is written straight into D:'s host folder, so only the association points at it.
    std::ofstream(ProcessScratchFolder("launchd") + "/EDIT.SH") << kRecorder;
    Associate(".DAT", "D:\\EDIT.SH %1");
    ws.MakeFile("C:\\WORK\\F.DAT", "d");
    for (const char* line : {"D:\\RECORD.SH", "C:\\WORK\\X.SECRET", "C:\\APPS\\RECORD.SH C:\\WORK\\X.SECRET",
                             "C:\\APPS\\RECORD.SH D:\\ANY.TXT", "C:\\WORK\\INTO D.LNK", "C:\\WORK\\F.DAT"})
        EXPECT_EQ(PlanLaunch(line, rules).kind, TLaunchKind::refused) << line;
}

TEST_F(LaunchPlanTest, AShortcutStartsInTheNearestExistingFolder) {
    ws.MakeDir("C:\\WORK\\KEPT");
    TShellLink link;
    link.targetPath = "C:\\APPS\\RECORD.SH";
    link.arguments = "\"first arg\" second";
    // Of this working path only C:\WORK\KEPT exists, so the plan must climb past the two missing
    // levels and start there, with a trailing backslash in winDir.
    link.workingDir = "C:\\WORK\\KEPT\\GONE\\DEEPER";
    ASSERT_EQ(SaveShellLink("C:\\WORK\\REC.LNK", link), kErrSuccess);
    const TLaunchPlan plan = PlanLaunch("C:\\WORK\\REC.LNK", rules);
    EXPECT_EQ(plan.winDir, "C:\\WORK\\KEPT\\");
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK\\KEPT"), "show=1", "arg=first arg",
                                               "arg=second"};
    EXPECT_EQ(RunPlan(plan), expected);
    // A drive that is not mapped has no nearest folder and gives an empty string.
    EXPECT_EQ(NearestExistingFolder("Q:\\NOWHERE"), "");
}

TEST_F(LaunchPlanTest, ProgramsOfTheSystemAndDesktopEntries) {
    // Without an association a script with its execute bit is run itself; a desktop entry as the
    // desktop runs it, in its Path.
    ws.MakeFile("C:\\APPS\\REC.DESKTOP", "[Desktop Entry]\nType=Application\nName=Rec\nExec=" + recorder +
                                             " --from-entry %F\nPath=" + ws.Host("C:\\WORK") + "\n");
    // The desktop entry is the program and C:\WORK its argument; %F receives that argument's host
    // path, and the entry's Path sets the working folder.
    const TLaunchPlan plan = PlanLaunch("C:\\APPS\\REC.DESKTOP C:\\WORK", rules);
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=1", "arg=--from-entry",
                                               "arg=" + ws.Host("C:\\WORK")};
    EXPECT_EQ(RunPlan(plan), expected);
    // No association is registered for .SH in this test, so the script, having its execute bit, is
    // started itself with no arguments.
    const TLaunchPlan self = PlanLaunch("C:\\APPS\\RECORD.SH", rules);
    EXPECT_EQ(self.start.program, recorder);
    EXPECT_TRUE(self.start.args.empty());
}

TEST_F(LaunchPlanTest, TheDesktopsDefaultApplicationOpensOtherDocuments) {
    // The test needs xdg-mime and file; when CI is "true" their absence fails the test instead of
    // skipping it.
    if (FindProgramInPath("xdg-mime").empty() || FindProgramInPath("file").empty()) {
        if (std::getenv("CI") && std::string(std::getenv("CI")) == "true")
            FAIL() << "xdg-mime or file missing";
        GTEST_SKIP() << "xdg-mime or file missing (scripts/setup.sh installs them)";
    }
    const std::string config = ws.Root() + "/xdgconfig", data = ws.Root() + "/xdgdata";
    std::filesystem::create_directories(config);
    std::filesystem::create_directories(data + "/applications");
    // The default for text/plain names the entry written next, and the XDG variables point at
    // these folders only while planning; they are unset before the run, as the plan already holds
    // the command.
    std::ofstream(config + "/mimeapps.list") << "[Default Applications]\ntext/plain=thistle-rec.desktop\n";
    std::ofstream(data + "/applications/thistle-rec.desktop")
        << "[Desktop Entry]\nType=Application\nName=Rec\nExec=" << recorder << " --default %f\n";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string note = ws.MakeFile("C:\\WORK\\PLAIN.TXT", "just text\n");
    const TLaunchPlan plan = PlanLaunch("C:\\WORK\\PLAIN.TXT", rules);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    const std::vector<std::string> expected = {"cwd=" + Real("C:\\WORK"), "show=1", "arg=--default",
                                               "arg=" + note};
    EXPECT_EQ(RunPlan(plan), expected);
}

TEST_F(LaunchPlanTest, StartFailuresAreReportedAndTheShowModeArrives) {
    // An executable file that is not a program gives kErrBadExeFormat, and the same file without
    // its execute bit gives kErrAccessDenied.
    const std::string text = ws.MakeFile("C:\\APPS\\TEXT.EXE", "not a program");
    ::chmod(text.c_str(), 0755);
    int pid = 0;
    // The braces give program, arguments, host folder and 1 as the last field; a missing folder
    // gives kErrDirectory, and pid must still be 0 after all four failures.
    EXPECT_EQ(StartProcess({ws.Host("C:\\APPS\\NONE"), {}, {}, 1}, pid), kErrFileNotFound);
    EXPECT_EQ(StartProcess({text, {}, {}, 1}, pid), kErrBadExeFormat);
    ::chmod(text.c_str(), 0644);
    EXPECT_EQ(StartProcess({text, {}, {}, 1}, pid), kErrAccessDenied);
    EXPECT_EQ(StartProcess({recorder, {}, ws.Host("C:\\NOFOLDER"), 1}, pid), kErrDirectory);
    EXPECT_EQ(pid, 0);
    TLaunchPlan plan = PlanLaunch("C:\\APPS\\RECORD.SH", rules);
    // The changed show command must reach the program through THISTLEBROOK_SHOWCMD, which the
    // recorder prints as its second line.
    plan.start.showCommand = swShowMinimized;
    EXPECT_EQ(RunPlan(plan).at(1), "show=2");
}

TEST(ProcessStart, WaitingForAProgramIsBounded) {
    // A program that waits counts as ready at once; one that keeps computing, at the deadline.
    int sleeper = 0, spinner = 0;
    ASSERT_EQ(StartProcess({FindProgramInPath("sleep"), {"5"}, {}, 1}, sleeper), kErrSuccess);
    ASSERT_EQ(StartProcess({FindProgramInPath("sh"), {"-c", "while :; do :; done"}, {}, 1}, spinner),
              kErrSuccess);
    int pumped = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // The sleeper blocks, so its wait must return true well before 3000 ms; the spinner never
    // idles, so its wait must return false at 300 ms. Both together must take under 2500 ms, and
    // the callback must run at least once while waiting.
    EXPECT_TRUE(WaitForInputIdle(sleeper, 3000, [&] { ++pumped; }));
    EXPECT_FALSE(WaitForInputIdle(spinner, 300, [&] { ++pumped; }));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_LT(ms.count(), 2500);
    EXPECT_GT(pumped, 0);
    ::kill(sleeper, SIGKILL);
    ::kill(spinner, SIGKILL);
}
