// Unmoorex.Exe's dialog: "Remove Thistlebrook" says what will be removed and what stays, offers to
// remove the settings too ("Settings"), and removes the installation on "Remove"; the outcome is
// shown in an alert. Run through ExecModal, so tests answer it as a user would.
#pragma once

#include "InstallFinish.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

class TUninstallDialog : public QDialog {
    Q_OBJECT
public:
    TUninstallDialog(const std::string& product, const TInstallation& what);
    QCheckBox* Settings;
    QPushButton* RemoveButton;
    QPushButton* CancelButton;
};

// Asks, removes and reports. 0 when removed, 2 when the user kept the installation, 1 when
// something could not be removed.
int RunUninstall(const std::string& product, const std::string& folder);
