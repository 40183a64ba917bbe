// The packed file entry: formatting, reading, ordering and the tree-view path encoding.
#include "FileEntry.h"

#include "WinPath.h"

#include <algorithm>
#include <cstddef>

namespace FileEntry {

namespace {

// Gives the largest number with `width` decimal digits, capped at 18 digits so the power of ten
// fits in int64. For example, width 3 gives 999, and a width of 0 or less gives 0.
int64_t MaxForWidth(int width) {
    int64_t m = 1;
    for (int i = 0; i < width && i < 18; ++i)
        m *= 10;
    return m - 1;
}

// Collation weight of one byte (see EntryLess).
inline unsigned Weight(unsigned char c) {
    if (c == '|') return 0;
    if (c == '\\') return 1;
    if (c >= 'A' && c <= 'Z') return c + 32;
    return c;
}

} // namespace

void AppendNumber(std::string& out, int64_t value, int width) {
    // Values are clamped to fit the field. For example, 123456 in width 5 gives "99999", and -42
    // in width 5 gives "-0042", because four digits are left after the sign.
    bool negative = value < 0;
    // A negative value gives its first column to the sign.
    int64_t limit = MaxForWidth(negative ? width - 1 : width);
    // Negating INT64_MIN would overflow, so its magnitude is taken as UINT64_MAX, which the clamp
    // then reduces to the limit.
    uint64_t mag = negative ? (value == INT64_MIN ? UINT64_MAX : static_cast<uint64_t>(-value))
                            : static_cast<uint64_t>(value);
    if (mag > static_cast<uint64_t>(limit)) mag = static_cast<uint64_t>(limit);
    char buf[24];
    int n = 0;
    // The do/while writes at least one digit, so a value of 0 still appears as zeros padded to the
    // width.
    do {
        buf[n++] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    } while (mag);
    size_t start = out.size();
    out.append(static_cast<size_t>(std::max(0, width - n)), '0');
    while (n)
        out += buf[--n];
    // The sign overwrites the first padding zero. The clamp to width - 1 digits leaves that zero
    // in place whenever the width is at least 2.
    if (negative) out[start] = '-';
}

std::string FormatNumber(int64_t value, int width) {
    std::string s;
    AppendNumber(s, value, width);
    return s;
}

// Digits are read after an optional '-' and reading stops at the first non-digit. An empty field
// or a lone "-" gives 0, and "-0042" gives -42.
int64_t ParseNumber(std::string_view field) {
    bool negative = !field.empty() && field[0] == '-';
    int64_t v = 0;
    for (size_t i = negative ? 1 : 0; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        v = v * 10 + (field[i] - '0');
    return negative ? -v : v;
}

size_t SeparatorPos(std::string_view entry) {
    // The last '|' is the one MakeEntry writes after the path. The fixed-width fields follow it.
    return entry.rfind('|');
}

std::string MakeEntry(char kind, std::string_view key, std::string_view path, int icon, uint32_t attr,
                      int64_t time, int64_t size, bool expanded, int level) {
    std::string e;
    // The layout is: kind byte, key fixed to kKeyWidth, path, '|', icon byte, then attr, time and
    // size as zero-padded fields, the expansion flag, and finally the level as unpadded digits,
    // with negative levels stored as 0.
    e.reserve(kPathStart + path.size() + 33);
    e += kind;
    // A longer key is cut to kKeyWidth, and a shorter one is padded on the right with '0', so the
    // path always starts at the same offset.
    e.append(key.substr(0, kKeyWidth));
    e.append(kKeyWidth - std::min<size_t>(key.size(), kKeyWidth), '0');
    e.append(path);
    e += '|';
    e += static_cast<char>(icon);
    AppendNumber(e, attr, kAttrWidth);
    AppendNumber(e, time, kNumWidth);
    AppendNumber(e, size, kNumWidth);
    e += expanded ? '1' : '0';
    e += std::to_string(std::max(0, level));
    return e;
}

int ZipPercent(int64_t compSize, int64_t origSize) {
    // Example: 650 packed from 1000 original gives 100 - 65 = 35. A packed size larger than the
    // original goes negative and stops at -99. An original size of zero gives 0.
    if (origSize <= 0) return 0;
    // 128-bit free: compSize*100 stays far inside int64 for any real archive (sizes < 2^56).
    int64_t p = 100 - (std::min<int64_t>(compSize, INT64_MAX / 100) * 100) / origSize;
    return static_cast<int>(std::clamp<int64_t>(p, -99, 100));
}

std::string MakeZipEntry(char kind, std::string_view key, std::string_view name, int icon, int64_t compSize,
                         int64_t origSize, int64_t time, uint32_t attr) {
    std::string e;
    e.reserve(kPathStart + name.size() + 48);
    e += kind;
    e.append(key.substr(0, kKeyWidth));
    e.append(kKeyWidth - std::min<size_t>(key.size(), kKeyWidth), '0');
    e.append(name);
    e += '|';
    e += static_cast<char>(icon);
    AppendNumber(e, compSize, kNumWidth);
    AppendNumber(e, origSize, kNumWidth);
    AppendNumber(e, time, kNumWidth);
    AppendNumber(e, ZipPercent(compSize, origSize), kPcntWidth);
    AppendNumber(e, attr, kAttrWidth);
    return e;
}

// '|' weighs 0 and '\' weighs 1, so a name sorts before any longer name that starts with it:
// "AB|..." comes before "ABC|...". Upper-case letters weigh the same as lower-case ones.
bool EntryLess(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    // Identical bytes weigh the same: the common prefix (kind, key, folder) is skipped at memcmp speed.
    size_t i = static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin()).first - a.begin());
    for (; i < n; ++i) {
        unsigned wa = Weight(static_cast<unsigned char>(a[i])), wb = Weight(static_cast<unsigned char>(b[i]));
        if (wa != wb) return wa < wb;
    }
    // After equal weights, the shorter entry comes first. The raw bytes then decide between case
    // variants: "Ab" comes before "ab", because 'A' is 65 and 'a' is 97.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

std::vector<size_t> EntryOrder(const std::vector<std::string>& entries) {
    // An entry's weights in its own length: comparing two of these as bytes, then the entries
    // themselves on a tie, is exactly EntryLess (weights fit in a byte).
    std::vector<std::string> weights(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        weights[i].resize(entries[i].size());
        std::transform(entries[i].begin(), entries[i].end(), weights[i].begin(),
                       [](char c) { return static_cast<char>(Weight(static_cast<unsigned char>(c))); });
    }
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Weights are built once per entry rather than once per comparison. The stable sort keeps
    // fully equal entries in their input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (const int c = weights[a].compare(weights[b])) return c < 0;
        return entries[a] < entries[b];
    });
    return order;
}

