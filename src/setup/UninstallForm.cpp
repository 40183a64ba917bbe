// Unmoorex.Exe's dialog.
#include "UninstallForm.h"

#include "MessageDialogs.h"
#include "Modal.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TUninstallDialog::TUninstallDialog(const std::string& product, const TInstallation& what) {
    const QString name = QString::fromStdString(product);
    setWindowTitle("Remove " + name);
    auto* column = new QVBoxLayout(this);
    auto* text = new QLabel(
        "Do you want to remove " + name + " from " + QString::fromStdString(what.Location) +
            "?\n\nThe program files, the shortcut, the menu entry and the uninstall entry are removed. "
            "Files of your own in that folder stay where they are.",
        this);
    text->setWordWrap(true);
    text->setMinimumWidth(400);
    column->addWidget(text);
    Settings = new QCheckBox("Also remove my " + name + " &settings (drawers, passwords, preferences)", this);
    column->addWidget(Settings);
    auto* box = new QDialogButtonBox(this);
    RemoveButton = box->addButton("&Remove", QDialogButtonBox::AcceptRole);
    CancelButton = box->addButton("Cancel", QDialogButtonBox::RejectRole);
    // Cancel is the default button, so pressing Enter without choosing keeps the installation.
    // Removing takes a click on Remove or its Alt+R shortcut.
    CancelButton->setDefault(true);
    column->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int RunUninstall(const std::string& product, const std::string& folder) {
    const TInstallation what = FindInstallation(product, folder);
    // When the product is not registered, no dialog appears. The alert explains why, and the
    // result is 1, the same code as a removal that left something behind.
    if (!what.Registered) {
        ShowAlert(product, NotRegisteredText(product));
        return 1;
    }
    TUninstallDialog dialog(product, what);
    // Every result other than Accepted (Cancel, Escape, closing the window) returns 2 and removes
    // nothing.
    if (ExecModal(dialog) != QDialog::Accepted) return 2;
    // The check box is read after the dialog has closed. The dialog object still lives in this
    // scope, so its widget is still valid.
    const std::vector<std::string> problems = RemoveInstallation(product, what, dialog.Settings->isChecked());
    if (problems.empty()) {
        ShowAlert(product, product + " has been removed.");
        return 0;
    }
    std::string text = "These could not be removed:";
    // Each problem goes on its own line under the heading, separated by CR LF.
    for (const std::string& p : problems)
        text += "\r\n" + p;
    ShowAlert(product, text);
    return 1;
}
