// A real kill: `thistle fileop move` across file systems, killed while it copies.
#include "FileOpFixture.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Moves a 48 MiB file from C: to D:, which lies on another file system, so the move has to copy
// the file; the child is killed in the middle of that copy, and the file must then survive whole
// in at least one place.
TEST_F(FileOpTest, AMoveKilledWhileItCopiesLeavesTheSourceWholeAndNoHalfFile) {
    // Every 4096th byte holds its block index cut to a char (byte 8192 holds 2), so a dropped or
    // shifted block makes the later comparisons fail.
    std::string data(48 << 20, '\0');
    for (size_t i = 0; i < data.size(); i += 4096)
        data[i] = static_cast<char>(i >> 12);
    std::string src = ws.MakeFile("C:\\Kill\\Big.bin", data);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        execl(THISTLE_EXE, THISTLE_EXE, "fileop", "move", "--progress", "C:\\Kill\\Big.bin", "D:\\", nullptr);
        // Reached only when exec fails, so the child never runs on into the parent's test code.
        _exit(127);
    }
    close(out[1]);
    // Killed as soon as it reports the first bytes of the file copied.
    FILE* lines = fdopen(out[0], "r");
    char line[4096];
    bool copying = false;
    while (!copying && fgets(line, sizeof line, lines)) {
        unsigned long long a, b, c, d, done = 0, total = 0;
        // The fifth number on a progress line counts the bytes done; the loop stops at the first
        // line where it is above zero.
        copying =
            sscanf(line, "%llu/%llu %llu/%llu %llu/%llu", &a, &b, &c, &d, &done, &total) == 6 && done > 0;
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    fclose(lines);
    ASSERT_TRUE(copying) << "thistle reported no progress";
    // A child that finished before the kill would not count as signalled, so this catches a run
    // that was never interrupted.
    ASSERT_TRUE(WIFSIGNALED(status));

    bool atSource = fs::exists(src), atDest = ws.Exists("D:\\Big.bin");
    EXPECT_TRUE(atSource || atDest);
    if (atSource) {
        EXPECT_TRUE(ws.ReadFile("C:\\Kill\\Big.bin") == data) << "the source was touched";
    }
    if (atDest) {
        EXPECT_TRUE(ws.ReadFile("D:\\Big.bin") == data) << "a half file under the real name";
    }
    EXPECT_TRUE(NoTemporaries(other.root));
}
