/*
 * Supplies one run-wide counter that tells the budget cards to reload, and lets finished
 * synchronisations raise it. The first call creates the counter and registers its listener.
 */
#include "base/home/home_budget_refresh_provider.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/utils/clock.h"

#include <QVariantList>

StateHolder<qint64> &homeBudgetRefreshProvider()
{
    // Lives for the whole run (views watch it until the end).
    static StateHolder<qint64> *const holder = [] {
        auto *made = new StateHolder<qint64>(Clock::nowMs());
        auto [name, callback]
            = BillEvents::onSyncSucceeded([made](const BillEvents::SyncSucceeded &outcome) {
                  if (outcome.total > 0)
                      made->bump();
              });
        // Registered inside the static's initialiser, so repeated calls add no second listener.
        EventBus::eventBus().addListener(name, EventBus::makeListener(std::move(callback)));
        return made;
    }();
    return *holder;
}
