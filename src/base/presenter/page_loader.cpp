/*
 * Keeps the one visible state right while loads and reloads overlap. Loads are numbered by
 * generation_ and reloads by reloadRequest_, and a result whose number is no longer the newest
 * leaves the state alone. While remoteRunning_ is set, the server load owns the busy state and a
 * reload that ends does not touch it.
 */
#include "base/presenter/page_loader.h"

#include "base/intl/s.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

PageLoader::PageLoader(QString name, QObject *parent)
    : QObject(parent)
    , name_(name.isEmpty() ? QStringLiteral("PageLoader") : std::move(name))
{ }

void PageLoader::cancel()
{
    // Raising both numbers makes the answers still to come from loads and reloads outdated.
    ++generation_;
    ++reloadRequest_;
    remoteRunning_ = false;
    if (isLoading())
        state.set(LoadState::idle());
}

quint64 PageLoader::begin()
{
    ++generation_;
    remoteRunning_ = false;
    state.set(LoadState::loading());
    return generation_;
}

void PageLoader::succeed(quint64 generation)
{
    if (!isCurrent(generation))
        return;
    // Cleared before the state changes: a handler of that change may start a new load, whose own
    // flag would otherwise be wiped.
    remoteRunning_ = false;
    state.set(LoadState::loaded());
}

void PageLoader::refuse(quint64 generation, const QString &message)
{
    if (!isCurrent(generation))
        return;
    remoteRunning_ = false;
    state.set(LoadState::failed(message.isEmpty() ? S::current().common_load_error() : message));
}

void PageLoader::fail(quint64 generation, const char *step, const TaskFailure &failure)
{
    if (!isCurrent(generation))
        return;
    remoteRunning_ = false;
    state.set(LoadState::failed(S::current().common_load_error()));
    toast(S::current().common_load_error());
    HandledErrors::report(
        QStringLiteral("%1 %2 failed: %3").arg(name_, QLatin1String(step), failure.message));
}

quint64 PageLoader::beginReload(ReloadBusy busy)
{
    const LoadState &now = state.get();
    if (busy == ReloadBusy::Always
        || (busy == ReloadBusy::WhenNotShown && (now.isIdle() || now.hasFailed())))
        if (!now.isLoading()) {
            // Saved only on the way into Loading, so in a burst of requests the second does not
            // overwrite the real earlier state with Loading.
            beforeReload_ = now;
            state.set(LoadState::loading());
        }
    return ++reloadRequest_;
}

void PageLoader::endReload(quint64 request, ReloadBusy busy, ReloadOutcome outcome)
{
    if (request != reloadRequest_ || busy == ReloadBusy::Never || remoteRunning_)
        return;
    // A WhenNotShown reload over shown data never turned the state busy, so there is nothing to
    // end.
    if (!state.get().isLoading())
        return;
    // A dropped request put nothing new on screen: the state goes back to what was shown.
    state.set(outcome == ReloadOutcome::Shown ? LoadState::loaded() : beforeReload_);
}

void PageLoader::failReload(
    quint64 request, ReloadBusy busy, bool withToast, const TaskFailure &failure)
{
    // Reported before the number is checked, so the error of an overtaken read is still recorded,
    // though without toast or state change.
    HandledErrors::report(QStringLiteral("%1 reload failed: %2").arg(name_, failure.message));
    if (request != reloadRequest_)
        return;
    if (withToast)
        toast(S::current().common_load_error());
    if (busy != ReloadBusy::Never && !remoteRunning_)
        state.set(LoadState::failed(S::current().common_load_error()));
}
