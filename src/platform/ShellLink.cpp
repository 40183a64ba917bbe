// Shortcut files in the Shell Link binary format.
#include "ShellLink.h"

#include "FileMeta.h"
#include "Files.h"
#include "HostPath.h"
#include "WinPath.h"

#include <array>
#include <cstring>

namespace Plat {

namespace {

// The header length is also its first field; a file whose first four bytes differ is not accepted
// as a shortcut.
constexpr uint32_t kHeaderSize = 0x4C;
// The 16 bytes that must follow the header size at offset 4, compared byte for byte when parsing
// and written as is.
constexpr uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// Bits of the 32-bit flags field at offset 20. Each optional part is present only when its bit is
// set, and parts follow the header in this order.
enum : uint32_t {
    lfHasIdList = 0x01,
    lfHasLinkInfo = 0x02,
    lfHasName = 0x04,
    lfHasRelativePath = 0x08,
    lfHasWorkingDir = 0x10,
    lfHasArguments = 0x20,
    lfHasIconLocation = 0x40,
    lfIsUnicode = 0x80,
    lfForceNoLinkInfo = 0x100,
};
// Signature of the extra block whose 8-byte header is followed by a 260-byte code-page path and a
// 520-byte UTF-16 path.
constexpr uint32_t kEnvironmentBlock = 0xA0000001;

// Windows-1252's characters 0x80..0x9F (0 where it has none).
constexpr std::array<uint16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void AppendUtf8(std::string& out, uint32_t cp) {
    EncodeUtf8(static_cast<char32_t>(cp), out);
}

std::string Cp1252ToUtf8(std::string_view s) {
    std::string out;
    for (char ch : s) {
        auto c = static_cast<uint8_t>(ch);
        uint32_t cp = c;
        // Bytes below 0x80 and from 0xA0 up keep their value as the code point. 0x80 to 0x9F are
        // looked up at index byte - 0x80, and an empty entry becomes U+FFFD.
        if (c >= 0x80 && c < 0xA0) cp = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD;
        AppendUtf8(out, cp);
    }
    return out;
}

std::string Utf16ToUtf8(const uint8_t* p, size_t units) {
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        uint32_t u = p[2 * i] | (p[2 * i + 1] << 8);
        // A high surrogate followed by a low one is combined: D83D DE00 gives 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600, and both units are used up.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            uint32_t lo = p[2 * i + 2] | (p[2 * i + 3] << 8);
            if (lo >= 0xDC00 && lo < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                ++i;
            } else {
                // Only the high unit is replaced; i is not advanced, so the unit after it is
                // decoded on its own.
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u < 0xE000) {
            u = 0xFFFD;
        }
        AppendUtf8(out, u);
    }
    return out;
}

// Code points of UTF-8 text (invalid bytes become U+FFFD).
std::vector<uint32_t> CodePoints(std::string_view s) {
    std::vector<uint32_t> cps;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const size_t len = DecodeUtf8(s, i, cp);
        cps.push_back(len ? static_cast<uint32_t>(cp) : 0xFFFD);
        // An invalid byte advances by one so decoding always makes progress.
        i += len ? len : 1;
    }
    return cps;
}

