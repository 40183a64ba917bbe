// Running part of a test as a normal user. Root may write into read-only folders and open any
// file, so a test of what a normal user is refused cannot run as root, and the suite always runs
// as root in CI. Such a test hands that part to RunAsNormalUser instead of skipping:
//
//   EXPECT_TRUE(RunAsNormalUser([] {
//       TWorkspace ws; // made by the normal user, in a scratch folder of its own
//       ...checks...
//   }));
#pragma once

#include <gtest/gtest.h>

#include <functional>

// Runs `body` as the user "nobody" when this process runs as root: in a child process whose TMPDIR
// is a fresh folder that user owns (below TMPDIR when others may reach it there, else below /tmp),
// removed afterwards. Failures inside `body` are reported as usual (in the child's output) and make
// the result a failure. Run by a normal user, `body` simply runs here.
[[nodiscard]] ::testing::AssertionResult RunAsNormalUser(const std::function<void()>& body);
