// Profile (INI) files: reading, and atomic rewriting under a folder lock.
#include "Profile.h"

#include "FileInternal.h"
#include "Home.h"
#include "HostPath.h"
#include "WinPath.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Plat {

using namespace Internal;

namespace {

// Gives the host path of the Windows folder from HomeSubdir and tries to create its "Help"
// subfolder on every call. The result of mkdir is not checked, so a "Help" folder that already
// exists is not an error.
std::string WindowsHostDir() {
    std::string dir = HomeSubdir("Windows");
    mkdir((dir + "/Help").c_str(), 0777);
    return dir;
}

// Strips only spaces and tabs, so " a b\t" gives "a b". An empty or all-blank string gives an
// empty view. The view points into `s`, so `s` must outlive it.
std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// The host file of a profile name; a bare name lies in the Windows folder (found without case).
WinError ProfileHost(const std::string& file, std::string& host) {
    if (file.empty()) return kErrInvalidParameter;
    // A name with no "\", "/" or ":" counts as bare and is placed in the Windows folder.
    if (file.find_first_of("\\/:") == std::string::npos) {
        if (HasIllegalNameChars(file)) return kErrInvalidName;
        std::string dir = WindowsHostDir();
        host = dir + "/" + file;
        // When the exact spelling is absent, the folder is scanned for an entry that matches
        // without case. If none matches, `host` keeps the spelling as given, so a later write
        // creates the file under that name.
        if (access(host.c_str(), F_OK) != 0)
            if (DIR* d = opendir(dir.c_str())) {
                while (dirent* e = readdir(d))
                    if (SameName(e->d_name, file)) {
                        host = dir + "/" + e->d_name;
                        break;
                    }
                closedir(d);
            }
        return kErrSuccess;
    }
    // Other names are resolved as Windows paths. Only the parent folder must exist, because a
    // missing file reads as empty and is created by a write.
    TResolved r = Resolve(file);
    if (r.error) return r.error;
    if (!r.parentExists) return kErrPathNotFound;
    host = r.host;
    return kErrSuccess;
}

// A profile file as lines without their line ends.
struct TProfileText {
    // `lines` holds each line without its line end. `crlf` records whether any CR LF was seen;
    // Text uses it to choose the line end for every line.
    std::vector<std::string> lines;
    bool crlf = false;

    static TProfileText Load(const std::string& host) {
        TProfileText t;
        // A missing or unreadable file loads as no lines, so every section reads as missing.
        int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return t;
        std::string data;
        char buf[65536];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0)
            data.append(buf, static_cast<size_t>(n));
        close(fd);
        // A single CR LF anywhere makes the whole file be written back with CR LF.
        t.crlf = data.find("\r\n") != std::string::npos;
        size_t pos = 0;
        // Lines are split at LF and a trailing CR is dropped. A final LF adds no empty line:
        // "a\nb\n" and "a\nb" both give ["a","b"].
        while (pos < data.size()) {
            size_t end = data.find('\n', pos);
            std::string line = data.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            t.lines.push_back(std::move(line));
            pos = end == std::string::npos ? data.size() : end + 1;
        }
        return t;
    }

    // Every line gets a line end, including the last one.
    std::string Text() const {
        std::string out;
        for (const std::string& l : lines)
            out += l + (crlf ? "\r\n" : "\n");
        return out;
    }

