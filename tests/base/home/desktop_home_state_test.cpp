#include "base/home/desktop_home_state.h"

#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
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
    // a run that changed bills only reloads; one that settled bills alone reads nothing.
    const quint64 reloads = home.reloads();
    clock.advance(2 * 3600 * 1000); // a synchronisation would be due
    BillEvents::sendSyncSucceeded({ 1, {}, true });
    settle();
    EXPECT_EQ(home.reloads(), reloads + 1);
    BillEvents::sendSyncSucceeded({ 1, { 1 }, false });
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

// The status of the listed bill `id`; none when it is not listed.
std::optional<int> listedStatus(const HomePageDataList &list, qint64 id)
{
    for (const Bill &bill : list.rangeList()->bills()) {
        if (bill.id == id)
            return bill.status;
    }
    return std::nullopt;
}

// One bill saved as the editor saves it (stored, its push started, "bill.add"): the phone and
// tablet list and the desktop home each read the month at most once until the push has settled
// it, and then list it with the synchronised mark, as stored.
TEST_F(DesktopHomeDataTest, ASavedBillIsReadAtMostOnceOnEachLayoutAndListedAsSettled)
{
    MainBillListState &phone = makeState();
    DesktopHomeState &home = makeDesktop();
    home.onFirstFrame(); // the first synchronisation: none is due afterwards
    waitForSync();
    ASSERT_TRUE(QCoro::waitFor(phone.refreshData()));
    const quint64 phoneReads = phone.presenter().reads();
    const quint64 desktopReads = home.loader().reads();
    const int pushes = server.calls(FakeSyncService::kPush);

    Bill saved = makeBill(60, localSeconds(2024, 3, 14), 4);
    saved.status = Bill::kStatusChanged; // saved here, waiting for its push
    store(saved);
    QCoro::Task<bool> push = syncer->startPush();
    BillEvents::sendAdded(saved);
    EXPECT_EQ(listedStatus(phone.monthData.get(), 60), Bill::kStatusChanged) << "patched in";
    EXPECT_TRUE(QCoro::waitFor(std::move(push)));
    waitForSync();

    EXPECT_EQ(server.calls(FakeSyncService::kPush), pushes + 1);
    EXPECT_LE(phone.presenter().reads() - phoneReads, 1u);
    EXPECT_LE(home.loader().reads() - desktopReads, 1u);
    EXPECT_EQ(listedStatus(reloaded(), 60), Bill::kStatusSynced);
    EXPECT_EQ(listedStatus(phone.monthData.get(), 60), Bill::kStatusSynced);
    EXPECT_EQ(listedStatus(home.data().get(), 60), Bill::kStatusSynced);
    EXPECT_EQ(rowsOf(phone.monthData.get()), rowsOf(reloaded()));
    EXPECT_EQ(rowsOf(home.data().get()), rowsOf(reloaded()));
}

// Marks arriving while a load is under way are applied again to what it publishes, which may
// have been read before the push stored them; with no load under way they are applied once.
TEST(SettledMarks, MarkTheListAndWhatTheLoadsUnderWayPublish)
{
    const auto waiting = [](qint64 id) {
        Bill bill = makeBill(id, localSeconds(2024, 3, 5));
        bill.status = Bill::kStatusChanged;
        return bill;
    };
    const auto listOf = [](const QList<Bill> &bills) {
        HomePageDataList list(DateFilter::create(2024, 3));
        list.refresh(bills, list.dateFilter, QStringLiteral("CNY"));
        return list;
    };
    // The push stored its marks of bills 1 and 2; bill 3 still waits.
    QTemporaryDir dir;
    const auto db = DBProvider::openDatabase(dir.filePath(QStringLiteral("marks.db")), kUser);
    for (const qint64 id : { 1, 2, 3 }) {
        Bill stored = waiting(id);
        if (id != 3)
            stored.status = Bill::kStatusSynced;
        BillDao(db.get()).insertOrReplace(stored);
    }
    StateHolder<HomePageDataList> holder(listOf({ waiting(1) }));
    SettledMarks marks(holder, db.get());
    int changes = 0;
    QObject::connect(&holder, &StateHolderBase::changed, [&changes] { ++changes; });

    marks.settle({ 2 }); // not listed: no change
    EXPECT_EQ(changes, 0);
    marks.loadStarted();
    marks.settle({ 1, 2 });
    EXPECT_EQ(listedStatus(holder.get(), 1), Bill::kStatusSynced);
    holder.set(listOf({ waiting(1), waiting(2), waiting(3) })); // read before the marks
    marks.loadEnded();
    EXPECT_EQ(listedStatus(holder.get(), 1), Bill::kStatusSynced);
    EXPECT_EQ(listedStatus(holder.get(), 2), Bill::kStatusSynced);
    EXPECT_EQ(listedStatus(holder.get(), 3), Bill::kStatusChanged);

    // Once applied, nothing is kept for a later load.
    holder.set(listOf({ waiting(1) }));
    marks.loadStarted();
    marks.loadEnded();
    EXPECT_EQ(listedStatus(holder.get(), 1), Bill::kStatusChanged);
}

