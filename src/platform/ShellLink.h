// Shortcut files (.LNK): read and written in the published Shell Link binary format.
//
// Emulates: the shell-link object behind IShellLinkA and IPersistFile (load a shortcut file, read
// its target path, arguments, description, working directory, icon, show command and hot key; save
// one). Layout (all integers little-endian):
//   header (76 bytes): size 0x4C, the link class id 00021401-0000-0000-C000-000000000046, flags,
//     the target's attributes, three file times, its size, icon index, show command, hot key;
//   [target id list]   when flags & 0x01: a 16-bit size and the shell's item list (skipped here);
//   [link info]        when flags & 0x02 (and not 0x100): the local base path and the common path
//                      suffix, in the code page and, with a header of 0x24 bytes or more, in UTF-16;
//                      or the network share's name for a target on a network;
//   [string data]      name (0x04), relative path (0x08), working dir (0x10), arguments (0x20),
//                      icon location (0x40): each a 16-bit count of characters, UTF-16 when
//                      flags & 0x80, else the code page;
//   [extra data]       blocks of size and signature; the environment-variables block (0xA0000001)
//                      holds a target path when there is no link info.
// The target is the link info's path; else the environment block's; else the relative path taken
// from the shortcut's own folder. The shell's item list is not read: a shortcut that names its
// target only there has no target here. Code-page text is Windows-1252; everything comes out as
// UTF-8. Every field is read with a bounds check: a damaged file is an error (13, invalid data),
// never a read outside the bytes.
#pragma once

#include "WinError.h"

#include <cstdint>
#include <string>

namespace Plat {

struct TShellLink {
    std::string targetPath; // Windows path
    std::string arguments;
    std::string description;
    std::string workingDir;
    std::string relativePath;
    std::string iconPath;
    int iconIndex = 0;
    int showCommand = 1; // 1 normal, 3 maximized, 7 minimized
    uint16_t hotKey = 0;
};

// Parses the bytes of a shortcut file. `linkFolder` (a Windows path) completes a relative path.
WinError ParseShellLink(const std::string& bytes, const std::string& linkFolder, TShellLink& link);

// Reads the shortcut file at a Windows path.
WinError LoadShellLink(const std::string& winPath, TShellLink& link);

// The bytes of a shortcut with these fields (link info with the target in UTF-16 and the code
// page, strings in UTF-16).
std::string ShellLinkBytes(const TShellLink& link);

// Writes a shortcut file (a temporary file renamed into place).
WinError SaveShellLink(const std::string& winPath, const TShellLink& link);

} // namespace Plat
