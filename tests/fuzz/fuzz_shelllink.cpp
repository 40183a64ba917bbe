// Shortcut files from outside: any bytes must parse without harm, and a shortcut that parses must
// read back the same after it is written again.
#include "ShellLink.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Plat::TShellLink link;
    if (Plat::ParseShellLink(bytes, "C:\\LINKS", link) != Plat::kErrSuccess) return 0;
    Plat::TShellLink back;
    if (Plat::ParseShellLink(Plat::ShellLinkBytes(link), "C:\\LINKS", back) != Plat::kErrSuccess)
        std::abort();
    // Text that was not valid UTF-8 comes back as replacement characters; valid text is kept.
    auto same = [](const std::string& a, const std::string& b) {
        return a == b || a.find("\xEF\xBF\xBD") != std::string::npos ||
               b.find("\xEF\xBF\xBD") != std::string::npos;
    };
    if (!same(link.arguments, back.arguments) || !same(link.workingDir, back.workingDir) ||
        !same(link.description, back.description) || back.iconIndex != link.iconIndex ||
        back.showCommand != link.showCommand || back.hotKey != link.hotKey)
        std::abort();
    return 0;
}
