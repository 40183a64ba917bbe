// thistle policy: the lock-down in force for the user who runs it, and where each value comes from.
//
// One line per setting of the access policy: NAME, the value in force, and its source: "machine"
// (the machine policy fixes it), "user" (the user's settings), or "default". Passwords show only
// whether one is set and in which form ("hash" or "scrambled"), never the value. The first lines name
// the machine policy file and the source of the drive table.
#include "Thistle.h"

#include "AccessPolicy.h"
#include "Drives.h"
#include "MachinePolicy.h"
#include "PasswordHash.h"
#include "Registry.h"

#include <cstdlib>
#include <iostream>

namespace Thistle {
namespace {

struct TSetting {
    std::string name, def;
    bool secret = false;
};

std::vector<TSetting> PolicySettings() {
    std::vector<TSetting> out;
    for (const TAllowFlag& f : kAllowFlags)
        out.push_back({f.name, "1"});
    for (int i = 0; i < 26; ++i)
        out.push_back({"Drive" + std::to_string(i), "1"});
    for (const char* name : {"ConfirmCopy", "ConfirmDel", "ConfirmArchive", "ConfirmRun"})
        out.push_back({name, "1"});
    out.push_back({"FileExtMask", ""});
    out.push_back({"TempDir", ""});
    out.push_back({"FMDLL", "", true});
    out.push_back({"FMDllId", "", true});
    return out;
}

std::string Shown(const TSetting& s, const std::string& value) {
    if (!s.secret) return value.empty() ? "\"\"" : value;
    if (value.empty()) return "none";
    return IsPasswordHash(value) ? "set (hash)" : "set (scrambled)";
}

int RunPolicy(const TArgs& args) {
    if (!args.empty()) throw EUsage("takes no arguments");
    const Plat::TMachinePolicy& machine = Plat::MachinePolicy();
    std::cout << "machine policy\t" << machine.Path() << (machine.Present() ? "" : " (none)") << '\n';
    if (!machine.Weakness().empty()) std::cout << "machine policy\tWARNING: " << machine.Weakness() << '\n';
    if (machine.BadLines())
        std::cout << "machine policy\t" << machine.BadLines() << " damaged lines skipped\n";
    const char* drivesFrom = machine.Value(Plat::kPolicyProductKey, "Drives") ? "machine"
                             : std::getenv("THISTLEBROOK_DRIVES")             ? "THISTLEBROOK_DRIVES"
                                                                              : "user";
    std::cout << "drive table\t" << drivesFrom << '\n';
    Plat::TRegKey user;
    if (Plat::RegRoot(Plat::hkCurrentUser).OpenKey(Plat::kPolicyProductKey, user) != Plat::kErrSuccess)
        user = {};
    for (const TSetting& s : PolicySettings()) {
        std::string value = s.def, source = "default";
        if (const std::string* fixed = machine.Value(Plat::kPolicyProductKey, s.name)) {
            value = *fixed;
            source = "machine";
        } else if (std::string data; user.IsOpen() && user.QueryValue(s.name, data) == Plat::kErrSuccess) {
            value = data;
            source = "user";
        }
        std::cout << s.name << '\t' << Shown(s, value) << '\t' << source << '\n';
    }
    return kExitOk;
}

const TRegisterVerb reg{{"policy", "policy",
                         "the lock-down in force: each Allow flag, drive flag, confirmation, hidden type and "
                         "password, with its source (machine, user or default)",
                         RunPolicy}};

} // namespace
} // namespace Thistle
