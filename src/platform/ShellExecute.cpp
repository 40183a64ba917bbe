// From a command line to the program, arguments and folder of a start.
#include "ShellExecute.h"

#include "CommandLine.h"
#include "DesktopEntry.h"
#include "Drives.h"
#include "Find.h"
#include "HostPath.h"
#include "Registry.h"
#include "ShellLink.h"
#include "WinPath.h"

#include <cctype>

namespace Plat {

namespace {

// Time allowed for each xdg-mime query in DesktopDefault.
constexpr int kHelperTimeoutMs = 5000;
// Bounds a chain of shortcuts that point at shortcuts; at this depth Shortcut fails with
// kErrInvalidData, which also ends a cycle.
constexpr int kMaxLinkDepth = 4;

// A string of only spaces and tabs gives "".
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A failed attribute query counts as not a folder.
bool IsFolder(const std::string& winPath) {
    uint32_t attr = 0;
    return GetFileAttributes(winPath, attr) == kErrSuccess && (attr & faDirectory);
}

// An existing file (not a folder) at a Windows path.
bool IsFile(const std::string& winPath, TResolved& r) {
    // r is filled whenever the path is not empty, even when false is returned.
    if (winPath.empty()) return false;
    r = Resolve(winPath);
    return !r.error && r.exists && !IsFolder(r.win);
}

// A program or document named in a command: where it is, as a Windows path (empty for a program
// from PATH outside every drive) and as a host path.
struct TFileRef {
    std::string win;
    std::string host;
};

// Any slash, backslash or colon makes the name a path rather than a bare program name.
bool HasFolderPart(const std::string& name) {
    return name.find_first_of("\\/:") != std::string::npos;
}

// Finds a named program or document: a path, or a bare name in the current folder, then in PATH.
WinError FindNamedFile(const std::string& name, TFileRef& ref) {
    // For a path, a missing file with an existing parent gives kErrFileNotFound, while a missing
    // parent gives kErrPathNotFound. A bare name is tried first as a file in the current folder,
    // then in PATH.
    TResolved r;
    if (HasFolderPart(name)) {
        const std::string full = FullWinPath(name);
        if (full.empty()) return kErrPathNotFound;
        r = Resolve(full);
        if (r.error) return r.error;
        if (!r.exists) return r.parentExists ? kErrFileNotFound : kErrPathNotFound;
        ref = {r.win, r.host};
        return kErrSuccess;
    }
    if (IsFile(FullWinPath(name), r)) {
        ref = {r.win, r.host};
        return kErrSuccess;
    }
    const std::string host = FindProgramInPath(name);
    if (host.empty()) return kErrFileNotFound;
    ref = {ToWinPath(host), host};
    return kErrSuccess;
}

// An empty Windows path, a program from PATH outside every drive, always passes. Each rule is
// applied only when it is set.
bool Allowed(const TLaunchRules& rules, const std::string& winPath) {
    if (winPath.empty()) return true;
    if (rules.PathAllowed && !rules.PathAllowed(winPath)) return false;
    return !(rules.TypeHidden && rules.TypeHidden(WinFileName(winPath)));
}

// A Windows path argument on a drive of the table becomes its host path; false when refused.
bool MapArgument(const TLaunchRules& rules, std::string& arg) {
    // Only absolute paths on a drive of the table are mapped. A resolve error leaves the argument
    // as it was instead of refusing.
    if (!IsAbsoluteWinPath(arg) || !CurrentDrives().Find(DriveLetterOf(arg))) return true;
    TResolved r = Resolve(arg);
    if (r.error) return true;
    if (!Allowed(rules, r.win)) return false;
    arg = r.host;
    return true;
}

// The command line split into the program's name and its arguments (see the header).
void SplitProgram(const std::string& line, std::string& program, std::vector<std::string>& args) {
    // An unquoted first token may be the start of a path with spaces. Growing runs of unquoted
    // tokens are tried, each taken from the original line so its spacing is kept. The shortest run
    // naming an existing file wins, so "C:\My Apps\a.exe /x" yields program "C:\My Apps\a.exe" and
    // args {"/x"}. When none matches, the first token alone is the program.
    std::vector<TCommandToken> tokens = TokenizeCommandLine(line);
    program.clear();
    args.clear();
    if (tokens.empty()) return;
    size_t used = 1;
    program = tokens[0].text;
    if (!tokens[0].quoted) {
        for (size_t k = 1; k <= tokens.size() && !tokens[k - 1].quoted; ++k) {
            const std::string candidate = line.substr(tokens[0].start, tokens[k - 1].end - tokens[0].start);
            TResolved r;
            if (HasFolderPart(candidate) && IsFile(FullWinPath(candidate), r)) {
                program = candidate;
                used = k;
                break;
            }
        }
    }
    for (size_t k = used; k < tokens.size(); ++k)
        args.push_back(tokens[k].text);
}

// Each step fills plan and returns it, ending in Fail, Refuse, a folder result or Start, so the
// caller receives whichever step decided.
struct TPlanner {
    const TLaunchRules& rules;
    TLaunchPlan plan;