std::string Utf8ToUtf16(std::string_view s) {
    std::string out;
    auto unit = [&](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (uint32_t cp : CodePoints(s)) {
        // Code points above the 16-bit range are split into a surrogate pair: 0x1F600 - 0x10000 =
        // 0xF600 gives 0xD83D then 0xDE00, each stored low byte first.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view s) {
    std::string out;
    for (uint32_t cp : CodePoints(s)) {
        if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
            out += static_cast<char>(cp);
            continue;
        }
        char c = '?';
        // Any character outside the single-byte set becomes '?', so the code-page copy can lose
        // characters that the UTF-16 copy keeps.
        for (size_t i = 0; i < kCp1252High.size(); ++i)
            if (kCp1252High[i] == cp) c = static_cast<char>(0x80 + i);
        out += c;
    }
    return out;
}

// Reads little-endian fields of the bytes with bounds checks; a read past the end sets `bad`.
class TReader {
public:
    // Keeps a pointer into the caller's string, which must outlive the reader and stay unchanged.
    explicit TReader(const std::string& bytes)
        : b_(reinterpret_cast<const uint8_t*>(bytes.data())), n_(bytes.size()) {}
    bool bad = false;
    size_t size() const { return n_; }
    // Written as count <= n_ - at so that a huge count cannot overflow at + count.
    bool Has(size_t at, size_t count) const { return at <= n_ && count <= n_ - at; }
    uint32_t U16(size_t at) {
        // A failed read returns 0 and sets bad; callers read several fields and check bad once.
        if (!Has(at, 2)) return Fail();
        return b_[at] | (b_[at + 1] << 8);
    }
    uint32_t U32(size_t at) {
        if (!Has(at, 4)) return Fail();
        return b_[at] | (b_[at + 1] << 8) | (b_[at + 2] << 16) | (static_cast<uint32_t>(b_[at + 3]) << 24);
    }
    // A zero-ended code-page string starting at `at`, inside [at, limit).
    std::string AnsiZ(size_t at, size_t limit) {
        // The search never passes the end of the bytes, even when the caller's limit does. With no
        // terminating zero the result is empty and bad is set.
        limit = std::min(limit, n_);
        std::string s;
        for (size_t i = at; i < limit; ++i) {
            if (b_[i] == 0) return Cp1252ToUtf8(s);
            s += static_cast<char>(b_[i]);
        }
        Fail();
        return {};
    }
    std::string UnicodeZ(size_t at, size_t limit) {
        limit = std::min(limit, n_);
        size_t units = 0;
        // Steps two bytes at a time from at, counting units, until an aligned zero unit is found.
        for (size_t i = at; i + 1 < limit; i += 2, ++units)
            if (b_[i] == 0 && b_[i + 1] == 0) return Utf16ToUtf8(b_ + at, units);
        Fail();
        return {};
    }
    std::string Counted(size_t at, size_t chars, bool unicode) {
        // chars counts characters, so the UTF-16 form takes twice as many bytes.
        const size_t bytes = unicode ? chars * 2 : chars;
        if (!Has(at, bytes)) {
            Fail();
            return {};
        }
        return unicode ? Utf16ToUtf8(b_ + at, chars)
                       : Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(b_ + at), chars));
    }
    bool SameBytes(size_t at, const uint8_t* what, size_t count) const {
        return Has(at, count) && std::memcmp(b_ + at, what, count) == 0;
    }

private:
    uint32_t Fail() {
        bad = true;
        return 0;
    }
    const uint8_t* b_;
    size_t n_;
};

// The target path held by a link info structure at `at` of `size` bytes.
std::string LinkInfoTarget(TReader& r, size_t at, size_t size) {
    // The structure's offsets are relative to its start: header size at 4, flags at 8, local base
    // path at 16, network part at 20, suffix at 24, and UTF-16 base and suffix at 28 and 32 only
    // when the header is at least 0x24 bytes.
    const size_t end = at + size;
    const uint32_t headerSize = r.U32(at + 4);
    const uint32_t flags = r.U32(at + 8);
    const uint32_t localBase = r.U32(at + 16);
    const uint32_t network = r.U32(at + 20);
    const uint32_t suffix = r.U32(at + 24);
    if (r.bad || headerSize < 0x1C || headerSize > size) return {};
    const bool wide = headerSize >= 0x24;
    std::string suffixText;
    // A nonzero UTF-16 suffix offset is used first; otherwise the code-page suffix, if it has one.
    if (wide && r.U32(at + 32)) {
        suffixText = r.UnicodeZ(at + r.U32(at + 32), end);
    } else if (suffix) {
        suffixText = r.AnsiZ(at + suffix, end);
    }
    // Flag bit 1 means a local path: the UTF-16 base when present, else the code-page one,
    // followed by the suffix.
    if (flags & 1) {
        std::string base =
            wide && r.U32(at + 28) ? r.UnicodeZ(at + r.U32(at + 28), end) : r.AnsiZ(at + localBase, end);
        return base + suffixText;
    }
    if ((flags & 2) && network) {
        const size_t net = at + network;
        const uint32_t netName = r.U32(net + 8);
        std::string share = r.AnsiZ(net + netName, end);
        // The share name and the suffix are joined with exactly one backslash, added only when
        // both are present.
        if (!share.empty() && !suffixText.empty() && share.back() != '\\') share += '\\';
        return share + suffixText;
    }
    return {};
}

} // namespace

