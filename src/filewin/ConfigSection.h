// One section of the configuration store below HKEY_CURRENT_USER\Software\Galdermoor: its values
// read and written with the store's encodings. The main window's whole load and save (Config.h)
// and the windows that keep their own sections (the selectors, the file windows) share these.
//
// Encodings: every value is a string.
//   integer   decimal text; read also as hexadecimal after "0x", "0X" or "$"; anything else (and a
//             missing value or section) gives the value's default
//   flag      "0" or "1"; read as an integer, any number but 0 being true
//   colour    an integer 0x00BBGGRR (red in the low byte)
//   list      fields joined by "," when written; read with NthToken (blanks and commas outside
//             double quotes separate, quotes group and are dropped, empty fields take their own
//             default), numbers through StrToIntLoose, only the first 255 characters
// Value names are compared without case (the registry does so).
#pragma once

#include "Registry.h"

#include <QColor>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The key of the maker below HKEY_CURRENT_USER.
inline constexpr const char* kMakerKey = "Software\\Galdermoor";

// A registry call of the store failed (the message names the key or value).
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored integer: decimal, or hexadecimal after "0x"/"0X"/"$" (up to 32 bits, taken as signed);
// leading blanks allowed. False (value untouched) when the text is not such a number.
bool ParseStoredInteger(const std::string& text, int& value);

// A colour 0x00BBGGRR and back.
QColor ColorFromStored(int value);
int StoredFromColor(const QColor& color);

namespace ConfigDetail {

// The values of one section as read. A section that does not exist reads as empty, so every value
// takes its default. A value the machine policy (MachinePolicy.h) fixes is read from there instead.
class TSectionReader {
public:
    TSectionReader() = default;
    // `section` is the key's path below the maker's key ("Thistlebrook\Cabinet").
    TSectionReader(const Plat::TRegKey& key, std::string section) : key_(key), section_(std::move(section)) {}
    bool Exists() const { return key_.IsOpen(); } // the user's settings hold the section
    bool Has(const std::string& name) const;
    std::string String(const std::string& name, const std::string& def) const;
    int Integer(const std::string& name, int def) const;
    bool Flag(const std::string& name, bool def) const;
    // The n-th field (from 1) of a list value, or `def` when it is missing or empty.
    std::string ListField(const std::string& name, int n, const std::string& def) const;
    // A numeric field: missing or empty gives `def`, a field that is not a number 0.
    int ListInteger(const std::string& name, int n, int def) const;
    // Every value, for scans by name.
    std::vector<std::pair<std::string, std::string>> Values() const;

private:
    bool Query(const std::string& name, std::string& data) const;
    Plat::TRegKey key_;
    std::string section_;
};

// The values of one section as written (each failure throws ERegistryException). A value the
// machine policy fixes is not written: the user's settings keep what they held.
class TSectionWriter {
public:
    TSectionWriter(const Plat::TRegKey& key, std::string section) : key_(key), section_(std::move(section)) {}
    void String(const std::string& name, const std::string& value) const;
    void Integer(const std::string& name, int value) const;
    void Flag(const std::string& name, bool value) const;
    // Fields joined by ",".
    void List(const std::string& name, const std::vector<std::string>& fields) const;

private:
    Plat::TRegKey key_;
    std::string section_;
};

// The section `path` below the maker's key `root` (not open when it does not exist).
TSectionReader OpenSection(const Plat::TRegKey& root, const std::string& path);
// The section `path` below the maker's key `root`, created when missing.
TSectionWriter CreateSection(const Plat::TRegKey& root, const std::string& path);

} // namespace ConfigDetail

// A section below Software\Galdermoor ("Thistlebrook\Dir Browser", "ChildWin") as it stands now:
// read (a missing section reads as empty) or written (created when missing; throws
// ERegistryException when the registry refuses).
ConfigDetail::TSectionReader ReadConfigSection(const std::string& section);
ConfigDetail::TSectionWriter WriteConfigSection(const std::string& section);

// The machine policy's value `name` of a section, or null when the policy does not fix it.
const std::string* MachineFixedValue(const std::string& section, const std::string& name);

// One value of such a section, read or written at once.
std::string ReadConfigString(const std::string& section, const std::string& name, const std::string& def);
int ReadConfigInteger(const std::string& section, const std::string& name, int def);
bool ReadConfigFlag(const std::string& section, const std::string& name, bool def);
void WriteConfigString(const std::string& section, const std::string& name, const std::string& value);
void WriteConfigInteger(const std::string& section, const std::string& name, int value);
void WriteConfigFlag(const std::string& section, const std::string& name, bool value);
