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

std::string MachinePolicyPath() {
    const char* env = std::getenv("THISTLEBROOK_MACHINE_POLICY");
    if (!env || !*env) return kMachinePolicyFile;
    struct stat st {};
    const bool defaultExists = ::lstat(kMachinePolicyFile, &st) == 0;
    return !defaultExists || ::geteuid() == 0 ? std::string(env) : std::string(kMachinePolicyFile);
}

TMachinePolicy::TMachinePolicy(const std::string& hostPath) : path_(hostPath) {
    std::ifstream f(hostPath, std::ios::binary);
    if (!f) return;
    std::stringstream text;
    text << f.rdbuf();
    present_ = true;
    ParseHive(text.str(), hkLocalMachine, root_, report_);
}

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
