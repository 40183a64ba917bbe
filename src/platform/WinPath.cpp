// Windows path rules as pure functions.
#include "WinPath.h"

#include <cwctype>
#include <locale.h>

namespace Plat {

size_t DecodeUtf8(std::string_view text, size_t i, char32_t& cp) {
    // Precondition: i < text.size(), because the lead byte is read before any bounds check.
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte sets the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A stray continuation byte or a 0xF8+ byte gives 0.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A result of 0 also covers a sequence that runs past the end of the text, so callers treat 0
    // as "copy one raw byte".
    if (len == 0 || i + len > text.size()) return 0;
    cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(text[i + k]);
        if ((c >> 6) != 2) return 0;
        // For example, "é" is C3 A9. The lead byte contributes 0x03, and (0x03 << 6) | 0x29 gives
        // cp = 0xE9, with length 2.
        cp = (cp << 6) | (c & 0x3F);
    }
    return len;
}

void EncodeUtf8(char32_t cp, std::string& out) {
    // This is the inverse of DecodeUtf8: 0xE9 takes the two-byte branch and gives C3 A9.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

bool IsSep(char c) {
    return c == '\\' || c == '/';
}

locale_t Utf8Locale() {
    static locale_t loc = [] {
        // The locale is created once and kept for the life of the process. If "C.UTF-8" is
        // unavailable, the "C" locale is used.
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return loc;
}

// `ascii` maps the ASCII letters (the bulk of every name) without a look at the locale, as SameName
// compares them.
template <typename Ascii, typename Map> std::string MapCase(std::string_view text, Ascii ascii, Map map) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        // ASCII bytes never go through the locale, so upper-casing a plain name gives the same
        // result as SameName's fast path.
        if (b < 0x80) {
            out += static_cast<char>(ascii(b));
            ++i;
            continue;
        }
        char32_t cp = 0;
        size_t len = DecodeUtf8(text, i, cp);
        // Bytes that do not decode are copied unchanged, so bad UTF-8 survives a case change.
        if (len == 0) {
            out += text[i++];
            continue;
        }
        // If the mapped character encodes to a different number of bytes, the output length
        // differs from the input length.
        EncodeUtf8(static_cast<char32_t>(map(static_cast<wint_t>(cp))), out);
        i += len;
    }
    return out;
}

} // namespace

std::string NormalizeSeparators(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        char c = IsSep(path[i]) ? '\\' : path[i];
        // Keep a leading "\\" (a network name) but fold doubled separators elsewhere.
        if (c == '\\' && !out.empty() && out.back() == '\\' && out.size() > 1) continue;
        out += c;
    }
    return out;
}

char DriveLetterOf(std::string_view path) {
    // "c:foo" gives 'C'. "1:" and a one-character path give 0.
    if (path.size() >= 2 && path[1] == ':') {
        char c = path[0];
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return c;
    }
    return 0;
}

bool IsAbsoluteWinPath(std::string_view path) {
    // "C:\x" and "C:/x" are absolute. The drive-relative "C:x" and the rooted "\x" are not.
    return DriveLetterOf(path) != 0 && path.size() >= 3 && IsSep(path[2]);
}

std::string WinParent(std::string_view path) {
    std::string p = NormalizeSeparators(path);
    // A trailing separator is dropped except on a drive root. "C:\a\b\" then yields "C:\a", and
    // "C:\" keeps its slash.
    if (p.size() > 3 && p.back() == '\\') p.pop_back();
    size_t cut = p.find_last_of('\\');
    // With no separator, "C:a" gives "C:" and a bare "a" gives "".
    if (cut == std::string::npos) return DriveLetterOf(p) ? p.substr(0, 2) : std::string();
    if (cut == 0) return "\\";
    std::string parent = p.substr(0, cut);
    // "C:\a" cuts to "C:", which gets its "\" back as "C:\". For "C:\" the result is "C:\" again,
    // so a root is its own parent.
    if (parent.size() == 2 && DriveLetterOf(parent)) parent += '\\';
    return parent;
}

std::string WinFileName(std::string_view path) {
    size_t cut = path.find_last_of("\\/");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    // "C:b" gives "b". "C:\a\b.txt" gives "b.txt", and "C:\a\" gives an empty name.
    if (cut == std::string_view::npos && DriveLetterOf(name)) name.remove_prefix(2);
    return std::string(name);
}

std::string WinJoin(std::string_view dir, std::string_view name) {
    // An empty dir returns name as it is, without normalizing its separators.
    if (dir.empty()) return std::string(name);
    std::string out(dir);
    // No separator is added after a bare "C:", so WinJoin("C:", "x") stays the drive-relative
    // "C:x".
    if (!IsSep(out.back()) && !(out.size() == 2 && out[1] == ':')) out += '\\';
    // Leading separators of name are dropped, so WinJoin("C:\a", "\b") gives "C:\a\b", not "C:\b".
    while (!name.empty() && IsSep(name.front()))
        name.remove_prefix(1);
    out += name;
    return NormalizeSeparators(out);
}

