// Context help.
#include "Help.h"

#include "ErrorReport.h"
#include "Home.h"
#include "MessageDialogs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
int gLastTopic = 0;
}

void ShowHelpTopic(int topic) {
    gLastTopic = topic;
    const QString file = QString::fromStdString(Plat::ProgramHostDir()) + QStringLiteral("/Brookwyn.Hlp");
    if (!QFileInfo(file).isFile()) {
        ShowAlert(ErrorTitle(), "The help file Brookwyn.Hlp is not available.");
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        ShowAlert(ErrorTitle(), "The help file Brookwyn.Hlp could not be opened.");
}

int LastHelpTopic() {
    return gLastTopic;
}
