// The one door through which every modal dialog and message box of the system runs.
//
// In the program ExecModal is QDialog::exec(). A test installs a responder instead: it receives the
// real dialog, already shown and laid out, fills its controls and presses its buttons, and the
// dialog's own result is returned. So tests drive the real dialogs and their handlers without a
// display and without sleeping.
#pragma once

#include <functional>

class QDialog;

// Runs `dialog` modally and returns its result (QDialog::result(); for a QMessageBox the button).
int ExecModal(QDialog& dialog);

// A responder answers one dialog; it must close it (accept, reject, a button click or done()).
using TModalResponder = std::function<void(QDialog&)>;

// Installs a responder for every following modal dialog (empty: back to exec()); returns the one
// that was installed before.
TModalResponder SetModalResponder(TModalResponder responder);

// True while a dialog is running through ExecModal (for the nested-alert rule).
int ModalDepth();
