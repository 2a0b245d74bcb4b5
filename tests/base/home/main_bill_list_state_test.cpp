#include "main_bill_list_fixture.h"

#include "base/eventbus/event_names.h"

#include "support/event_recorder.h"

#include <QCoreApplication>
#include <QVariantList>

#include <memory>

namespace homelist {
namespace {

TEST_F(MainBillListTest, LoadsTheCurrentBooksBillsOfTheHomePeriod)
{
    store(makeBill(1, localSeconds(2024, 3, 1), 5));
    store(makeBill(2, localSeconds(2024, 3, 15, 9), 7));
    store(makeBill(3, localSeconds(2024, 2, 29, 23, 59, 59))); // the month before
    store(makeBill(4, localSeconds(2024, 3, 10), 9, 8)); // another book
    MainBillListState &list = makeState();
    EXPECT_FALSE(list.loaded.get());
    EXPECT_TRUE(list.isEmpty());

    EXPECT_TRUE(QCoro::waitFor(list.refreshData()));
    EXPECT_TRUE(list.loaded.get());
    EXPECT_TRUE(list.loadState.get().isLoaded());
    EXPECT_EQ(list.monthData.get().dateFilter, DateFilter::create(2024, 3));
    EXPECT_EQ(rowsOf(list.monthData.get()),
        (QStringList { "G 03.15 Today", "B2", "G 03.01 Fri", "B1", "spend 12 income 0" }));
}

TEST_F(MainBillListTest, SignedOutTheDefaultBookListsOnlyBillsWithoutAUser)
{
    Bill mine = makeBill(1, localSeconds(2024, 3, 2), 5, -1);
    mine.userid = QStringLiteral(""); // as a bill saved while signed out is stored
    store(mine);
    store(makeBill(2, localSeconds(2024, 3, 3), 5, -1)); // stored for u1
    context.userId = QString();
    context.book = Book(-1, QString());
    MainBillListState &list = makeState();
    EXPECT_TRUE(QCoro::waitFor(list.refreshData()));
    EXPECT_EQ(rowsOf(list.monthData.get()).mid(1), (QStringList { "B1", "spend 5 income 0" }));
}

TEST_F(MainBillListTest, EachEventReloadsPatchesOrDoesNothingAsItsEntrySays)
{
    MainBillListState &list = makeState();
    EXPECT_TRUE(QCoro::waitFor(list.refreshData()));
    ASSERT_TRUE(QCoro::waitFor(syncer->startSync())); // the next sync is not due for an hour
    waitForSync();
    const Bill inPeriod = makeBill(1, localSeconds(2024, 3, 5));
    const struct
    {
        QString event;
        QVariant payload;
        int loads;
        int weekly;
        int budget;
    } cases[] = {
        { kEventBillAdd, QVariant::fromValue(inPeriod), 0, 0, 1 },
        { kEventBillEdit, QVariant::fromValue(inPeriod), 0, 0, 1 },
        { kEventBillDelete, QVariant::fromValue(inPeriod), 0, 0, 1 },
        { kEventBillDelete, QVariant(), 0, 0, 0 },
        { kEventAccountChange, QVariant(true), 1, 1, 0 },
        { kEventCategoryDelete, QVariantList { 3, 0 }, 1, 0, 0 },
        { kEventCategoryUpdate, QVariant(0), 1, 0, 0 },
        { kEventBillMainRefreshLocal, QVariant(), 1, 1, 0 },
        { kEventBillMainRefreshUi, QVariant(), 0, 0, 0 },
        { kEventBillOnSyncSuccess, QVariantList { 0, QVariantList {}, false }, 0, 0, 0 },
        { kEventBillOnSyncSuccess, QVariant(), 0, 0, 0 },
        // The synchroniser's own listeners raise the card counters besides the reload; bills
        // only settled are patched without a read.
        { kEventBillOnSyncSuccess, QVariantList { 3, QVariantList {}, true }, 1, 1, 1 },
        { kEventBillOnSyncSuccess, QVariantList { 3, QVariantList { 1 }, false }, 0, 1, 1 },
        { kEventBookSwitch, QVariant(), 1, 1, 0 },
        { kEventBookRangeChanged, QVariant(), 1, 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(EventRecorder::text({ c.event, c.payload }).toStdString());
        const quint64 readsBefore = list.presenter().reads();
        const int weeklyBefore = weeklyEntryParamProvider().get().refreshCounter;
        const qint64 budgetBefore = homeBudgetRefreshProvider().get();
        const int pullsBefore = server.calls(FakeSyncService::kPull);
        int rebuilds = 0;
        const auto watch = QObject::connect(
            &list.monthData, &StateHolderBase::changed, [&rebuilds] { ++rebuilds; });
        send(c.event, c.payload);
        settle();
        QObject::disconnect(watch);
        EXPECT_EQ(list.presenter().reads() - readsBefore, quint64(c.loads));
        EXPECT_EQ(weeklyEntryParamProvider().get().refreshCounter - weeklyBefore, c.weekly);
        EXPECT_EQ(homeBudgetRefreshProvider().get() - budgetBefore, c.budget);
        EXPECT_EQ(server.calls(FakeSyncService::kPull), pullsBefore) << "no sync is due";
        if (c.event == QLatin1String(kEventBillMainRefreshUi)) {
            EXPECT_EQ(rebuilds, 1) << "a rebuild without a read";
        }
    }
}

TEST_F(MainBillListTest, SyncStartsOnTheFirstFrameOnResumeWhenDueAndWhenForced)
{
    MainBillListState &list = makeState();
    server.putBill(makeBill(50, localSeconds(2024, 3, 14), 3).toJson());

    // First frame: a reload, then a synchronisation (none was ever made); its end reloads.
    list.onFirstFrame();
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 1);
    EXPECT_EQ(list.presenter().reads(), 2u) << "the local list, then the synchronised one";
    EXPECT_EQ(rowsOf(list.monthData.get()).mid(1), (QStringList { "B50", "spend 3 income 0" }));

    // Back in the foreground after 30 minutes: nothing; after 2 hours: a sync, no reload first.
    const quint64 reads = list.presenter().reads();
    appState.leave();
    clock.advance(30 * 60 * 1000);
    appState.comeBack();
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 1);
    appState.leave();
    clock.advance(90 * 60 * 1000 + 1000);
    appState.comeBack();
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 2);
    EXPECT_EQ(list.presenter().reads(), reads) << "nothing changed: no reload";

