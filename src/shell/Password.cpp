// The start-up check and the preferences gate.
#include "Password.h"

#include "EncryptPass.h"
#include "ErrorReport.h"
#include "Main.h"
#include "Passdlg.h"
#include "PasswordHash.h"

bool PasswordGate(const std::string& storedPassword) {
    // A value that is already a hash goes straight to the hash check. Only other values are
    // unscrambled.
    if (IsPasswordHash(storedPassword)) return AskHashedPassword(storedPassword);
    std::string password;
    try {
        password = UnscramblePassword(storedPassword);
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
    // An unscrambled password that is empty opens the gate without asking.
    return password.empty() || AskPassword(password);
}

void InstallStartupPasswordCheck(TMainForm& form) {
    // The hook captures the form by reference and reads Settings when it runs, so settings loaded
    // after this call are the ones checked.
    form.CheckStartupPassword = [&form] { return PasswordGate(form.Settings.StoredStartupPassword); };
}
