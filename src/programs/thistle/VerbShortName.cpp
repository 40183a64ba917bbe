// thistle shortname PATH: the short (8.3) form of an existing path.
#include "Thistle.h"

#include "ShortName.h"

#include <iostream>

namespace Thistle {
namespace {

int RunShortName(const TArgs& args) {
    if (args.size() != 1) throw EUsage("takes one path");
    std::string win = WinArg(args[0]);
    std::string shortPath;
    Check(Plat::GetShortPathName(win, shortPath), win);
    std::cout << shortPath << '\n';
    return kExitOk;
}

const TRegisterVerb reg{{"shortname", "shortname PATH",
                         "the short (8.3) form of an existing path, as Windows gives it", RunShortName}};

} // namespace
} // namespace Thistle
