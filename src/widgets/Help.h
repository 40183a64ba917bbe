// Context help: topics of the outside help file "Brookwyn.Hlp" beside the program.
//
// The help file is not part of this system. When it is missing the user is told so in an alert.
// When it is present, it is handed to the help opener the program installs (the launcher, which
// holds it to the lock-down: no program starts for it while running programs is taken away); with
// no opener installed, the user is told that the help cannot be shown. Nothing here hands a file to
// the desktop itself.
#pragma once

#include <functional>
#include <string>

// Opens help topic `topic` (the context numbers of the dialogs: 201 rename, 209 new directory, ...).
void ShowHelpTopic(int topic);

// The topic asked for last (0 before any), for the dialogs' tests.
int LastHelpTopic();

// Who opens the help file (its host path); empty: nobody.
void SetHelpOpener(std::function<void(const std::string& hostFile)> opener);
