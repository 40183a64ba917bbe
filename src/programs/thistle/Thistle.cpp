// The verb registry and the shared helpers of thistle.
#include "Thistle.h"

#include "Find.h"
#include "HostPath.h"

#include <cstdio>
#include <iostream>
#include <iterator>

namespace Thistle {

namespace {
// A function-local static exists as soon as it is first called. So a TRegisterVerb in another file
// can append safely during static initialization, whatever order the files' statics are built in.
std::vector<TVerb>& Registry() {
    static std::vector<TVerb> verbs;
    return verbs;
}
} // namespace

// Appends without checking names, so a duplicate name is kept, and main's find_if picks whichever
// was registered first.
TRegisterVerb::TRegisterVerb(const TVerb& verb) { Registry().push_back(verb); }

const std::vector<TVerb>& Verbs() { return Registry(); }

std::string ErrorLine(const std::string& context, Plat::WinError err) {
    return context + ": " + Plat::WinErrorMessage(err) + " (error " + std::to_string(err) + ")";
}

// Any code other than kErrSuccess becomes an EFailed carrying ErrorLine's text, which main turns
// into exit 1.
void Check(Plat::WinError err, const std::string& context) {
    if (err != Plat::kErrSuccess) throw EFailed(ErrorLine(context, err));
}

std::string WinArg(const std::string& arg) {
    // An empty argument is bad usage (exit 2). A non-empty one that WinPathFromUser cannot map,
    // returning an empty string, is a failed operation (exit 1).
    if (arg.empty()) throw EUsage("an empty path names nothing");
    std::string win = Plat::WinPathFromUser(arg);
    if (win.empty()) throw EFailed(arg + ": the path lies outside every drive (see 'thistle drives')");
    return win;
}

std::string AttrLetters(uint32_t attr) {
    // Each letter has a fixed position. For example, read-only plus archive gives "R--A-", and a
    // plain folder gives "----D".
    std::string s = "-----";
    if (attr & Plat::faReadOnly) s[0] = 'R';
    if (attr & Plat::faHidden) s[1] = 'H';
    if (attr & Plat::faSysFile) s[2] = 'S';
    if (attr & Plat::faArchive) s[3] = 'A';
    if (attr & Plat::faDirectory) s[4] = 'D';
    return s;
}

std::string ReadStdin() {
    // Standard input is reopened in binary mode before everything is read, so its bytes reach the
    // string unchanged.
    std::freopen(nullptr, "rb", stdin);
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

void WriteStdout(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

} // namespace Thistle
