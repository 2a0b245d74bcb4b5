#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <optional>

// Where a toast appears: an alignment inside the window and an offset in logical pixels.
struct ToastGravity
{
    Qt::Alignment alignment = Qt::AlignCenter;
    QPoint offset;
};

// One short message to show over the window.
struct ToastRequest
{
    QString message;
    int durationMs = 2000;
    // None: the toast layer's own position, the middle of the window.
    std::optional<ToastGravity> gravity;
    // An error toast: red background, corner radius 16.
    bool error = false;
    // Raised by work the user did not start (a background refresh): never shown over a dialog
    // or a sheet; it waits until they have closed.
    bool waitForDialogs = false;
};

// Shows toasts. The view layer installs the window's toast overlay; without a presenter (tests of
// the core, start-up before the window exists) a toast is only written to the debug output.
class ToastPresenter
{
public:
    virtual ~ToastPresenter() = default;
    virtual void present(const ToastRequest &request) = 0;

    // The presenter in use, or nullptr.
    static ToastPresenter *current();
    // Installs `presenter` (not owned); nullptr removes it.
    static void install(ToastPresenter *presenter);
};

// Shows `message` for `durationMs` as a short toast: black at 87 % opacity, corner radius 12,
// 12 of space around the text, in the middle of the window unless `gravity` says otherwise.
void toast(const QString &message, int durationMs = 2000,
    std::optional<ToastGravity> gravity = std::nullopt);

// Shows an error message on a red toast for 2 seconds in the middle of the window.
void toastError(const QString &message);

// Shows `request` as it says.
void showToast(const ToastRequest &request);
