// thistle drives: the drive table in force.
#include "Thistle.h"

#include "Drives.h"

#include <iostream>

namespace Thistle {
namespace {

int RunDrives(const TArgs& args) {
    if (!args.empty()) throw EUsage("takes no arguments");
    // Prints one tab-separated line per drive, in table order. The capacity field appears only
    // when it is nonzero, so lines have four or five fields.
    for (const Plat::TDrive& d : Plat::CurrentDrives().Drives()) {
        std::cout << d.letter << ":\t" << d.type << '\t' << d.hostRoot << '\t' << d.label;
        if (d.capacity) std::cout << '\t' << d.capacity;
        std::cout << '\n';
    }
    return kExitOk;
}

const TRegisterVerb reg{{"drives", "drives", "one line per drive: letter, type number, host folder, label", RunDrives}};

} // namespace
} // namespace Thistle
