/*
 * Hands each toast to the installed presenter, or to the debug output when there is none. The
 * presenter is not owned, so it must be removed with install(nullptr) before it is destroyed.
 */
#include "base/utils/toast.h"

#include <QDebug>

namespace {

ToastPresenter *gPresenter = nullptr;

void show(ToastRequest request)
{
    if (gPresenter) {
        gPresenter->present(request);
        return;
    }
    qDebug().noquote() << "toast:" << request.message;
}

} // namespace

ToastPresenter *ToastPresenter::current()
{
    return gPresenter;
}

void ToastPresenter::install(ToastPresenter *presenter)
{
    gPresenter = presenter;
}

void toast(const QString &message, int durationMs, std::optional<ToastGravity> gravity)
{
    show(ToastRequest { message, durationMs, gravity, false, false });
}

void toastError(const QString &message)
{
    // Fields go by position: error is true, waitForDialogs false; only showToast lets a caller ask
    // for waiting.
    show(ToastRequest { message, 2000, std::nullopt, true, false });
}

void showToast(const ToastRequest &request)
{
    show(request);
}
