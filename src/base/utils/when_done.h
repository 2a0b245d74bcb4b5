#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

// How an asynchronous task failed: the exception that escaped it and that exception's text (for
// logs and reports; never shown to the user as it is).
struct TaskFailure
{
    std::exception_ptr exception;
    // what() of the exception; "unknown error" for one not derived from std::exception.
    QString message;

    // The failure of `exception` (a null pointer gives an empty failure).
    static TaskFailure of(std::exception_ptr exception);
};

namespace when_done_detail {

// Reports a failure that no continuation handles as a handled error (never silently).
void reportUnhandled(const TaskFailure &failure);
// Notes a failure that arrived after its context was gone.
void logDropped(const TaskFailure &failure);

// The failure continuation of a `whenDone` that was given none.
struct ReportUnhandled
{
    void operator()(const TaskFailure &failure) const { reportUnhandled(failure); }
};

// A task that fails with `error`. It throws from its body, not from an awaiter's await_resume:
// GCC 12 frees an exception thrown there while it is still in flight.
template<typename T> QCoro::Task<T> rethrown(std::exception_ptr error)
{
    std::rethrow_exception(std::move(error));
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return T {}; // never reached: a coroutine needs a co_return of its type
}

template<typename T, typename OnDone, typename OnFailure>
QCoro::Task<> run(
    QCoro::Task<T> task, QPointer<const QObject> guard, OnDone onDone, OnFailure onFailure)
{
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            if (guard)
                onDone();
        } else {
            T value = co_await task;
            if (guard)
                onDone(std::move(value));
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (!error)
        co_return;
    const TaskFailure failure = TaskFailure::of(error);
    if (!guard) {
        // Nobody waits any more; a failure nobody was ever going to handle is still reported.
        if constexpr (std::is_same_v<OnFailure, ReportUnhandled>)
            reportUnhandled(failure);
        else
            logDropped(failure);
        co_return;
    }
    try {
        onFailure(failure);
    } catch (...) {
        reportUnhandled(TaskFailure::of(std::current_exception()));
    }
}

} // namespace when_done_detail

// The one way view code resumes after asynchronous work. Once `task` has finished:
//  - with a result: `onDone(result)` (`onDone()` for a task without one);
//  - with an exception (escaping the task, or thrown by `onDone`): `onFailure(failure)` with a
//    `TaskFailure`, so a page can end its busy state and tell the user.
// Both continuations run only while `context` still lives: a page that was closed while its
// load was running is never touched. Without `onFailure` a failure is reported as a handled error
// (HandledErrors), never dropped silently. An exception thrown by `onFailure` is reported the
// same way. Returns at once; nobody awaits the helper coroutine, which owns task, guard and
// continuations.
//
//     whenDone(BookAPI::list(userId, 1), this,
//         [this](ApiResult<QList<Book>> result) { showBooks(result); },
//         [this](const TaskFailure &) { showLoadError(); });
template<typename T, typename OnDone, typename OnFailure>
void whenDone(QCoro::Task<T> task, const QObject *context, OnDone onDone, OnFailure onFailure)
{
    when_done_detail::run<T, OnDone, OnFailure>(
        std::move(task), QPointer<const QObject>(context), std::move(onDone), std::move(onFailure));
}

template<typename T, typename OnDone>
void whenDone(QCoro::Task<T> task, const QObject *context, OnDone onDone)
{
    whenDone(std::move(task), context, std::move(onDone), when_done_detail::ReportUnhandled {});
}

// Calls `make` for the task it starts. When `make` throws instead of giving a task (a step that
// is not a coroutine and fails before its first co_await), the result is a task that fails with
// that exception, so that `whenDone` hands it to the failure continuation like any other.
//
//     whenDone(startTask([this] { return loadFromDB(); }), this, onDone, onFailure);
template<typename Make> auto startTask(Make &&make) -> std::invoke_result_t<Make>
{
    using Task = std::invoke_result_t<Make>;
    using T = typename Task::value_type;
    static_assert(std::is_void_v<T> || std::is_default_constructible_v<T>,
        "startTask needs a result type that can be default-constructed");
    try {
        return std::forward<Make>(make)();
    } catch (...) {
        return when_done_detail::rethrown<T>(std::current_exception());
    }
}
