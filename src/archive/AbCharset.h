// How stored names are encoded. Inside the engine every name is UTF-8; in an archive a name is
// read as follows:
//   1. general purpose flag bit 11 set: the name is UTF-8;
//   2. else an Info-ZIP Unicode Path extra field (id 0x7075: version 1, CRC-32 of the stored name,
//      the UTF-8 name) whose CRC matches the stored name gives it;
//   3. else a name that is valid UTF-8 is taken as it is (Info-ZIP's zip and other Linux tools store
//      UTF-8 without the flag);
//   4. else it is code page 437, the DOS code page, converted to UTF-8 (archives made on old Windows).
// A name that is not plain ASCII is written in UTF-8 with bit 11 set, and an item "made by" MS-DOS
// then says Windows NTFS instead: unzip reads the names of MS-DOS items in the DOS code page
// whatever the flag says. NTFS is host 11 as Info-ZIP and 7-Zip number it (APPNOTE says 10, which
// they read as TOPS-20, and 7-Zip then drops the DOS attributes); both keep the attributes for 11. A plain ASCII name is written as it is, with the flags and the "made
// by" it has.
#pragma once

#include <cstdint>
#include <string>

constexpr uint16_t Ab_GeneralFlagUtf8 = 0x0800;
constexpr uint16_t Ab_UnicodePathExtraId = 0x7075;

bool AbIsAscii(const std::string& s);
bool AbIsValidUtf8(const std::string& s); // well-formed: no overlong forms, surrogates, past U+10FFFF
std::string AbCp437ToUtf8(const std::string& s);

// The UTF-8 name of a stored name with its flags and extra field (rules above).
std::string AbDecodeStoredName(const std::string& stored, uint16_t flags, const std::string& extra);
// The flags to write with `name`: bit 11 added for a name that is not plain ASCII.
uint16_t AbFlagsForName(const std::string& name, uint16_t flags);
// The "version made by" to write with `name` (rule above).
uint16_t AbMadeByForName(const std::string& name, uint16_t madeBy);
