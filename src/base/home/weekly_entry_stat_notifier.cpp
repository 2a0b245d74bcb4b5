/*
 * Holds the weekly card's parameters for the whole run and changes them by replacing a copy, so a
 * reload is just a raised counter under an unchanged type.
 */
#include "base/home/weekly_entry_stat_notifier.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"

#include <QVariantList>

void WeeklyEntryStatNotifier::refresh()
{
    WeeklyEntryStatParams next = get();
    ++next.refreshCounter;
    set(next);
}

void WeeklyEntryStatNotifier::refreshType(int type)
{
    if (get().type == type)
        return;
    WeeklyEntryStatParams next = get();
    next.type = type;
    set(next);
}

WeeklyEntryStatNotifier &weeklyEntryParamProvider()
{
    // Lives for the whole run (views watch it until the end).
    static WeeklyEntryStatNotifier *const holder = [] {
        // Never deleted, so the pointer captured by the listener below stays valid for as long as
        // events can arrive. A run with a total of 0 leaves the counter alone.
        auto *made = new WeeklyEntryStatNotifier();
        auto [name, callback]
            = BillEvents::onSyncSucceeded([made](const BillEvents::SyncSucceeded &outcome) {
                  if (outcome.total > 0)
                      made->refresh();
              });
        EventBus::eventBus().addListener(name, EventBus::makeListener(std::move(callback)));
        return made;
    }();
    return *holder;
}
