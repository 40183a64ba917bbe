// The machine policy: the settings an administrator fixes for every user of the machine, kept where
// only root may change them.
//
// The policy is a hive file in the registry's text form (RegistryHive.h), written as
// HKEY_LOCAL_MACHINE, by default /etc/thistlebrook/policy.reg:
//
//   [HKEY_LOCAL_MACHINE\Software\Galdermoor\Thistlebrook]
//   "AllowDelete"="0"
//   "Drive3"="0"
//   "FMDllId"="$argon2id$v=19$m=65536,t=2,p=1$..."     (thistle password hash)
//   "Drives"="C:=/srv/desk,3,DESK;D:=/srv/shared,3,SHARED"
//
// A value found there wins over the same value of the user's settings below HKEY_CURRENT_USER, and
// the program never writes it back into the user's settings. A user who edits, moves or replaces
// their own settings therefore changes nothing the machine policy holds.
//
// THISTLEBROOK_MACHINE_POLICY names another file, for tests and for trying a policy out. It is used
// only when the default file does not exist or the process runs as root, so a user cannot put a
// policy of their own in place of the administrator's.
#pragma once

#include "RegistryHive.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Plat {

inline constexpr const char* kMachinePolicyFile = "/etc/thistlebrook/policy.reg";
// The key of the program's settings, the same below both hives.
inline constexpr const char* kPolicyProductKey = "Software\\Galdermoor\\Thistlebrook";

// The host path of the policy file in force (which may not exist).
std::string MachinePolicyPath();

class TMachinePolicy {
public:
    // Reads the file at `hostPath`; a missing file is an empty policy.
    explicit TMachinePolicy(const std::string& hostPath);
    TMachinePolicy() = default;

    bool Present() const { return present_; }         // a policy file was read
    const std::string& Path() const { return path_; } // the file looked for
    int BadLines() const { return report_.badLines; } // damaged lines skipped
    // What lets a user change the policy ("" when nothing does): the file or its folder owned by
    // another user than root, or writable by others than root. The policy holds all the same.
    const std::string& Weakness() const { return weakness_; }
    // The value `name` of the key `keyPath` (below HKEY_LOCAL_MACHINE, for example
    // "Software\Galdermoor\Thistlebrook"), or null when the policy does not fix it.
    const std::string* Value(std::string_view keyPath, std::string_view name) const;
    // Every value the policy fixes in that key, in file order.
    std::vector<std::pair<std::string, std::string>> Values(std::string_view keyPath) const;

private:
    const TRegNode* Key(std::string_view keyPath) const;
    std::string path_, weakness_;
    bool present_ = false;
    THiveReport report_;
    TRegNode root_;
};

// The policy in force for this process, read once (ReloadMachinePolicy reads it again).
const TMachinePolicy& MachinePolicy();
void ReloadMachinePolicy();

} // namespace Plat