    // Pull-to-refresh 5 s later reloads, but the synchroniser refuses (10 s spacing); 60 s
    // later it runs.
    clock.advance(5000);
    EXPECT_FALSE(QCoro::waitFor(list.refreshDataAndStartSync(true)));
    EXPECT_EQ(list.presenter().reads(), reads + 1);
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 2);
    clock.advance(60000);
    EXPECT_TRUE(QCoro::waitFor(list.refreshDataAndStartSync(true)));
    waitForSync();
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 3);
}

TEST_F(MainBillListTest, AFailedReadKeepsTheListAndStartsNoSync)
{
    store(makeBill(1, localSeconds(2024, 3, 5), 4));
    MainBillListState &list = makeState();
    EXPECT_TRUE(QCoro::waitFor(list.refreshData()));
    db->exec("ALTER TABLE user_bill RENAME TO user_bill_gone");

    clock.advance(60000);
    EXPECT_FALSE(QCoro::waitFor(list.refreshDataAndStartSync(true)));
    EXPECT_EQ(server.calls(FakeSyncService::kPull), 0);
    EXPECT_TRUE(list.loaded.get());
    EXPECT_TRUE(list.loadState.get().hasFailed());
    EXPECT_EQ(rowsOf(list.monthData.get()).mid(1), (QStringList { "B1", "spend 4 income 0" }));
}

