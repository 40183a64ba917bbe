// Handing part of a test to the user nobody.
#include "NormalUser.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Counts the failed parts of the running test's result (0 outside a test). Comparing the count
// before and after `body` shows whether `body` itself added failures, whatever failed earlier.
int FailedParts() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return 0;
    int failed = 0;
    for (int i = 0; i < info->result()->total_part_count(); ++i)
        failed += info->result()->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

// Others can reach `dir` when every folder above it (and it) lets them pass.
bool ReachableByOthers(const fs::path& dir) {
    // Climbs from the absolute path to the root. A folder that cannot be stat'ed or lacks the
    // others-execute bit ends the walk with false, e.g. /home/u/tmp under a 0700 /home/u.
    for (fs::path p = fs::absolute(dir);; p = p.parent_path()) {
        struct stat st {};
        if (stat(p.c_str(), &st) != 0 || !(st.st_mode & S_IXOTH)) return false;
        if (p == p.root_path()) return true;
    }
}

std::string ScratchBase() {
    const char* tmp = std::getenv("TMPDIR");
    if (tmp && *tmp && ReachableByOthers(tmp)) return tmp;
    return "/tmp";
}

// In the child: become nobody for good, or end with a message.
void BecomeNobody(const passwd& nobody) {
    // The supplementary groups and group id are dropped before the user id, since after setuid a
    // former root can no longer change them. An effective root that remains also counts as
    // failure.
    if (setgroups(0, nullptr) != 0 || setgid(nobody.pw_gid) != 0 || setuid(nobody.pw_uid) != 0 ||
        geteuid() == 0) {
        std::perror("cannot become the user nobody");
        _exit(3);
    }
}
} // namespace

::testing::AssertionResult RunAsNormalUser(const std::function<void()>& body) {
    if (geteuid() != 0) {
        const int before = FailedParts();
        body();
        return FailedParts() == before ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << "the part run as this user failed";
    }
    const passwd* found = getpwnam("nobody");
    if (!found) return ::testing::AssertionFailure() << "there is no user nobody to run as";
    // Copied because later lookups may overwrite the record getpwnam returns.
    const passwd nobody = *found;

    std::string scratch = ScratchBase() + "/tbuser.XXXXXX";
    if (!mkdtemp(scratch.data())) return ::testing::AssertionFailure() << "cannot make " << scratch;
    if (chown(scratch.c_str(), nobody.pw_uid, nobody.pw_gid) != 0) {
        fs::remove_all(scratch);
        return ::testing::AssertionFailure() << "cannot give " << scratch << " to nobody";
    }
    // Flushing before fork keeps buffered output from being written by both processes.
    std::fflush(nullptr);
    const int before = FailedParts();
    const pid_t child = fork();
    if (child == 0) {
        BecomeNobody(nobody);
        setenv("TMPDIR", scratch.c_str(), 1);
        setenv("HOME", scratch.c_str(), 1);
        int code = 0;
        try {
            body();
            // The child inherits the test's result, so `before` still counts only the earlier
            // failures. Exit code 1 means `body` failed, 2 that it threw.
            code = FailedParts() == before ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "exception in the part run as nobody: %s\n", e.what());
            code = 2;
        }
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors the child shares with the parent's
        // test runner.
        _exit(code);
    }
    int status = 0;
    const bool waited = child > 0 && waitpid(child, &status, 0) == child;
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (!waited) return ::testing::AssertionFailure() << "cannot run a child process as nobody";
    // A child ended by a signal fails too, reported with its raw wait status.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the part run as nobody failed (status " << status << "); its failures are printed above";
}