std::vector<std::string> WinComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (IsSep(c)) {
            // Empty parts are dropped, so "C:\a\\b\" gives {"C:", "a", "b"} and leading separators
            // leave no trace.
            if (!cur.empty()) parts.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

std::string WinCanonical(std::string_view absPath) {
    std::vector<std::string> parts = WinComponents(absPath);
    // A path with no components, such as "" or "\\", comes back unchanged.
    if (parts.empty()) return std::string(absPath);
    // The first component is the root, and ".." never removes it. "C:\a\..\..\b" gives "C:\b".
    std::vector<std::string> out{parts.front()};
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == ".") continue;
        if (parts[i] == "..") {
            if (out.size() > 1) out.pop_back();
            continue;
        }
        out.push_back(parts[i]);
    }
    std::string result = out.front();
    // A path that reduces to its root gets a trailing separator. "C:\." gives "C:\".
    if (out.size() == 1) return result + '\\';
    for (size_t i = 1; i < out.size(); ++i)
        result += '\\' + out[i];
    return result;
}

bool HasIllegalNameChars(std::string_view name) {
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        // Control characters 0..31 are illegal, along with the nine reserved characters below.
        // Bytes of 0x80 and above, which means UTF-8 text, pass.
        if (c < 32) return true;
        switch (c) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return true;
        default:
            break;
        }
    }
    return false;
}

namespace {

// The device names Windows keeps for itself, with or without an extension ("CON", "nul.txt", "COM1").
bool IsDeviceName(std::string_view name) {
    std::string base = UpperCase(name.substr(0, name.find('.')));
    // Only the part before the first dot counts, with trailing spaces removed. So "nul .txt"
    // reduces to "NUL" and is a device name.
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
    // Exactly one digit from 1 to 9 is accepted: "COM1" and "LPT9" match, but "COM0" and "COM10"
    // do not.
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
           base[3] <= '9';
}

} // namespace

WinError NewNameError(std::string_view name) {
    // The shape checks run before the length check, so a 300-character name containing '*' gives
    // 123, not 206.
    if (name.empty() || name == "." || name == ".." || HasIllegalNameChars(name) || IsDeviceName(name))
        return kErrInvalidName;
    // The limit counts bytes, so a UTF-8 name of fewer than 255 characters can still exceed it.
    if (name.size() > 255) return kErrFilenameTooLong;
    return kErrSuccess;
}

WinError NewPathError(std::string_view path) {
    if (path.empty()) return kErrPathNotFound;
    // A path starting with two separators, a network name, is rejected outright.
    if (path.size() >= 2 && IsSep(path[0]) && IsSep(path[1])) return kErrInvalidName;
    // The drive prefix is skipped before the parts are checked. Otherwise the ':' in "C:" would
    // count as an illegal character.
    if (DriveLetterOf(path)) path.remove_prefix(2);
    for (const std::string& part : WinComponents(path))
        if (part != "." && part != "..")
            if (WinError err = NewNameError(part)) return err;
    return kErrSuccess;
}

std::string UpperCase(std::string_view text) {
    return MapCase(
        text, [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; },
        [](wint_t c) { return towupper_l(c, Utf8Locale()); });
}

std::string LowerCase(std::string_view text) {
    return MapCase(
        text, [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; },
        [](wint_t c) { return towlower_l(c, Utf8Locale()); });
}

bool SameName(std::string_view a, std::string_view b) {
    auto ascii = [](std::string_view t) {
        for (char c : t)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    };
    // Pure ASCII takes a byte-by-byte comparison with no allocation. "Readme.TXT" and "README.txt"
    // match here.
    if (ascii(a) && ascii(b)) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
            if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
            if (x != y) return false;
        }
        return true;
    }
    // Any non-ASCII byte in either name makes both names get fully upper-cased, and the results
    // are compared.
    return UpperCase(a) == UpperCase(b);
}

namespace {

// Classic "*" and "?" matching over upper-cased code units; "?" takes one UTF-8 character.
bool GlobMatch(std::string_view p, std::string_view n) {
    // starP and starN remember the last '*' and the name position it currently stands at, for
    // backtracking.
    size_t pi = 0, ni = 0, starP = std::string_view::npos, starN = 0;
    auto charLen = [&](size_t i) {
        char32_t cp;
        size_t len = DecodeUtf8(n, i, cp);
        return len == 0 ? 1 : len;
    };
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && p[pi] == '?') {
            ++pi;
            ni += charLen(ni);
        } else if (pi < p.size() && p[pi] == n[ni]) {
            ++pi;
            ++ni;
        } else if (starP != std::string_view::npos) {
            // On a mismatch, the last '*' absorbs one more character of the name. For "A*C"
            // against "ABC", the '*' takes "B", then 'C' matches and the result is true.
            pi = starP + 1;
            starN += charLen(starN);
            ni = starN;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest of the name, so "AB*" matches "AB".
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view name) {
    // Both strings are upper-cased here, so WildcardMatchUpper must only ever receive upper-cased
    // text.
    return WildcardMatchUpper(UpperCase(pattern), UpperCase(name));
}

bool WildcardMatchUpper(std::string_view p, std::string_view n) {
    // These two patterns match every name, including names with no dot and the empty name.
    if (p == "*" || p == "*.*") return true;
    if (GlobMatch(p, n)) return true;
    // "NAME.*" also matches "NAME"; a pattern ending in "." matches names without an extension.
    if (p.size() >= 2 && p.ends_with(".*") && n.find('.') == std::string::npos)
        return GlobMatch(p.substr(0, p.size() - 2), n);
    // "FILE." matches "FILE". Against "FILE.TXT", the name contains a dot, so GlobMatch's false
    // result stands.
    if (p.size() >= 2 && p.back() == '.' && n.find('.') == std::string::npos)
        return GlobMatch(p.substr(0, p.size() - 1), n);
    return false;
}

} // namespace Plat
