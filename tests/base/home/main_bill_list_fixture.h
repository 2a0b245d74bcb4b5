/*
 * Runs the home bill list against a temporary database, a fake service and a fake clock, and turns
 * its rows into strings that tests can compare. A test changes the context, stores bills or sends
 * events, lets the queued work finish, then compares the rows with expected ones or with a fresh
 * load. The period, the list state and the fresh load all read the one shared context, so a change
 * to it affects whatever asks next.
 */
#pragma once

#include "base/book/user_session.h"
#include "base/database/background_reader.h"
#include "base/database/bill_dao.h"
#include "base/database/bill_factory.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/eventbus/event_bus.h"
#include "base/home/check_month.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/home/home_page_data_loader.h"
#include "base/home/main_bill_list_state.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/records/bill.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/clock.h"

#include "support/fake_api.h"
#include "support/fake_app_state.h"
#include "support/fake_clock.h"
#include "support/fake_sync_service.h"
#include "support/local_seconds.h"
#include "support/quick_syncer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace homelist {

inline const QString kUser = QStringLiteral("u1");
inline constexpr qint64 kBook = 7;

// The user is set because listing depends on it: signed out, a bill stored for this user is not
// shown. The bill still has to be stored or sent by the test.
inline Bill makeBill(
    qint64 id, qint64 time, double money = 10, qint64 book = kBook, int type = Bill::kTypeSpend)
{
    Bill b = billtest::bill(id, time, type);
    b.userid = kUser;
    b.bookId = book;
    b.money = money;
    return b;
}

inline std::optional<BookConfig> rangeOf(const QString &range)
{
    // An empty text stands for a book without a configuration, which is not the same as one with
    // an empty range value.
    if (range.isEmpty())
        return std::nullopt;
    BookConfig config;
    config.setRangeValue(range);
    return config;
}

// What a list shows, row by row ("G" for a group header, "B<id>" for a bill), and its totals.
inline QStringList rowsOf(const HomePageDataList &list)
{
    QStringList out;
    const AbsRangeBillList *range = list.rangeList();
    // The range list may be null; then only the totals line comes out.
    for (qsizetype row = 0; range && row < range->rowCount(); ++row) {
        const BillListItem item = range->itemAt(row);
        out << (item.group ? QStringLiteral("G ") + item.group->getTitle()
                           : QStringLiteral("B%1").arg(item.bill->id));
    }
    out << QStringLiteral("spend %1 income %2").arg(list.totalSpend()).arg(list.totalIncome());
    return out;
}

// A signed-in user of book 7 on 15 March 2024 at noon, a real database and synchroniser against
// the fake service, the home period of the book's range, and the main list's state over them.
class MainBillListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        api.signIn(kUser, QStringLiteral("token-1"));
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("home.db")), kUser);
        syncer = quickSyncer(db.get());
        context.userId = kUser;
        context.book = Book(kBook, kUser, QStringLiteral("Home"));
        // The function reads the context at each call, so a later change of the book's range
        // counts once the month is reset.
        homeTime = std::make_unique<HomeTimeProvider>(
            [this] { return checkMonth(context.book.config, Clock::now()); });
    }
    void TearDown() override
    {
        // The state goes first so that it no longer reacts to what finishes below. Reads and a
        // running synchronisation then end while the database they use still exists.
        state.reset();
        settle();
        if (syncer->isSyncing()) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return !syncer->isSyncing(); }, 10000));
        }
        syncer.reset();
        FakeApi::waitForRequestsToEnd();
    }

    // The state, started (event map, period and application state followed).
    MainBillListState &makeState()
    {
        state = std::make_unique<MainBillListState>(
            *homeTime, *syncer, db.get(), [this] { return context; });
        // Starting reads nothing yet: the list stays unloaded until a refresh or an event asks for
        // it.
        state->start();
        return *state;
    }
    // Lets the loads started so far run (those on a reader's thread to their end).
    static void settle()
    {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            // Handling one event can post another, so a single pass could leave follow-up work
            // waiting.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            // Gives up after ten seconds without failing the test.
            if (BackgroundReader::readsUnderWay() == 0 || waited.elapsed() > 10000)
                break;
            QThread::msleep(1);
        }
    }
    void waitForSync()
    {
        // A synchronisation may be queued behind a load; without this the wait could end before it
        // had begun. The second call lets the reload raised by its end run.
        settle();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !syncer->isSyncing(); }, 10000));
        settle();
    }
    void setRange(const QString &range)
    {
        context.book.config = rangeOf(range);
        // Changing the configuration alone notifies nobody; the reset recomputes the period.
        homeTime->resetMonth();
    }
    // Writes the row without sending an event, so the shown list stays as it is until a test sends
    // one or reloads.
    void store(const Bill &bill) { BillDao(db.get()).insertOrReplace(bill); }
    static void send(const QString &name, const QVariant &payload = QVariant())
    {
        EventBus::eventBus().sendEvent(name, payload);
    }
    static void sendBill(const QString &name, const Bill &bill)
    {
        send(name, QVariant::fromValue(bill));
    }
    // The list as a fresh load from the database gives it.
    HomePageDataList reloaded() { return loadHomePageData(db.get(), context, homeTime->get()); }

    // Milliseconds, hence the factor. Declared first, so it outlives the members that ask for the
    // time.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeAppState appState;
    FakeApi api;
    FakeSyncService server { api.service };
    QTemporaryDir dir;
    // Declared after the directory, so the database is closed before its folder is removed.
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSyncerV2> syncer;
    HomeLoadContext context;
    std::unique_ptr<HomeTimeProvider> homeTime;
    std::unique_ptr<MainBillListState> state;
};

} // namespace homelist
