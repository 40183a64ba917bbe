// thistle attrib [+R|-R|+H|-H|+S|-S|+A|-A]... PATH: show or change the attributes of a file or folder.
#include "Thistle.h"

#include "Find.h"

#include <iostream>

namespace Thistle {
namespace {

// Flag arguments build a set mask and a clear mask, and the one other argument is the path. With
// no flags, the attributes are only read and printed.
int RunAttrib(const TArgs& args) {
    uint32_t set = 0, clear = 0;
    std::string path;
    for (const std::string& a : args) {
        // Only two-character words starting with + or - are flags, so "+RH" or "--" are taken as
        // the path instead.
        bool flag = a.size() == 2 && (a[0] == '+' || a[0] == '-');
        if (!flag) {
            if (!path.empty()) throw EUsage("takes one path");
            path = a;
            continue;
        }
        uint32_t bit = 0;
        switch (a[1]) {
        case 'R':
        case 'r':
            bit = Plat::faReadOnly;
            break;
        case 'H':
        case 'h':
            bit = Plat::faHidden;
            break;
        case 'S':
        case 's':
            bit = Plat::faSysFile;
            break;
        case 'A':
        case 'a':
            bit = Plat::faArchive;
            break;
        default:
            throw EUsage("unknown attribute '" + a + "' (R, H, S or A)");
        }
        (a[0] == '+' ? set : clear) |= bit;
    }
    if (path.empty()) throw EUsage("a path is needed");
    // For example, "+R -R" is rejected before the file is touched.
    if (set & clear) throw EUsage("an attribute is both set and cleared");
    std::string win = WinArg(path);
    uint32_t attr = 0;
    Check(Plat::GetFileAttributes(win, attr), win);
    if (set | clear) {
        // Only the named bits change, so the directory bit and others are kept. For example,
        // "R--A-" with +H -A becomes "RH---".
        Check(Plat::SetFileAttributes(win, (attr | set) & ~clear), win);
        // The attributes are read again so the printed letters show what the file system kept, not
        // what was asked.
        Check(Plat::GetFileAttributes(win, attr), win);
    }
    std::cout << AttrLetters(attr) << ' ' << win << '\n';
    return kExitOk;
}

const TRegisterVerb reg{
    {"attrib", "attrib [+R|-R|+H|-H|+S|-S|+A|-A]... PATH",
     "show the attributes of PATH (RHSAD letters), or set (+) and clear (-) read-only, hidden, "
     "system and archive",
     RunAttrib}};

} // namespace
} // namespace Thistle
