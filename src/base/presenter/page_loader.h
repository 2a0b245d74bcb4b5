#pragma once

#include "base/utils/asked_by.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"
#include "base/utils/when_done.h"

#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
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
    // the current one and its presenter lives, and, when `askedBy` is given, while the user who
    // sent the request is still the one signed in (an answer for another is dropped: nothing is
    // stored or shown, and the load ends as it stood).
    std::function<void(R)> showRemote {};
    // Who sent `remote`, when its answer writes local data; `askedByWhat` names it in the log.
    std::optional<AskedBy> askedBy {};
    const char *askedByWhat = "page load";
};

// How a reload of what is stored shows that it is busy.
enum class ReloadBusy {
    // `state` turns Loading at every request and ends Loaded or Failed.
    Always,
    // `state` turns Loading only while nothing is shown yet (idle or failed): a refresh of a
    // page that shows its data keeps it on screen without a busy look.
    WhenNotShown,
    // `state` is left alone: a failed read is only reported (the page keeps what it shows).
    Never,
};

// What became of one reload request.
enum class ReloadOutcome {
    Shown, // read and shown
    Dropped, // overtaken by a newer request, or refused by `stillWanted`: nothing shown
    Failed, // the read threw: reported, nothing shown
    Gone, // the loader was deleted before the read
};

// The steps of one reload of what is stored, without the server. `T` is what the read gives
// (void: the read sets the holders itself and nothing is held back).
template<typename T> struct ReloadSteps
{
    // Reads the database (may throw). Runs on the event-loop turn after the request.
    std::function<T()> read {};
    // In place of `read`, a read that runs elsewhere (off the window's thread), started on the
    // same turn: its answer is shown as `read`'s would be, and its error fails the reload as
    // `read`'s would. None: a newer read overtook it, so nothing is shown (also when no newer
    // request of this loader came, e.g. the reader was deleted).
    std::function<QCoro::Task<std::optional<T>>()> readLater {};
    // Shows what was read. Runs only when no newer request came during the read.
    std::function<void(T)> show {};
    // Asked before the read: false drops the request (the page moved on, e.g. another book
    // became current while it waited). None: always wanted.
    std::function<bool()> stillWanted {};
    ReloadBusy busy = ReloadBusy::Always;
    // Whether a failed read also shows the toast "Load Error!" (it is reported either way).
    bool toastOnFailure = true;
};

