// Command lines and desktop entries from outside: any text must split without harm, and arguments
// quoted by QuoteArgument must split back to themselves.
#include "CommandLine.h"
#include "DesktopEntry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> args = Plat::SplitCommandLine(text);
    std::string line;
    for (const std::string& a : args)
        line += Plat::QuoteArgument(a) + " ";
    if (Plat::SplitCommandLine(line) != args) std::abort();
    std::vector<std::string> exec;
    Plat::SplitExec(text, exec);
    Plat::TDesktopEntry entry;
    Plat::ParseDesktopEntry(text, entry);
    return 0;
}
