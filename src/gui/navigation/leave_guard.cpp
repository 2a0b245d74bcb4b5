/*
 * Finds the views inside a widget that hold unsaved work and lets them decide, one by one, whether
 * a route may close. `requestCloseRoute` closes at once when there are none, otherwise it waits
 * for `confirmLeaving`. Widgets can vanish while a question is open, so they are held by QPointer
 * and checked again before use.
 */
#include "gui/navigation/leave_guard.h"

#include "base/utils/when_done.h"
#include "gui/navigation/navigator.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

// The guards of `scope` (itself first, then the widgets inside it) that hold unsaved work.
QList<QPointer<QWidget>> guardsWithWork(const QWidget *scope)
{
    QList<QPointer<QWidget>> found;
    if (!scope)
        return found;
    QList<QWidget *> widgets { const_cast<QWidget *>(scope) };
    widgets += scope->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // LeaveGuard is not a QObject, so findChildren cannot search for it; each widget is cast
        // across instead.
        const auto *guard = dynamic_cast<const LeaveGuard *>(widget);
        if (guard && guard->hasUnsavedWork())
            found << widget;
    }
    return found;
}

} // namespace

bool hasUnsavedWork(const QWidget *scope)
{
    return !guardsWithWork(scope).isEmpty();
}

QCoro::Task<bool> confirmLeaving(QWidget *scope)
{
    const QPointer<QWidget> kept(scope);
    for (const QPointer<QWidget> &widget : guardsWithWork(scope)) {
        // A guard that went meanwhile, or whose work is gone (saved or given up), asks nothing.
        auto *guard = dynamic_cast<LeaveGuard *>(widget.data());
        if (!guard || !guard->hasUnsavedWork())
            continue;
        if (!co_await guard->confirmLeave())
            co_return false;
        // The answer may arrive after the scope was destroyed; the remaining guards are then not
        // asked.
        if (!kept)
            co_return false;
    }
    // A null scope has no guards and ends here too, with false.
    co_return static_cast<bool>(kept);
}

void requestCloseRoute(const QWidget *inside, QVariant result)
{
    Navigator *nav = Navigator::of(inside);
    QWidget *content = nav ? nav->routeContentOf(inside) : nullptr;
    if (!content)
        return;
    if (!hasUnsavedWork(content)) {
        nav->close(content, std::move(result));
        return;
    }
    const QPointer<QWidget> route(content);
    whenDone(confirmLeaving(content), content, [route, result](bool leave) {
        if (leave && route)
            closeRoute(route, result);
    });
}
