// Finding the peer tools of the interoperability tests.
#include "PeerTools.h"

#include <cstdlib>
#include <string_view>
#include <unistd.h>

namespace {
// Walks PATH entry by entry, an empty entry meaning the current folder ("a::b" tries a, . and b),
// and asks for execute permission. With no PATH it looks in /usr/bin and /bin.
bool OnPath(std::string_view tool) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        const std::string file = std::string(dir.empty() ? "." : dir) + "/" + std::string(tool);
        if (access(file.c_str(), X_OK) == 0) return true;
    }
    return false;
}
} // namespace

bool PeerToolsRequired() {
    const char* ci = std::getenv("CI");
    // Only the exact value "true" counts.
    return ci && std::string_view(ci) == "true";
}

std::string MissingPeerTools(std::initializer_list<const char*> tools) {
    std::string missing;
    for (const char* tool : tools)
        if (!OnPath(tool)) missing += (missing.empty() ? "" : ", ") + std::string(tool);
    return missing;
}

bool PeerToolPresent(const char* tool) {
    if (OnPath(tool)) return true;
    // The failure is non-fatal and false is still returned, so the caller can leave out the checks
    // made with the tool.
    if (PeerToolsRequired())
        ADD_FAILURE() << "missing peer tool under CI: " << tool << " (scripts/setup.sh installs it)";
    return false;
}
