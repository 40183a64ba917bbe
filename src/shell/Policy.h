// The access policy the main window holds: seventeen Allow flags, all allowing until the
// configuration store loads the administrator's choices, and the rule that applies them to a file
// window's button panels.
#pragma once

class TChildForm;

struct TAccessPolicy {
    bool AllowCopy = true, AllowMove = true, AllowDelete = true, AllowRename = true, AllowSearch = true,
         AllowArchive = true, AllowRun = true, AllowSetup = true, AllowHidden = true, AllowEdit = true,
         AllowNew = true, AllowPopup = true, AllowFormat = true, AllowDiskCopy = true, AllowEncrypt = true,
         AllowNewDir = true, AllowAttrib = true;
};

// The file window rule: each of the nine button panels follows its flag; the button bar shows only
// while one of them does.
void ApplyButtonRule(const TAccessPolicy& policy, TChildForm& window);
