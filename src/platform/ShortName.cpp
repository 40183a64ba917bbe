// Short (8.3) names in the form Windows gives them.
#include "ShortName.h"

#include "Drives.h"
#include "HostPath.h"
#include "WinPath.h"

#include <algorithm>
#include <dirent.h>
#include <vector>

namespace Plat {

namespace {

// Characters an 8.3 name may hold besides letters and digits.
bool IsShortChar(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '$':
    case '%':
    case '\'':
    case '-':
    case '_':
    case '@':
    case '~':
    case '`':
    case '!':
    case '(':
    case ')':
    case '{':
    case '}':
    case '^':
    case '#':
    case '&':
        return true;
    default:
        return false;
    }
}

// Upper-cased, with blanks (and, for the base, dots) dropped and every other character an 8.3 name
// cannot hold (a whole UTF-8 sequence counting as one) replaced by "_".
std::string ShortChars(const std::string& upper, bool dropDots) {
    std::string out;
    for (size_t i = 0; i < upper.size(); ++i) {
        auto c = static_cast<unsigned char>(upper[i]);
        if (c == ' ' || (dropDots && c == '.')) continue;
        if (c >= 0x80) {
            while (i + 1 < upper.size() && (static_cast<unsigned char>(upper[i + 1]) & 0xC0) == 0x80)
                ++i;
            out += '_';
        } else {
            out += IsShortChar(c) ? static_cast<char>(c) : '_';
        }
    }
    return out;
}

std::vector<std::string> HostEntries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string_view n = e->d_name;
        if (n == "." || n == ".." || HasIllegalNameChars(n)) continue;
        names.emplace_back(n);
    }
    closedir(d);
    return names;
}

// The short form of `name` among the entries of host folder `dir`. Names that are valid 8.3 names
// claim their own form first; the others take numbered forms in the folder's sorted order (without
// case), so every caller computes the same form for the same folder.
std::string ShortNameInFolder(const std::string& dir, const std::string& name) {
    std::vector<std::string> entries = HostEntries(dir);
    std::set<std::string> taken;
    std::vector<std::pair<std::string, std::string>> longNames; // (upper-cased, as on the host)
    for (const std::string& e : entries) {
        std::string up = UpperCase(e);
        if (IsShortName(up) && taken.insert(up).second) continue;
        longNames.emplace_back(up, e);
    }
    std::sort(longNames.begin(), longNames.end());
    for (const auto& [up, e] : longNames) {
        std::string s = ShortNameOf(e, taken);
        if (e == name) return s;
        taken.insert(UpperCase(s));
    }
    return IsShortName(UpperCase(name)) ? name : ShortNameOf(name, taken);
}

} // namespace

bool IsShortName(const std::string& name) {
    if (name == "." || name == "..") return true;
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    auto valid = [](const std::string& part) {
        return std::all_of(part.begin(), part.end(),
                           [](char c) { return IsShortChar(static_cast<unsigned char>(c)); });
    };
    return valid(base) && valid(ext);
}

std::string ShortNameOf(const std::string& longName, const std::set<std::string>& takenUpper) {
    std::string upper = UpperCase(longName);
    // An 8.3 name keeps its own spelling, whatever its case, unless another entry holds that form.
    if (IsShortName(upper) && !takenUpper.count(upper)) return longName;

    size_t lead = upper.find_first_not_of('.');
    std::string trimmed = lead == std::string::npos ? std::string() : upper.substr(lead);
    size_t lastDot = trimmed.rfind('.');
    std::string base = ShortChars(trimmed.substr(0, lastDot), true);
    std::string ext =
        lastDot == std::string::npos ? std::string() : ShortChars(trimmed.substr(lastDot + 1), true);
    if (ext.size() > 3) ext.resize(3);
    if (base.empty()) base = "_";
    std::string suffix = ext.empty() ? std::string() : "." + ext;
    for (unsigned n = 1; n < 10'000'000; ++n) {
        std::string tail = "~" + std::to_string(n);
        std::string candidate =
            base.substr(0, std::min<size_t>(std::min<size_t>(base.size(), 6), 8 - tail.size())) + tail +
            suffix;
        if (!takenUpper.count(candidate)) return candidate;
    }
    return base.substr(0, 1) + "~" + suffix; // unreachable in any real folder
}

WinError GetShortPathName(const std::string& path, std::string& shortPath) {
    TResolved r = Resolve(path);
    if (r.error) return r.error;
    if (!r.parentExists) return kErrPathNotFound;
    if (!r.exists) return kErrFileNotFound;
    const TDrive* drive = CurrentDrives().Find(DriveLetterOf(r.win));
    if (!drive) return kErrPathNotFound;
    std::string rest = drive->hostRoot == "/"
                           ? r.host.substr(1)
                           : r.host.substr(std::min(r.host.size(), drive->hostRoot.size() + 1));
    std::string out = r.win.substr(0, 2) + "\\";
    std::string dir = drive->hostRoot;
    size_t pos = 0;
    bool first = true;
    while (pos < rest.size()) {
        size_t cut = rest.find('/', pos);
        std::string name = rest.substr(pos, cut == std::string::npos ? std::string::npos : cut - pos);
        pos = cut == std::string::npos ? rest.size() : cut + 1;
        if (name.empty()) continue;
        if (!first) out += '\\';
        out += ShortNameInFolder(dir, name);
        first = false;
        dir = (dir == "/" ? "" : dir) + "/" + name;
    }
    shortPath = out;
    return kErrSuccess;
}

} // namespace Plat
