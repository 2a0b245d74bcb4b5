#pragma once

#include "base/eventbus/event_bus.h"
#include "base/eventbus/typed_events.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// Records the events of the bus that a test names, in the order they were sent, while it lives:
//
//   EventRecorder events({ kEventCategoryUpdate, kEventCategoryReorder });
//   ... the code under test ...
//   EXPECT_EQ(events.texts(), QStringList { "category.update=0" });
//
// A payload is written after "=": an integer or a text as it is, a list as its items joined by
// ",", nothing for an event without payload ("bill.main_refresh_local").
class EventRecorder
{
public:
    struct Event
    {
        QString name;
        QVariant payload;
    };

    explicit EventRecorder(const QStringList &names)
    {
        for (const QString &name : names) {
            EventBus::Listener listener
                = EventBus::makeListener([this, name](const QVariant &payload) {
                      events_.push_back({ name, payload });
                  });
            EventBus::eventBus().addListener(name, listener);
            listeners_.emplace_back(name, std::move(listener));
        }
    }
    ~EventRecorder()
    {
        for (const auto &[name, listener] : listeners_)
            EventBus::eventBus().removeListener(name, listener);
    }
    EventRecorder(const EventRecorder &) = delete;
    EventRecorder &operator=(const EventRecorder &) = delete;

    const std::vector<Event> &events() const { return events_; }
    void clear() { events_.clear(); }

    // The names of the events heard, in order.
    QStringList names() const
    {
        QStringList out;
        for (const Event &event : events_)
            out << event.name;
        return out;
    }
    // How many events of `name` were heard.
    int count(const QString &name) const { return int(names().count(name)); }

    // Every event as "name" or "name=payload", in order.
    QStringList texts() const
    {
        QStringList out;
        for (const Event &event : events_)
            out << text(event);
        return out;
    }

    static QString text(const Event &event)
    {
        if (!event.payload.isValid())
            return event.name;
        QString value;
        if (event.payload.typeId() == QMetaType::QVariantList) {
            QStringList items;
            for (const QVariant &item : event.payload.toList())
                items << item.toString();
            value = items.join(QLatin1Char(','));
        } else {
            value = event.payload.toString();
        }
        return event.name + QLatin1Char('=') + value;
    }

private:
    std::vector<Event> events_;
    std::vector<std::pair<QString, EventBus::Listener>> listeners_;
};

// The names of the events after which the figures worked out from the stored bills are out of
// date (BillEvents::onStoredBillsChanged), in their order.
inline QStringList storedBillEvents()
{
    QStringList names;
    for (const EventEntry &entry : BillEvents::onStoredBillsChanged([] {}))
        names << entry.first;
    return names;
}
