// Jointack.exe: rejoins the split set appended to itself (wiring only; the work is in Rejoin.h).
//
//   Jointack.exe [DESTINATION] [--pieces FOLDER] [--no-run]
// With a destination it runs without a display: missing pieces are looked for in FOLDER, then asked
// for on the terminal. Without one it asks for the folder and for missing pieces in dialogs and
// shows the result in one. The file chosen to run is started through the desktop's open action
// (not with --no-run). Exit code 0 when the files were rejoined, 1 on a failure, 2 when cancelled.
#include "JointackDialogs.h"

#include "Home.h"
#include "HostPath.h"
#include "ShellExecute.h"

#include <QApplication>

#include <iostream>

namespace {

class TJointackConsoleUi : public TConsoleRejoinUi {
public:
    bool NoRun = false;
    void Run(const std::string& path) override {
        TConsoleRejoinUi::Run(path);
        if (!NoRun && Plat::OpenFile(path) != Plat::kErrSuccess)
            std::cerr << "The file could not be started.\n";
    }
};

} // namespace

int main(int argc, char** argv) {
    std::string dest, pieces;
    bool noRun = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--pieces" && i + 1 < argc) {
            pieces = argv[++i];
        } else if (a == "--no-run") {
            noRun = true;
        } else if (a == "--help") {
            std::cout << "usage: " << argv[0] << " [DESTINATION] [--pieces FOLDER] [--no-run]\n";
            return 0;
        } else {
            dest = a;
        }
    }
    const std::string host = Plat::ProgramHostPath();
    const std::string self = Plat::ToWinPath(host);
    if (!dest.empty()) {
        TJointackConsoleUi ui;
        ui.PiecesFolder = pieces;
        ui.NoRun = noRun;
        if (self.empty()) {
            ui.Report("The program " + host + " lies on no drive.", false);
            return kRejoinFailed;
        }
        return RunRejoin(self, dest, ui);
    }
    QApplication app(argc, argv);
    TJointackDialogUi ui;
    if (self.empty()) {
        ui.Report("The program " + host + " lies on no drive.", false);
        return kRejoinFailed;
    }
    return RunRejoin(self, dest, ui);
}
