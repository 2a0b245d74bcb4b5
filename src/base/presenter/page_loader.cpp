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
    ++generation_;
    if (isLoading())
        state.set(LoadState::idle());
}

quint64 PageLoader::begin()
{
    ++generation_;
    state.set(LoadState::loading());
    return generation_;
}

void PageLoader::succeed(quint64 generation)
{
    if (isCurrent(generation))
        state.set(LoadState::loaded());
}

void PageLoader::refuse(quint64 generation, const QString &message)
{
    if (!isCurrent(generation))
        return;
    state.set(LoadState::failed(message.isEmpty() ? S::current().common_load_error() : message));
}

void PageLoader::fail(quint64 generation, const char *step, const TaskFailure &failure)
{
    if (!isCurrent(generation))
        return;
    state.set(LoadState::failed(S::current().common_load_error()));
    toast(S::current().common_load_error());
    HandledErrors::report(
        QStringLiteral("%1 %2 failed: %3").arg(name_, QLatin1String(step), failure.message));
}
