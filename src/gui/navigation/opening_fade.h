#pragma once

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>

// The opening fade of a page: the opacity effect `Navigator` gives a page's host while it fades
// in; the effect goes (deleted by `setGraphicsEffect(nullptr)`) when the fade ends. A page that
// fills its views after the fade lays them out and paints them once, not into every step of it.
namespace opening_fade {

// The fade of the page holding `widget`, null when it is not fading in.
inline QGraphicsOpacityEffect *of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect()))
            return fade;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Whether the page holding `widget` is fading in.
inline bool running(const QWidget *widget)
{
    return of(widget) != nullptr;
}

// How long the fade of the page holding `widget` still runs, in ms: 0 when it is not fading, and
// none when its entrance is not found under way (running or paused).
inline std::optional<int> remainingMs(const QWidget *widget)
{
    QGraphicsOpacityEffect *fade = of(widget);
    if (!fade)
        return 0;
    // The entrance animation is a child of the host that carries the effect (its parent).
    const QObject *host = fade->parent();
    if (!host)
        return std::nullopt;
    std::optional<int> left;
    for (const QAbstractAnimation *anim :
        host->findChildren<QAbstractAnimation *>(Qt::FindDirectChildrenOnly)) {
        if (anim->state() != QAbstractAnimation::Stopped && anim->totalDuration() >= 0)
            left = std::max(left.value_or(0), anim->totalDuration() - anim->currentTime());
    }
    return left;
}

// Runs `then` once the page holding `widget` has finished fading in (at once when it is not
// fading), unless `widget` is gone by then.
inline void whenDone(QWidget *widget, std::function<void()> then)
{
    QGraphicsOpacityEffect *fade = of(widget);
    if (!fade) {
        then();
        return;
    }
    // Queued: the effect also goes when the page is deleted, and a call posted to a widget
    // being deleted is dropped with it.
    QObject::connect(fade, &QObject::destroyed, widget, [widget, then = std::move(then)] {
        QMetaObject::invokeMethod(widget, then, Qt::QueuedConnection);
    });
}

} // namespace opening_fade
