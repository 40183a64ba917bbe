// Context help.
#include "Help.h"

#include "ErrorReport.h"
#include "Home.h"
#include "MessageDialogs.h"

#include <QFileInfo>

namespace {
int gLastTopic = 0;

std::function<void(const std::string&)>& HelpOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}
} // namespace

void ShowHelpTopic(int topic) {
    gLastTopic = topic;
    const std::string file = Plat::ProgramHostDir() + "/Brookwyn.Hlp";
    if (!QFileInfo(QString::fromStdString(file)).isFile()) {
        ShowAlert(ErrorTitle(), "The help file Brookwyn.Hlp is not available.");
        return;
    }
    if (!HelpOpener()) {
        ShowAlert(ErrorTitle(), "The help file Brookwyn.Hlp cannot be shown here.");
        return;
    }
    HelpOpener()(file);
}

int LastHelpTopic() {
    return gLastTopic;
}

void SetHelpOpener(std::function<void(const std::string& hostFile)> opener) {
    HelpOpener() = std::move(opener);
}
