// File icons from the desktop's icon theme.
//
// Emulates: SHGetFileInfoA with SHGFI_SYSICONINDEX | SHGFI_SMALLICON (the shared small system image
// list). The icon of a path comes from its MIME type (by name, not by reading the file) through the
// desktop icon theme that Qt knows; icons are cached per MIME type, never per file. Differs: where the
// theme has no icon (no theme, offscreen test runs) the result is a null icon, and the caller draws
// its own bitmap. Without a desktop session Qt knows no theme; the first call then picks an installed
// common theme (Adwaita, breeze, oxygen) for the application, looked up in the XDG data folders.
#pragma once

#include <QIcon>
#include <string>

namespace Plat {

QIcon ShellFileIcon(const std::string& winPath, bool isDirectory);

} // namespace Plat