WinError ParseShellLink(const std::string& bytes, const std::string& linkFolder, TShellLink& link) {
    // The link is reset first, so on an error the caller is left with empty fields, never the
    // previous contents.
    link = TShellLink{};
    TReader r(bytes);
    if (r.U32(0) != kHeaderSize || !r.SameBytes(4, kLinkClsid, 16)) return kErrInvalidData;
    const uint32_t flags = r.U32(20);
    // Fixed header fields: icon index at 56, show command at 60, hot key at 64.
    link.iconIndex = static_cast<int32_t>(r.U32(56));
    link.showCommand = static_cast<int>(r.U32(60));
    link.hotKey = static_cast<uint16_t>(r.U16(64));
    if (r.bad) return kErrInvalidData;
    size_t at = kHeaderSize;
    // The item ID list is not read, only skipped: its 2-byte size plus the size field itself.
    if (flags & lfHasIdList) at += 2 + r.U16(at);
    if (flags & lfHasLinkInfo) {
        const uint32_t size = r.U32(at);
        if (r.bad || size < 0x1C || !r.Has(at, size)) return kErrInvalidData;
        // With lfForceNoLinkInfo the structure is still skipped over but its target is ignored.
        if (!(flags & lfForceNoLinkInfo)) link.targetPath = LinkInfoTarget(r, at, size);
        at += size;
    }
    const bool unicode = flags & lfIsUnicode;
    // Each present string is a 2-byte character count followed by the characters. They must be
    // read in the flag order below, because each one moves at.
    auto counted = [&](uint32_t flag, std::string& field) {
        if (!(flags & flag) || r.bad) return;
        const uint32_t chars = r.U16(at);
        field = r.Counted(at + 2, chars, unicode);
        at += 2 + (unicode ? chars * 2 : chars);
    };
    counted(lfHasName, link.description);
    counted(lfHasRelativePath, link.relativePath);
    counted(lfHasWorkingDir, link.workingDir);
    counted(lfHasArguments, link.arguments);
    counted(lfHasIconLocation, link.iconPath);
    if (r.bad) return kErrInvalidData;
    // Extra data blocks, up to the terminal block (size below 4) or the end of the bytes.
    while (r.Has(at, 8)) {
        const uint32_t size = r.U32(at);
        if (size < 8 || !r.Has(at, size)) break;
        // The environment block is used only when no target was found yet: first its UTF-16 path,
        // then the code-page path.
        if (r.U32(at + 4) == kEnvironmentBlock && size >= 0x314 && link.targetPath.empty()) {
            link.targetPath = r.UnicodeZ(at + 8 + 260, at + 8 + 260 + 520);
            if (link.targetPath.empty()) link.targetPath = r.AnsiZ(at + 8, at + 8 + 260);
            // A missing terminator inside this block does not make the whole link invalid, so bad
            // is cleared.
            r.bad = false;
        }
        at += size;
    }
    // As a last resort the relative path is resolved against the folder holding the shortcut;
    // without that folder the target stays empty.
    if (link.targetPath.empty() && !link.relativePath.empty() && !linkFolder.empty())
        link.targetPath = WinCanonical(WinJoin(linkFolder, link.relativePath));
    return kErrSuccess;
}

WinError LoadShellLink(const std::string& winPath, TShellLink& link) {
    TFile f;
    if (WinError e = f.Open(winPath, faccRead, fshReadWrite, fcOpenExisting)) return e;
    uint64_t size = 0;
    if (WinError e = f.Size(size)) return e;
    // Files over 1 MiB are rejected before reading. A short read just parses the bytes that
    // arrived.
    if (size > (1u << 20)) return kErrInvalidData; // no shortcut is that large
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t got = 0;
    if (WinError e = f.Read(bytes.data(), bytes.size(), got)) return e;
    bytes.resize(got);
    return ParseShellLink(bytes, WinParent(FullWinPath(winPath)), link);
}