// A push settles bill 60 while a load of each layout is under way, and the user edits the bill
// again: before the run's end is announced, before those loads end, or after. Whichever comes
// first, both lists end showing that it waits, as the table has it. (The marks were applied to
// the edited row at the announcement, or again at the end of the loads.)
TEST_F(DesktopHomeDataTest, ABillEditedAfterItsPushKeepsWaitingInBothLayouts)
{
    MainBillListState &phone = makeState();
    DesktopHomeState &home = makeDesktop();
    home.onFirstFrame(); // the first synchronisation: none is due afterwards
    waitForSync();
    enum class Edit { BeforeTheAnnouncement, BeforeTheLoadsEnd, AfterThem };
    for (const Edit when :
        { Edit::BeforeTheAnnouncement, Edit::BeforeTheLoadsEnd, Edit::AfterThem }) {
        SCOPED_TRACE(when == Edit::BeforeTheAnnouncement ? "edited before the announcement"
                : when == Edit::BeforeTheLoadsEnd        ? "edited before the loads ended"
                                                         : "edited after them");
        Bill bill = makeBill(60, localSeconds(2024, 3, 14), 4);
        bill.status = Bill::kStatusChanged;
        store(bill);
        ASSERT_TRUE(QCoro::waitFor(phone.refreshData()));
        ASSERT_FALSE(QCoro::waitFor(home.autoRefresh()));
        ASSERT_EQ(listedStatus(phone.monthData.get(), 60), Bill::kStatusChanged);
        const auto edit = [&] {
            Bill edited = bill;
            edited.money = 9;
            edited.status = Bill::kStatusChanged;
            store(edited);
            BillEvents::sendEdited(edited);
        };

        QCoro::Task<bool> phoneLoad = phone.refreshData();
        QCoro::Task<bool> homeLoad = home.autoRefresh();
        // The push marks the row synchronised; the run announces it at its end.
        bill.status = Bill::kStatusSynced;
        store(bill);
        if (when == Edit::BeforeTheAnnouncement)
            edit();
        BillEvents::sendSyncSucceeded({ 1, { 60 }, false });
        if (when == Edit::BeforeTheLoadsEnd)
            edit();
        EXPECT_TRUE(QCoro::waitFor(std::move(phoneLoad)));
        QCoro::waitFor(std::move(homeLoad));
        settle();
        if (when == Edit::AfterThem) {
            EXPECT_EQ(listedStatus(phone.monthData.get(), 60), Bill::kStatusSynced);
            EXPECT_EQ(listedStatus(home.data().get(), 60), Bill::kStatusSynced);
            edit();
            settle();
        }
        EXPECT_EQ(listedStatus(reloaded(), 60), Bill::kStatusChanged);
        EXPECT_EQ(listedStatus(phone.monthData.get(), 60), Bill::kStatusChanged);
        EXPECT_EQ(listedStatus(home.data().get(), 60), Bill::kStatusChanged);
    }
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
