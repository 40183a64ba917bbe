// libFuzzer target: reading the pages out of a help book, as an installed file manager does.
//
// Input: a help book. Every page it yields has a name that is a plain "*.html" file name (so no page
// is written outside the pages' folder), and a book made of those pages gives them back.
#include "FuzzRequire.h"
#include "HelpBook.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::vector<Plat::THelpPage> pages = Plat::SplitHelpBook(input);
    for (const Plat::THelpPage& p : pages) {
        Require(p.Name.size() > 5 && p.Name.substr(p.Name.size() - 5) == ".html");
        Require(p.Name.find_first_of("/\\.") == p.Name.size() - 5);
    }
    Require(Plat::SplitHelpBook(Plat::MakeHelpBook(pages)).size() == pages.size());
    return 0;
}