// A change of user forgets the rows of the user who has gone at once: a read that then fails
// shows nothing of his. The same user announced again keeps his rows.
TEST_F(MainBillListTest, TheRowsOfAUserWhoHasGoneAreForgottenEvenWhenTheNextReadFails)
{
    store(makeBill(1, localSeconds(2024, 3, 5), 4));
    MainBillListState &list = makeState();
    EXPECT_TRUE(QCoro::waitFor(list.refreshData()));
    ASSERT_EQ(rowsOf(list.monthData.get()).mid(1), (QStringList { "B1", "spend 4 income 0" }));

    send(kEventAccountChange, QVariant(true));
    EXPECT_TRUE(list.loaded.get()) << "the same user keeps what is shown";
    settle();
    EXPECT_EQ(rowsOf(list.monthData.get()).mid(1), (QStringList { "B1", "spend 4 income 0" }));

    db->exec("ALTER TABLE user_bill RENAME TO user_bill_gone");
    context.userId = QStringLiteral("someone-else");
    send(kEventAccountChange, QVariant(true));
    EXPECT_FALSE(list.loaded.get());
    const AbsRangeBillList *range = list.monthData.get().rangeList();
    EXPECT_TRUE(!range || range->rowCount() == 0);
    EXPECT_EQ(list.monthData.get().dateFilter, DateFilter::create(2024, 3));
    settle();
    EXPECT_TRUE(list.loadState.get().hasFailed());
    range = list.monthData.get().rangeList();
    EXPECT_TRUE(!range || range->rowCount() == 0) << "nothing of the user who has gone";
}

TEST_F(MainBillListTest, OnlyTheLatestLoadOfTheCurrentBookAndPeriodIsTaken)
{
    store(makeBill(1, localSeconds(2024, 3, 5), 1));
    store(makeBill(2, localSeconds(2024, 2, 5), 2));
    store(makeBill(3, localSeconds(2024, 3, 6), 3, 8));
    MainBillListState &list = makeState();
    int shown = 0;
    QObject::connect(&list.monthData, &StateHolderBase::changed, [&shown] { ++shown; });

    // A load for March, then the period moves to February (its listener loads again): the
    // March load is dropped without reading.
    auto march = list.refreshData();
    homeTime->set(DateFilter::create(2024, 2));
    settle();
    EXPECT_TRUE(QCoro::waitFor(std::move(march)));
    EXPECT_EQ(list.presenter().reads(), 1u);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(list.monthData.get().dateFilter, DateFilter::create(2024, 2));
    EXPECT_EQ(rowsOf(list.monthData.get()).mid(1), (QStringList { "B2", "spend 2 income 0" }));

    // A load whose book is no longer current by its turn is dropped; the switch's own reload
    // shows the new book.
    homeTime->set(DateFilter::create(2024, 3));
    settle();
    auto stale = list.presenter().loadData(homeTime->get());
    context.book = Book(8, kUser);
    EXPECT_EQ(QCoro::waitFor(std::move(stale)), HomeListLoad::Dropped);
    send(kEventBookSwitch);
    settle();
    EXPECT_EQ(rowsOf(list.monthData.get()).mid(1), (QStringList { "B3", "spend 3 income 0" }));

    // A load that ends after the state is gone changes nothing.
    auto orphan = list.refreshData();
    state.reset();
    EXPECT_FALSE(QCoro::waitFor(std::move(orphan)));
}