    // The name of a "[Section]" line; false for other lines.
    static bool SectionName(const std::string& line, std::string& name) {
        // When "]" is missing, the rest of the line is the name, so "[ Foo " gives "Foo". Any text
        // after "]" is ignored.
        std::string_view t = Trim(line);
        if (t.empty() || t[0] != '[') return false;
        size_t close = t.find(']');
        name = std::string(
            Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        return true;
    }

    // The key and value of a "key=value" line; false for comments and other lines.
    static bool KeyValue(const std::string& line, std::string& key, std::string& value) {
        std::string_view t = Trim(line);
        if (t.empty() || t[0] == ';') return false;
        size_t eq = t.find('=');
        if (eq == std::string_view::npos) return false;
        // The key ends at the first "=", so values may contain "=". For example, "a = b=c" gives
        // key "a" and value "b=c".
        key = std::string(Trim(t.substr(0, eq)));
        std::string_view v = Trim(t.substr(eq + 1));
        // Only one pair of outer quotes is removed. The stored value `""x""` reads back as `"x"`.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        value = std::string(v);
        return true;
    }

    // [first line after the header, end) of a section; false when it is missing.
    // Names are looked up without their outer blanks, as they are read.
    bool FindSection(std::string_view section, size_t& begin, size_t& end) const {
        // Only the first matching header is used, so later duplicate sections are never seen. A
        // section ends at the next header line or at the end of the file.
        std::string name;
        section = Trim(section);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!SectionName(lines[i], name) || !SameName(name, section)) continue;
            begin = i + 1;
            end = begin;
            while (end < lines.size() && !SectionName(lines[end], name))
                ++end;
            return true;
        }
        return false;
    }

    // The line of a key within [begin, end), or `end`.
    size_t FindKey(size_t begin, size_t end, std::string_view key, std::string* value = nullptr,
                   std::string* spelling = nullptr) const {
        // Returns the first match in the range. `spelling` receives the key as written in the
        // file, so that a rewrite can keep its case.
        std::string k, v;
        key = Trim(key);
        for (size_t i = begin; i < end; ++i)
            if (KeyValue(lines[i], k, v) && SameName(k, key)) {
                if (value) *value = v;
                if (spelling) *spelling = k;
                return i;
            }
        return end;
    }
};

// True when the name is all blank or contains any of the `forbidden` characters.
bool BadName(const std::string& s, const char* forbidden) {
    return Trim(s).empty() || s.find_first_of(forbidden) != std::string::npos;
}

// A value that would lose its outer blanks or quotes when read back is written in quotes.
std::string StoredValue(const std::string& value) {
    // Example: " x" is stored as "\" x\"". Reading that back trims it, then strips the quotes,
    // which restores " x".
    bool quote = Trim(value).size() != value.size() ||
                 (value.size() >= 2 && value.front() == '"' && value.back() == '"');
    return quote ? "\"" + value + "\"" : value;
}

// Applies `change` to the file under an exclusive lock on its folder and writes the result
// atomically. `change` returns false when it changed nothing (no write then).
template <class F> WinError Rewrite(const std::string& file, F change) {
    std::string host;
    if (WinError e = ProfileHost(file, host)) return e;
    std::string dir = HostParent(host);
    // Read-only folders, folders in place of the file and read-only files are refused before any
    // lock is taken. These checks run even when `change` would change nothing.
    if (FolderIsReadOnly(dir)) return kErrAccessDenied;
    struct stat st {};
    bool exists = stat(host.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) return kErrAccessDenied;
    if (exists && IsReadOnlyMode(st.st_mode)) return kErrAccessDenied;

    // The lock is taken on the folder, not on the file, because rename replaces the file's inode,
    // and a lock on the old file would not cover the new one. The loop retries when interrupted.
    int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return errno == ENOENT ? kErrPathNotFound : WinErrorFromErrno(errno);
    while (flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    WinError result = kErrSuccess;
    // The file is loaded again after locking, so a change written by another process since the
    // checks above is not lost.
    TProfileText text = TProfileText::Load(host); // read again under the lock
    if (change(text)) {
        // The temporary file sits in the same folder, so rename stays within one file system and
        // replaces the target in one step.
        std::string tmp = host + ".~" + std::to_string(getpid()) + ".new";
        int fd =
            open(tmp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, exists ? (st.st_mode & 07777) : 0666);
        if (fd < 0) {
            result = WinErrorFromErrno(errno);
        } else {
            std::string data = text.Text();
            size_t done = 0;
            // Handles partial writes and retries on EINTR. The loop stops at the first other
            // error.
            while (done < data.size() && !result) {
                ssize_t n = write(fd, data.data() + done, data.size() - done);
                if (n < 0 && errno != EINTR) result = WinErrorFromErrno(errno);
                if (n > 0) done += static_cast<size_t>(n);
            }
            // The data is flushed before the rename, so the name never points to content that is
            // not yet on disk.
            if (!result && fsync(fd) != 0) result = WinErrorFromErrno(errno);
            close(fd);
            if (!result && rename(tmp.c_str(), host.c_str()) != 0) result = WinErrorFromErrno(errno);
            // On any failure the temporary file is removed and the old file stays untouched.
            if (result) unlink(tmp.c_str());
        }
    }
    flock(dirFd, LOCK_UN);
    close(dirFd);
    return result;
}

} // namespace

std::string GetWindowsDirectory() {
    return ToWinPath(WindowsHostDir());
}

