// Unfurlo.Exe: the self-extracting archive's program (wiring only; the work is in UnfurloRun).
//
//   Unfurlo.Exe [DESTINATION] [--password PW]
// With a destination it runs without a display: a wrong password is asked for again on the
// terminal (standard input; the end of input gives up). Without one it asks for the folder and for
// passwords in dialogs and shows the result in one. Exit code 0 when every item was extracted,
// 1 on a failure, 2 when the user cancelled.
#include "UnfurloDialogs.h"
#include "UnfurloRun.h"

#include <QApplication>

#include <filesystem>
#include <iostream>

namespace {

// Asks and tells on the terminal.
class TConsoleUi : public TUnfurloUi {
public:
    bool AskDestination(int, unsigned long long, std::string&) override { return false; }
    bool AskPassword(const std::string& itemName, std::string& password) override {
        std::cerr << "Wrong password for " << itemName << ".\nPassword: " << std::flush;
        return static_cast<bool>(std::getline(std::cin, password));
    }
    void Report(const std::string& text, bool ok) override { (ok ? std::cout : std::cerr) << text << "\n"; }
};

std::string OwnHostPath(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv0, ec);
    return self.string();
}

} // namespace

int main(int argc, char** argv) {
    std::string dest, password;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--password" && i + 1 < argc) {
            password = argv[++i];
        } else if (a == "--help") {
            std::cout << "usage: " << argv[0] << " [DESTINATION] [--password PW]\n";
            return 0;
        } else {
            dest = a;
        }
    }
    const std::string self = OwnHostPath(argv[0]);
    if (!dest.empty()) {
        TConsoleUi ui;
        return RunUnfurlo(self, dest, password, ui);
    }
    QApplication app(argc, argv);
    TUnfurloDialogUi ui;
    return RunUnfurlo(self, dest, password, ui);
}
