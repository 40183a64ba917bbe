// The verb registry and the shared conventions of the thistle command-line tool.
//
// Exit codes: 0 success, 1 a failed operation (one line on standard error naming the Windows error
// number and its text, or the engine's message), 2 bad usage (the verb's usage on standard error).
// Paths: host paths ("/tmp/x", "~/x") and Windows paths ("C:\TMP\X") are both accepted; output
// uses Windows paths.
#pragma once

#include "WinError.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Thistle {

enum : int { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

using TArgs = std::vector<std::string>;

struct TVerb {
    const char* name;
    const char* synopsis; // "dir PATTERN"
    const char* summary;  // one line for the verb list
    int (*run)(const TArgs& args);
};

// Each Verb*.cpp registers its verbs with a static TRegisterVerb.
struct TRegisterVerb {
    explicit TRegisterVerb(const TVerb& verb);
};

const std::vector<TVerb>& Verbs();

// Thrown by a verb for bad usage: the message, then the verb's synopsis, exit 2.
struct EUsage : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown by a verb for a failed operation: "thistle: <message>", exit 1.
struct EFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "<context>: <Windows message> (error N)"; thrown as EFailed by Check when err != 0.
std::string ErrorLine(const std::string& context, Plat::WinError err);
void Check(Plat::WinError err, const std::string& context);

// A path from the command line as a full Windows path; EFailed when it names no drive.
std::string WinArg(const std::string& arg);

// "RHSAD": each attribute's letter when set (read-only, hidden, system, archive, directory), else "-".
std::string AttrLetters(uint32_t attr);

// Reads all of standard input (binary).
std::string ReadStdin();
// Writes bytes to standard output (binary).
void WriteStdout(const std::string& bytes);

} // namespace Thistle
