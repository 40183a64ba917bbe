// The key tree of a registry hive and its text form.
#include "RegistryHive.h"

#include "WinPath.h"

namespace Plat {

namespace {

// Pairs a hive's long and short name. kHiveNames is indexed directly by the THive value, so its
// rows must stay in enum order (classes root 0, current user 1, local machine 2) for HiveFromName,
// HiveLongName and HiveShortName to agree.
struct THiveNames {
    const char* longName;
    const char* shortName;
};
constexpr THiveNames kHiveNames[kHiveCount] = {
    {"HKEY_CLASSES_ROOT", "HKCR"},
    {"HKEY_CURRENT_USER", "HKCU"},
    {"HKEY_LOCAL_MACHINE", "HKLM"},
};

// Lets FoldName take the byte-wise upper-casing path only when no byte is 0x80 or above; a single
// such byte sends the whole name to UpperCase.
bool IsAsciiOnly(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one.
size_t Utf8SequenceAt(std::string_view text, size_t i) {
    // Bytes are read as unsigned so the comparisons with 0x80 and the bit masks below work
    // whatever the signedness of char.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return 1;
    size_t len;
    char32_t cp, min;
    // The lead byte fixes the sequence length, its payload bits and the smallest code point that
    // length may carry; for example 0xC3 gives len 2, cp 3, min 0x80.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // Continuation bytes (10xxxxxx) and bytes 0xF8 to 0xFF cannot start a sequence.
        return 0;
    }
    // A sequence cut off by the end of the text is refused instead of being read past the end.
    if (i + len > text.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms are caught by min: C0 80 decodes to 0, which is below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Returns -1 for any non-hex character, which is how UnescapeQuoted rejects a bad \x escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only spaces and tabs are stripped. ParseHive removes a trailing '\r' itself before calling this.
std::string_view TrimSpaces(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads a quoted string at the start of `s` ("..." with escapes); on success `s` is left after
// the closing quote.
bool ReadQuoted(std::string_view& s, std::string& out) {
    // The scan stops at the first quote that is not escaped. It steps two bytes past each
    // backslash, so \" does not end the string. A backslash in the last place pushes i past the
    // end, and the string then counts as unterminated.
    if (s.empty() || s.front() != '"') return false;
    size_t i = 1;
    while (i < s.size() && s[i] != '"')
        i += s[i] == '\\' ? 2 : 1;
    if (i >= s.size()) return false;
    // The span between the quotes must decode without error; s is advanced past the closing quote
    // only after that succeeds.
    if (!UnescapeQuoted(s.substr(1, i - 1), out)) return false;
    s.remove_prefix(i + 1);
    return true;
}

// A value line: NAME = "VALUE", NAME being @ or a quoted string.
bool ParseValueLine(std::string_view line, std::string& name, std::string& data) {
    // Callers pass only a trimmed, non-empty line beginning with '@' or '"', which front() relies
    // on. '@' stands for the default value and is stored as the empty name.
    if (line.front() == '@') {
        name.clear();
        line.remove_prefix(1);
    } else if (!ReadQuoted(line, name)) {
        return false;
    }
    line = TrimSpaces(line);
    if (line.empty() || line.front() != '=') return false;
    line = TrimSpaces(line.substr(1));
    if (!ReadQuoted(line, data)) return false;
    // Any text after the value's closing quote, other than spaces and tabs, makes the line
    // damaged.
    return TrimSpaces(line).empty();
}

// A section line's path: the hive name, then the key names.
bool ParseSectionPath(std::string_view path, THive hive, std::vector<std::string>& names) {
    // With no backslash, head is the whole path, so "HKCU" alone names the root and leaves names
    // empty.
    size_t cut = path.find('\\');
    std::string_view head = path.substr(0, cut);
    THive named;
    // The section must name the hive being read. "[HKLM\X]" in the file read as HKCU is damaged.
    if (!HiveFromName(head, named) || named != hive) return false;
    names.clear();
    if (cut == std::string_view::npos) return true;
    std::string_view rest = path.substr(cut + 1);
    // "[HKCU\]" is refused here. The check below refuses a trailing backslash that SplitKeyPath
    // would accept, so "[HKCU\A\]" is damaged too.
    if (rest.empty()) return false;
    return SplitKeyPath(rest, names) == kErrSuccess && (rest.back() != '\\');
}

// The root section is written only when the root holds values. Every other key gets a section even
// when it is empty, so empty keys survive a write and a read back.
void FormatKey(const TRegNode& node, std::string& path, bool isRoot, std::string& out) {
    if (!isRoot || !node.values.empty()) {
        out += '[';
        out += path;
        out += "]\n";
        for (const TRegValue& v : node.values) {
            if (v.name.empty()) {
                out += '@';
            } else {
                out += '"';
                out += EscapeQuoted(v.name);
                out += '"';
            }
            out += "=\"";
            out += EscapeQuoted(v.data);
            out += "\"\n";
        }
        out += '\n';
    }
    // std::map yields the subkeys in order of their upper-cased names, which fixes the order of
    // sections in the file.
    for (const auto& [fold, child] : node.subkeys) {
        // One path buffer is shared by the whole recursion. It is extended with "\child" and cut
        // back afterwards, so each sibling starts from its parent's path; for example
        // "HKEY_CURRENT_USER" becomes "HKEY_CURRENT_USER\Software" and then returns to the shorter
        // form.
        size_t keep = path.size();
        path += '\\';
        path += child->name;
        FormatKey(*child, path, false, out);
        path.resize(keep);
    }
}

} // namespace

// Tries each hive in index order against both of its names; when nothing matches, hive is left
// unchanged.
bool HiveFromName(std::string_view name, THive& hive) {
    for (int h = 0; h < kHiveCount; ++h) {
        if (SameName(name, kHiveNames[h].longName) ||
            SameName(name, kHiveNames[h].shortName)) {
            hive = static_cast<THive>(h);
            return true;
        }
    }
    return false;
}

// hive must be one of the enum values, since it indexes kHiveNames directly.
const char* HiveLongName(THive hive) {
    return kHiveNames[hive].longName;
}
const char* HiveShortName(THive hive) {
    return kHiveNames[hive].shortName;
}

// The fold is the key used in subkeys and valueIndex, so two names match exactly when their folds
// are equal. The ASCII path shifts only a to z: "Software" becomes "SOFTWARE".
std::string FoldName(std::string_view name) {
    if (IsAsciiOnly(name)) {
        std::string s(name);
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return s;
    }
    return UpperCase(name);
}

// Length is counted in bytes, and bytes of 0x80 and above are allowed, so UTF-8 names pass.
bool ValidKeyName(std::string_view name) {
    if (name.empty() || name.size() > kMaxKeyNameLength) return false;
    for (char c : name) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '\\') return false;
    }
    return true;
}

// Only one trailing backslash is dropped, so "A\\" leaves an empty last name and fails. "A\B\"
// gives {"A", "B"}, and "" or "\" gives no names.
WinError SplitKeyPath(std::string_view path, std::vector<std::string>& names) {
    names.clear();
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    if (path.empty()) return kErrSuccess;
    size_t start = 0;
    for (;;) {
        size_t cut = path.find('\\', start);
        std::string_view name = path.substr(start, cut == std::string_view::npos ? cut : cut - start);
        // The depth check comes before emplace_back, so the 513th name fails. An empty name
        // between two backslashes fails ValidKeyName.
        if (!ValidKeyName(name) || names.size() >= kMaxKeyDepth) return kErrBadKey;
        names.emplace_back(name);
        if (cut == std::string_view::npos) return kErrSuccess;
        start = cut + 1;
    }
}

TRegNode* TRegNode::Subkey(std::string_view name) const {
    auto it = subkeys.find(FoldName(name));
    return it == subkeys.end() ? nullptr : it->second.get();
}

TRegNode& TRegNode::MakeSubkey(std::string_view name) {
    // operator[] inserts an empty slot for a new fold. The node is created, and its name set, only
    // then, so a key keeps the spelling it was first given; a later MakeSubkey("software") returns
    // the existing "Software".
    std::unique_ptr<TRegNode>& slot = subkeys[FoldName(name)];
    if (!slot) {
        slot = std::make_unique<TRegNode>();
        slot->name = std::string(name);
    }
    return *slot;
}

// Erasing the map entry destroys the node and its whole subtree through unique_ptr.
bool TRegNode::RemoveSubkey(std::string_view name) {
    return subkeys.erase(FoldName(name)) > 0;
}

// The pointer goes into the values vector. A later SetValue that adds a value, or a RemoveValue,
// can move or shift the element it points to.
const TRegValue* TRegNode::Value(std::string_view name) const {
    auto it = valueIndex.find(FoldName(name));
    return it == valueIndex.end() ? nullptr : &values[it->second];
}

// try_emplace records values.size() before the push_back, so the index names the element about to
// be appended. For an existing name, only the data is replaced; the spelling and place stay as
// first written.
void TRegNode::SetValue(std::string_view name, std::string_view data) {
    std::string fold = FoldName(name);
    auto [it, added] = valueIndex.try_emplace(fold, values.size());
    if (!added) {
        values[it->second].data = std::string(data);
        return;
    }
    values.push_back({std::string(name), std::move(fold), std::string(data)});
}

// Erasing shifts every later value down one place, so the loop rewrites their indices. With A, B,
// C at 0, 1, 2, removing B moves C to 1 and sets valueIndex["C"] = 1.
bool TRegNode::RemoveValue(std::string_view name) {
    auto it = valueIndex.find(FoldName(name));
    if (it == valueIndex.end()) return false;
    size_t at = it->second;
    valueIndex.erase(it);
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(at));
    for (size_t i = at; i < values.size(); ++i)
        valueIndex[values[i].fold] = i;
    return true;
}

// Empty text counts as valid.
bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t len = Utf8SequenceAt(text, i);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

// Valid multi-byte UTF-8 is copied unchanged. A byte of 0x80 or above that does not start a valid
// sequence falls through and is written as \xHH with lower-case digits, for example 0xFF as \xff.
std::string EscapeQuoted(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() + 8);
    for (size_t i = 0; i < bytes.size();) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80) {
            if (size_t len = Utf8SequenceAt(bytes, i)) {
                out.append(bytes.substr(i, len));
                i += len;
                continue;
            }
        }
        // i is advanced before the switch because every case below consumes exactly one byte.
        ++i;
        switch (b) {
        case '\\':
            out += "\\\\";
            continue;
        case '"':
            out += "\\\"";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // Reached for control bytes, DEL (0x7F) and the bytes of invalid UTF-8; 0x01 becomes \x01.
        if (b < 0x20 || b >= 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// A bare quote fails because the writer always escapes it, so one can only come from a damaged
// line.
bool UnescapeQuoted(std::string_view text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '"') return false;
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // A backslash as the last character has nothing to escape and fails.
        if (++i >= text.size()) return false;
        switch (text[i]) {
        case '\\':
            bytes += '\\';
            break;
        case '"':
            bytes += '"';
            break;
        case 'n':
            bytes += '\n';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'x': {
            // Two characters must follow the 'x', so "\x4" at the end fails.
            if (i + 2 >= text.size()) return false;
            int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // For "\x41", hi is 4 and lo is 1, giving 4 * 16 + 1 = 65, the byte 'A'. Either case
            // of hex digit is accepted.
            bytes += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

void ParseHive(std::string_view text, THive hive, TRegNode& root, THiveReport& report) {
    // The report is reset on every call; root is only added to, so a tree that is not empty gets
    // merged with the text.
    report = {};
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    TRegNode* current = nullptr; // the key of the last good section line; null: none yet, or damaged
    std::vector<std::string> names;
    std::string name, data;
    int lineNo = 0;
    auto bad = [&] {
        ++report.badLines;
        if (report.firstBadLine == 0) report.firstBadLine = lineNo;
    };
    while (!text.empty()) {
        ++lineNo;
        // Lines end at '\n'; a last line without one is still read.
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Removing '\r' before trimming is what makes "\r\n" files read the same as "\n" files.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // lineNo counts every line, including blank and comment lines, so firstBadLine matches the
        // 1-based line of the file.
        if (line.find('\0') != std::string_view::npos) {
            bad();
            continue;
        }
        line = TrimSpaces(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            // current is cleared before the check. After a damaged section, the value lines that
            // follow fail the current test below and are counted as damaged instead of landing in
            // the previous key.
            current = nullptr;
            // The line starts with '[' so it is not empty. "[" alone fails because its last byte
            // is not ']'.
            if (line.back() != ']' || !ParseSectionPath(line.substr(1, line.size() - 2), hive, names)) {
                bad();
                continue;
            }
            // MakeSubkey creates every missing key along the path. A section given twice reopens
            // the same nodes, which is how repeated sections merge.
            current = &root;
            for (const std::string& n : names)
                current = &current->MakeSubkey(n);
            continue;
        }
        // A value line before any good section is damaged. SetValue overwrites an existing name,
        // so the later of two values wins.
        if ((line.front() == '"' || line.front() == '@') && current && ParseValueLine(line, name, data)) {
            current->SetValue(name, data);
            continue;
        }
        bad();
    }
}

std::string FormatHive(const TRegNode& root, THive hive) {
    // The header lines begin with ';', so ParseHive skips them when the file is read back.
    std::string out = "; Thistlebrook registry hive ";
    out += HiveLongName(hive);
    out += "\n"
           "; Each [key] section holds \"name\"=\"value\" lines; @ is the key's default value.\n"
           "; In quotes: \\\\ \\\" \\n \\r \\t, and \\xHH for any other byte.\n\n";
    // Paths start from the long hive name, so the writer always uses the long form even when the
    // file it read used the short one.
    std::string path = HiveLongName(hive);
    FormatKey(root, path, true, out);
    return out;
}

} // namespace Plat
