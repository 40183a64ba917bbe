// thistle dir PATTERN: the find records of a pattern, or of everything in a folder.
#include "Thistle.h"

#include "Find.h"
#include "HostPath.h"
#include "WinPath.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace Thistle {
namespace {

int RunDir(const TArgs& args) {
    if (args.size() != 1) throw EUsage("takes one pattern");
    std::string pattern = WinArg(args[0]);
    // A folder given without a pattern lists everything in it.
    if (pattern.find_first_of("*?") == std::string::npos) {
        uint32_t attr = 0;
        if (Plat::GetFileAttributes(pattern, attr) == 0 && (attr & Plat::faDirectory))
            pattern = Plat::WinJoin(pattern, "*");
    }
    std::vector<Plat::TFindData> found;
    Plat::TFindHandle find;
    Plat::TFindData d;
    // A failed first lookup, including one that matches nothing, throws through Check and exits 1.
    // Otherwise records are collected until Next fails.
    Plat::WinError e = find.First(pattern, d);
    Check(e, pattern);
    do
        found.push_back(d);
    while ((e = find.Next(d)) == Plat::kErrSuccess);
    // kErrNoMoreFiles is the normal end and is mapped to success; any other Next error still fails
    // the command.
    Check(e == Plat::kErrNoMoreFiles ? 0 : e, pattern);
    std::sort(found.begin(), found.end(), [](const Plat::TFindData& a, const Plat::TFindData& b) {
        int c = strcasecmp(a.name.c_str(), b.name.c_str());
        // The primary order is case-insensitive. Byte order breaks ties between names that differ
        // only in case, so the output order is deterministic.
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (const Plat::TFindData& f : found) {
        // The time field packs a DOS date in the high 16 bits and a DOS time in the low 16 bits,
        // with seconds in 2-second units. For example, time 0x6B2F prints 13:25:30.
        uint32_t date = f.time >> 16, time = f.time & 0xFFFF;
        std::printf("%s %04u-%02u-%02u %02u:%02u:%02u %llu %s\n", AttrLetters(f.attr).c_str(),
                    (date >> 9) + 1980, (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63,
                    (time & 31) * 2, static_cast<unsigned long long>(f.size), f.name.c_str());
    }
    return kExitOk;
}

const TRegisterVerb reg{
    {"dir", "dir PATTERN",
     "the find records of PATTERN (\"*\" and \"?\" in the last part; a folder lists all of it): "
     "attributes RHSAD, date and time, size, name",
     RunDir}};

} // namespace
} // namespace Thistle
