/*
 * Connects the callbacks of each map entry and keeps the connections, so that they can be undone
 * together.
 */
#include "base/utils/change_notifier_mixin.h"

void ChangeNotifierMixin::initNotifiers(Map map)
{
    disposeNotifiers();
    map_ = std::move(map);
    for (const Entry &e : map_) {
        if (!e.notifier || !e.connect)
            continue;
        for (const Callback &callback : e.callbacks)
            connections_.push_back(e.connect(callback));
    }
}

void ChangeNotifierMixin::disposeNotifiers()
{
    // Deletion below waits for the event loop, so without this a callback could still run.
    for (const QMetaObject::Connection &c : connections_)
        QObject::disconnect(c);
    connections_.clear();
    for (Entry &e : map_) {
        if (e.notifier)
            e.notifier->deleteLater();
    }
    map_.clear();
}
