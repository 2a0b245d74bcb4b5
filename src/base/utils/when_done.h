#pragma once

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QObject>
#include <QPointer>

#include <exception>
#include <type_traits>
#include <utility>

namespace when_done_detail {

template<typename T, typename Fn>
QCoro::Task<> run(QCoro::Task<T> task, QPointer<const QObject> guard, Fn fn)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            if (guard)
                fn();
        } else {
            T value = co_await task;
            if (guard)
                fn(std::move(value));
        }
    } catch (const std::exception &e) {
        // Tasks report failures in their results; an escaped exception is a programming error.
        qWarning() << "whenDone: task failed:" << e.what();
    }
}

} // namespace when_done_detail

// The way view code resumes after asynchronous work: runs `fn` with the task's result once the
// task has finished, but only while `context` still lives. A page that was closed while its load
// was still running is therefore never touched. Returns at once.
//
//     whenDone(api.loadBooks(), this, [this](APIResult result) { showBooks(result); });
template<typename T, typename Fn> void whenDone(QCoro::Task<T> task, const QObject *context, Fn fn)
{
    // The helper coroutine owns the task, the guard and the callback; nobody awaits it.
    when_done_detail::run<T, Fn>(std::move(task), QPointer<const QObject>(context), std::move(fn));
}
