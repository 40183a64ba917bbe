// Desktop entries: parsing and the Exec command line.
#include "DesktopEntry.h"

#include "Process.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace Plat {

namespace {

std::string Trim(const std::string& s) {
    // Only spaces, tabs and CRs are trimmed; getline has already removed the newline.
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The escapes of a string value.
std::string Unescape(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        // A backslash that ends the value is kept as it is.
        if (v[i] != '\\' || i + 1 >= v.size()) {
            out += v[i];
            continue;
        }
        const char c = v[++i];
        switch (c) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            // Unknown escapes keep their backslash, so an Exec value still carries `\"`, `\$` and
            // `\`` to SplitExec.
            out += '\\', out += c;
            break; // kept for the Exec quoting rules
        }
    }
    return out;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A program named in an entry: an absolute path as it stands, a bare name through PATH.
std::string ProgramPath(const std::string& name) {
    // An absolute name must be an existing regular file. Any other name, even one holding a "/",
    // goes through FindProgramInPath.
    if (!name.empty() && name[0] == '/') return FileExists(name) ? name : std::string();
    return FindProgramInPath(name);
}

// Expands the field codes of one argument into `out`.
void ExpandArgument(const std::string& arg, const TDesktopEntry& entry, const std::vector<std::string>& files,
                    std::vector<std::string>& out) {
    // The list codes expand only when they are the whole argument. They give one argument per
    // file, or none when there are no files.
    if (arg == "%F" || arg == "%U") {
        out.insert(out.end(), files.begin(), files.end());
        return;
    }
    if (arg == "%i") {
        if (!entry.Value("Icon").empty()) {
            out.push_back("--icon");
            out.push_back(entry.Value("Icon"));
        }
        return;
    }
    std::string text;
    // dropped records that a single-file code found no file. For example, "--file=%f" with no
    // files still gives "--file=", because text is not empty.
    bool dropped = false;
    for (size_t i = 0; i < arg.size(); ++i) {
        if (arg[i] != '%' || i + 1 >= arg.size()) {
            text += arg[i];
            continue;
        }
        const char code = arg[++i];
        switch (code) {
        case '%':
            text += '%';
            break;
        case 'f':
        // Only the first file is used; the others are ignored by the single-file codes.
        case 'u':
            if (files.empty())
                dropped = true;
            else
                text += files.front();
            break;
        case 'c':
            text += entry.Value("Name");
            break;
        case 'k':
            text += entry.hostPath;
            break;
        default:
            break; // deprecated or unknown codes are removed
        }
    }
    // An argument that was only a file code and had no file goes away.
    if (!(dropped && text.empty())) out.push_back(text);
}

} // namespace

// A missing key and a key with an empty value both give "".
std::string TDesktopEntry::Value(const std::string& key) const {
    auto it = keys.find(key);
    return it == keys.end() ? std::string() : it->second;
}

bool ParseDesktopEntry(const std::string& text, TDesktopEntry& entry) {
    // Only the keys are cleared; hostPath is left for LoadDesktopEntry to set after a successful
    // parse.
    entry.keys.clear();
    std::istringstream in(text);
    std::string line;
    bool inGroup = false, found = false;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            // Another group header stops key reading until the next "[Desktop Entry]"; once one is
            // seen, found stays true.
            inGroup = line == "[Desktop Entry]";
            found = found || inGroup;
            continue;
        }
        if (!inGroup) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq));
        if (key.find('[') != std::string::npos) continue; // localised
        // The first occurrence of a key wins, and later duplicates are ignored.
        if (!entry.keys.count(key)) entry.keys[key] = Unescape(Trim(line.substr(eq + 1)));
    }
    return found;
}

WinError LoadDesktopEntry(const std::string& hostPath, TDesktopEntry& entry) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return kErrFileNotFound;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Texts over 1 MiB are rejected before parsing, which leaves the entry untouched. On a parse
    // failure the keys have been cleared, and hostPath is set only on success.
    if (text.size() > (1u << 20) || !ParseDesktopEntry(text, entry)) return kErrInvalidData;
    entry.hostPath = hostPath;
    return kErrSuccess;
}

bool SplitExec(const std::string& exec, std::vector<std::string>& args) {
    args.clear();
    size_t i = 0;
    const size_t n = exec.size();
    // Only spaces separate arguments, so tabs stay inside an argument.
    while (true) {
        while (i < n && exec[i] == ' ')
            ++i;
        if (i >= n) return true;
        std::string arg;
        if (exec[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = exec[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n && std::string("\"`$\\").find(exec[i]) != std::string::npos) {
                    arg += exec[i++];
                    continue;
                }
                arg += c;
            }
            // A closing quote must be followed by a space or the end. Both `"a"b` and an unclosed
            // quote fail.
            if (!closed || (i < n && exec[i] != ' ')) return false;
        } else {
            while (i < n && exec[i] != ' ') {
                // A quote in the middle of an unquoted argument makes the whole Exec invalid.
                if (exec[i] == '"') return false;
                // An escaped character outside quotes stands for itself.
                if (exec[i] == '\\' && i + 1 < n) ++i;
                arg += exec[i++];
            }
        }
        args.push_back(arg);
    }
}

