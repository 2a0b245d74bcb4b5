#include "base/home/desktop_home_state.h"

#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"

#include "main_bill_list_fixture.h"

#include <gtest/gtest.h>

namespace homelist {
namespace {

// The desktop home's data side over the main list's fixture: book 7 of a signed-in user on
// 15 March 2024, a real synchroniser against the fake service.
class DesktopHomeDataTest : public MainBillListTest
{
protected:
    void TearDown() override
    {
        desktop.reset();
        MainBillListTest::TearDown();
    }
    DesktopHomeState &makeDesktop()
    {
        desktop = std::make_unique<DesktopHomeState>(
            *homeTime, *syncer, db.get(), [this] { return context; });
        desktop->start();
        return *desktop;
    }

    std::unique_ptr<DesktopHomeState> desktop;
};

TEST_F(DesktopHomeDataTest, EventsReloadAndSyncAsTheirEntriesSay)
{
    DesktopHomeState &home = makeDesktop();
    server.putBill(makeBill(50, localSeconds(2024, 3, 14), 3).toJson());
    store(makeBill(1, localSeconds(2024, 3, 5), 1));

    // First frame: reload, then a synchronisation (none was ever made); its success reloads only.
    home.onFirstFrame();
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 1);
    EXPECT_EQ(rowsOf(home.data().get()).mid(1),
        (QStringList { "B50", "G 03.05 Tue", "B1", "spend 4 income 0" }));

    // A failing synchronisation does not start another from its own end: the success event of
    // any run only reloads.
    const quint64 reloads = home.reloads();
    clock.advance(2 * 3600 * 1000); // a synchronisation would be due
    send(kEventBillOnSyncSuccess, QVariantList { 1 });
    settle();
    EXPECT_EQ(home.reloads(), reloads + 1);
    EXPECT_FALSE(syncer->isSyncing());
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 1);

    // A category change reloads and, being due, synchronises.
    send(kEventCategoryUpdate);
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 2);

    // "account.change" forces one, even right after the last (past the start spacing).
    clock.advance(20 * 1000);
    send(kEventAccountChange);
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 3);

    // "account.refresh" only redraws; a change of the home period reloads, no sync (not due).
    const quint64 before = home.reloads();
    const int page = home.pageVersion.get();
    send(kEventAccountRefresh);
    EXPECT_EQ(home.pageVersion.get(), page + 1);
    EXPECT_EQ(home.reloads(), before);
    homeTime->set(DateFilter::newYearFilter(2023));
    settle();
    EXPECT_EQ(home.reloads(), before + 1);
    EXPECT_EQ(home.data().get().dateFilter, DateFilter::newYearFilter(2023));
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 3);

    // A book switch resets the home period to the book's, which reloads.
    send(kEventBookSwitch);
    settle();
    EXPECT_EQ(home.data().get().dateFilter, DateFilter::create(2024, 3));
}

TEST_F(DesktopHomeDataTest, BillEventsRaiseTheBudgetCounterAndReload)
{
    DesktopHomeState &home = makeDesktop();
    home.onFirstFrame(); // the first synchronisation: none is due afterwards
    waitForSync();
    for (const QString &event :
        { QString(kEventBillAdd), QString(kEventBillEdit), QString(kEventBillDelete) }) {
        const qint64 budget = homeBudgetRefreshProvider().get();
        const quint64 reloads = home.reloads();
        store(makeBill(1, localSeconds(2024, 3, 5), 1));
        sendBill(event, makeBill(1, localSeconds(2024, 3, 5), 1));
        settle();
        EXPECT_GT(homeBudgetRefreshProvider().get(), budget) << event.toStdString();
        EXPECT_EQ(home.reloads(), reloads + 1) << event.toStdString();
    }
    EXPECT_EQ(rowsOf(home.data().get()).mid(1), (QStringList { "B1", "spend 1 income 0" }));
    // A category change does not touch the budget counter.
    const qint64 budget = homeBudgetRefreshProvider().get();
    send(kEventCategoryDelete);
    settle();
    EXPECT_EQ(homeBudgetRefreshProvider().get(), budget);
}

TEST_F(DesktopHomeDataTest, TheBookSwitcherRedrawsForTheCurrentBookOnly)
{
    DesktopHomeState &home = makeDesktop();
    const int version = home.bookVersion.get();
    send(kEventBookSubmit, QVariant::fromValue(Book(8, kUser, QStringLiteral("Other"))));
    EXPECT_EQ(home.bookVersion.get(), version);
    send(kEventBookSubmit, QVariant::fromValue(Book(kBook, kUser, QStringLiteral("Renamed"))));
    EXPECT_EQ(home.bookVersion.get(), version + 1);
}

TEST_F(DesktopHomeDataTest, TheNewBillButtonAndItsTipOnce)
{
    HomePageDataList empty(DateFilter::create(2024, 3));
    HomePageDataList some(DateFilter::create(2024, 3));
    some.refresh({ makeBill(1, localSeconds(2024, 3, 5)) }, some.dateFilter);
    EXPECT_FALSE(DesktopHomeState::newBillButtonVisible(false, empty));
    EXPECT_TRUE(DesktopHomeState::newBillButtonVisible(false, some))
        << "a signed-out user with local bills";
    EXPECT_TRUE(DesktopHomeState::newBillButtonVisible(true, empty));
    EXPECT_FALSE(DesktopHomeState::refreshButtonVisible(false));

    // The tip goes with the first tap after installation only.
    EXPECT_TRUE(DesktopHomeState::takeNewBillTip());
    EXPECT_TRUE(KV::getSysBool(QStringLiteral("pc_add_new_date_tip")));
    EXPECT_FALSE(DesktopHomeState::takeNewBillTip());
    EXPECT_FALSE(DesktopHomeState::takeNewBillTip());
}

} // namespace
} // namespace homelist
