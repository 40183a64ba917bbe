// Decoding stored names into UTF-8, and the flag that marks a UTF-8 name when one is written.
#include "AbCharset.h"

#include "AbZipTyp.h"
#include "RegistryHive.h"

namespace {

// Code page 437, bytes 0x80..0xFF (IBM's table; bytes below 0x80 are ASCII).
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Encodes one UTF-16 code unit as one to three UTF-8 bytes; for example 0x00E9 gives 0xC3 then
// 0xA9 (0xC0|3 and 0x80|0x29).
void PutUtf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The UTF-8 name of the Unicode Path extra field when its CRC matches the stored name; else "".
std::string UnicodePath(const std::string& stored, const std::string& extra) {
    const auto* p = reinterpret_cast<const unsigned char*>(extra.data());
    // Walks the extra blocks (a 2-byte id, a 2-byte size, then the data) and stops at the first
    // block whose size runs past the end.
    for (size_t at = 0; at + 4 <= extra.size();) {
        const uint16_t id = AbGetU16(p + at), size = AbGetU16(p + at + 2);
        if (at + 4 + size > extra.size()) break;
        // The field is taken only when its version byte is 1 and it has at least one name byte
        // after the 4-byte CRC of the stored name, so a name changed without updating the field is
        // ignored.
        if (id == Ab_UnicodePathExtraId && size > 5 && p[at + 4] == 1 &&
            AbGetU32(p + at + 5) == AbCrc32(0, stored.data(), stored.size())) {
            // The name starts after the header, version and CRC (9 bytes in) and is size minus 5
            // bytes long.
            std::string name(extra, at + 9, size - 5);
            return AbIsValidUtf8(name) ? name : std::string();
        }
        at += 4 + size;
    }
    return {};
}

} // namespace

bool AbIsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

bool AbIsValidUtf8(const std::string& s) {
    return Plat::IsValidUtf8(s);
}

// Bytes below 0x80 pass through; the others are looked up in the table, and each may take two or
// three bytes of output.
std::string AbCp437ToUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (unsigned char c : s)
        PutUtf8(out, c < 0x80 ? char16_t(c) : kCp437High[c - 0x80]);
    return out;
}

// Order of trust: the UTF-8 flag, then a matching Unicode Path field, then a name that already
// reads as ASCII or valid UTF-8, and only then code page 437.
std::string AbDecodeStoredName(const std::string& stored, uint16_t flags, const std::string& extra) {
    if (flags & Ab_GeneralFlagUtf8) return stored;
    if (!extra.empty()) {
        std::string unicode = UnicodePath(stored, extra);
        if (!unicode.empty()) return unicode;
    }
    if (AbIsAscii(stored) || AbIsValidUtf8(stored)) return stored;
    return AbCp437ToUtf8(stored);
}

// An ASCII name keeps its flags; any other name is written as UTF-8, so the flag is set.
uint16_t AbFlagsForName(const std::string& name, uint16_t flags) {
    return AbIsAscii(name) ? flags : uint16_t(flags | Ab_GeneralFlagUtf8);
}

uint16_t AbMadeByForName(const std::string& name, uint16_t madeBy) {
    constexpr uint16_t hostMsDos = 0, hostNtfs = 11;
    // The high byte is the host system: a non-ASCII name from host 0 is marked as host 11 with its
    // low byte kept, so 0x0014 becomes 0x0B14.
    if (AbIsAscii(name) || madeBy >> 8 != hostMsDos) return madeBy;
    return uint16_t(hostNtfs << 8 | (madeBy & 0xFF));
}
