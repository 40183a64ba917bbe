// Name rules of the engine as pure functions: masks, stored names, safe extraction names.
#pragma once

#include <cstdint>
#include <string>

enum TAbStoreOption : uint32_t { soStripDrive = 1, soStripPath = 2, soRemoveDots = 4, soRecurse = 8 };
enum TAbExtractOption : uint32_t { eoCreateDirs = 1, eoRestorePath = 2 };

// The match of a stored name against a mask: "/" reads as "\" in both, the mask's drive is dropped,
// case is ignored; a mask with a directory part needs the item's directory to match it as a
// wildcard pattern, then the file name parts must match ("*" and "?").
bool AbFileMatch(const std::string& mask, const std::string& storedName);

// The stored name for a disk name (already in short form when DOSMode asks for it): the drive or
// UNC server and share and a leading "\" go; soStripPath keeps the file name only; soRemoveDots
// drops leading "..\" (and ".\") repeatedly; "\" becomes "/".
std::string AbMakeStoredName(const std::string& diskName, uint32_t storeOptions);

// The relative Windows path under which a stored name is extracted: "/" becomes "\", a drive,
// leading separators and every "." and ".." component are dropped, so the result never leaves the
// destination folder. Empty when nothing remains. With restorePath false only the last component.
std::string AbSafeExtractName(const std::string& storedName, bool restorePath);
