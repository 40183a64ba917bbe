// The hive parser on any bytes: it never crashes, and what it keeps is a clean hive that writes out
// and reads back unchanged.
#include "RegistryHive.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Plat::TRegNode root;
    Plat::THiveReport report;
    Plat::ParseHive(text, Plat::hkCurrentUser, root, report);
    std::string once = Plat::FormatHive(root, Plat::hkCurrentUser);
    Plat::TRegNode again;
    Plat::ParseHive(once, Plat::hkCurrentUser, again, report);
    if (report.badLines != 0 || Plat::FormatHive(again, Plat::hkCurrentUser) != once) std::abort();
    std::string bytes;
    if (!Plat::UnescapeQuoted(Plat::EscapeQuoted(text), bytes) || bytes != text) std::abort();
    return 0;
}