    TLaunchPlan& Fail(WinError e) {
        plan.kind = TLaunchKind::failed;
        plan.error = e;
        return plan;
    }
    TLaunchPlan& Refuse() {
        plan.kind = TLaunchKind::refused;
        return plan;
    }

    TLaunchPlan& Named(const std::string& name, std::vector<std::string> args, const std::string* startDir,
                       int depth);
    TLaunchPlan& Shortcut(const TFileRef& file, std::vector<std::string> args, int depth);
    TLaunchPlan& DesktopFile(const TFileRef& file, const std::vector<std::string>& args,
                             const std::string& dir);
    TLaunchPlan& Document(const TFileRef& file, const std::vector<std::string>& args, const std::string& dir);
    WinError ClassesRootCommand(const TFileRef& file, const std::vector<std::string>& args, bool& refused);
    WinError DesktopDefault(const TFileRef& file);
    TLaunchPlan& Start(const std::string& winDir);
};

// Order: find the file, check it against the rules, map each argument, then send it on by kind. A
// startDir from a shortcut takes the place of the file's own folder.
TLaunchPlan& TPlanner::Named(const std::string& name, std::vector<std::string> args,
                             const std::string* startDir, int depth) {
    TFileRef file;
    if (WinError e = FindNamedFile(name, file)) return Fail(e);
    if (!Allowed(rules, file.win)) return Refuse();
    for (std::string& a : args)
        if (!MapArgument(rules, a)) return Refuse();
    if (!file.win.empty() && IsFolder(file.win)) {
        plan.kind = TLaunchKind::folder;
        plan.folder = file.win;
        return plan;
    }
    const std::string ext = UpperExtension(file.win.empty() ? file.host : file.win);
    if (ext == ".LNK" && !file.win.empty()) return Shortcut(file, std::move(args), depth);
    const std::string dir = startDir ? *startDir : (file.win.empty() ? std::string() : WinParent(file.win));
    if (ext == ".DESKTOP") return DesktopFile(file, args, dir);
    return Document(file, args, dir);
}

// The shortcut's own arguments come before those passed to it. With no working folder set, the
// target's parent folder is used.
TLaunchPlan& TPlanner::Shortcut(const TFileRef& file, std::vector<std::string> args, int depth) {
    if (depth >= kMaxLinkDepth) return Fail(kErrInvalidData);
    TShellLink link;
    if (WinError e = LoadShellLink(file.win, link)) return Fail(e);
    if (link.targetPath.empty()) return Fail(kErrFileNotFound);
    std::string dir = link.workingDir.empty() ? WinParent(FullWinPath(link.targetPath)) : link.workingDir;
    std::vector<std::string> all = SplitCommandLine(link.arguments);
    all.insert(all.end(), args.begin(), args.end());
    return Named(link.targetPath, std::move(all), &dir, depth + 1);
}

// A link entry is opened with xdg-open. The entry's own folder is used only when it maps to a
// Windows path; otherwise dir is kept.
TLaunchPlan& TPlanner::DesktopFile(const TFileRef& file, const std::vector<std::string>& args,
                                   const std::string& dir) {
    TDesktopEntry entry;
    if (WinError e = LoadDesktopEntry(file.host, entry)) return Fail(e);
    TDesktopCommand command;
    if (WinError e = DesktopEntryCommand(entry, args, command)) return Fail(e);
    if (!command.url.empty()) {
        // A link entry: a local file it names is held to the rules like any other path.
        if (command.url.rfind("file://", 0) == 0 && !Allowed(rules, ToWinPath(command.url.substr(7))))
            return Refuse();
        const std::string opener = FindProgramInPath("xdg-open");
        if (opener.empty()) return Fail(kErrNoAssociation);
        plan.start.program = opener;
        plan.start.args = {command.url};
        return Start(dir);
    }
    plan.start.program = command.program;
    plan.start.args = command.args;
    if (!command.hostDir.empty()) {
        const std::string winDir = ToWinPath(command.hostDir);
        if (!winDir.empty()) return Start(winDir);
    }
    return Start(dir);
}

// Tried in order: the HKEY_CLASSES_ROOT association, running the file itself when it is a native
// program, then the desktop's default. Any association error other than kErrNoAssociation stops
// the search.
TLaunchPlan& TPlanner::Document(const TFileRef& file, const std::vector<std::string>& args,
                                const std::string& dir) {
    bool refused = false;
    WinError e = ClassesRootCommand(file, args, refused);
    if (refused) return Refuse();
    if (e == kErrSuccess) return Start(dir);
    if (e != kErrNoAssociation) return Fail(e);
    if (IsNativeProgram(file.host)) {
        plan.start.program = file.host;
        plan.start.args = args;
        return Start(dir);
    }
    if (WinError d = DesktopDefault(file)) return Fail(d);
    return Start(dir);
}

// The association in HKEY_CLASSES_ROOT; 1155 when there is none.
WinError TPlanner::ClassesRootCommand(const TFileRef& file, const std::vector<std::string>& args,
                                      bool& refused) {
    // "%1" or "%L" as the program name runs the document itself.
    std::string type, command;
    if (!ClassesRootAssociation(UpperExtension(file.win.empty() ? file.host : file.win), type, command))
        return kErrNoAssociation;
    std::string name;
    std::vector<std::string> templ;
    SplitProgram(command, name, templ);
    if (name.empty()) return kErrNoAssociation;
    TFileRef program;
    if (name == "%1" || name == "%L") {
        program = file;
    } else if (WinError e = FindNamedFile(name, program)) {
        return e;
    }
    // A program the rules refuse sets refused so that Document returns a refusal, not a failure.
    if (!Allowed(rules, program.win)) {
        refused = true;
        return kErrAccessDenied;
    }
    bool named = false;
    std::vector<std::string> out;
    // "%*" expands to the passed arguments. %1, %L and %l are replaced by the file's host path,
    // and the search resumes after the inserted text so a host path holding "%1" is not replaced
    // again. For notepad.exe %1 and /home/u/a.txt, args become {"/home/u/a.txt"}.
    for (const std::string& t : templ) {
        if (t == "%*") {
            out.insert(out.end(), args.begin(), args.end());
            named = true;
            continue;
        }
        std::string a = t;
        for (const char* code : {"%1", "%L", "%l"})
            for (size_t at = a.find(code); at != std::string::npos;
                 at = a.find(code, at + file.host.size())) {
                a.replace(at, 2, file.host);
                named = true;
            }
        out.push_back(a);
    }
    // Without a placeholder, the file is appended as the last argument. When the program is the
    // file itself, the passed arguments are appended instead.
    if (!named && program.host != file.host) out.push_back(file.host);
    if (program.host == file.host && !named) out.insert(out.end(), args.begin(), args.end());
    plan.start.program = program.host;
    plan.start.args = out;
    return kErrSuccess;
}

// The desktop's default application for the file's type, else xdg-open.
WinError TPlanner::DesktopDefault(const TFileRef& file) {
    // Only the first line of xdg-mime output, up to any ';', is used. A desktop entry that names a
    // URL is not used; xdg-open then opens the file.
    const std::string xdgMime = FindProgramInPath("xdg-mime");
    std::string mime, desktopId;
    if (!xdgMime.empty() &&
        RunAndCapture(xdgMime, {"query", "filetype", file.host}, kHelperTimeoutMs, mime) == 0) {
        mime = Trim(mime.substr(0, mime.find_first_of(";\n")));
        if (!mime.empty() &&
            RunAndCapture(xdgMime, {"query", "default", mime}, kHelperTimeoutMs, desktopId) == 0)
            desktopId = Trim(desktopId.substr(0, desktopId.find_first_of(";\n")));
    }
    const std::string desktopFile = FindDesktopFile(desktopId);
    TDesktopEntry entry;
    TDesktopCommand command;
    if (!desktopFile.empty() && LoadDesktopEntry(desktopFile, entry) == 0 &&
        DesktopEntryCommand(entry, {file.host}, command) == 0 && command.url.empty()) {
        plan.start.program = command.program;
        plan.start.args = command.args;
        return kErrSuccess;
    }
    const std::string opener = FindProgramInPath("xdg-open");
    if (opener.empty()) return kErrNoAssociation;
    plan.start.program = opener;
    plan.start.args = {file.host};
    return kErrSuccess;
}

// The folder is cut back to the nearest one that exists. A folder that then fails to resolve is
// dropped and the start goes on without one, but a folder the rules refuse refuses the whole
// start.
TLaunchPlan& TPlanner::Start(const std::string& winDir) {
    std::string dir = NearestExistingFolder(winDir);
    if (!dir.empty()) {
        TResolved r = Resolve(FullWinPath(dir));
        if (r.error || !r.exists) {
            dir.clear();
        } else {
            if (rules.PathAllowed && !rules.PathAllowed(r.win)) return Refuse();
            plan.start.hostDir = r.host;
        }
    }
    plan.winDir = dir;
    plan.kind = TLaunchKind::start;
    return plan;
}

} // namespace

// Only the last path component counts, so "a.b\c" has no extension. The dot is kept: "x.lnk" gives
// ".LNK".
std::string UpperExtension(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : UpperCase(name.substr(dot));
}

// Plans with no rules. A folder, namespace or refused plan gives kErrNoAssociation.
WinError OpenFile(const std::string& winPath) {
    const TLaunchPlan plan = PlanLaunch(winPath, {});
    if (plan.kind == TLaunchKind::failed) return plan.error;
    if (plan.kind != TLaunchKind::start) return kErrNoAssociation;
    int pid = 0;
    return StartProcess(plan.start, pid);
}

// Removes one character at a time until the remaining text names an existing folder; "" when none
// does.
std::string NearestExistingFolder(std::string winDir) {
    while (!winDir.empty()) {
        const std::string full = FullWinPath(winDir);
        if (!full.empty() && IsFolder(full)) break;
        winDir.pop_back();
    }
    return winDir;
}

// The extension key's default value names the file type, with the upper-cased extension used when
// that value is empty. The command is the default value of TYPE\shell\open\command, and a blank
// command counts as no association.
bool ClassesRootAssociation(const std::string& extension, std::string& fileType, std::string& command) {
    fileType.clear();
    command.clear();
    if (extension.size() < 2 || extension[0] != '.') return false;
    TRegKey root = RegRoot(hkClassesRoot);
    TRegKey extKey;
    if (root.OpenKey(extension, extKey) != kErrSuccess) return false;
    extKey.QueryValue("", fileType);
    if (fileType.empty()) fileType = UpperCase(extension);
    TRegKey commandKey;
    if (root.OpenKey(fileType + "\\shell\\open\\command", commandKey) != kErrSuccess) return false;
    commandKey.QueryValue("", command);
    return !Trim(command).empty();
}

// Checks come first: a drive the rules refuse, then a hidden file type. A whole line that names an
// existing file is taken as that file with no arguments, so an unquoted path with spaces still
// opens.
TLaunchPlan PlanLaunch(const std::string& commandLine, const TLaunchRules& rules) {
    TPlanner p{rules, {}};
    const std::string line = Trim(commandLine);
    if (line.empty()) return p.Fail(kErrFileNotFound);
    // The first character as a drive letter, and the extension of the line's last part.
    if (line.size() >= 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0])) &&
        rules.PathAllowed && !rules.PathAllowed(std::string(1, line[0]) + ":\\"))
        return p.Refuse();
    if (rules.TypeHidden && rules.TypeHidden(WinFileName(line))) return p.Refuse();
    TResolved whole;
    if (HasFolderPart(line) && IsFile(FullWinPath(line), whole)) return p.Named(whole.win, {}, nullptr, 0);
    // A line containing "::" is handed back as a namespace path: the text before it is the
    // program, and the rest, from the "::" on, is the parameters.
    const size_t colons = line.find("::");
    if (colons != std::string::npos) {
        p.plan.kind = TLaunchKind::namespacePath;
        p.plan.program = Trim(line.substr(0, colons));
        p.plan.params = line.substr(colons);
        return p.plan;
    }
    std::string program;
    std::vector<std::string> args;
    SplitProgram(line, program, args);
    return p.Named(program, std::move(args), nullptr, 0);
}

} // namespace Plat
