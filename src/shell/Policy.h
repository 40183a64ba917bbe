// The rules that apply the access policy (AccessPolicy.h) to the program's windows: the list
// permissions of a file list, the file window's button panels, the main window's menus, and the
// drives the windows and dialogs refuse.
#pragma once

#include "AccessPolicy.h"

#include <array>

class QMenu;
class TChildForm;
class TFileListModel;

// The list permissions (MenuRights) of a file window's list: 0 "&Open" from AllowEdit (for a window
// restored at start, AllowEdit and AllowRun both), 1 "P&roperties" from AllowAttrib, 2 "&Delete"
// from AllowDelete, 3 from AllowSearch; and, so that the context menu cannot do what the buttons
// and menus no longer offer, 4 "Rena&me" from AllowRename, 5 "&Format..." from AllowFormat,
// 6 "Cop&y Disk..." from AllowDiskCopy, 7 "Cu&t" from AllowMove and 8 "&Copy" from AllowCopy (a
// paste in another program would move or copy the file).
void ApplyListRights(const TAccessPolicy& policy, bool restoredWindow, TFileListModel& list);

// The file window rule: each of the nine button panels follows its flag; the button bar shows only
// while one of them does.
void ApplyButtonRule(const TAccessPolicy& policy, TChildForm& window);

// The menu rule, for a menu of the main window as it drops down and whenever the policy changes
// (a hidden entry's shortcut no longer fires, so it must be hidden before anyone presses it).
// Entries are found by their captions: each entry the policy governs is shown exactly when its
// flag allows; the separator after "Change &File Date/Time" shows while "&Info..." or that entry
// does, the one before "Drive &Information" while "&Copy Disk..." or "&Format Disk..." does.
void ApplyMenuRule(const TAccessPolicy& policy, QMenu& menu);

// The barred-drive list from the drive-access list (true: the drive may be used): every drive the
// administrator disabled is barred, for new, restored and drawer windows, the New command, the
// launcher, the search and the selectors alike.
std::array<bool, 26> BarredDrivesFrom(const std::array<bool, 26>& driveAccess);
