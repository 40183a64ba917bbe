// The key tree of one registry hive and its text form (pure functions, no files).
//
// Emulates: the layout of a Windows registry hive: a root key holding subkeys (names compared
// without case, case preserved) and named string values, the value with the empty name being the
// key's default value. Only string values exist; numbers are stored as their text.
//
// The text form is what an administrator reads and edits (Registry.h keeps one file per hive):
//
//   ; Thistlebrook registry hive HKEY_CURRENT_USER
//   [HKEY_CURRENT_USER\Software\Galdermoor\Thistlebrook]
//   "FontName"="ms sans serif"
//   "FMDLL"="\x9c\x01A"
//   @="the key's default value"
//
// - A line "[HIVE\KEY\PATH]" opens a key (and every key above it); HIVE is the long or the short
//   hive name ("HKCU"), in any case. "[HIVE]" is the root key.
// - A line "NAME"="VALUE" sets a value of the key opened last; NAME may be @ for the default value.
//   Spaces around "=" and at the ends of lines are allowed; "\r\n" line ends are read too.
// - Inside quotes: \\ \" \n \r \t, and \xHH (two hex digits) for any byte. The writer escapes every
//   byte that is not printable text (control bytes, DEL, and bytes that are not part of valid UTF-8),
//   so any byte string round-trips and the file stays text.
// - Lines beginning with ";" or "#" are comments; blank lines and a leading UTF-8 byte-order mark
//   are ignored. A section or value given twice is merged (the later value wins).
// - Any other line is damaged: it is skipped and counted, and the values after a damaged section
//   line are skipped too (their key is unknown). The rest of the file is kept.
//
// Key names: 1 to 255 bytes, no "\" (the separator) and no control bytes; at most 512 levels.
// Subkeys are kept (and enumerated) in the order of their upper-cased names, values in the order
// they were first written.
#pragma once

#include "WinError.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Plat {

enum THive : int { hkClassesRoot = 0, hkCurrentUser = 1, hkLocalMachine = 2 };
constexpr int kHiveCount = 3;

// "HKEY_CURRENT_USER" and "HKCU" (any case) name hkCurrentUser; false for anything else.
bool HiveFromName(std::string_view name, THive& hive);
const char* HiveLongName(THive hive);  // "HKEY_CURRENT_USER"
const char* HiveShortName(THive hive); // "HKCU"

constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;

struct TRegValue {
    std::string name; // as written ("" = the default value)
    std::string fold; // upper-cased name, for comparison
    std::string data;
};

struct TRegNode {
    std::string name;                                         // as written (empty for the root)
    std::vector<TRegValue> values;                            // in order of first writing
    std::unordered_map<std::string, size_t> valueIndex;       // upper-cased name -> place in values
    std::map<std::string, std::unique_ptr<TRegNode>> subkeys; // by upper-cased name

    TRegNode* Subkey(std::string_view name) const;
    // The subkey, created (with the name as given) when missing.
    TRegNode& MakeSubkey(std::string_view name);
    bool RemoveSubkey(std::string_view name);

    const TRegValue* Value(std::string_view name) const;
    void SetValue(std::string_view name, std::string_view data);
    bool RemoveValue(std::string_view name);
};

// The comparison form of a key or value name (Unicode-aware upper case).
std::string FoldName(std::string_view name);

// A key name as the hive accepts it (see the rules above).
bool ValidKeyName(std::string_view name);

// Splits "A\B\C" into its names; a trailing "\" is allowed, "" is the key itself. Fails with
// kErrBadKey on an empty name inside the path, an invalid name, or more than kMaxKeyDepth levels.
WinError SplitKeyPath(std::string_view path, std::vector<std::string>& names);

struct THiveReport {
    int badLines = 0;     // damaged lines skipped
    int firstBadLine = 0; // 1-based number of the first one
};

// Reads the text form of `hive` into `root` (which should be empty). Never fails: damaged lines
// are skipped and counted in `report`.
void ParseHive(std::string_view text, THive hive, TRegNode& root, THiveReport& report);

// The text form of the tree.
std::string FormatHive(const TRegNode& root, THive hive);

// The quoted-string escapes of the text form: Escape gives the text between the quotes;
// Unescape reads it back and fails on a bad escape.
std::string EscapeQuoted(std::string_view bytes);
bool UnescapeQuoted(std::string_view text, std::string& bytes);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text);

} // namespace Plat
