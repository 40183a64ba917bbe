// The rules of the access policy.
#include "Policy.h"

#include "Child.h"

#include <QAction>
#include <QMenu>

void ApplyListRights(const TAccessPolicy& p, bool restoredWindow, TFileListModel& list) {
    // For a window restored at start, Open needs both AllowEdit and AllowRun. With AllowEdit true
    // and AllowRun false, Open is allowed in a new window but refused in a restored one.
    list.MenuRights[0] = restoredWindow ? p.AllowEdit && p.AllowRun : p.AllowEdit;
    list.MenuRights[1] = p.AllowAttrib;
    list.MenuRights[2] = p.AllowDelete;
    list.MenuRights[3] = p.AllowSearch;
    list.MenuRights[4] = p.AllowRename;
    list.MenuRights[5] = p.AllowFormat;
    list.MenuRights[6] = p.AllowDiskCopy;
    list.MenuRights[7] = p.AllowMove;
    list.MenuRights[8] = p.AllowCopy;
}

void ApplyButtonRule(const TAccessPolicy& policy, TChildForm& w) {
    // Each panel is paired with its flag. ZipPanel and UnzipPanel both follow AllowArchive.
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
    // The bar Panel1 is hidden only when all nine flags are false, so it never shows as an empty
    // strip.
    w.Panel1->setVisible(any);
}

namespace {
// The member pointer lets one table drive every governed entry: policy.*flag reads that entry's
// own flag.
struct TGovernedEntry {
    const char* caption;
    bool TAccessPolicy::*flag;
};
// The captions must match the menu text exactly, ampersands included. An entry whose caption is
// changed is no longer governed. Several entries share one flag, such as the two AllowAttrib
// entries.
constexpr TGovernedEntry kGovernedEntries[] = {
    {"&Copy...", &TAccessPolicy::AllowCopy},
    {"&Move...", &TAccessPolicy::AllowMove},
    {"Re&name...", &TAccessPolicy::AllowRename},
    {"&Archive...", &TAccessPolicy::AllowArchive},
    {"&Delete", &TAccessPolicy::AllowDelete},
    {"Create New &Text File", &TAccessPolicy::AllowEdit},
    {"&Info...", &TAccessPolicy::AllowAttrib},
    {"Change &File Date/Time", &TAccessPolicy::AllowAttrib},
    {"Ma&ke Directory...", &TAccessPolicy::AllowNewDir},
    {"S&earch...", &TAccessPolicy::AllowSearch},
    {"&Run...", &TAccessPolicy::AllowRun},
    {"&Copy Disk...", &TAccessPolicy::AllowDiskCopy},
    {"&Format Disk...", &TAccessPolicy::AllowFormat},
    {"&Split file across Drive...", &TAccessPolicy::AllowDiskCopy},
    {"&Encrypt file", &TAccessPolicy::AllowEncrypt},
    {"&Decrypt file", &TAccessPolicy::AllowEncrypt},
    {"&New", &TAccessPolicy::AllowNew},
};
} // namespace

void ApplyMenuRule(const TAccessPolicy& policy, QMenu& menu) {
    const QList<QAction*> actions = menu.actions();
    // shown reports whether the first action with that caption is visible, and false when there is
    // none. It runs after the first loop, so it sees the visibility that loop just set.
    auto shown = [&](const char* caption) {
        for (QAction* a : actions)
            if (a->text() == QLatin1String(caption)) return a->isVisible();
        return false;
    };
    // Actions whose caption is not in the table keep their current visibility.
    for (QAction* a : actions)
        for (const TGovernedEntry& e : kGovernedEntries)
            if (a->text() == QLatin1String(e.caption)) a->setVisible(policy.*e.flag);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString text = actions.at(i)->text();
        if (text == QLatin1String("Change &File Date/Time") && i + 1 < actions.size() &&
            actions.at(i + 1)->isSeparator())
            actions.at(i + 1)->setVisible(shown("&Info...") || shown("Change &File Date/Time"));
        // The separator is the action just before "Drive &Information". Checking for i > 0 keeps
        // the index from reading before the start of the list.
        if (text == QLatin1String("Drive &Information") && i > 0 && actions.at(i - 1)->isSeparator())
            actions.at(i - 1)->setVisible(shown("&Copy Disk...") || shown("&Format Disk..."));
    }
}

// This is a plain inversion: barred[i] is true exactly when driveAccess[i] is false. It runs over
// all 26 entries.
std::array<bool, 26> BarredDrivesFrom(const std::array<bool, 26>& driveAccess) {
    std::array<bool, 26> barred{};
    for (size_t i = 0; i < 26; ++i)
        barred[i] = !driveAccess[i];
    return barred;
}
