// Windows-to-host path resolution and the current directory.
#include "HostPath.h"

#include "Drives.h"
#include "Home.h"
#include "MachinePolicy.h"
#include "WinPath.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <filesystem>
#include <list>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace Plat {

namespace {

std::mutex gCwdMutex;
std::string gCwd; // empty until first asked for

bool IsDir(const std::string& host) {
    struct stat st {};
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& host) {
    struct stat st {};
    return lstat(host.c_str(), &st) == 0;
}

// Case-insensitive lookups scan a folder, and creating many files in a big folder would scan it once
// per file. So the last few folders scanned are kept with their names upper-cased, stamped with the
// folder's modification time: a folder changed by anyone else has a new time and is scanned again,
// and the entries this process creates are added as it goes (NoteNewEntry).
struct TFolderNames {
    std::string dir;
    timespec mtime{};
    std::unordered_map<std::string, std::string> byUpper; // upper-cased name -> name on the disk
    std::set<std::string> twins;                          // upper-cased names held more than once
};
constexpr size_t kFolderCacheSize = 4;
std::mutex gNamesMutex;
std::list<TFolderNames> gNames; // most recently used first

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The kept names of host folder `dir`, read anew when it changed, made the most recently used; null
// when it cannot be read. Called with gNamesMutex held. `known` is the folder's status when the
// caller has just read it.
TFolderNames* FolderNames(const std::string& dir, const struct stat* known) {
    struct stat st {};
    if (known)
        st = *known;
    else if (stat(dir.c_str(), &st) != 0)
        return nullptr;
    auto it = std::find_if(gNames.begin(), gNames.end(), [&](const TFolderNames& f) { return f.dir == dir; });
    if (it == gNames.end() || !SameTime(it->mtime, st.st_mtim)) {
        TFolderNames fresh;
        fresh.dir = dir;
        fresh.mtime = st.st_mtim;
        DIR* d = opendir(dir.c_str());
        if (!d) return nullptr;
        while (dirent* e = readdir(d)) {
            std::string_view n(e->d_name);
            if (n == "." || n == "..") continue;
            std::string upper = UpperCase(n);
            if (!fresh.byUpper.emplace(upper, std::string(n)).second) fresh.twins.insert(std::move(upper));
        }
        closedir(d);
        if (it != gNames.end()) gNames.erase(it);
        gNames.push_front(std::move(fresh));
        if (gNames.size() > kFolderCacheSize) gNames.pop_back();
    } else if (it != gNames.begin()) {
        gNames.splice(gNames.begin(), gNames, it);
    }
    return &gNames.front();
}

// The entry of directory `dir` whose name equals `name` without case, or empty. `known` is the
// folder's status when the caller has just read it.
std::string FindNoCase(const std::string& dir, const std::string& name, const struct stat* known = nullptr) {
    const std::string upper = UpperCase(name);
    std::lock_guard lock(gNamesMutex);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!FolderNames(dir, attempt == 0 ? known : nullptr)) return {};
        TFolderNames& names = gNames.front();
        auto found = names.byUpper.find(upper);
        if (found == names.byUpper.end()) return {};
        // An entry this process removed since may still be listed: trust only what is there, and
        // read the folder again when it is gone.
        struct stat entry {};
        std::string path = dir == "/" ? "/" + found->second : dir + "/" + found->second;
        if (lstat(path.c_str(), &entry) == 0) return found->second;
        gNames.pop_front();
    }
    return {};
}

std::string HostJoin(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string CurrentDirLocked() {
    if (gCwd.empty()) {
        char buf[4096];
        std::string host = getcwd(buf, sizeof buf) ? buf : "/";
        gCwd = ToWinPath(host);
        if (gCwd.empty()) {
            const TDriveTable& t = CurrentDrives();
            gCwd = t.Find('C')          ? "C:\\"
                   : t.Drives().empty() ? "C:\\"
                                        : std::string(1, t.Drives()[0].letter) + ":\\";
        }
    }
    return gCwd;
}

} // namespace

std::string FullWinPath(std::string_view path) {
    std::string p = NormalizeSeparators(path);
    std::string cwd;
    {
        std::lock_guard lock(gCwdMutex);
        cwd = CurrentDirLocked();
    }
    char drive = DriveLetterOf(p);
    if (drive && p.size() >= 3 && p[2] == '\\') {
        p[0] = drive;
    } else if (drive) {
        // "X:name": relative to the current directory when it is on X, else to X's root.
        std::string rest = p.substr(2);
        std::string base = DriveLetterOf(cwd) == drive ? cwd : std::string(1, drive) + ":\\";
        p = WinJoin(base, rest);
    } else if (!p.empty() && p[0] == '\\') {
        p = cwd.substr(0, 2) + p;
    } else {
        p = WinJoin(cwd, p);
    }
    return WinCanonical(p);
}

