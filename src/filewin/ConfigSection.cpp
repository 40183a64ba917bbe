// One section of the configuration store: the value encodings, reading and writing a section.
#include "ConfigSection.h"

#include "FileOps.h"
#include "MachinePolicy.h"
#include "WinError.h"

#include <algorithm>
#include <charconv>

namespace ConfigDetail {

// ---------------------------------------------------------------- reading and writing values

bool TSectionReader::Query(const std::string& name, std::string& data) const {
    // A value fixed by the machine policy wins over the user's key. It is found even when the
    // user's section does not exist.
    if (const std::string* fixed = MachineFixedValue(section_, name)) {
        data = *fixed;
        return true;
    }
    // A section key that is not open reads as if the value were absent.
    return key_.IsOpen() && key_.QueryValue(name, data) == Plat::kErrSuccess;
}

// True also when only the machine policy holds the value.
bool TSectionReader::Has(const std::string& name) const {
    std::string data;
    return Query(name, data);
}

std::string TSectionReader::String(const std::string& name, const std::string& def) const {
    std::string data;
    return Query(name, data) ? data : def;
}

int TSectionReader::Integer(const std::string& name, int def) const {
    int value = def;
    std::string data;
    // ParseStoredInteger leaves value untouched on failure, so unparseable text yields def just as
    // a missing value does.
    if (Query(name, data)) ParseStoredInteger(data, value);
    return value;
}

bool TSectionReader::Flag(const std::string& name, bool def) const {
    // The default passes as 1 or 0. Stored "2" gives true, stored "abc" gives the default.
    return Integer(name, def ? 1 : 0) != 0;
}

std::string TSectionReader::ListField(const std::string& name, int n, const std::string& def) const {
    // A missing value reads as an empty string. Only its first 255 characters are split into
    // fields.
    return NthToken(String(name, std::string()).substr(0, 255), n, def);
}

int TSectionReader::ListInteger(const std::string& name, int n, int def) const {
    const std::string field = ListField(name, n, std::string());
    // An empty or missing field gives def. A non-empty field goes through StrToIntLoose, which
    // gives 0 for text that is not a number.
    return field.empty() ? def : StrToIntLoose(field);
}

// The user's values come first, each replaced in place by a policy-fixed value. Names the policy
// has but the user lacks are added at the end. Names are compared case-folded, so "Width" and
// "width" appear once.
std::vector<std::pair<std::string, std::string>> TSectionReader::Values() const {
    std::vector<std::pair<std::string, std::string>> values;
    if (key_.IsOpen()) key_.Values(values);
    for (auto& [name, data] : values)
        if (const std::string* fixed = MachineFixedValue(section_, name)) data = *fixed;
    // An empty section has no policy path, which matches MachineFixedValue returning null for it.
    if (section_.empty()) return values;
    for (const auto& [name, data] : Plat::MachinePolicy().Values(std::string(kMakerKey) + "\\" + section_)) {
        const bool known = std::any_of(values.begin(), values.end(), [&](const auto& v) {
            return Plat::FoldName(v.first) == Plat::FoldName(name);
        });
        if (!known) values.emplace_back(name, data);
    }
    return values;
}

void TSectionWriter::String(const std::string& name, const std::string& value) const {
    // A name fixed by policy is skipped without error, and the user's stored value stays as it
    // was.
    if (MachineFixedValue(section_, name)) return;
    const Plat::WinError err = key_.SetValue(name, value);
    if (err != Plat::kErrSuccess)
        throw ERegistryException("The setting '" + name + "' could not be saved (" +
                                 Plat::WinErrorMessage(err) + ")");
}

void TSectionWriter::Integer(const std::string& name, int value) const {
    String(name, std::to_string(value));
}

void TSectionWriter::Flag(const std::string& name, bool value) const {
    String(name, value ? "1" : "0");
}

// {"a", "b"} becomes "a,b". Fields are written exactly as given, with no quotes added.
void TSectionWriter::List(const std::string& name, const std::vector<std::string>& fields) const {
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i)
        joined += (i ? "," : "") + fields[i];
    String(name, joined);
}

TSectionReader OpenSection(const Plat::TRegKey& root, const std::string& path) {
    Plat::TRegKey key;
    // When the root is closed or the section is missing, the reader gets an unopened key but keeps
    // the path, so policy-fixed values still read.
    if (root.IsOpen() && root.OpenKey(path, key) == Plat::kErrSuccess) return TSectionReader(key, path);
    return TSectionReader(Plat::TRegKey(), path);
}

