// The file window rule of the access policy.
#include "Policy.h"

#include "Child.h"

void ApplyButtonRule(const TAccessPolicy& policy, TChildForm& w) {
    const std::pair<QWidget*, bool> panels[] = {
        {w.EditPanel, policy.AllowEdit},     {w.DelPanel, policy.AllowDelete},
        {w.RenamePanel, policy.AllowRename}, {w.MovePanel, policy.AllowMove},
        {w.CopyPanel, policy.AllowCopy},     {w.UnzipPanel, policy.AllowArchive},
        {w.ZipPanel, policy.AllowArchive},   {w.DirPanel, policy.AllowNewDir},
        {w.InfoPanel, policy.AllowAttrib},
    };
    bool any = false;
    for (auto [panel, allowed] : panels) {
        panel->setVisible(allowed);
        any = any || allowed;
    }
    w.Panel1->setVisible(any);
}
