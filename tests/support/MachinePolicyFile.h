// A machine policy for the length of a test: the file is written, THISTLEBROOK_MACHINE_POLICY names
// it, and the process reads it (and the drive table, which it may fix) again; all undone at the end.
#pragma once

#include "Drives.h"
#include "HostPath.h"
#include "MachinePolicy.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class TMachinePolicyFile {
public:
    // `values`: name and value pairs of the program's section.
    TMachinePolicyFile(const std::string& hostPath,
                       const std::vector<std::pair<std::string, std::string>>& values) {
        std::ofstream f(hostPath, std::ios::binary | std::ios::trunc);
        f << "[HKEY_LOCAL_MACHINE\\" << Plat::kPolicyProductKey << "]\n";
        for (const auto& [name, value] : values)
            f << '"' << name << "\"=\"" << Plat::EscapeQuoted(value) << "\"\n";
        f.close();
        setenv("THISTLEBROOK_MACHINE_POLICY", hostPath.c_str(), 1);
        Reload();
    }
    ~TMachinePolicyFile() {
        unsetenv("THISTLEBROOK_MACHINE_POLICY");
        Plat::SetSettingsFoldersBarred(false);
        Reload();
    }
    TMachinePolicyFile(const TMachinePolicyFile&) = delete;
    TMachinePolicyFile& operator=(const TMachinePolicyFile&) = delete;

private:
    static void Reload() {
        Plat::ReloadMachinePolicy();
        Plat::ReloadDriveTable();
    }
};
