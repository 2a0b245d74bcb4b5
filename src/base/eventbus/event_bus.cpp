/*
 * Keeps a list of shared entries per event name and delivers an event by calling them from a copy
 * of that list. Removal sets a flag on the entry as well as taking it off the list, which is how a
 * running delivery learns of it. Entries whose context has died are skipped at once and erased
 * after the loop.
 */
#include "base/eventbus/event_bus.h"

#include "base/utils/handled_errors.h"

#include <QDebug>
#include <QLoggingCategory>

#include <exception>

namespace {

// Debug lines of registration and delivery; enable with QT_LOGGING_RULES="nelvox.eventbus=true".
Q_LOGGING_CATEGORY(lcEventBus, "nelvox.eventbus", QtInfoMsg)

} // namespace

EventBus &EventBus::eventBus()
{
    static EventBus bus;
    return bus;
}

EventBus::Listener EventBus::makeListener(Callback callback)
{
    if (!callback)
        return nullptr;
    return std::make_shared<const Callback>(std::move(callback));
}

void EventBus::addListener(const QString &name, const Listener &listener, const QObject *context)
{
    if (!listener)
        return;
    // Shared between the list and the copies made by running deliveries, so a `removed` mark is
    // seen by both.
    auto entry = std::make_shared<Entry>();
    entry->listener = listener;
    entry->context = context;
    // A null QPointer alone cannot tell an entry registered without a context from one whose
    // context was destroyed.
    entry->hasContext = context != nullptr;
    auto &list = lists_[name];
    list.push_back(std::move(entry));
    qCDebug(lcEventBus).noquote() << "------添加广播事件" << name + QStringLiteral(" ")
                                  << list.size();
}

void EventBus::removeListener(const QString &name, const Listener &callback)
{
    const auto it = lists_.find(name);
    if (it == lists_.end())
        return;
    qCDebug(lcEventBus).noquote() << "------移除广播事件" << name + QStringLiteral(" ")
                                  << static_cast<const void *>(callback.get());
    auto &list = *it;
    if (!callback) {
        // Erasing the list does not reach copies held by running deliveries; the marks do.
        for (const EntryPtr &entry : list)
            entry->removed = true;
        lists_.erase(it);
        return;
    }
    for (auto entry = list.begin(); entry != list.end(); ++entry) {
        if ((*entry)->listener == callback) {
            (*entry)->removed = true;
            // The name keeps its list even when this empties it, so `sendEvent` still returns true
            // for it.
            list.erase(entry);
            return;
        }
    }
}

int EventBus::listenerCount(const QString &name) const
{
    const auto it = lists_.constFind(name);
    return it == lists_.cend() ? 0 : int(it->size());
}

bool EventBus::sendEvent(const QString &name, const QVariant &payload)
{
    const auto it = lists_.constFind(name);
    if (it == lists_.cend())
        return false;
    // The listeners of this delivery; entries removed meanwhile are marked and skipped.
    const std::vector<EntryPtr> snapshot = *it;
    bool contextGone = false;
    for (const EntryPtr &entry : snapshot) {
        if (entry->removed)
            continue;
        if (entry->hasContext && entry->context.isNull()) {
            contextGone = true;
            continue;
        }
        qCDebug(lcEventBus).noquote()
            << "------广播通知事件" << name + QStringLiteral(" ") << snapshot.size();
        try {
            (*entry->listener)(payload);
        } catch (const std::exception &e) {
            report(name, QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(name, QStringLiteral("unknown error"));
        }
    }
    if (contextGone) {
        // Drop the entries whose owner died without removing them.
        const auto list = lists_.find(name);
        // Looked up afresh, because a listener may have dropped the list or added names, which can
        // invalidate the earlier iterator.
        if (list != lists_.end()) {
            std::erase_if(*list, [](const EntryPtr &entry) {
                const bool dead = entry->hasContext && entry->context.isNull();
                if (dead)
                    entry->removed = true;
                return dead;
            });
        }
    }
    return true;
}

// Called from inside the catch handlers of `sendEvent`, so an exception leaving here would end the
// delivery and reach the sender.
void EventBus::report(const QString &name, const QString &error)
{
    const QString text = QStringLiteral("event listener of \"%1\" failed: %2").arg(name, error);
    qWarning().noquote() << "=====" << text;
    try {
        HandledErrors::report(text);
    } catch (...) {
        // A failing report must not end the delivery either.
    }
}
