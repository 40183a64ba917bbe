// thistle: a command-line tool over Thistlebrook's engines, for people and scripts.
#include "Thistle.h"

#include <algorithm>
#include <cstring>
#include <iostream>

using namespace Thistle;

namespace {

void PrintUsage(std::ostream& out) {
    out << "usage: thistle VERB [ARGUMENTS...]\n"
           "       thistle --help | thistle VERB --help\n\n"
           "Verbs:\n";
    // Verbs() returns the registry by const reference, in the order the static registrations ran,
    // so a copy is sorted. strcmp compares bytes, so an uppercase name would sort before every
    // lowercase one.
    std::vector<TVerb> verbs = Verbs();
    std::sort(verbs.begin(), verbs.end(), [](const TVerb& a, const TVerb& b) { return std::strcmp(a.name, b.name) < 0; });
    for (const TVerb& v : verbs) out << "  " << v.synopsis << "\n      " << v.summary << "\n";
    out << "\nPaths may be host paths (/tmp/x) or Windows paths (C:\\TMP\\X).\n"
           "Exit codes: 0 success, 1 the operation failed, 2 bad usage.\n";
}

} // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    std::string name = argv[1];
    // Help goes to standard output with exit 0, while a missing verb or an unknown verb prints the
    // same list to standard error with exit 2.
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(std::cout);
        return kExitOk;
    }
    const auto& verbs = Verbs();
    // Names match exactly and case-sensitively. The registry is already filled here, because each
    // verb file's static TRegisterVerb runs before main.
    auto verb = std::find_if(verbs.begin(), verbs.end(), [&](const TVerb& v) { return name == v.name; });
    if (verb == verbs.end()) {
        std::cerr << "thistle: unknown verb '" << name << "'\n\n";
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // The arguments after the verb. A "--help" anywhere among them prints only this verb's usage
    // and never runs it, so no verb can take "--help" as a value.
    TArgs args(argv + 2, argv + argc);
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << "usage: thistle " << verb->synopsis << "\n  " << verb->summary << "\n";
        return kExitOk;
    }
    // EUsage must be caught before std::exception, since it derives from runtime_error. In the
    // other order, bad usage would exit 1 without the synopsis. EFailed and every other
    // std::exception exit 1 with the message alone.
    try {
        return verb->run(args);
    } catch (const EUsage& e) {
        std::cerr << "thistle " << verb->name << ": " << e.what() << "\nusage: thistle " << verb->synopsis << "\n";
        return kExitUsage;
    } catch (const std::exception& e) {
        std::cerr << "thistle " << verb->name << ": " << e.what() << "\n";
        return kExitFailed;
    }
}
