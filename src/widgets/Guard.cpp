// The handler guard.
#include "Guard.h"

#include "ErrorReport.h"

void ReportException(std::exception_ptr error) {
    ShowErrorReport(error);
}

void GuardHandler(const std::function<void()>& work) {
    // Every exception type is caught, so nothing thrown by the work leaves the handler.
    try {
        work();
    } catch (...) {
        ReportException(std::current_exception());
    }
}
