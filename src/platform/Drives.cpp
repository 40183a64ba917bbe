// The drive table and the drive queries over it.
#include "Drives.h"

#include "Home.h"
#include "MachinePolicy.h"
#include "WinPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/statvfs.h>

namespace Plat {

namespace fs = std::filesystem;

namespace {

std::string Trim(std::string s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    size_t b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    std::istringstream in(s);
    while (std::getline(in, cur, sep))
        parts.push_back(cur);
    // getline drops a final empty field, so a trailing separator adds it back: "a," gives {"a",
    // ""}. An empty string gives no parts at all.
    if (!s.empty() && s.back() == sep) parts.emplace_back();
    return parts;
}

std::string StripSlash(std::string p) {
    // A lone "/" is kept.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

int TypeOfFileSystem(const std::string& fsType) {
    // Anything not listed, such as ext4 or an unknown type, counts as dtFixed.
    static const char* removable[] = {"vfat", "exfat", "ntfs", "ntfs3", "msdos", "fuseblk"};
    static const char* cdrom[] = {"iso9660", "udf"};
    static const char* remote[] = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "sshfs"};
    for (auto t : removable)
        if (fsType == t) return dtRemovable;
    for (auto t : cdrom)
        if (fsType == t) return dtCDRom;
    for (auto t : remote)
        if (fsType == t) return dtRemote;
    if (fsType == "tmpfs" || fsType == "ramfs") return dtRamDisk;
    return dtFixed;
}

// /proc/mounts escapes blanks and a few others as octal "\040".
std::string UnescapeMount(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // The three digits after the backslash are read as octal; for example, "\040" gives a
        // space.
        if (s[i] == '\\' && i + 3 < s.size() + 0 && isdigit(s[i + 1])) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::map<char, std::string> ReadLabels() {
    std::map<char, std::string> labels;
    std::ifstream in(HomeDir() + "/labels");
    std::string line;
    while (std::getline(in, line)) {
        // Lines have the form "X=label". A letter that DriveLetterOf rejects is skipped, and a
        // later line for the same letter wins. A missing file gives an empty map.
        if (line.size() >= 2 && line[1] == '=') {
            char c = DriveLetterOf(line.substr(0, 1) + ":");
            if (c) labels[c] = line.substr(2);
        }
    }
    return labels;
}

std::mutex gDrivesMutex;
std::optional<TDriveTable> gDrives;

} // namespace

TDriveTable TDriveTable::Parse(const std::string& text, std::vector<std::string>* problems) {
    TDriveTable table;
    std::string flat = text;
    // Newlines and semicolons both separate entries, so a file and a one-line environment value
    // share one syntax, e.g. "C:=/;D:=/mnt/usb,2,USB".
    std::replace(flat.begin(), flat.end(), '\n', ';');
    for (const std::string& raw : Split(flat, ';')) {
        std::string entry = Trim(raw);
        if (entry.empty() || entry[0] == '#') continue;
        auto bad = [&](const char* why) {
            if (problems) problems->push_back(entry + ": " + why);
        };
        char letter = DriveLetterOf(entry);
        // An entry must be "X:=" followed by at least one character.
        if (!letter || entry.size() < 4 || entry[2] != '=') {
            bad("expected X:=HOSTFOLDER");
            continue;
        }
        // The fields after "=" are the host folder, type, label and capacity in bytes, and all but
        // the first are optional. The size check above makes the substring non-empty, so f[0]
        // exists.
        std::vector<std::string> f = Split(entry.substr(3), ',');
        TDrive d;
        d.letter = letter;
        d.hostRoot = StripSlash(Trim(f[0]));
        if (d.hostRoot.empty() || d.hostRoot[0] != '/') {
            bad("the host folder must be an absolute path");
            continue;
        }
        try {
            if (f.size() > 1 && !Trim(f[1]).empty()) d.type = std::stoi(Trim(f[1]));
            if (f.size() > 2) d.label = Trim(f[2]);
            if (f.size() > 3 && !Trim(f[3]).empty()) d.capacity = std::stoull(Trim(f[3]));
        } catch (const std::exception&) {
            bad("type and capacity must be numbers");
            continue;
        }
        if (d.type < dtRemovable || d.type > dtRamDisk) {
            bad("type must be 2 to 6");
            continue;
        }
        auto same = std::find_if(table.drives_.begin(), table.drives_.end(),
                                 [&](const TDrive& o) { return o.letter == letter; });
        // A later entry for the same letter replaces the earlier one whole.
        if (same != table.drives_.end())
            *same = d;
        else
            table.drives_.push_back(d);
    }
    // The table is sorted by letter, so Drives() runs from A to Z whatever order the input used.
    std::sort(table.drives_.begin(), table.drives_.end(),
              [](const TDrive& a, const TDrive& b) { return a.letter < b.letter; });
    return table;
}

TDriveTable TDriveTable::Default() {
    TDriveTable table;
    // C: always maps to the host root "/".
    table.drives_.push_back(TDrive{'C', "/", dtFixed, "", 0});

    // Labels of block devices, for media that carry one.
    std::map<std::string, std::string> labelOfDevice;
    std::error_code ec;
    // If the folder is missing, ec is set and the loop does nothing. Each link is resolved so that
    // it matches the canonical device path of a mount.
    for (auto& e : fs::directory_iterator("/dev/disk/by-label", ec)) {
        std::error_code ec2;
        fs::path target = fs::canonical(e.path(), ec2);
        if (!ec2) labelOfDevice[target.string()] = UnescapeMount(e.path().filename().string());
    }

    std::ifstream mounts("/proc/self/mounts");
    std::string line;
    char next = 'D';
    // Letters are handed out in mount order from D, and mounts beyond Z are ignored.
    while (std::getline(mounts, line) && next <= 'Z') {
        std::istringstream in(line);
        std::string dev, dir, type;
        if (!(in >> dev >> dir >> type)) continue;
        dir = UnescapeMount(dir);
        // Only mounts under these folders become drives; everything else is reached through C:.
        bool media = dir.starts_with("/media/") || dir.starts_with("/run/media/") || dir.starts_with("/mnt/");
        if (!media) continue;
        TDrive d;
        d.letter = next++;
        d.hostRoot = StripSlash(dir);
        d.type = TypeOfFileSystem(type);
        std::error_code ec2;
        fs::path real = fs::canonical(dev, ec2);
        // If the device cannot be canonicalised, for example "tmpfs", the device name as written
        // is looked up instead.
        auto lab = labelOfDevice.find(ec2 ? dev : real.string());
        d.label =
            lab != labelOfDevice.end() ? lab->second : UpperCase(fs::path(d.hostRoot).filename().string());
        table.drives_.push_back(d);
    }
    return table;
}

const TDrive* TDriveTable::Find(char letter) const {
    // Lower-case letters match too.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    for (const TDrive& d : drives_)
        if (d.letter == letter) return &d;
    return nullptr;
}

const TDrive* TDriveTable::DriveOfHost(const std::string& hostPath) const {
    const TDrive* best = nullptr;
    for (const TDrive& d : drives_) {
        const std::string& r = d.hostRoot;
        bool inside = r == "/" ? !hostPath.empty() && hostPath[0] == '/'
                               : hostPath == r || (hostPath.starts_with(r) && hostPath[r.size()] == '/');
        // The longest root wins: "/mnt/usb/a" belongs to the drive at "/mnt/usb" rather than to
        // C:.
        if (inside && (!best || r.size() > best->hostRoot.size())) best = &d;
    }
    return best;
}

const TDriveTable& CurrentDrives() {
    std::lock_guard lock(gDrivesMutex);
    // The table is built once under the mutex. The returned reference points into the cached
    // table, which ReloadDriveTable destroys.
    if (!gDrives) {
        TDriveTable table;
        // The sources are tried in order: machine policy, then the environment variable, then the
        // drives file in the home folder. The first source present is used even if it yields no
        // drives, in which case Default takes over.
        if (const std::string* fixed = MachinePolicy().Value(kPolicyProductKey, "Drives")) {
            table = TDriveTable::Parse(*fixed); // the administrator's table: nothing else counts
        } else if (const char* env = std::getenv("THISTLEBROOK_DRIVES"); env && *env) {
            table = TDriveTable::Parse(env);
        } else if (std::ifstream f(HomeDir() + "/drives"); f) {
            std::stringstream text;
            text << f.rdbuf();
            table = TDriveTable::Parse(text.str());
        }
        if (table.drives_.empty()) table = TDriveTable::Default();
        // Labels from the labels file override the labels from every source.
        for (auto& [letter, label] : ReadLabels())
            for (TDrive& d : table.drives_)
                if (d.letter == letter) d.label = label;
        gDrives = std::move(table);
    }
    return *gDrives;
}

void ReloadDriveTable() {
    std::lock_guard lock(gDrivesMutex);
    gDrives.reset();
}

int GetDriveType(const std::string& root) {
    char letter = DriveLetterOf(root);
    if (!letter) return dtUnknown;
    // Beyond the letter, only the forms "X:", "X:\" and "X:/" pass; longer paths give dtUnknown.
    if (root.size() > 3 || (root.size() == 3 && root[2] != '\\' && root[2] != '/')) return dtUnknown;
    const TDrive* d = CurrentDrives().Find(letter);
    return d ? d->type : dtNoRootDir;
}

uint32_t GetLogicalDrives() {
    uint32_t mask = 0;
    for (const TDrive& d : CurrentDrives().Drives())
        mask |= 1u << (d.letter - 'A');
    return mask;
}

WinError GetVolumeInformation(char letter, TVolumeInfo& info) {
    const TDrive* d = CurrentDrives().Find(letter);
    if (!d) return kErrPathNotFound;
    std::error_code ec;
    // A drive whose folder is missing, such as an unmounted medium, reports kErrNotReady.
    if (!fs::is_directory(d->hostRoot, ec)) return kErrNotReady;
    info.label = d->label;
    // A stable serial number per host folder (FNV-1a of the path).
    uint32_t h = 2166136261u;
    for (char c : d->hostRoot)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    info.serial = h;
    info.fileSystem = d->type == dtCDRom ? "CDFS" : d->type == dtRemovable ? "FAT" : "NTFS";
    return kErrSuccess;
}

WinError SetVolumeLabel(char letter, const std::string& label) {
    if (label.size() > 32 || HasIllegalNameChars(label)) return kErrInvalidName;
    const TDrive* d = CurrentDrives().Find(letter);
    if (!d) return kErrPathNotFound;
    if (d->type == dtCDRom) return kErrWriteProtect;
    // The whole labels file is rewritten with the new label merged in, through a temporary file
    // that is renamed into place.
    std::map<char, std::string> labels = ReadLabels();
    labels[d->letter] = label;
    std::string path = HomeDir() + "/labels", tmp = path + ".new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (auto& [l, text] : labels)
            out << l << '=' << text << '\n';
        if (!out.flush()) return kErrWriteFault;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) return WinErrorFromErrno(ec.value());
    // The lock covers only the cache update; if the table is not built yet, the next CurrentDrives
    // reads the label from the file.
    std::lock_guard lock(gDrivesMutex);
    if (gDrives)
        for (TDrive& dd : gDrives->drives_)
            if (dd.letter == d->letter) dd.label = label;
    return kErrSuccess;
}

uint64_t DriveUsedBytes(const TDrive& drive) {
    uint64_t used = 0;
    std::error_code ec;
    // The whole tree is walked on every call. Unreadable folders are skipped, and any iteration
    // error ends the walk with the sum so far.
    for (auto it = fs::recursive_directory_iterator(drive.hostRoot,
                                                    fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code ec2;
        if (it->is_regular_file(ec2)) used += it->file_size(ec2);
    }
    return used;
}

WinError GetDiskFreeSpace(char letter, TDiskSpace& space) {
    const TDrive* d = CurrentDrives().Find(letter);
    if (!d) return kErrPathNotFound;
    // A configured capacity overrides the host filesystem: free space is the capacity minus the
    // bytes used, floored at 0. For example, a capacity of 1000 with 1200 bytes used gives 0 free.
    if (d->capacity) {
        uint64_t used = DriveUsedBytes(*d);
        space.total = d->capacity;
        space.free = used >= d->capacity ? 0 : d->capacity - used;
        return kErrSuccess;
    }
    struct statvfs st {};
    if (statvfs(d->hostRoot.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    space.total = static_cast<uint64_t>(st.f_blocks) * st.f_frsize;
    // f_bavail counts the blocks available to unprivileged users, not all free blocks.
    space.free = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    return kErrSuccess;
}

} // namespace Plat
