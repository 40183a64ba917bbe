// The special folders over the freedesktop places.
#include "SpecialFolders.h"

#include "Trash.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Plat {

namespace {

// An unset variable and one set to the empty string both come back as "", so every caller treats
// the two cases the same, as absent.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Falls back to "/" when HOME is unset or empty, so paths built as UserHome() + "/" + name still
// start with a slash.
std::string UserHome() {
    const std::string home = Env("HOME");
    return home.empty() ? "/" : home;
}

// A value that does not start with "/" is ignored, just like an empty one. For example, with
// HOME=/home/u and XDG_CONFIG_HOME=cfg, XdgHome("XDG_CONFIG_HOME", ".config") gives
// "/home/u/.config".
std::string XdgHome(const char* var, const char* fallback) {
    const std::string v = Env(var);
    return v.empty() || v[0] != '/' ? UserHome() + "/" + fallback : v;
}

// "%41%20" -> "A " (the escapes of a file URL).
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A '%' counts as an escape only when two hex digits follow it. A trailing "%4" or a "%zz"
        // is copied through literally.
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // This skips the two digits, and the loop's ++i then steps past the '%', so "a%2Fb"
            // becomes "a/b".
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The host path of a "file://" URL (empty for any other URL).
std::string FileUrlPath(const std::string& url) {
    static const std::string scheme = "file://";
    // On a URL shorter than the scheme, compare still returns nonzero, so "file:" gives an empty
    // path.
    if (url.compare(0, scheme.size(), scheme) != 0) return {};
    std::string rest = url.substr(scheme.size());
    if (rest.empty() || rest[0] != '/') return {}; // file://host/... is another machine's
    return Unescape(rest);
}

} // namespace

TRootFolder RootFolderOfSpecial(int index) {
    // The table has one entry per index 0..16, and rfDesktop appears at both 1 and 2, so
    // RootFolderOfSpecial(2) is rfDesktop.
    static const TRootFolder roots[17] = {
        rfControlPanel, rfDesktop,    rfDesktop,   rfDesktopDir, rfDocumentDir, rfDrives,
        rfFavoriteURLs, rfFonts,      rfNetHood,   rfNetHoodDir, rfPrinters,    rfPrograms,
        rfRecentDir,    rfRecycleBin, rfStartMenu, rfStartup,    rfTemplates};
    return index >= 0 && index < 17 ? roots[index] : rfDesktop;
}

std::string XdgUserDir(const std::string& name, const std::string& fallback) {
    // If the file is missing, getline fails on the first call, the loop never runs, and the
    // fallback is returned.
    std::ifstream in(XdgHome("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    // The key includes "=", so only lines that begin exactly "XDG_NAME_DIR=" match. A line with
    // leading spaces or a '#' in front is skipped.
    const std::string key = "XDG_" + name + "_DIR=";
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string v = line.substr(key.size());
        // Quotes are stripped only when the value both starts and ends with one.
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // For example, XDG_DESKTOP_DIR="$HOME/Desktop" with HOME=/home/u becomes
        // "/home/u/Desktop".
        if (v.compare(0, 5, "$HOME") == 0) v = UserHome() + v.substr(5);
        // A matching line whose value is still relative is passed over, and the search goes on
        // with the following lines.
        if (!v.empty() && v[0] == '/') return v;
    }
    return UserHome() + "/" + fallback;
}

std::string SpecialFolderHostPath(TRootFolder root) {
    // This is computed before the switch, even for the roots that never use it.
    const std::string data = XdgHome("XDG_DATA_HOME", ".local/share");
    switch (root) {
    case rfDesktopDir:
        return XdgUserDir("DESKTOP", "Desktop");
    case rfDocumentDir:
        return XdgUserDir("DOCUMENTS", "Documents");
    case rfTemplates:
        return XdgUserDir("TEMPLATES", "Templates");
    case rfFonts:
        return data + "/fonts";
    case rfPrograms:
        return "/usr/share/applications";
    case rfStartMenu:
        return data + "/applications";
    case rfStartup:
        return XdgHome("XDG_CONFIG_HOME", ".config") + "/autostart";
    case rfRecycleBin:
        // HomeTrashDir also creates the trash's files/ and info/ folders, so asking for this path
        // has that side effect.
        return HomeTrashDir() + "/files";
    case rfNetHoodDir: {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        // When XDG_RUNTIME_DIR is unset, the result is empty, the same as for a virtual root.
        return runtime.empty() ? std::string() : runtime + "/gvfs";
    }
    default:
        // rfDesktop, rfControlPanel, rfDrives, rfFavoriteURLs, rfNetHood, rfPrinters and
        // rfRecentDir all land here and get an empty path.
        return {};
    }
}

std::vector<std::string> BookmarkedFolders() {
    std::vector<std::string> out;
    for (const std::string& file :
         {XdgHome("XDG_CONFIG_HOME", ".config") + "/gtk-3.0/bookmarks", UserHome() + "/.gtk-bookmarks"}) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            const std::string path = FileUrlPath(line.substr(0, line.find(' ')));
            if (!path.empty()) out.push_back(path);
        }
        if (!out.empty()) break;
    }
    return out;
}

std::vector<std::string> RecentlyUsedFiles() {
    std::ifstream in(XdgHome("XDG_DATA_HOME", ".local/share") + "/recently-used.xbel");
    std::stringstream all;
    // The whole file is read into memory. When it cannot be opened, nothing is inserted, text
    // stays empty and the list is empty.
    all << in.rdbuf();
    const std::string text = all.str();
    std::vector<std::string> out;
    static const std::string attr = "href=\"";
    // Each pass takes the value of one href="..." attribute. The next search starts from the
    // value's first character, so the same attribute is never found twice.
    for (size_t at = text.find(attr); at != std::string::npos; at = text.find(attr, at)) {
        at += attr.size();
        const size_t end = text.find('"', at);
        // An unterminated value ends the scan. Entries found before it are kept.
        if (end == std::string::npos) break;
        // The list is XML: "&amp;" in a URL stands for "&".
        std::string url = text.substr(at, end - at);
        // Searching again from amp + 1 skips the "&" just written. So "&amp;amp;" becomes "&amp;",
        // decoded once, not twice.
        for (size_t amp = url.find("&amp;"); amp != std::string::npos; amp = url.find("&amp;", amp + 1))
            url.replace(amp, 5, "&");
        const std::string path = FileUrlPath(url);
        if (!path.empty()) out.push_back(path);
    }
    return out;
}

} // namespace Plat
