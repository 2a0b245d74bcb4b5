#pragma once

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// The process-wide named-event bus. A writer stores its change and then sends a named event
// ("bill.add", "account.change", ... see event_names.h) with an optional payload (an invalid
// QVariant when none); every open page registered for the name is told at once.
//
// Delivery is synchronous, in the order of registration, over the listeners registered when
// the delivery starts: a listener added during a delivery hears the next one, and a listener
// removed during a delivery (its page closed) is not called any more. A listener that throws
// does not stop the others, nor reach the sender (whose change is already stored): the error
// is reported as a handled error (HandledErrors, which crash reporting uploads).
//
// A listener is identified by the handle that `makeListener` gives, so that exactly the entry a
// page registered is removed when it ends. Pages normally register through BaseState.
class EventBus
{
public:
    using Callback = std::function<void(const QVariant &payload)>;
    using Listener = std::shared_ptr<const Callback>;

    static EventBus &eventBus();
    static Listener makeListener(Callback callback);

    // Appends `listener` to the list of `name` (creating the list); a null listener is ignored.
    // The same handle may be added twice: each entry is called. With a `context`, the entry is
    // skipped and dropped once that object is destroyed, even if it was never removed.
    void addListener(
        const QString &name, const Listener &listener, const QObject *context = nullptr);
    // Removes the first entry of `callback` from the list of `name`; with no callback, drops
    // the whole list of the name. Nothing happens for a name without a list.
    void removeListener(const QString &name, const Listener &callback = nullptr);

    // Delivers the event; false when the name has no list (never registered, or dropped), true
    // otherwise, also when the list is empty.
    bool sendEvent(const QString &name, const QVariant &payload = QVariant());
    bool sendEventWithData(const QString &name, const QVariant &payload)
    {
        return sendEvent(name, payload);
    }

    bool hasList(const QString &name) const { return lists_.contains(name); }
    int listenerCount(const QString &name) const;

private:
    struct Entry
    {
        Listener listener;
        QPointer<const QObject> context;
        bool hasContext = false;
        bool removed = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;

    static void report(const QString &name, const QString &error);

    QHash<QString, std::vector<EntryPtr>> lists_;
};