WinError DesktopEntryCommand(const TDesktopEntry& entry, const std::vector<std::string>& files,
                             TDesktopCommand& command) {
    // The reset means a failing call leaves no stale program, arguments or URL.
    command = TDesktopCommand{};
    const std::string type = entry.Value("Type");
    if (type == "Link") {
        command.url = entry.Value("URL");
        return command.url.empty() ? kErrNoAssociation : kErrSuccess;
    }
    if (type != "Application" || entry.Value("Exec").empty()) return kErrNoAssociation;
    const std::string tryExec = entry.Value("TryExec");
    // TryExec only gates the start; the path it finds is not used.
    if (!tryExec.empty() && ProgramPath(tryExec).empty()) return kErrFileNotFound;
    std::vector<std::string> raw;
    if (!SplitExec(entry.Value("Exec"), raw) || raw.empty()) return kErrInvalidData; // invalid data
    std::vector<std::string> args;
    for (const std::string& a : raw)
        ExpandArgument(a, entry, files, args);
    // Every argument can vanish; for example, Exec=%f with no files.
    if (args.empty()) return kErrInvalidData;
    if (entry.Value("Terminal") == "true") {
        std::string terminal = FindProgramInPath("x-terminal-emulator");
        if (terminal.empty()) terminal = FindProgramInPath("xterm");
        if (terminal.empty()) return kErrFileNotFound;
        // The terminal becomes the program, and "-e" plus the expanded command become its
        // arguments. Only the front argument is looked up below, so the original program is not
        // checked in this case.
        args.insert(args.begin(), {terminal, "-e"});
    }
    command.program = ProgramPath(args.front());
    if (command.program.empty()) return kErrFileNotFound;
    command.args.assign(args.begin() + 1, args.end());
    command.hostDir = entry.Value("Path");
    return kErrSuccess;
}

std::string FindDesktopFile(const std::string& desktopId) {
    std::vector<std::string> roots;
    const char* home = std::getenv("XDG_DATA_HOME");
    // XDG_DATA_HOME comes first, so entries found there are returned before system ones; an empty
    // value counts as unset.
    if (home && *home)
        roots.emplace_back(home);
    else if (const char* h = std::getenv("HOME"))
        roots.push_back(std::string(h) + "/.local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    std::istringstream in(list);
    for (std::string d; std::getline(in, d, ':');)
        if (!d.empty()) roots.push_back(d);
    // The roots are gathered first, but an empty id or one holding "/" returns empty without any
    // lookup.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos) return {};
    for (const std::string& root : roots) {
        const std::string apps = root + "/applications/";
        if (FileExists(apps + desktopId)) return apps + desktopId;
        // "vendor-app.desktop" may be "vendor/app.desktop"; each "-" in turn may be a folder.
        std::string id = desktopId;
        // Each dash is tried on its own, one at a time. For "a-b-c.desktop" the candidates are
        // "a/b-c.desktop" and then "a-b/c.desktop", never "a/b/c.desktop".
        for (size_t dash = id.find('-'); dash != std::string::npos; dash = id.find('-', dash + 1)) {
            std::string candidate = id;
            candidate[dash] = '/';
            if (FileExists(apps + candidate)) return apps + candidate;
        }
    }
    return {};
}

std::string ExecQuote(const std::string& arg) {
    std::string out = "\"";
    for (char c : arg) {
        // The escapes match SplitExec, and the doubled "%" matches ExpandArgument's %%. For
        // example, 50% "x" becomes "50%% \"x\"".
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        if (c == '%') out += '%';
        out += c;
    }
    return out + "\"";
}

std::string DesktopEntryText(const std::vector<std::pair<std::string, std::string>>& keys) {
    std::string text = "[Desktop Entry]\n";
    for (const auto& [key, value] : keys) {
        text += key + "=";
        for (char c : value) {
            // Only the backslash and three control characters are escaped, and Unescape reverses
            // each of them. Leading or trailing spaces in a value are written as they are, and
            // Trim removes them on reading.
            switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                text += c;
            }
        }
        text += "\n";
    }
    return text;
}

WinError SaveDesktopEntry(const std::string& hostPath,
                          const std::vector<std::pair<std::string, std::string>>& keys) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Errors here are ignored; a missing folder then shows up as the write below failing with
    // kErrWriteFault.
    fs::create_directories(fs::path(hostPath).parent_path(), ec);
    // The text goes to a sibling file that is then renamed over the target, so readers see either
    // the old entry or the whole new one.
    const std::string temp = hostPath + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << DesktopEntryText(keys);
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return kErrWriteFault;
        }
    }
    // The mode is set to rw-r--r-- explicitly, whatever the umask; failure is ignored.
    fs::permissions(
        temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
        ec);
    // rename replaces any existing entry at hostPath.
    fs::rename(temp, hostPath, ec);
    if (ec) {
        fs::remove(temp, ec);
        return kErrAccessDenied;
    }
    return kErrSuccess;
}

} // namespace Plat
