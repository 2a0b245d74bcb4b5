/*
 * Registers a page's event map on the bus and keeps the handles, so that exactly those entries are
 * removed.
 */
#include "base/eventbus/base_state.h"

BaseState::~BaseState()
{
    dispose();
}

void BaseState::initState()
{
    if (started_)
        return;
    // `dispose` leaves this set, so a page that has ended cannot register again.
    started_ = true;
    EventMap map = initEventBus();
    const QObject *context = eventContext();
    for (auto &[name, callback] : map) {
        EventBus::Listener listener = EventBus::makeListener(std::move(callback));
        if (!listener)
            continue;
        EventBus::eventBus().addListener(name, listener, context);
        registered_.emplace_back(name, std::move(listener));
    }
}

void BaseState::dispose()
{
    for (const auto &[name, listener] : registered_)
        EventBus::eventBus().removeListener(name, listener);
    registered_.clear();
}