TEST_F(MainBillListTest, AnAddedBillIsListedOnlyWithinTheBooksPeriod)
{
    const struct
    {
        QString range;
        qint64 time;
        qint64 book;
        bool listed;
    } cases[] = {
        { QString(), localSeconds(2024, 3, 1), kBook, true },
        { QString(), localSeconds(2024, 3, 31, 23, 59, 59), kBook, true },
        { QString(), localSeconds(2024, 4, 1), kBook, false },
        { QString(), localSeconds(2024, 3, 2), 8, false },
        // Months from the 10th: 15 March lies in 10 March .. 9 April.
        { QStringLiteral("m10"), localSeconds(2024, 3, 5), kBook, false },
        { QStringLiteral("m10"), localSeconds(2024, 3, 10), kBook, true },
        { QStringLiteral("m10"), localSeconds(2024, 4, 9, 23, 59, 59), kBook, true },
        { QStringLiteral("m10"), localSeconds(2024, 4, 10), kBook, false },
        { QStringLiteral("y"), localSeconds(2024, 12, 31, 23, 59, 59), kBook, true },
        { QStringLiteral("y"), localSeconds(2025, 1, 1), kBook, false },
        { QStringLiteral("all"), localSeconds(2001, 1, 1), kBook, true },
    };
    MainBillListState &list = makeState();
    qint64 id = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE((c.range + " " + QDateTime::fromSecsSinceEpoch(c.time).toString(Qt::ISODate))
                         .toStdString());
        setRange(c.range);
        settle();
        const qint64 budgetBefore = homeBudgetRefreshProvider().get();
        const Bill bill = makeBill(++id, c.time, 1, c.book);
        sendBill(kEventBillAdd, bill);
        EXPECT_EQ(rowsOf(list.monthData.get()).contains(QStringLiteral("B%1").arg(id)), c.listed);
        EXPECT_EQ(homeBudgetRefreshProvider().get(), budgetBefore + 1) << "always raised";
    }
}

TEST_F(MainBillListTest, PatchesKeepTheListAsAReloadWouldShowIt)
{
    store(makeBill(1, localSeconds(2024, 3, 2), 10));
    store(makeBill(2, localSeconds(2024, 3, 8), 20));
    store(makeBill(3, localSeconds(2024, 3, 8, 18), 30, kBook, Bill::kTypeIncome));
    MainBillListState &list = makeState();
    ASSERT_TRUE(QCoro::waitFor(list.refreshData()));
    int weeklyOffers = 0;
    list.setWeeklyPatcher([&weeklyOffers](MainBillListState::BillChange, const Bill &) {
        ++weeklyOffers;
        return false;
    });

    // The same bill added twice (a retried save) is listed once, with its latest figures.
    Bill added = makeBill(4, localSeconds(2024, 3, 9), 5);
    store(added);
    sendBill(kEventBillAdd, added);
    added.money = 6;
    store(added);
    sendBill(kEventBillAdd, added);
    EXPECT_EQ(rowsOf(list.monthData.get()), rowsOf(reloaded()));

    // An edit that moves a listed bill to April removes it; one that moves a March bill of
    // the period in from February adds it; one that moves it to another book removes it.
    Bill moved = makeBill(2, localSeconds(2024, 4, 2), 20);
    store(moved);
    sendBill(kEventBillEdit, moved);
    EXPECT_EQ(rowsOf(list.monthData.get()), rowsOf(reloaded()));
    const Bill comesIn = makeBill(5, localSeconds(2024, 3, 20), 8); // was in February
    store(comesIn);
    sendBill(kEventBillEdit, comesIn);
    EXPECT_EQ(rowsOf(list.monthData.get()), rowsOf(reloaded()));
    Bill otherBook = makeBill(1, localSeconds(2024, 3, 2), 10, 8);
    store(otherBook);
    sendBill(kEventBillEdit, otherBook);
    EXPECT_EQ(rowsOf(list.monthData.get()), rowsOf(reloaded()));

    // An edit within the period regroups the bill under its new day; a delete removes it.
    Bill edited = makeBill(3, localSeconds(2024, 3, 1, 7), 31, kBook, Bill::kTypeIncome);
    store(edited);
    sendBill(kEventBillEdit, edited);
    EXPECT_EQ(rowsOf(list.monthData.get()), rowsOf(reloaded()));
    Bill deleted = added;
    deleted.status = Bill::kStatusDeleted;
    store(deleted);
    sendBill(kEventBillDelete, deleted);
    EXPECT_EQ(rowsOf(list.monthData.get()), rowsOf(reloaded()));
    EXPECT_EQ(rowsOf(list.monthData.get()),
        (QStringList { "G 03.20 Wed", "B5", "G 03.01 Fri", "B3", "spend 8 income 31" }));
    EXPECT_EQ(weeklyOffers, 7) << "every bill event is offered to the weekly card";
    EXPECT_EQ(list.presenter().reads(), 1u) << "patches never read the database";
}