namespace {
void PutU16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}
// Overwrites four bytes already in s, so at + 4 must not exceed its size.
void SetU32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string LinkInfoBytes(const std::string& target) {
    // Header of 0x24 bytes, a volume id without a label, the base path in the code page, an empty
    // suffix, then both in UTF-16.
    std::string info(0x24, '\0');
    // The volume ID starts at 0x24, right after the header. It is 0x11 bytes: four fields, then an
    // empty label at its offset 0x10.
    const size_t volume = info.size();
    PutU32(info, 0x11); // volume id size
    PutU32(info, 3);    // fixed drive
    PutU32(info, 0);    // serial
    PutU32(info, 0x10); // label offset
    info += '\0';
    const size_t base = info.size();
    info += Utf8ToCp1252(target);
    info += '\0';
    const size_t suffix = info.size();
    info += '\0';
    const size_t baseWide = info.size();
    info += Utf8ToUtf16(target);
    PutU16(info, 0);
    const size_t suffixWide = info.size();
    PutU16(info, 0);
    // The header fields are filled in once the total size and every offset are known. The network
    // offset stays 0 because only local targets are written.
    SetU32(info, 0, static_cast<uint32_t>(info.size()));
    SetU32(info, 4, 0x24);
    SetU32(info, 8, 1); // volume id and local base path
    SetU32(info, 12, static_cast<uint32_t>(volume));
    SetU32(info, 16, static_cast<uint32_t>(base));
    SetU32(info, 20, 0);
    SetU32(info, 24, static_cast<uint32_t>(suffix));
    SetU32(info, 28, static_cast<uint32_t>(baseWide));
    SetU32(info, 32, static_cast<uint32_t>(suffixWide));
    return info;
}
} // namespace

std::string ShellLinkBytes(const TShellLink& link) {
    // Strings are always written as UTF-16. A part's flag is set only when it has text, and an
    // empty target means no link info at all.
    uint32_t flags = lfIsUnicode;
    if (!link.targetPath.empty()) flags |= lfHasLinkInfo;
    const std::pair<uint32_t, const std::string*> strings[] = {{lfHasName, &link.description},
                                                               {lfHasRelativePath, &link.relativePath},
                                                               {lfHasWorkingDir, &link.workingDir},
                                                               {lfHasArguments, &link.arguments},
                                                               {lfHasIconLocation, &link.iconPath}};
    for (const auto& [flag, text] : strings)
        if (!text->empty()) flags |= flag;
    std::string out;
    // The fixed header adds up to 4 + 16 + 4 + 4 + 24 + 4 + 4 + 4 + 2 + 10 = 76 bytes, which is
    // kHeaderSize.
    PutU32(out, kHeaderSize);
    out.append(reinterpret_cast<const char*>(kLinkClsid), 16);
    PutU32(out, flags);
    PutU32(out, 0);       // attributes
    out.append(24, '\0'); // times
    PutU32(out, 0);       // size
    PutU32(out, static_cast<uint32_t>(link.iconIndex));
    PutU32(out, static_cast<uint32_t>(link.showCommand));
    PutU16(out, link.hotKey);
    out.append(10, '\0');
    if (flags & lfHasLinkInfo) out += LinkInfoBytes(link.targetPath);
    for (const auto& [flag, text] : strings) {
        if (!(flags & flag)) continue;
        // Cutting at 0xFFFF UTF-8 bytes keeps the 16-bit count in range. A multibyte character cut
        // in half becomes U+FFFD.
        const std::string wide = Utf8ToUtf16(text->substr(0, 0xFFFF));
        PutU16(out, static_cast<uint32_t>(wide.size() / 2));
        out += wide;
    }
    // Four zero bytes end the extra data, which the reader treats as the terminal block.
    PutU32(out, 0); // terminal block
    return out;
}

WinError SaveShellLink(const std::string& winPath, const TShellLink& link) {
    const std::string bytes = ShellLinkBytes(link);
    // The bytes first go to a file beside the shortcut. Only when all are written, flushed and
    // closed does it replace the real file, so a failed save leaves the old shortcut as it was.
    const std::string temp = winPath + ".~lnk";
    {
        TFile f;
        if (WinError e = f.Open(temp, faccWrite, fshNone, fcCreateAlways)) return e;
        WinError e = f.Write(bytes.data(), bytes.size());
        if (!e) e = f.Flush();
        if (!e) e = f.Close();
        if (e) {
            DeleteFile(temp);
            return e;
        }
    }
    // When the swap fails the temporary file is deleted and the error returned; the old shortcut
    // is left in place.
    if (WinError e = ReplaceFile(temp, winPath)) {
        DeleteFile(temp);
        return e;
    }
    return kErrSuccess;
}

} // namespace Plat
