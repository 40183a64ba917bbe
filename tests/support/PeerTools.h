// The other programs the interoperability tests compare with (zip, unzip, 7z, bsdtar, lhasa,
// python3, openssl). scripts/setup.sh installs them all; CI runs with CI=true, where a missing peer
// is a failure of the test, not a reason to skip it (a skipped check there would pass unseen).
//
//   TEST(ZipInterop, ...) {
//       REQUIRE_PEER_TOOLS("unzip", "7z");   // or in SetUp
//       ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// True when CI=true: every peer must be there.
bool PeerToolsRequired();
// The names among `tools` that are not on the PATH, separated by ", " (empty: all there).
std::string MissingPeerTools(std::initializer_list<const char*> tools);
// Whether `tool` is on the PATH; when it is not and peers are required, the current test fails too
// (for a test that only leaves out the checks made with that tool).
bool PeerToolPresent(const char* tool);

// Ends the current test (or SetUp) when one of the tools is missing: a failure under CI=true,
// a skip elsewhere.
#define REQUIRE_PEER_TOOLS(...)                                                                              \
    do {                                                                                                     \
        const std::string missingPeers_ = MissingPeerTools({__VA_ARGS__});                                   \
        if (!missingPeers_.empty()) {                                                                        \
            if (PeerToolsRequired())                                                                         \
                FAIL() << "missing peer tools under CI: " << missingPeers_                                   \
                       << " (scripts/setup.sh installs them)";                                               \
            GTEST_SKIP() << "missing peer tools: " << missingPeers_ << " (scripts/setup.sh installs them)";  \
        }                                                                                                    \
    } while (false)
