// Starting programs over fork and exec, without a shell.
#include "Process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process environment, copied into the child's environment before the fork.
extern char** environ;

namespace Plat {

namespace {

// The child's report through the start pipe: a tag and a number. 'P' the started program's pid,
// 'C' chdir failed, 'F' fork failed, 'E' exec failed (each with errno).
struct TReport {
    char tag;
    int value;
};

// A record is the tag followed by the int in native byte order. The write is retried only on
// EINTR; any other failure is ignored because the child exits right after.
void Report(int fd, char tag, int value) {
    char buf[1 + sizeof(int)];
    buf[0] = tag;
    std::memcpy(buf + 1, &value, sizeof(int));
    ssize_t r;
    do
        r = ::write(fd, buf, sizeof buf);
    while (r < 0 && errno == EINTR);
}

// Every descriptor from 3 up is closed at exec (the start pipe is already).
void CloseOnExecFrom3() {
#ifdef SYS_close_range
    // The descriptors are marked close-on-exec rather than closed, so the start pipe stays open
    // until execve succeeds and a failed exec can still report 'E'. The fallback loop covers at
    // most 65536 descriptors.
    if (::syscall(SYS_close_range, 3U, ~0U, 4U /* CLOSE_RANGE_CLOEXEC */) == 0) return;
#endif
    const long max = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (max > 0 && max < 65536 ? max : 65536); ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// Ignored signals and the blocked mask survive exec, so the program would inherit them; the mask
// and these dispositions are set back to the defaults.
void ResetSignals() {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP})
        ::signal(s, SIG_DFL);
}

WinError ErrnoOfExec(int err) {
    if (err == ENOEXEC) return kErrBadExeFormat;
    if (err == ENOTDIR) return kErrDirectory;
    return WinErrorFromErrno(err);
}

std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Reads the start pipe to its end (it ends when the program has been exec'd or the child gave up).
std::vector<TReport> ReadReports(int fd) {
    // Each wait lasts at most 10 seconds. End of file comes once every write end is closed: the
    // parent's at once, the middle child's at its exit, the program's at exec. A trailing partial
    // record is dropped.
    std::vector<TReport> reports;
    std::string data;
    char buf[64];
    while (true) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0) break;
        ssize_t got = ::read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        data.append(buf, static_cast<size_t>(got));
    }
    for (size_t i = 0; i + 1 + sizeof(int) <= data.size(); i += 1 + sizeof(int)) {
        TReport r{data[i], 0};
        std::memcpy(&r.value, data.data() + i + 1, sizeof(int));
        reports.push_back(r);
    }
    return reports;
}

} // namespace

WinError StartProcess(const TProcessStart& start, int& pid) {
    pid = 0;
    struct stat st {};
    // The checks are made before forking, so common errors come straight back: a missing file
    // gives the stat error, a folder gives access denied, a bad working folder gives
    // kErrDirectory.
    if (::stat(start.program.c_str(), &st) != 0) return WinErrorFromErrno(errno);
    if (S_ISDIR(st.st_mode)) return kErrAccessDenied;
    if (!start.hostDir.empty()) {
        struct stat d {};
        if (::stat(start.hostDir.c_str(), &d) != 0) return kErrDirectory;
        if (!S_ISDIR(d.st_mode)) return kErrDirectory;
    }
    // Everything the child needs is made before the fork: between fork and exec only calls that are
    // safe in a child of a threaded process are made.
    std::vector<char*> argv = Argv(start.program, start.args);
    std::vector<std::string> envStrings;
    // Any inherited THISTLEBROOK_SHOWCMD is dropped, so the child sees exactly one, carrying
    // showCommand.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "THISTLEBROOK_SHOWCMD=", 21) != 0) envStrings.emplace_back(*e);
    envStrings.push_back("THISTLEBROOK_SHOWCMD=" + std::to_string(start.showCommand));
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    // Opened before the fork to become the program's standard input. If the open fails, the
    // program inherits this process's standard input.
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (devNull >= 0) ::close(devNull);
        return WinErrorFromErrno(errno);
    }
    const char* dir = start.hostDir.empty() ? nullptr : start.hostDir.c_str();
    // Double fork: the middle child exits right after the second fork, so waitpid below returns
    // quickly and the program never becomes a child of this process to reap.
    const pid_t middle = ::fork();
    if (middle == 0) {
        // The middle child: a session of its own, the program's folder, then the program itself as
        // its child, reported and left behind (init adopts it).
        ::setsid();
        if (dir && ::chdir(dir) != 0) {
            Report(pipeFds[1], 'C', errno);
            ::_exit(1);
        }
        const pid_t child = ::fork();
        if (child < 0) {
            Report(pipeFds[1], 'F', errno);
            ::_exit(1);
        }
        if (child == 0) {
            ResetSignals();
            if (devNull >= 0) ::dup2(devNull, 0);
            CloseOnExecFrom3();
            ::execve(argv[0], argv.data(), envp.data());
            Report(pipeFds[1], 'E', errno);
            ::_exit(127);
        }
        Report(pipeFds[1], 'P', child);
        ::_exit(0);
    }
    // errno is saved before close can change it.
    const int forkErr = errno;
    ::close(pipeFds[1]);
    if (devNull >= 0) ::close(devNull);
    if (middle < 0) {
        ::close(pipeFds[0]);
        return WinErrorFromErrno(forkErr);
    }
    // The reports are read before waiting. Their order in the pipe is not fixed: 'P' from the
    // middle child and 'E' from the program may arrive either way round.
    std::vector<TReport> reports = ReadReports(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    WinError error = kErrSuccess;
    // Any error tag wins over a 'P', whatever the order, because the pid is cleared below.
    for (const TReport& r : reports) {
        if (r.tag == 'P') pid = r.value;
        if (r.tag == 'C') error = kErrDirectory;
        if (r.tag == 'F') error = WinErrorFromErrno(r.value);
        if (r.tag == 'E') error = ErrnoOfExec(r.value);
    }
    // No report at all, for example after a read timeout, gives kErrInvalidFunction.
    if (!error && pid <= 0) error = kErrInvalidFunction;
    if (error) pid = 0;
    return error;
}

