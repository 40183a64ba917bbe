// Install: installs Thistlebrook from the volumes beside it (wiring only; the work is in src/setup).
//
//   Install                                   the dialogs over a full-screen background
//   Install --unattended DEST [--group NAME]  no dialogs: the licence taken as accepted, no start at
//                                             the end; without --group no shortcut is made
// Exit code 0 when installed, 1 when the installation stopped.
#include "Home.h"
#include "HostPath.h"
#include "InstallFinish.h"
#include "MessageDialogs.h"
#include "SetupForms.h"

#include <QApplication>
#include <QScreen>

#include <iostream>

namespace {

class TConsoleInstallUi : public TInstallUi {
public:
    void Percent(int) override {}
    void Pump() override {}
    bool AskDisk(int) override { return false; } // every volume must lie beside the installer
    void WrongDisk() override {}
    void Failure(const std::string& text) override { std::cerr << text << "\n"; }
};

} // namespace

int main(int argc, char** argv) {
    const std::string self = Plat::ToWinPath(Plat::ProgramHostPath());
    if (self.empty()) {
        std::cerr << "The installer " << Plat::ProgramHostPath() << " lies on no drive.\n";
        return 1;
    }
    TInstallState state = NewInstallState(self);
    std::string dest, group;
    bool unattended = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--unattended" && i + 1 < argc) {
            unattended = true;
            dest = argv[++i];
        } else if (a == "--group" && i + 1 < argc) {
            group = argv[++i];
        } else {
            std::cout << "usage: " << argv[0] << " [--unattended DESTINATION [--group NAME]]\n";
            return a == "--help" ? 0 : 1;
        }
    }
    if (unattended) {
        TConsoleInstallUi ui;
        return InstallUnattended(state, dest, group, ui);
    }
    QApplication app(argc, argv);
    TSetupBackground background(QString::fromStdString(state.Product));
    // The whole screen, also where no window manager would make a full-screen window so.
    background.setGeometry(QGuiApplication::primaryScreen()->geometry());
    background.showFullScreen();
    AlertDialog();
    return RunInstall(state);
}
