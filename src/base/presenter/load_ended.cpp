#include "base/presenter/load_ended.h"

#include "base/presenter/page_loader.h"

#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QPromise>

#include <memory>

namespace {

QCoro::Task<> untilFinished(QFuture<void> ended)
{
    co_await ended;
}

} // namespace

QCoro::Task<> loadEnded(PageLoader &loader)
{
    auto promise = std::make_shared<QPromise<void>>();
    QFuture<void> ended = promise->future();
    promise->start();
    if (!loader.isLoading()) {
        promise->finish();
        return untilFinished(std::move(ended));
    }
    // The watch is the loader's child: when the loader goes first, the connection and with it
    // the last copy of the promise go, which cancels the future and ends the task.
    auto *watch = new QObject(&loader);
    QObject::connect(&loader.state, &StateHolderBase::changed, watch,
        [promise, watch, state = &loader.state]() mutable {
            if (!promise || state->get().isLoading())
                return;
            promise->finish();
            promise.reset();
            watch->deleteLater();
        });
    return untilFinished(std::move(ended));
}
