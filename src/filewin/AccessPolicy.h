// The access policy an administrator sets: seventeen Allow flags, each taking a group of commands
// away when false. The main window holds the policy; the file windows read their copy of it through
// FileWindowHost() and refuse a command that it takes away, however the command is reached (button,
// menu, shortcut, drop or context menu).
#pragma once

struct TAccessPolicy {
    bool AllowCopy = true, AllowMove = true, AllowDelete = true, AllowRename = true, AllowSearch = true,
         AllowArchive = true, AllowRun = true, AllowSetup = true, AllowHidden = true, AllowEdit = true,
         AllowNew = true, AllowPopup = true, AllowFormat = true, AllowDiskCopy = true, AllowEncrypt = true,
         AllowNewDir = true, AllowAttrib = true;
    bool operator==(const TAccessPolicy&) const = default;
};

// The flags by the names the settings store them under, in the order the settings are written.
struct TAllowFlag {
    const char* name;
    bool TAccessPolicy::*flag;
};
inline constexpr TAllowFlag kAllowFlags[] = {
    {"AllowCopy", &TAccessPolicy::AllowCopy},       {"AllowMove", &TAccessPolicy::AllowMove},
    {"AllowDelete", &TAccessPolicy::AllowDelete},   {"AllowRename", &TAccessPolicy::AllowRename},
    {"AllowEdit", &TAccessPolicy::AllowEdit},       {"AllowSearch", &TAccessPolicy::AllowSearch},
    {"AllowArchive", &TAccessPolicy::AllowArchive}, {"AllowHidden", &TAccessPolicy::AllowHidden},
    {"AllowSetup", &TAccessPolicy::AllowSetup},     {"AllowRun", &TAccessPolicy::AllowRun},
    {"AllowNew", &TAccessPolicy::AllowNew},         {"AllowPopup", &TAccessPolicy::AllowPopup},
    {"AllowFormat", &TAccessPolicy::AllowFormat},   {"AllowDiskCopy", &TAccessPolicy::AllowDiskCopy},
    {"AllowEncrypt", &TAccessPolicy::AllowEncrypt}, {"AllowNewDir", &TAccessPolicy::AllowNewDir},
    {"AllowAttrib", &TAccessPolicy::AllowAttrib},
};