template<> struct ReloadSteps<void>
{
    std::function<void()> read {};
    std::function<bool()> stillWanted {};
    ReloadBusy busy = ReloadBusy::Always;
    bool toastOnFailure = true;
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

// Awaits the next event-loop turn of `loader`: true then. The turn is an event posted to the
// loader, so when it never comes (the loader is deleted first, or the application ends) the
// event is dropped and the waiting coroutine resumes at once with false instead of being left
// suspended for ever (a timer of its own would never fire, and its frame would leak).
class NextTurn
{
public:
    explicit NextTurn(QObject *loader)
        : loader_(loader)
    { }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // Shared by the copies of the posted call; the last copy gone resumes a coroutine that
        // its turn did not resume.
        auto resumer = std::make_shared<Resumer>(waiting, &came_);
        QMetaObject::invokeMethod(
            loader_,
            [resumer] {
                *resumer->came = true;
                resumer->resume();
            },
            Qt::QueuedConnection);
    }
    bool await_resume() const noexcept { return came_; }

private:
    struct Resumer
    {
        Resumer(std::coroutine_handle<> waiting, bool *cameFlag)
            : handle(waiting)
            , came(cameFlag)
        { }
        Resumer(const Resumer &) = delete;
        Resumer &operator=(const Resumer &) = delete;
        ~Resumer() { resume(); }
        void resume()
        {
            if (handle)
                std::exchange(handle, nullptr).resume();
        }

        std::coroutine_handle<> handle;
        bool *came;
    };

    QObject *loader_;
    bool came_ = false;
};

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
//
// A page that only rereads what is stored (after an event, a filter change, a keystroke) asks
// for a `reload` instead:
//
//     loader_.requestReload<QList<Bill>>({
//         .read = [this, keyword] { return search(keyword); },
//         .show = [this](QList<Bill> bills) { results.set(std::move(bills)); },
//     });
//
// A reload reads on the next event-loop turn, so a burst of requests (several events handled in
// one turn, keystrokes) reads once, with the steps of the last request; a request made while a
// read runs (from an event handled inside it) drops that read's result, and its own read
// follows. A reload never cancels a server load under way: the state stays busy until that load
// ends too. A failed read is reported as a handled error and, unless the steps say otherwise,
// ends the state Failed with "Load Error!" and shows that toast.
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
        remoteRunning_ = true;
        whenDone(
            startTask(std::move(steps.remote)), this,
            [this, generation, show = std::move(steps.showRemote), asker = std::move(steps.askedBy),
                what = steps.askedByWhat](R result) {
                if (!isCurrent(generation))
                    return;
                if (!page_loader_detail::succeeded(result))
                    return refuse(generation, page_loader_detail::refusalMessage(result));
                if (show && (!asker || asker->mayStore(what)))
                    show(std::move(result));
                succeed(generation);
            },
            [this, generation](
                const TaskFailure &failure) { fail(generation, "remote", failure); });
    }

    // Starts a load whose answer comes through a callback rather than a `remote` step: a source
    // that answers now or later (in any order), or a caller that awaits the server itself.
    // Supersedes the load under way, like `load`, and gives the callback that takes this load's
    // answer: it runs `show` only while this load is the current one and the loader lives, then
    // ends the load (Failed, with the toast "Load Error!" and a report, when `show` throws).
    template<typename T> std::function<void(T)> loadAnswered(std::function<void(T)> show)
    {
        const quint64 generation = begin();
        remoteRunning_ = true;
        return [self = QPointer<PageLoader>(this), generation, show = std::move(show)](T answer) {
            if (!self || !self->isCurrent(generation))
                return;
            try {
                if (show)
                    show(std::move(answer));
            } catch (...) {
                if (self)
                    self->fail(generation, "answer", TaskFailure::of(std::current_exception()));
                return;
            }
            if (self)
                self->succeed(generation);
        };
    }

    // Requests a reload of what is stored; the task ends with what became of this request.
    // Awaiting it is optional: the reload runs whether or not anyone waits.
    // Start it in a statement of its own (`auto task = loader.reload<T>({...}); co_await
    // std::move(task);`): GCC 12 frees a braced steps argument written straight into a
    // `co_await` expression before the coroutine has moved it.
    template<typename T> QCoro::Task<ReloadOutcome> reload(ReloadSteps<T> steps)
    {
        const quint64 request = beginReload(steps.busy);
        QPointer<PageLoader> self(this);
        const bool turnCame = co_await page_loader_detail::NextTurn(this);
        if (!turnCame || !self)
            co_return ReloadOutcome::Gone;
        if (request != reloadRequest_)
            co_return ReloadOutcome::Dropped; // a newer request reads instead
        if (steps.stillWanted && !steps.stillWanted()) {
            endReload(request, steps.busy, ReloadOutcome::Dropped);
            co_return ReloadOutcome::Dropped;
        }
        std::exception_ptr error;
        if constexpr (std::is_void_v<T>) {
            try {
                steps.read();
            } catch (...) {
                error = std::current_exception();
            }
        } else {
            std::optional<T> value;
            try {
                if (steps.readLater) {
                    auto later = steps.readLater();
                    value = co_await std::move(later);
                } else {
                    value.emplace(steps.read());
                }
            } catch (...) {
                error = std::current_exception();
            }
            if (!error && !value) {
                if (!self)
                    co_return ReloadOutcome::Gone;
                endReload(request, steps.busy, ReloadOutcome::Dropped);
                co_return ReloadOutcome::Dropped;
            }
            if (!error && self && request == reloadRequest_ && steps.show)
                steps.show(std::move(*value));
        }
        if (!self)
            co_return ReloadOutcome::Gone;
        if (error) {
            failReload(request, steps.busy, steps.toastOnFailure, TaskFailure::of(error));
            co_return request == reloadRequest_ ? ReloadOutcome::Failed : ReloadOutcome::Dropped;
        }
        if (request != reloadRequest_)
            co_return ReloadOutcome::Dropped; // read while a newer request came: not shown
        endReload(request, steps.busy, ReloadOutcome::Shown);
        co_return ReloadOutcome::Shown;
    }

    // `reload` for a caller that does not wait for it.
    template<typename T> void requestReload(ReloadSteps<T> steps)
    {
        whenDone(reload<T>(std::move(steps)), this, [](ReloadOutcome) {});
    }

    // Drops the load and the reloads under way (their answers will be ignored); a busy state
    // goes back to idle.
    void cancel();

    // Reloads requested so far (for tests and benchmarks).
    quint64 reloadRequests() const { return reloadRequest_; }
    // Loads started so far, a `cancel` counted as one (for tests).
    quint64 loadsStarted() const { return generation_; }

private:
    // Takes a reload request's number and shows the busy state its steps ask for.
    quint64 beginReload(ReloadBusy busy);
    // Ends the busy state of the latest reload (unless a server load still runs).
    void endReload(quint64 request, ReloadBusy busy, ReloadOutcome outcome);
    void failReload(quint64 request, ReloadBusy busy, bool withToast, const TaskFailure &failure);

    // Starts a new generation and shows the busy state.
    quint64 begin();
    bool isCurrent(quint64 generation) const { return generation == generation_; }
    void succeed(quint64 generation);
    void refuse(quint64 generation, const QString &message);
    void fail(quint64 generation, const char *step, const TaskFailure &failure);

    QString name_;
    quint64 generation_ = 0;
    // Whether the server step of load `generation_` is under way.
    bool remoteRunning_ = false;
    quint64 reloadRequest_ = 0;
    // The state before the busy look of the reloads under way, restored when they are dropped.
    LoadState beforeReload_ = LoadState::idle();
};
