// The modal-dialog door and its test responder.
#include "Modal.h"

#include <QApplication>
#include <QDialog>
#include <stdexcept>

namespace {
// The installed test responder; while it is empty, ExecModal falls back to QDialog::exec().
TModalResponder gResponder;
// The number of ExecModal calls now running, nested ones included; TDepthGuard raises it on entry
// and lowers it on every exit, including the throw below.
int gDepth = 0;

struct TDepthGuard {
    TDepthGuard() { ++gDepth; }
    ~TDepthGuard() { --gDepth; }
};
} // namespace

int ExecModal(QDialog& dialog) {
    TDepthGuard depth;
    if (!gResponder) return dialog.exec();

    dialog.setModal(true);
    dialog.show();
    // Events are processed before the responder so that it gets a shown, laid-out dialog, and
    // after it so that the close takes effect before the visibility check.
    QApplication::processEvents();
    gResponder(dialog);
    QApplication::processEvents();
    if (dialog.isVisible()) {
        dialog.reject();
        throw std::logic_error("the test responder left the dialog \"" + dialog.windowTitle().toStdString() +
                               "\" open");
    }
    return dialog.result();
}

TModalResponder SetModalResponder(TModalResponder responder) {
    TModalResponder previous = std::move(gResponder);
    gResponder = std::move(responder);
    return previous;
}

int ModalDepth() { return gDepth; }
