// The machine policy file: where it is, and its values.
#include "MachinePolicy.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace Plat {

// An unset or empty variable gives the default path. Otherwise the variable wins only when nothing
// exists at the default path or the effective user is root. The check uses lstat, so even a
// dangling symbolic link at the default path counts as present and keeps the default.
std::string MachinePolicyPath() {
    const char* env = std::getenv("THISTLEBROOK_MACHINE_POLICY");
    if (!env || !*env) return kMachinePolicyFile;
    struct stat st {};
    const bool defaultExists = ::lstat(kMachinePolicyFile, &st) == 0;
    return !defaultExists || ::geteuid() == 0 ? std::string(env) : std::string(kMachinePolicyFile);
}

namespace {

// Why a user other than root could change `hostPath` ("" when none could).
std::string OpenToUsers(const std::string& hostPath, const char* what) {
    // stat follows links, so the owner and mode checked are those of the target. A path that
    // cannot be stat'ed reports nothing.
    struct stat st {};
    if (::stat(hostPath.c_str(), &st) != 0) return {};
    if (st.st_uid != 0) return std::string("the policy ") + what + " is not owned by root";
    // A shared folder with the sticky bit lets nobody replace root's file.
    const bool sticky = S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
    // Group or other write permission yields the text. A folder with the sticky bit set passes
    // even when everyone may write to it.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) && !sticky)
        return std::string("the policy ") + what + " is writable by users other than root";
    return {};
}

} // namespace

// A file that cannot be opened leaves present_ false and root_ empty, so every lookup returns
// null. The file is checked before its folder and only the first finding is kept. For
// "/etc/thistlebrook/policy.reg" the folder checked is "/etc/thistlebrook/"; for a bare file name
// it is ".".
TMachinePolicy::TMachinePolicy(const std::string& hostPath) : path_(hostPath) {
    std::ifstream f(hostPath, std::ios::binary);
    if (!f) return;
    std::stringstream text;
    text << f.rdbuf();
    present_ = true;
    weakness_ = OpenToUsers(hostPath, "file");
    if (weakness_.empty()) {
        const size_t slash = hostPath.find_last_of('/');
        weakness_ = OpenToUsers(slash == std::string::npos ? "." : hostPath.substr(0, slash + 1), "folder");
    }
    // The hive is parsed whatever the ownership check found; report_ counts the damaged lines that
    // were skipped.
    ParseHive(text.str(), hkLocalMachine, root_, report_);
}

// Walks down from root_ one key name at a time. A malformed path or any missing level gives null.
const TRegNode* TMachinePolicy::Key(std::string_view keyPath) const {
    std::vector<std::string> names;
    if (SplitKeyPath(keyPath, names) != kErrSuccess) return nullptr;
    const TRegNode* node = &root_;
    for (const std::string& n : names)
        if (!(node = node->Subkey(n))) return nullptr;
    return node;
}

const std::string* TMachinePolicy::Value(std::string_view keyPath, std::string_view name) const {
    const TRegNode* key = Key(keyPath);
    const TRegValue* value = key ? key->Value(name) : nullptr;
    return value ? &value->data : nullptr;
}

std::vector<std::pair<std::string, std::string>> TMachinePolicy::Values(std::string_view keyPath) const {
    std::vector<std::pair<std::string, std::string>> out;
    if (const TRegNode* key = Key(keyPath))
        for (const TRegValue& v : key->values)
            out.emplace_back(v.name, v.data);
    return out;
}

namespace {
std::mutex gPolicyMutex;
std::optional<TMachinePolicy> gPolicy;
} // namespace

// The policy is built on the first call, under the mutex. The reference points at the object that
// ReloadMachinePolicy destroys, and the next call reads the file anew.
const TMachinePolicy& MachinePolicy() {
    std::lock_guard lock(gPolicyMutex);
    if (!gPolicy) gPolicy.emplace(MachinePolicyPath());
    return *gPolicy;
}

void ReloadMachinePolicy() {
    std::lock_guard lock(gPolicyMutex);
    gPolicy.reset();
}

} // namespace Plat
