#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/home/weekly_entry_stat_notifier.h"

#include <QVariantList>

#include <gtest/gtest.h>

namespace {

TEST(WeeklyEntryStatNotifier, RefreshRaisesTheCounterAndRefreshTypeKeepsIt)
{
    WeeklyEntryStatNotifier notifier(WeeklyEntryStatParams { 12, 3 });
    int changes = 0;
    QObject::connect(&notifier, &StateHolderBase::changed, [&changes] { ++changes; });

    notifier.refresh();
    EXPECT_EQ(notifier.get(), (WeeklyEntryStatParams { 12, 4 }));
    notifier.refreshType(12);
    EXPECT_EQ(changes, 1) << "the same type changes nothing";
    notifier.refreshType(WeeklyEntryStatParams::kTypeHidden);
    EXPECT_EQ(notifier.get(), (WeeklyEntryStatParams { -1, 4 }));
    EXPECT_EQ(changes, 2);
}

TEST(HomeBudgetRefreshProvider, EveryBumpIsHeard)
{
    StateHolder<qint64> &holder = homeBudgetRefreshProvider();
    const qint64 before = holder.get();
    int changes = 0;
    const auto watch
        = QObject::connect(&holder, &StateHolderBase::changed, [&changes] { ++changes; });
    holder.bump();
    holder.bump();
    QObject::disconnect(watch);
    EXPECT_EQ(holder.get(), before + 2);
    EXPECT_EQ(changes, 2);
    EXPECT_GT(before, 1600000000000LL) << "starts at the current time in milliseconds";
}

TEST(HomeHolders, ASynchronisationThatChangedRecordsReloadsTheCards)
{
    StateHolder<qint64> &budget = homeBudgetRefreshProvider();
    WeeklyEntryStatNotifier &weekly = weeklyEntryParamProvider();
    const struct
    {
        QVariant payload;
        int raisedBy;
    } cases[] = {
        { QVariantList { 3, QVariantList { 1 }, false }, 1 },
        { QVariantList { 3, QVariantList {}, true }, 1 },
        { QVariantList { 0, QVariantList {}, false }, 0 },
        { QVariantList { 3 }, 0 },
        { QVariantList {}, 0 },
        { QVariant(), 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payload.toString().toStdString());
        const qint64 budgetBefore = budget.get();
        const WeeklyEntryStatParams weeklyBefore = weekly.get();
        EventBus::eventBus().sendEvent(kEventBillOnSyncSuccess, c.payload);
        EXPECT_EQ(budget.get(), budgetBefore + c.raisedBy);
        EXPECT_EQ(weekly.get().refreshCounter, weeklyBefore.refreshCounter + c.raisedBy);
        EXPECT_EQ(weekly.get().type, weeklyBefore.type);
    }
}

} // namespace
