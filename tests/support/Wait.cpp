// Event-loop waits for GUI tests.
#include "Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>

::testing::AssertionResult WaitFor(const std::function<bool()>& ready, int timeoutMs) {
    // The condition is checked before the deadline, so one that already holds succeeds even with a
    // zero time-out.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (ready()) return ::testing::AssertionSuccess();
        if (deadline.hasExpired()) break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deleteLater requests pending, so they are delivered here; a
        // condition that waits for an object's destruction could not become true otherwise.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return ::testing::AssertionFailure() << "the condition did not hold within " << timeoutMs << " ms";
}

::testing::AssertionResult DrainQueued(QObject* receiver, int timeoutMs) {
    // The flag is shared with the queued lambda, so it stays valid if the wait times out and the
    // marker runs after this call has returned.
    auto ran = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        receiver, [ran] { *ran = true; }, Qt::QueuedConnection);
    if (WaitFor([&] { return *ran; }, timeoutMs)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "events queued to the receiver did not run within " << timeoutMs << " ms";
}

void ProcessEventsFor(int ms) {
    QDeadlineTimer deadline(ms);
    // Unlike WaitFor, this has no condition and always runs for the full `ms`.
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}