std::string GetProgramDirectory() {
    return ToWinPath(ProgramHostDir());
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& file) {
    std::string host;
    // Any problem with the file name returns the default, as a missing file does.
    if (ProfileHost(file, host)) return defaultValue;
    TProfileText text = TProfileText::Load(host);
    size_t begin = 0, end = 0;
    std::string value;
    if (!text.FindSection(section, begin, end) || text.FindKey(begin, end, key, &value) == end)
        return defaultValue;
    return value;
}

WinError WritePrivateProfileString(const std::string& section, const std::string& key,
                                   const std::string& value, const std::string& file) {
    // Refuses names and values that would read back differently. BadName also guarantees that the
    // trimmed key is not empty, which makes `keyName[0]` valid.
    if (BadName(section, "]\r\n") || BadName(key, "=\r\n") ||
        value.find_first_of("\r\n") != std::string::npos)
        return kErrInvalidParameter;
    std::string sectionName(Trim(section)), keyName(Trim(key));
    // A key line starting with ";" would read as a comment, one starting with "[" as a section.
    if (keyName[0] == ';' || keyName[0] == '[') return kErrInvalidParameter;
    return Rewrite(file, [&](TProfileText& t) {
        size_t begin = 0, end = 0;
        // A missing section is appended at the end of the file. It is separated from the text
        // before it by a blank line, unless the last line is already blank.
        if (!t.FindSection(sectionName, begin, end)) {
            if (!t.lines.empty() && !Trim(t.lines.back()).empty()) t.lines.emplace_back();
            t.lines.push_back("[" + sectionName + "]");
            t.lines.push_back(keyName + "=" + StoredValue(value));
            return true;
        }
        std::string spelling;
        size_t at = t.FindKey(begin, end, keyName, nullptr, &spelling);
        // An existing key is replaced in place and keeps its spelling from the file.
        if (at != end) {
            t.lines[at] = spelling + "=" + StoredValue(value);
            return true;
        }
        // Example: for lines "[A]", "x=1", "", "[B]", the section spans [1,3) and `insert` becomes
        // 2. The new key goes before the blank line that separates the sections.
        size_t insert = end; // after the section's last non-blank line
        while (insert > begin && Trim(t.lines[insert - 1]).empty())
            --insert;
        t.lines.insert(t.lines.begin() + static_cast<std::ptrdiff_t>(insert),
                       keyName + "=" + StoredValue(value));
        return true;
    });
}

WinError DeletePrivateProfileKey(const std::string& section, const std::string& key,
                                 const std::string& file) {
    // When nothing is found, `change` returns false, so there is no write and the call succeeds.
    // This also holds for a missing file.
    return Rewrite(file, [&](TProfileText& t) {
        size_t begin = 0, end = 0;
        if (!t.FindSection(section, begin, end)) return false;
        // Only the first matching key is removed, so a later duplicate becomes the one that is
        // read.
        size_t at = t.FindKey(begin, end, key);
        if (at == end) return false;
        t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    });
}

WinError DeletePrivateProfileSection(const std::string& section, const std::string& file) {
    return Rewrite(file, [&](TProfileText& t) {
        size_t begin = 0, end = 0;
        if (!t.FindSection(section, begin, end)) return false;
        // `begin - 1` is the header line. The header is erased along with everything up to the
        // next header, including blank lines.
        t.lines.erase(t.lines.begin() + static_cast<std::ptrdiff_t>(begin - 1),
                      t.lines.begin() + static_cast<std::ptrdiff_t>(end));
        return true;
    });
}

TProfileEntries GetPrivateProfileSection(const std::string& section, const std::string& file) {
    TProfileEntries out;
    std::string host;
    if (ProfileHost(file, host)) return out;
    TProfileText text = TProfileText::Load(host);
    size_t begin = 0, end = 0;
    if (!text.FindSection(section, begin, end)) return out;
    std::string k, v;
    for (size_t i = begin; i < end; ++i)
        if (TProfileText::KeyValue(text.lines[i], k, v)) out.emplace_back(k, v);
    return out;
}

std::vector<std::string> GetPrivateProfileSectionNames(const std::string& file) {
    std::vector<std::string> out;
    std::string host;
    if (ProfileHost(file, host)) return out;
    std::string name;
    for (const std::string& line : TProfileText::Load(host).lines)
        if (TProfileText::SectionName(line, name)) out.push_back(name);
    return out;
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue) {
    // The bare name places the file in the Windows folder, as ProfileHost does.
    return GetPrivateProfileString(section, key, defaultValue, "win.ini");
}

} // namespace Plat
