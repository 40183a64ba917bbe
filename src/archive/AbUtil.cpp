// Name rules of the engine.
#include "AbUtil.h"

#include "WinPath.h"

#include <vector>

namespace {

// Takes its argument by value and turns every "/" into "\", so the splitting below only needs to
// look for one separator.
std::string Backslashed(std::string s) {
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}

// Splits at the last "\": "a\b\c.txt" gives dir "a\b" and name "c.txt". With no "\" the dir is
// empty, and a path ending in "\" gives an empty name.
void SplitDirName(const std::string& path, std::string& dir, std::string& name) {
    size_t at = path.find_last_of('\\');
    if (at == std::string::npos) {
        dir.clear();
        name = path;
    } else {
        dir = path.substr(0, at);
        name = path.substr(at + 1);
    }
}

// Removes "X:" or "\\server\share" from the front.
std::string WithoutDrive(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return path.substr(2);
    // A UNC path keeps what follows the share with its leading "\": "\\srv\share\x\y" gives
    // "\x\y". A path of only "\\srv" or "\\srv\share" gives an empty string.
    if (path.rfind("\\\\", 0) == 0) {
        size_t server = path.find('\\', 2);
        if (server == std::string::npos) return {};
        size_t share = path.find('\\', server + 1);
        return share == std::string::npos ? std::string() : path.substr(share);
    }
    return path;
}

} // namespace

bool AbFileMatch(const std::string& mask, const std::string& storedName) {
    std::string m = WithoutDrive(Backslashed(mask));
    std::string n = Backslashed(storedName);
    std::string maskDir, maskName, itemDir, itemName;
    SplitDirName(m, maskDir, maskName);
    SplitDirName(n, itemDir, itemName);
    // The second test catches a mask like "\*.txt", whose dir is empty but which still names a
    // folder. After the leading "\" is stripped, the item's dir must match "", so only top-level
    // items match.
    if (!maskDir.empty() || m.find('\\') != std::string::npos) {
        while (!maskDir.empty() && maskDir.front() == '\\')
            maskDir.erase(0, 1);
        while (!itemDir.empty() && itemDir.front() == '\\')
            itemDir.erase(0, 1);
        if (!Plat::WildcardMatch(maskDir, itemDir)) return false;
    }
    return Plat::WildcardMatch(maskName, itemName);
}

std::string AbMakeStoredName(const std::string& diskName, uint32_t storeOptions) {
    std::string name = WithoutDrive(Backslashed(diskName));
    // Only one leading "\" goes, so the "\x\y" left from a UNC path becomes "x\y".
    if (!name.empty() && name.front() == '\\') name.erase(0, 1);
    if (storeOptions & soStripPath) {
        size_t at = name.find_last_of('\\');
        if (at != std::string::npos) name = name.substr(at + 1);
    }
    if (storeOptions & soRemoveDots) {
        // Strips "..\" and ".\" only at the front, repeatedly: "..\.\..\a\b" becomes "a\b", while
        // "a\..\b" is kept as it is.
        for (;;) {
            if (name.rfind("..\\", 0) == 0)
                name.erase(0, 3);
            else if (name.rfind(".\\", 0) == 0)
                name.erase(0, 2);
            else
                break;
        }
    }
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

std::string AbSafeExtractName(const std::string& storedName, bool restorePath) {
    std::string path = WithoutDrive(Backslashed(storedName));
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound uses "<=" so that the part after the last "\" (or an empty one after a trailing
    // "\") is visited too. Empty parts from "\\" or a leading "\" are dropped at the test below.
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        // A drive letter inside the name ("a\C:\b") is dropped as well.
        if (part.size() == 2 && part[1] == ':') part.clear();
        // "." and ".." are dropped, not resolved: "a\..\b" gives "a\b", not "b".
        if (!part.empty() && part != "." && part != "..") parts.push_back(part);
        start = end + 1;
    }
    if (parts.empty()) return {};
    // Without restorePath only the file name is kept: "dir\sub\f.txt" gives "f.txt".
    if (!restorePath) return parts.back();
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "\\") + p;
    return out;
}