TResolved Resolve(std::string_view winPath, bool allowWildcards) {
    TResolved r;
    if (winPath.empty()) {
        r.error = kErrPathNotFound;
        return r;
    }
    r.win = FullWinPath(winPath);
    std::vector<std::string> parts = WinComponents(r.win);
    const TDrive* drive = CurrentDrives().Find(DriveLetterOf(r.win));
    if (!drive || parts.empty()) {
        r.error = kErrPathNotFound;
        return r;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        bool wild = allowWildcards && last && parts[i].find_first_of("*?") != std::string::npos;
        if (wild) {
            std::string checked = parts[i];
            for (char& c : checked)
                if (c == '*' || c == '?') c = 'x';
            if (HasIllegalNameChars(checked)) r.error = kErrInvalidName;
        } else if (HasIllegalNameChars(parts[i])) {
            r.error = kErrInvalidName;
        }
    }
    if (r.error) return r;

    // Fast path: the path exists exactly as written.
    std::string host = drive->hostRoot;
    for (size_t i = 1; i < parts.size(); ++i)
        host = HostJoin(host, parts[i]);
    if (Exists(host)) {
        r.host = host;
        r.exists = true;
        r.parentExists = true;
        return r;
    }

    // Second fastest: the folders exist as written and only the last name is new or differs in case.
    if (parts.size() > 1) {
        std::string parent = drive->hostRoot;
        for (size_t i = 1; i + 1 < parts.size(); ++i)
            parent = HostJoin(parent, parts[i]);
        struct stat parentSt {};
        if (stat(parent.c_str(), &parentSt) == 0 && S_ISDIR(parentSt.st_mode)) {
            std::string name = parts.back();
            bool wild = allowWildcards && name.find_first_of("*?") != std::string::npos;
            std::string other = wild ? std::string() : FindNoCase(parent, name, &parentSt);
            r.host = HostJoin(parent, other.empty() ? name : other);
            r.parentExists = true;
            r.exists = !other.empty();
            return r;
        }
    }

    host = drive->hostRoot;
    bool ok = IsDir(host);
    for (size_t i = 1; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        std::string name = parts[i];
        if (ok && !(allowWildcards && last && name.find_first_of("*?") != std::string::npos)) {
            std::string exact = HostJoin(host, name);
            if (!Exists(exact)) {
                std::string other = FindNoCase(host, name);
                if (!other.empty())
                    name = other;
                else if (!last)
                    ok = false;
            }
        }
        host = HostJoin(host, name);
        if (!last && ok) ok = IsDir(host);
        if (last) r.parentExists = ok;
    }
    if (parts.size() == 1) r.parentExists = true;
    r.host = host;
    r.exists = r.parentExists && Exists(host);
    return r;
}

std::set<std::string> CaseTwins(std::string_view winFolder) {
    const TResolved r = Resolve(winFolder);
    if (r.error || !r.exists) return {};
    std::lock_guard lock(gNamesMutex);
    const TFolderNames* names = FolderNames(r.host, nullptr);
    return names ? names->twins : std::set<std::string>{};
}

void NoteNewEntry(const std::string& hostPath) {
    size_t cut = hostPath.find_last_of('/');
    if (cut == std::string::npos) return;
    std::string dir = cut == 0 ? "/" : hostPath.substr(0, cut);
    std::lock_guard lock(gNamesMutex);
    for (TFolderNames& f : gNames) {
        if (f.dir != dir) continue;
        // Only a folder whose names are kept needs its new time (one look, not one per entry made).
        struct stat st {};
        if (stat(dir.c_str(), &st) != 0) return;
        std::string name = hostPath.substr(cut + 1);
        std::string upper = UpperCase(name);
        if (!f.byUpper.emplace(upper, name).second && f.byUpper[upper] != name) f.twins.insert(upper);
        f.mtime = st.st_mtim;
    }
}

WinError ResolveExisting(std::string_view winPath, TResolved& r) {
    r = Resolve(winPath);
    if (r.error) return r.error;
    if (!r.parentExists) return kErrPathNotFound;
    if (!r.exists) return kErrFileNotFound;
    return kErrSuccess;
}

namespace {

// `real` is the canonical host folder `root` (trailing "/" ignored) or lies below it.
bool RealInside(const std::string& real, std::string root) {
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root == "/" || real == root || (real.starts_with(root) && real[root.size()] == '/');
}

// The host path a Windows path really names, every link and ".." followed; empty when it cannot be
// named.
std::string RealHostPath(std::string_view winPath) {
    const TResolved r = Resolve(winPath, true);
    if (r.error || r.host.empty()) return {};
    std::error_code ec;
    std::string real = std::filesystem::weakly_canonical(r.host, ec).string();
    return ec ? std::string() : real;
}

// The same for a host folder.
bool InsideHostFolder(const std::string& real, const std::string& hostFolder) {
    std::error_code ec;
    const std::string root = std::filesystem::weakly_canonical(hostFolder, ec).string();
    return !ec && !root.empty() && RealInside(real, root);
}

std::atomic<bool> gSettingsFoldersBarred{false};

} // namespace