namespace {
// The state letter of /proc/<pid>/stat ("R", "S", "D", "Z", ...); 0 when the process is gone.
char ProcessState(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return 0;
    // The name in parentheses may hold anything: the state follows the last ")".
    const size_t close = line.rfind(')');
    // The state letter is two characters past the last ")", after a space, as in "12 (a) b) S
    // ...".
    if (close == std::string::npos || close + 2 >= line.size()) return 0;
    return line[close + 2];
}
} // namespace

// A sleeping process is taken as idle, and a dead, zombie or vanished one ends the wait too.
// Otherwise the state is checked every 10 ms, calling pump in between, until the deadline. A
// timeout of 0 makes one check.
bool WaitForInputIdle(int pid, int timeoutMs, const std::function<void()>& pump) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const char state = ProcessState(pid);
        if (state == 0 || state == 'S' || state == 'Z' || state == 'X') return true;
        if (Clock::now() >= deadline) return false;
        if (pump) pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A single fork, not detached: standard output goes to the pipe, standard input and error to
// /dev/null. The child is always reaped.
WinError RunAndCapture(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
                       std::string& output) {
    output.clear();
    std::vector<char*> argv = Argv(program, args);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return WinErrorFromErrno(errno);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child == 0) {
        ResetSignals();
        ::dup2(out[1], 1);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 2);
        }
        CloseOnExecFrom3();
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (devNull >= 0) ::close(devNull);
    if (child < 0) {
        ::close(out[0]);
        return WinErrorFromErrno(errno);
    }
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    char buf[4096];
    // The time left is recomputed on each pass. Reading goes on past the 65536-byte cap, and the
    // excess is discarded so the child never blocks on a full pipe. output may exceed the cap by
    // up to one 4095-byte read.
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        const ssize_t got = ::read(out[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (output.size() < 65536) output.append(buf, static_cast<size_t>(got));
    }
    ::close(out[0]);
    // On timeout the child is killed, then reaped below like any other.
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) return kErrBusy;
    if (!WIFEXITED(status)) return kErrInvalidFunction;
    // Exit status 127 is also what the child gives when execv fails, so a program that itself
    // exits with 127 reads as not found.
    if (WEXITSTATUS(status) == 127) return kErrFileNotFound;
    return WEXITSTATUS(status) == 0 ? kErrSuccess : kErrInvalidFunction;
}

std::string FindProgramInPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) return {};
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t from = 0;
    // The test with <= also examines the entry after the last colon. Empty entries, as in "a::b"
    // or a trailing colon, are skipped.
    while (from <= list.size()) {
        size_t colon = list.find(':', from);
        if (colon == std::string::npos) colon = list.size();
        std::string dir = list.substr(from, colon - from);
        from = colon + 1;
        if (dir.empty() || dir[0] != '/') continue; // relative folders of PATH are never searched
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// A native program is an executable regular file that starts with "#!" or the ELF signature.
// Reading only the first bytes, a two-byte "#!" script still counts.
bool IsNativeProgram(const std::string& hostPath) {
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (!(st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))) return false;
    std::ifstream in(hostPath, std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    if (in.gcount() >= 2 && head[0] == '#' && head[1] == '!') return true;
    return in.gcount() == 4 && std::memcmp(head,
                                           "\x7f"
                                           "ELF",
                                           4) == 0;
}

} // namespace Plat
