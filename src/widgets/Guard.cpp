// The handler guard.
#include "Guard.h"

#include "Modal.h"

#include <QApplication>
#include <QMessageBox>
#include <new>
#include <stdexcept>

void ReportException(std::exception_ptr error) {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        text = QStringLiteral("There is not enough memory to complete the requested operation!");
    } catch (const std::exception& e) {
        text = QString::fromStdString(e.what());
    } catch (...) {
        text = QStringLiteral("An unexpected error occurred.");
    }
    if (text.isEmpty()) return;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
    ExecModal(box);
}

void GuardHandler(const std::function<void()>& work) {
    try {
        work();
    } catch (...) {
        ReportException(std::current_exception());
    }
}