bool HostInside(std::string_view winPath, std::string_view winFolder) {
    const TResolved folder = Resolve(winFolder);
    if (folder.error || folder.host.empty()) return false;
    const std::string real = RealHostPath(winPath);
    return !real.empty() && InsideHostFolder(real, folder.host);
}

void SetSettingsFoldersBarred(bool barred) {
    gSettingsFoldersBarred = barred;
}

bool InBarredSettingsFolder(std::string_view winPath) {
    if (!gSettingsFoldersBarred) return false;
    const std::string real = RealHostPath(winPath);
    if (real.empty()) return false;
    if (InsideHostFolder(real, HomeDir())) return true;
    const TMachinePolicy& machine = MachinePolicy();
    return machine.Present() &&
           InsideHostFolder(real, std::filesystem::path(machine.Path()).parent_path().string());
}

char HostDriveOf(std::string_view winPath) {
    const std::string real = RealHostPath(winPath);
    if (real.empty()) return 0;
    std::error_code ec;
    char best = 0;
    size_t bestLength = 0;
    for (const TDrive& d : CurrentDrives().Drives()) {
        std::string root = std::filesystem::weakly_canonical(d.hostRoot, ec).string();
        if (ec) continue;
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        if (RealInside(real, root) && (!best || root.size() > bestLength)) {
            best = d.letter;
            bestLength = root.size();
        }
    }
    return best;
}

TWalkLandmarks WalkLandmarks() {
    TWalkLandmarks marks;
    struct stat st {};
    // Drives sharing one root folder: the first letter wins, as in HostDriveOf.
    for (const TDrive& d : CurrentDrives().Drives())
        if (stat(d.hostRoot.c_str(), &st) == 0)
            marks.driveRoots.emplace(
                TFolderId{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}, d.letter);
    if (!gSettingsFoldersBarred) return marks;
    std::vector<std::string> barred{HomeDir()};
    const TMachinePolicy& machine = MachinePolicy();
    if (machine.Present()) barred.push_back(std::filesystem::path(machine.Path()).parent_path().string());
    for (const std::string& folder : barred)
        if (stat(folder.c_str(), &st) == 0)
            marks.barred.insert({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
    return marks;
}

std::string ToWinPath(std::string_view hostPath) {
    std::string host(hostPath);
    while (host.size() > 1 && host.back() == '/')
        host.pop_back();
    const TDrive* d = CurrentDrives().DriveOfHost(host);
    if (!d) return {};
    std::string rest =
        d->hostRoot == "/" ? host.substr(1) : host.substr(std::min(host.size(), d->hostRoot.size() + 1));
    std::string win = std::string(1, d->letter) + ":\\" + rest;
    for (char& c : win)
        if (c == '/') c = '\\';
    return WinCanonical(win);
}

std::string WinPathFromUser(std::string_view path) {
    if (path.empty()) return {};
    std::string p(path);
    if (p.starts_with("~/")) {
        const char* home = getenv("HOME");
        p = std::string(home ? home : "") + p.substr(1);
    }
    if (p[0] == '/') {
        // Make the host path absolute and clean before mapping it.
        std::string clean;
        for (const std::string& part : WinComponents(p)) {
            if (part == ".") continue;
            if (part == "..") {
                size_t cut = clean.find_last_of('/');
                clean = cut == std::string::npos ? "" : clean.substr(0, cut);
                continue;
            }
            clean += "/" + part;
        }
        return ToWinPath(clean.empty() ? "/" : clean);
    }
    return FullWinPath(p);
}

std::string WinPathFromCommandLine(std::string_view path) {
    const bool windowsForm = (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
    if (windowsForm || path.empty() || path[0] == '/' || path[0] == '~') return WinPathFromUser(path);
    std::error_code ec;
    const std::string host = std::filesystem::absolute(std::string(path), ec).lexically_normal().string();
    return ec ? std::string() : WinPathFromUser(host);
}

std::string GetCurrentDirectory() {
    std::lock_guard lock(gCwdMutex);
    return CurrentDirLocked();
}

WinError SetCurrentDirectory(std::string_view winPath) {
    TResolved r = Resolve(winPath);
    if (r.error) return r.error;
    if (!r.parentExists) return kErrPathNotFound;
    if (!r.exists) return kErrFileNotFound;
    if (!IsDir(r.host)) return kErrDirectory;
    std::lock_guard lock(gCwdMutex);
    gCwd = r.win;
    if (chdir(r.host.c_str()) != 0) {
        // The Windows path stays current; the host directory may be unreadable for us.
    }
    return kErrSuccess;
}

} // namespace Plat