// The result includes the dot and comes from the last dot: "a.tar.gz" gives ".gz", and a name
// without a dot gives an empty view.
std::string_view Extension(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    return name.substr(dot);
}

std::string SortKey(TTreeFileListSortTypes by, std::string_view name, int64_t size, int64_t time) {
    switch (by) {
    case sbType: {
        // With weights, '.' (46) is below '0' (48), so a name with an extension sorts before one
        // whose key is all padding zeros.
        std::string k(Extension(name).substr(0, kKeyWidth));
        k.append(kKeyWidth - k.size(), '0');
        return k;
    }
    case sbSize:
        // Zero-padded fixed-width numbers make byte order match numeric order for non-negative
        // values.
        return FormatNumber(size, kKeyWidth);
    case sbDate:
        return FormatNumber(time, kKeyWidth);
    case sbName:
    default:
        // A constant key leaves the order to the path that follows it.
        return std::string(kKeyWidth, '0');
    }
}

std::string ZipSortKey(TZipListSortTypes by, std::string_view name, int64_t compSize, int64_t origSize,
                       int64_t time) {
    switch (by) {
    case sbZipType:
        return SortKey(sbType, name, 0, 0);
    case sbCompSize:
        return FormatNumber(compSize, kKeyWidth);
    case sbOrigSize:
        return FormatNumber(origSize, kKeyWidth);
    case sbZipDate:
        return FormatNumber(time, kKeyWidth);
    case sbZipName:
    default:
        return std::string(kKeyWidth, '0');
    }
}

