#pragma once

#include "base/eventbus/event_bus.h"

#include <utility>
#include <vector>

class QObject;

// The event contract of a page (or sheet): the page declares its event map, the map is
// registered on the bus when the page starts and exactly those handlers are removed when it
// ends. The page base of the shell derives from it and calls `initState` when the page starts
// and `dispose` first thing in its destructor (the destructor here does it too, as a fallback).
class BaseState
{
public:
    // Event name -> handler, registered in this order; the entries come from the typed
    // subscriptions of typed_events.h (`BillEvents::onAdded(...)`, `onEvent(name, ...)`).
    using EventMap = std::vector<std::pair<QString, EventBus::Callback>>;

    BaseState() = default;
    BaseState(const BaseState &) = delete;
    BaseState &operator=(const BaseState &) = delete;
    virtual ~BaseState();

    // Asks `initEventBus` once and registers every entry (only the first call does anything).
    void initState();
    // Removes the registered entries (only the first call after `initState` does anything).
    void dispose();

protected:
    // The page's event map; empty for a page that listens to nothing.
    virtual EventMap initEventBus() { return {}; }
    // The object whose destruction silences the handlers even if `dispose` was missed (the
    // page widget); none by default.
    virtual const QObject *eventContext() const { return nullptr; }

private:
    std::vector<std::pair<QString, EventBus::Listener>> registered_;
    bool started_ = false;
};