TEST_F(MainBillListTest, TheDesktopHomeDataTakeTheLatestLoadOfTheCurrentBook)
{
    store(makeBill(1, localSeconds(2024, 3, 5), 1));
    store(makeBill(2, localSeconds(2023, 6, 5), 2));
    HomePageDataLoader loader(db.get(), [this] { return context; });
    int shown = 0;
    QObject::connect(&loader.data, &StateHolderBase::changed, [&shown] { ++shown; });

    auto month = loader.loadData(DateFilter::create(2024, 3));
    auto year = loader.loadData(DateFilter::newYearFilter(2023));
    EXPECT_FALSE(loader.loaded.get()) << "nothing published yet";
    EXPECT_TRUE(QCoro::waitFor(std::move(month)));
    EXPECT_TRUE(QCoro::waitFor(std::move(year)));
    EXPECT_TRUE(loader.loaded.get())
        << "the placeholder list counts as data only once a load published";
    EXPECT_EQ(shown, 1) << "the superseded load neither read nor published";
    EXPECT_EQ(loader.data.get().dateFilter, DateFilter::newYearFilter(2023));
    EXPECT_EQ(rowsOf(loader.data.get()).mid(1), (QStringList { "B2", "spend 2 income 0" }));

    auto otherBook = loader.loadData(DateFilter::create(2024, 3));
    context.book = Book(8, kUser);
    EXPECT_TRUE(QCoro::waitFor(std::move(otherBook)));
    EXPECT_EQ(shown, 1) << "a load of a book no longer current is dropped";
}

// After a change of user the desktop home data read for the user who has gone are forgotten:
// the loading look, an empty list of the same period and no models until the next load. The
// same user signed in again keeps what is shown.
TEST_F(MainBillListTest, TheDesktopHomeDataOfAUserWhoHasGoneAreForgotten)
{
    store(makeBill(1, localSeconds(2024, 3, 5), 1));
    HomePageDataLoader loader(db.get(), [this] { return context; });
    EXPECT_FALSE(loader.forgetOtherUser()) << "nothing published yet";
    const DateFilter march = DateFilter::create(2024, 3);
    ASSERT_TRUE(QCoro::waitFor(loader.loadData(march)));
    ASSERT_TRUE(loader.models.get().belongTo(loader.data.get()));

    EXPECT_FALSE(loader.forgetOtherUser());
    EXPECT_TRUE(loader.loaded.get());
    EXPECT_EQ(rowsOf(loader.data.get()).mid(1), (QStringList { "B1", "spend 1 income 0" }));

    context.userId = QStringLiteral("someone-else");
    EXPECT_TRUE(loader.forgetOtherUser());
    EXPECT_FALSE(loader.loaded.get());
    EXPECT_EQ(loader.data.get().dateFilter, march);
    const AbsRangeBillList *range = loader.data.get().rangeList();
    EXPECT_TRUE(!range || range->rowCount() == 0);
    EXPECT_FALSE(loader.models.get().pie.has_value());
    EXPECT_FALSE(loader.models.get().chart.has_value());
    EXPECT_FALSE(loader.forgetOtherUser()) << "once";

    ASSERT_TRUE(QCoro::waitFor(loader.loadData(march)));
    EXPECT_TRUE(loader.loaded.get());
    EXPECT_FALSE(loader.forgetOtherUser());
}