TSectionWriter CreateSection(const Plat::TRegKey& root, const std::string& path) {
    Plat::TRegKey key;
    // CreateKey opens the section if it exists and creates it otherwise. Only a failure throws.
    const Plat::WinError err = root.CreateKey(path, key);
    if (err != Plat::kErrSuccess)
        throw ERegistryException("The settings key '" + path + "' could not be created (" +
                                 Plat::WinErrorMessage(err) + ")");
    return TSectionWriter(key, path);
}

} // namespace ConfigDetail

using namespace ConfigDetail;

// ---------------------------------------------------------------- encodings

bool ParseStoredInteger(const std::string& text, int& value) {
    // Only leading spaces and tabs are skipped. Trailing blanks make the parse fail, because
    // from_chars must consume the whole rest.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    std::string_view s(text.data() + i, text.size() - i);
    bool hex = false;
    // A prefix needs at least one digit after it. A bare "0x" or "$" is not taken as hex, and then
    // fails as decimal.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        hex = true;
        s.remove_prefix(2);
    } else if (s.size() > 1 && s[0] == '$') {
        hex = true;
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    if (hex) {
        // Up to 32 bits, taken as a signed number ("$FFFFFFFF" is -1).
        uint32_t bits = 0;
        // Reading into uint32_t means a minus sign is not accepted. More than 32 bits, such as
        // "$100000000", gives out_of_range and false.
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), bits, 16);
        if (ec != std::errc() || end != s.data() + s.size()) return false;
        value = static_cast<int>(bits);
        return true;
    }
    // from_chars does not accept a leading '+', so it is stripped here. "+-5" is rejected, and
    // "-5" parses as a decimal number.
    if (s[0] == '+') {
        s.remove_prefix(1);
        if (s.empty() || s[0] == '-') return false;
    }
    int parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed, 10);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    value = parsed;
    return true;
}

QColor ColorFromStored(int value) {
    // The low byte is red and the top byte is ignored. 0x0080FF gives red 255, green 128, blue 0.
    const auto v = static_cast<uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

int StoredFromColor(const QColor& color) {
    // This is the inverse of ColorFromStored. Alpha is dropped, so every stored colour comes back
    // opaque.
    return color.red() | color.green() << 8 | color.blue() << 16;
}

// ---------------------------------------------------------------- sections below the maker's key

TSectionReader ReadConfigSection(const std::string& section) {
    Plat::TRegKey maker;
    // If the maker key cannot be opened, it is reset to a closed key. Reading then never throws
    // and yields an empty section.
    if (Plat::RegRoot(Plat::hkCurrentUser).OpenKey(kMakerKey, maker) != Plat::kErrSuccess) maker = {};
    return OpenSection(maker, section);
}

TSectionWriter WriteConfigSection(const std::string& section) {
    Plat::TRegKey maker;
    // Writing creates the maker key when missing, and throws if it cannot.
    const Plat::WinError err = Plat::RegRoot(Plat::hkCurrentUser).CreateKey(kMakerKey, maker);
    if (err != Plat::kErrSuccess)
        throw ERegistryException("The settings key '" + std::string(kMakerKey) + "' could not be created (" +
                                 Plat::WinErrorMessage(err) + ")");
    return CreateSection(maker, section);
}

const std::string* MachineFixedValue(const std::string& section, const std::string& name) {
    const Plat::TMachinePolicy& policy = Plat::MachinePolicy();
    // With no policy present, or an empty section name, nothing is fixed.
    if (!policy.Present() || section.empty()) return nullptr;
    return policy.Value(std::string(kMakerKey) + "\\" + section, name);
}
// Each one-value helper opens the maker key and section again. For many values, a single section
// reader or writer avoids that repetition.
std::string ReadConfigString(const std::string& section, const std::string& name, const std::string& def) {
    return ReadConfigSection(section).String(name, def);
}

int ReadConfigInteger(const std::string& section, const std::string& name, int def) {
    return ReadConfigSection(section).Integer(name, def);
}

bool ReadConfigFlag(const std::string& section, const std::string& name, bool def) {
    return ReadConfigSection(section).Flag(name, def);
}

void WriteConfigString(const std::string& section, const std::string& name, const std::string& value) {
    WriteConfigSection(section).String(name, value);
}

void WriteConfigInteger(const std::string& section, const std::string& name, int value) {
    WriteConfigSection(section).Integer(name, value);
}

void WriteConfigFlag(const std::string& section, const std::string& name, bool value) {
    WriteConfigSection(section).Flag(name, value);
}
