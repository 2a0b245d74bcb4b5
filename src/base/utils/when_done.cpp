/*
 * Turns an escaped exception into text that can be logged, and provides the two endings for a
 * failure that no continuation receives: a handled-error report or a debug line.
 */
#include "base/utils/when_done.h"

#include "base/utils/handled_errors.h"

#include <QDebug>

TaskFailure TaskFailure::of(std::exception_ptr exception)
{
    TaskFailure failure { exception, QString() };
    if (!exception)
        return failure;
    try {
        // An exception_ptr can't be inspected directly, so it is rethrown and caught by type.
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        failure.message = QString::fromUtf8(e.what());
    } catch (...) {
        failure.message = QStringLiteral("unknown error");
    }
    return failure;
}

namespace when_done_detail {

void reportUnhandled(const TaskFailure &failure)
{
    HandledErrors::report(QStringLiteral("whenDone: task failed: ") + failure.message);
}

void logDropped(const TaskFailure &failure)
{
    qDebug().noquote() << "whenDone: failure after the context was gone:" << failure.message;
}

} // namespace when_done_detail
