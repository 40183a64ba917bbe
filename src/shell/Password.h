// The two password gates of the access policy: the start-up check, asked once when the main window
// is first shown, and the gate before the preferences dialog.
//
// Both passwords are kept scrambled in the product section of the store, key
// HKEY_CURRENT_USER\Software\Galdermoor\Thistlebrook: the start-up password as FMDLL, the set-up
// password as FMDllId; the stored form is EncryptPass.h's. An empty value means no password.
#pragma once

#include <string>

class TMainForm;

// The gate of a stored password: true at once when it is empty; otherwise the password prompt is
// asked (AskPassword) and its answer returned. A stored value that cannot be unscrambled is shown
// through the error report ("Invalid file format") and keeps the gate shut: a damaged value must
// not let anyone past a password that was set.
bool PasswordGate(const std::string& storedPassword);

// Installs the start-up check as the main window's CheckStartupPassword hook. It runs after the
// settings are loaded, over the stored start-up password they hold (Settings.StoredStartupPassword);
// on a refused answer the window tells "Invalid Password" and closes through its ordinary close,
// which saves the settings.
void InstallStartupPasswordCheck(TMainForm& form);
