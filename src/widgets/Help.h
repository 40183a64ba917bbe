// Context help: the program's own help pages, shown in its help window (HelpWindow.h).
//
// Every dialog's Help button and F1 pass a help context number; HelpTopics.h maps it to a page.
// The help window opens nothing outside its pages, so help is the same whatever the lock-down.
#pragma once

#include <string>

// Opens the help window at the topic of context `topic` (201 rename, 209 new directory, ...). An
// unknown context opens the contents page.
void ShowHelpTopic(int topic);

// Opens the help window at a page without a context ("desktop.html").
void ShowHelpPage(const std::string& page);

// The topic asked for last (0 before any), for the dialogs' tests.
int LastHelpTopic();

// F1 in a dialog presses its Help button (the first visible, enabled button captioned "Help"), as
// in the main window and the editor. On: installed for the whole application; off: removed.
void SetDialogHelpKey(bool on);
