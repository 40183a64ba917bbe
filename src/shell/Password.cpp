// The start-up check and the preferences gate.
#include "Password.h"

#include "EncryptPass.h"
#include "ErrorReport.h"
#include "InOutError.h"
#include "Main.h"
#include "Passdlg.h"
#include "Registry.h"

namespace {

constexpr const char* kProductKey = "Software\\Galdermoor\\Thistlebrook";

} // namespace

std::string ReadStoredPassword(const char* valueName) {
    Plat::TRegKey key;
    Plat::WinError err = Plat::RegRoot(Plat::hkCurrentUser).OpenKey(kProductKey, key);
    if (err == Plat::kErrFileNotFound) return {};
    if (err != Plat::kErrSuccess) throw EInOutError(err);
    std::string stored;
    err = key.QueryValue(valueName, stored);
    if (err == Plat::kErrFileNotFound) return {};
    if (err != Plat::kErrSuccess) throw EInOutError(err);
    return stored;
}

bool PasswordGate(const std::string& storedPassword) {
    std::string password;
    try {
        password = UnscramblePassword(storedPassword);
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
    return password.empty() || AskPassword(password);
}

bool StartupPasswordAccepted() {
    std::string stored;
    try {
        stored = ReadStoredPassword(kStartupPasswordValue);
    } catch (...) {
        ShowErrorReport(std::current_exception());
        return false;
    }
    return PasswordGate(stored);
}

void InstallStartupPasswordCheck(TMainForm& form) {
    form.CheckStartupPassword = [] { return StartupPasswordAccepted(); };
}
