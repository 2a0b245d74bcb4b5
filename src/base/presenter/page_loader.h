#pragma once

#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"
#include "base/utils/when_done.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <concepts>
#include <functional>
#include <utility>

// The steps of one load of a page's data, in the order they run. `R` is what the server call
// gives: `ApiResult<T>` (`ApiResult<void>` for a call without data), or any other value.
template<typename R> struct LoadSteps
{
    // Reads the database and sets the presenter's holders. Runs at once, so what is stored is
    // on screen before the server answers. None: no local step.
    std::function<void()> local {};
    // Starts the server call: a coroutine that takes what it needs by value (the presenter may
    // be gone when it resumes). None: the load ends after the local step.
    std::function<QCoro::Task<R>()> remote {};
    // Takes a successful answer: stores it and sets the holders. Runs only while the load is
    // the current one and its presenter lives.
    std::function<void(R)> showRemote {};
};

namespace page_loader_detail {

// Whether a server answer is a success; a value without `isSuccess()` always is.
template<typename R> bool succeeded(const R &result)
{
    if constexpr (requires {
                      {
                          result.isSuccess()
                          } -> std::convertible_to<bool>;
                  })
        return result.isSuccess();
    else
        return true;
}

// The server's message of a refused answer, when the result carries one.
template<typename R> QString refusalMessage(const R &result)
{
    if constexpr (requires { QString(result.em); })
        return QString(result.em);
    else
        return QString();
}

} // namespace page_loader_detail

// The common asynchronous load of a presenter: what is stored first (shown at once), then the
// server, with a busy state, an error state and refreshes. A presenter keeps one as a member
// (so that it ends with the presenter), exposes `state` to its page and starts loads:
//
//     loader_.load<ApiResult<QList<Book>>>({
//         .local = [this] { books.set(readBooks()); },
//         .remote = [userId = userId_] { return BookAPI::list(userId, 1); },
//         .showRemote = [this](const ApiResult<QList<Book>> &answer) { storeAndShow(answer); },
//     });
//
// `state` is Loading from the start of a load until it ends; then Loaded, or Failed with the
// text to show:
//  - the server refused (an answer whose `isSuccess()` is false): its message `em`, or "Load
//    Error!" when it has none. The request layer has already shown its toast.
//  - a step threw (a database error, an answer that could not be stored): "Load Error!"; the
//    loader also shows the toast "Load Error!" and reports the error as handled.
// Every `load` supersedes the one under way: a late answer (or failure) of an older load is
// dropped, and the state stays busy until the newest ends. When the loader is gone (its presenter
// was deleted), nothing of a running load is run, stored or shown.
class PageLoader : public QObject
{
public:
    // `name` (the presenter's class name) starts the reports of failed loads.
    explicit PageLoader(QString name = {}, QObject *parent = nullptr);

    // What the page shows of the load: idle, loading, loaded or failed with its message.
    StateHolder<LoadState> state;

    bool isLoading() const { return state.get().isLoading(); }

    // Starts a load, superseding the one under way.
    template<typename R> void load(LoadSteps<R> steps)
    {
        const quint64 generation = begin();
        if (steps.local) {
            try {
                steps.local();
            } catch (...) {
                return fail(generation, "local", TaskFailure::of(std::current_exception()));
            }
            if (!isCurrent(generation))
                return; // the local step started another load
        }
        if (!steps.remote)
            return succeed(generation);
        whenDone(
            startTask(std::move(steps.remote)), this,
            [this, generation, show = std::move(steps.showRemote)](R result) {
                if (!isCurrent(generation))
                    return;
                if (!page_loader_detail::succeeded(result))
                    return refuse(generation, page_loader_detail::refusalMessage(result));
                if (show)
                    show(std::move(result));
                succeed(generation);
            },
            [this, generation](const TaskFailure &failure) { fail(generation, "remote", failure); });
    }

    // Drops the load under way (its answer will be ignored); a busy state goes back to idle.
    void cancel();

private:
    // Starts a new generation and shows the busy state.
    quint64 begin();
    bool isCurrent(quint64 generation) const { return generation == generation_; }
    void succeed(quint64 generation);
    void refuse(quint64 generation, const QString &message);
    void fail(quint64 generation, const char *step, const TaskFailure &failure);

    QString name_;
    quint64 generation_ = 0;
};