std::string ApplyTextCase(TTreeTextCase textCase, std::string_view name) {
    switch (textCase) {
    case tcLowerCase:
        return Plat::LowerCase(name);
    case tcUpperCase:
        return Plat::UpperCase(name);
    case tcAuto: {
        // Lower-case all, then upper-case the first character and each one after a blank or "\".
        std::string low = Plat::LowerCase(name);
        std::string out;
        out.reserve(low.size());
        bool up = true;
        for (size_t i = 0; i < low.size();) {
            size_t len = 1;
            auto b = static_cast<unsigned char>(low[i]);
            // The length of the UTF-8 sequence comes from the lead byte: 4 from 0xF0, 3 from 0xE0,
            // 2 from 0xC0, otherwise 1. It is clamped at the end of the string, so a cut-off
            // sequence cannot read past the end. Example: "my file\notes" becomes "My File\Notes".
            if (b >= 0xC0) len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            len = std::min(len, low.size() - i);
            std::string_view ch(low.data() + i, len);
            out += up ? Plat::UpperCase(ch) : std::string(ch);
            up = ch == " " || ch == "\\";
            i += len;
        }
        return out;
    }
    case tcNone:
    default:
        return std::string(name);
    }
}

std::string TreeEncodeDir(std::string_view dirPath) {
    std::string out;
    out.reserve(dirPath.size() + 8);
    for (size_t i = 0; i < dirPath.size(); ++i) {
        out += dirPath[i];
        // An 'E' marker follows each '\' except a trailing one: "C:\A\B\" becomes "C:\EA\EB\".
        if (dirPath[i] == '\\' && i + 1 < dirPath.size()) out += 'E';
    }
    return out;
}

std::string TreeEncodeFile(std::string_view filePath, std::string_view key) {
    size_t last = filePath.rfind('\\');
    if (last == std::string_view::npos) return std::string(filePath);
    // The folder part is encoded, then an 'F' marker, the padded key and the bare name. A path
    // with no '\' comes back unchanged.
    std::string out = TreeEncodeDir(filePath.substr(0, last + 1));
    out += 'F';
    out.append(key.substr(0, kKeyWidth));
    out.append(kKeyWidth - std::min<size_t>(key.size(), kKeyWidth), '0');
    out.append(filePath.substr(last + 1));
    return out;
}

std::string TreeDecode(std::string_view stored) {
    // One trailing '\' is dropped (unless it is the only character), and the byte after each
    // remaining '\' is removed. "C:\EA\EB\" becomes "C:\A\B", without the trailing '\'.
    if (stored.size() > 1 && stored.back() == '\\') stored.remove_suffix(1);
    std::string out;
    out.reserve(stored.size());
    char lastRemoved = 0;
    size_t i = 0;
    size_t skipFrom = std::string_view::npos;
    for (; i < stored.size(); ++i) {
        out += stored[i];
        if (stored[i] == '\\' && i + 1 < stored.size()) {
            lastRemoved = stored[++i];
            skipFrom = out.size();
        }
    }
    // Only the last component can carry a key. The min covers a stored tail shorter than the key
    // width.
    if (lastRemoved == 'F' && skipFrom != std::string_view::npos)
        out.erase(skipFrom, std::min<size_t>(kKeyWidth, out.size() - skipFrom));
    return out;
}

char TreeKindOf(std::string_view stored) {
    if (stored.size() > 1 && stored.back() == '\\') stored.remove_suffix(1);
    size_t last = stored.rfind('\\');
    // 'B' is returned when there is no '\' left: "C:\" loses its trailing '\' and becomes "C:",
    // which counts as a drive.
    if (last == std::string_view::npos || last + 1 >= stored.size()) return 'B';
    return stored[last + 1];
}

std::string GroupThousands(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose count of remaining digits is a multiple of three:
        // 1234567 gives "1,234,567".
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string AttrLetters(uint32_t attr) {
    std::string s;
    // The read-only, hidden, system and archive bits are mapped. Any other bits are ignored, and 0
    // gives "".
    if (attr & 0x01) s += 'R';
    if (attr & 0x02) s += 'H';
    if (attr & 0x04) s += 'S';
    if (attr & 0x20) s += 'A';
    return s;
}

} // namespace FileEntry
