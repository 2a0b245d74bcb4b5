#pragma once

#include "base/eventbus/event_bus.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>

// Records the events of the given names sent on the bus while it lives, in the order they were
// sent, with their payloads.
//
//   EventRecorder events({ kEventAssetRefreshLocal, kEventBillMainRefreshLocal });
//   ...
//   EXPECT_EQ(events.names(), (QStringList { "asset.refresh_local", "bill.main_refresh_local" }));
class EventRecorder
{
public:
    explicit EventRecorder(std::initializer_list<QString> names)
    {
        for (const QString &name : names) {
            EventBus::eventBus().addListener(
                name,
                EventBus::makeListener([this, name](const QVariant &payload) {
                    events_.append({ name, payload });
                }),
                &context_);
        }
    }
    EventRecorder(const EventRecorder &) = delete;
    EventRecorder &operator=(const EventRecorder &) = delete;

    // The names of the events heard, in order.
    QStringList names() const
    {
        QStringList out;
        for (const auto &event : events_)
            out.append(event.first);
        return out;
    }
    int count(const QString &name) const { return int(names().count(name)); }
    const QList<QPair<QString, QVariant>> &events() const { return events_; }
    void clear() { events_.clear(); }

private:
    // Listeners end with the recorder: the bus drops entries whose context is gone.
    QObject context_;
    QList<QPair<QString, QVariant>> events_;
};
