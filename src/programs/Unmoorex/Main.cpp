// Unmoorex.Exe: removes the Thistlebrook installation it belongs to (wiring only; the work is in
// src/setup/InstallFinish.h).
//
//   Unmoorex.Exe                       asks first, in a dialog
//   Unmoorex.Exe --yes [--settings]    no dialog; --settings removes the user's settings too
// Exit code 0 when removed, 1 when something could not be removed, 2 when the user kept it.
#include "Home.h"
#include "HostPath.h"
#include "InstallFinish.h"
#include "MessageDialogs.h"
#include "UninstallForm.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    bool yes = false, settings = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--yes") {
            yes = true;
        } else if (a == "--settings") {
            settings = true;
        } else {
            std::cout << "usage: " << argv[0] << " [--yes [--settings]]\n";
            return a == "--help" ? 0 : 1;
        }
    }
    const std::string folder = Plat::ToWinPath(Plat::ProgramHostDir());
    if (yes) {
        const TInstallation what = FindInstallation(kProduct, folder);
        if (!what.Registered) {
            std::cerr << NotRegisteredText(kProduct) << "\n";
            return 1;
        }
        const std::vector<std::string> problems = RemoveInstallation(kProduct, what, settings);
        for (const std::string& p : problems)
            std::cerr << p << "\n";
        return problems.empty() ? 0 : 1;
    }
    QApplication app(argc, argv);
    AlertDialog();
    return RunUninstall(kProduct, folder);
}
