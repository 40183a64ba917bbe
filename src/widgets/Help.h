// Context help: topics of the outside help file "Brookwyn.Hlp" beside the program.
//
// The help file is not part of this system. When it is present beside the program it is handed to
// the desktop's handler for it; when it is missing (or nothing can open it) the user is told so in
// an alert, never silently ignored.
#pragma once

// Opens help topic `topic` (the context numbers of the dialogs: 201 rename, 209 new directory, ...).
void ShowHelpTopic(int topic);

// The topic asked for last (0 before any), for the dialogs' tests.
int LastHelpTopic();