// Read off the window's thread (as the application reads a database file): the same rows and
// figures as the read on it, and a load overtaken after its read went to the reader's thread is
// never published.
TEST_F(MainBillListTest, TheDesktopHomeDataReadOffTheWindowsThreadAsOnIt)
{
    store(makeBill(1, localSeconds(2024, 3, 5), 1));
    store(makeBill(2, localSeconds(2024, 3, 15, 9), 7));
    store(makeBill(3, localSeconds(2023, 6, 5), 2));
    store(makeBill(4, localSeconds(2024, 3, 10), 9, 8)); // another book
    HomePageDataLoader loader(db.get(), [this] { return context; });
    ASSERT_TRUE(loader.offThread());
    int shown = 0;
    QObject::connect(&loader.data, &StateHolderBase::changed, [&shown] { ++shown; });

    const DateFilter march = DateFilter::create(2024, 3);
    EXPECT_TRUE(QCoro::waitFor(loader.loadData(march)));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(loader.loaded.get());
    EXPECT_EQ(rowsOf(loader.data.get()), rowsOf(loadHomePageData(db.get(), context, march)));
    EXPECT_EQ(rowsOf(loader.data.get()).mid(1),
        (QStringList { "B2", "G 03.05 Tue", "B1", "spend 8 income 0" }));

    auto overtaken = loader.loadData(DateFilter::newYearFilter(2024));
    QCoreApplication::processEvents(); // its turn: the read goes to the reader's thread
    EXPECT_EQ(loader.reads(), 2u);
    auto latest = loader.loadData(DateFilter::newYearFilter(2023));
    EXPECT_TRUE(QCoro::waitFor(std::move(overtaken)));
    EXPECT_TRUE(QCoro::waitFor(std::move(latest)));
    EXPECT_EQ(shown, 2) << "only the latest load was published";
    EXPECT_EQ(loader.data.get().dateFilter, DateFilter::newYearFilter(2023));
    EXPECT_EQ(rowsOf(loader.data.get()).mid(1), (QStringList { "B3", "spend 2 income 0" }));
}

// The dashboard's models come with the list they were made from, off the window's thread; an
// answer read for a user who signed out (or for whom another signed in) during the read is
// dropped, the list and models of the user before never shown to the next.
TEST_F(MainBillListTest, TheDesktopHomeDataComeWithTheirModelsAndOnlyForTheUserWhoAsked)
{
    store(makeBill(1, localSeconds(2024, 3, 5), 1));
    store(makeBill(2, localSeconds(2024, 3, 15, 9), 7));
    HomePageDataLoader loader(db.get(), [this] { return context; });
    ASSERT_TRUE(loader.offThread());
    int shown = 0;
    QObject::connect(&loader.data, &StateHolderBase::changed, [&shown] { ++shown; });
    int models = 0;
    QObject::connect(&loader.models, &StateHolderBase::changed, [&models] { ++models; });

    const DateFilter march = DateFilter::create(2024, 3);
    EXPECT_TRUE(QCoro::waitFor(loader.loadData(march)));
    ASSERT_EQ(shown, 1);
    const HomeDashboardModels &made = loader.models.get();
    ASSERT_TRUE(made.belongTo(loader.data.get()));
    ASSERT_TRUE(made.pie && made.chart);
    EXPECT_DOUBLE_EQ(made.pie->getTotalSpend(), loader.data.get().totalSpend());
    EXPECT_EQ(made.chart->kind, dashboard::BarChart::Daily);
    EXPECT_EQ(made.chart->model.positions.size(), 31);

    const struct
    {
        const char *name;
        QString userId;
    } switches[]
        = { { "signed out", QString() }, { "another user signed in", QStringLiteral("u2") } };
    for (const auto &change : switches) {
        SCOPED_TRACE(change.name);
        context.userId = kUser;
        auto load = loader.loadData(DateFilter::create(2024, 2));
        QCoreApplication::processEvents(); // its turn: the read goes to the reader's thread
        context.userId = change.userId;
        EXPECT_TRUE(QCoro::waitFor(std::move(load)));
        EXPECT_EQ(shown, 1) << "not shown to whoever is signed in now";
        EXPECT_EQ(models, 1);
        EXPECT_EQ(loader.data.get().dateFilter, march);
    }

    // The home closed (its loader deleted) while a read runs: the load ends without an answer.
    auto closed = std::make_unique<HomePageDataLoader>(db.get(), [this] { return context; });
    context.userId = kUser;
    auto orphan = closed->loadData(march);
    QCoreApplication::processEvents(); // its turn: the read goes to the reader's thread
    EXPECT_EQ(closed->reads(), 1u);
    closed.reset();
    EXPECT_FALSE(QCoro::waitFor(std::move(orphan)));
}

} // namespace
} // namespace homelist
