/*
 * Checks where the home page's budget card gets its figures and when it asks the server for new
 * ones. A loader reads a period's stored budgets, moves to a neighbouring period if there are
 * none, and fetches from the server once the time kept for that period has run out; that time is
 * written only after the answer has been stored. The card state sits on top of the loader and
 * reloads when the home period, the refresh counter or its switch changes. The fixture passes book
 * and peak flag through callbacks, so a test can change them after building the loader.
 */
#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/budget/home_budget_entry.h"
#include "base/budget/home_budget_loader.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_budget_dao.h"
#include "base/home/check_month.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kBudgetUser = QStringLiteral("u1");
constexpr qint64 kBudgetBook = 7;

// Type and type info are derived from the same period the budget is later stored and looked up
// under, so the row and the query agree. The id is given by hand because these budgets stand for
// ones the server already knows.
UserBudget fullBudget(qint64 id, const DateFilter &period, double limit)
{
    UserBudget b(kBudgetBook, UserBudget::kFlagFull, limit, UserBudget::buildTypeByFilter(period),
        UserBudget::buildTypeInfo(period), kBudgetUser);
    b.budgetId = id;
    b.createtimeInSec = 1700000000;
    return b;
}

Json budgetList(const QList<UserBudget> &budgets)
{
    Json data = Json::object();
    data["list"] = Json::array();
    for (const UserBudget &b : budgets)
        data["list"].push_back(b.toJson());
    return data;
}

// A signed-in user of book 7 on 15 March 2024 at noon, outside peak periods, with a database
// and the fake service.
class HomeBudgetLoaderTest : public ::testing::Test
{
protected:
    // No answer for "budget/list" is registered here, so a test that lets the loader ask the
    // server has to set one first.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        api.signIn(kBudgetUser, QStringLiteral("token-1"));
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("budget.db")), kBudgetUser);
        context.userId = kBudgetUser;
        context.book = Book(kBudgetBook, kBudgetUser, QStringLiteral("Home"));
    }
    void TearDown() override { FakeApi::waitForRequestsToEnd(); }

    // Both callbacks capture the fixture and read its members when they are called, so a change to
    // peak reaches loaders that already exist. A loader must therefore not outlive the fixture.
    HomeBudgetLoader loader()
    {
        return HomeBudgetLoader(
            UserSession::app(), db.get(), [this] { return context; }, [this] { return peak; });
    }
    // Replaces the whole set of the period; an empty list clears what was stored before, which the
    // table of fallback cases relies on.
    void store(const DateFilter &period, const QList<UserBudget> &budgets)
    {
        UserBudgetDao(db.get()).saveBudgetList(kBudgetUser, kBudgetBook, period, budgets);
    }
    // Gives -1 when no time has been stored for the period, which is how the tests see that a
    // failed load left no trace.
    qint64 refreshKeyTime(const DateFilter &period)
    {
        return KV::getUserInt(HomeBudgetLoader::homeBudgetRefreshKey(period, context.book), -1);
    }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    HomeLoadContext context;
    bool peak = false;
};

TEST_F(HomeBudgetLoaderTest, AnEmptyPeriodFallsBackToItsNeighbourOnlyForTheCurrentYearMonthOrAll)
{
    const DateFilter all;
    const DateFilter year = DateFilter::newYearFilter(2024);
    const DateFilter month = DateFilter::create(2024, 3);
    // The home period is what the page asks for, the shown one is what the set reports. "All"
    // tries this year first and then this month, while year and month try each other. If both are
    // empty, "all" ends at the month and the other two stay where they are.
    const struct
    {
        const char *name;
        DateFilter home;
        bool storeYear;
        bool storeMonth;
        bool fallback;
        DateFilter shown;
        int budgets;
    } cases[] = {
        { "all, this year has budgets", all, true, true, true, year, 1 },
        { "all, only this month", all, false, true, true, month, 1 },
        { "all, nothing: this month, empty", all, false, false, true, month, 0 },
        { "this year, only this month", year, false, true, true, month, 1 },
        { "this year, nothing: stays", year, false, false, true, year, 0 },
        { "this month, only this year", month, true, false, true, year, 1 },
        { "this month, both: its own", month, true, true, true, month, 1 },
        { "this month, nothing: stays", month, false, false, true, month, 0 },
        { "a past month: no fallback", DateFilter::create(2024, 2), true, true, true,
            DateFilter::create(2024, 2), 0 },
        { "a past year: no fallback", DateFilter::newYearFilter(2023), true, true, true,
            DateFilter::newYearFilter(2023), 0 },
        { "the editor asks without fallback", month, true, false, false, month, 0 },
    };
    // Each row writes both periods anew, including the empty ones, so nothing is left over from
    // the row before. The past periods find nothing of their own and stay empty although the
    // current year and month have budgets.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store(year,
            c.storeYear ? QList<UserBudget> { fullBudget(1, year, 12000) } : QList<UserBudget> {});
        store(month,
            c.storeMonth ? QList<UserBudget> { fullBudget(2, month, 1000) } : QList<UserBudget> {});
        const BudgetSetV2 set = loader().loadFromDB(c.home, c.fallback);
        EXPECT_EQ(set.dateFilter(), c.shown) << set.dateFilter().getValue().toStdString();
        EXPECT_EQ(set.budgets().size(), c.budgets);
    }
}

TEST_F(HomeBudgetLoaderTest, RefreshKeysNameBookRangeAndPeriod)
{
    // A null range leaves the book without any config, which is a different case from a config
    // with a range value. The first two rows cover the former.
    const auto bookWith = [](qint64 id, const QString &range) {
        Book book(id, kBudgetUser);
        if (!range.isNull()) {
            BookConfig config;
            config.setRangeValue(range);
            book.config = config;
        }
        return book;
    };
    DateFilter custom;
    custom.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(localSeconds(2024, 3, 1)),
        QDateTime::fromSecsSinceEpoch(localSeconds(2024, 3, 9, 23, 59, 59)));
    const struct
    {
        Book book;
        DateFilter period;
        QString key;
    } cases[] = {
        { bookWith(7, QString()), DateFilter::create(2024, 5), "budget_refresh_7_2024,5" },
        { bookWith(7, QString()), DateFilter::newYearFilter(2024), "budget_refresh_7_2024" },
        { bookWith(7, "m5"), DateFilter::create(2024, 5), "budget_refresh_7m5_2024,5" },
        { bookWith(-1, "all"), DateFilter(), "budget_refresh_-1all_-1" },
        { bookWith(7, QString()), custom,
            QStringLiteral("budget_refresh_7_%1,%2")
                .arg(localSeconds(2024, 3, 1))
                .arg(localSeconds(2024, 3, 9, 23, 59, 59)) },
    };
    // The key joins book id, range and period: book 7 with range "m5" in May 2024 gives
    // "budget_refresh_7m5_2024,5". With the range in the key, the time stored for one range does
    // not count for another.
    for (const auto &c : cases)
        EXPECT_EQ(HomeBudgetLoader::homeBudgetRefreshKey(c.period, c.book), c.key);
}

TEST_F(HomeBudgetLoaderTest, TheServerIsDueAfterFourHoursAndOneMillisecondOrEightAtPeak)
{
    const DateFilter month = DateFilter::create(2024, 3);
    // One loader serves all rows, so the changing interval shows that the peak flag is asked for
    // again on each call.
    HomeBudgetLoader budgets = loader();
    EXPECT_TRUE(budgets.isRefreshDue(month)) << "never asked";
    recordExpire(HomeBudgetLoader::homeBudgetRefreshKey(month, context.book));
    const struct
    {
        qint64 afterMs;
        bool peakPeriod;
        bool due;
    } cases[] = {
        { 14'400'000, false, false },
        { 14'400'001, false, true },
        { 14'400'001, true, false },
        { 28'800'000, true, false },
        { 28'800'001, true, true },
    };
    // Each offset counts from this fixed moment and not from the previous row. The limit itself is
    // not yet due: 4 h are 14,400,000 ms, and only one more millisecond makes the server due, or
    // at peak one more than 28,800,000.
    const qint64 stored = clock.wallMs();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.afterMs);
        clock.setWall(stored + c.afterMs);
        peak = c.peakPeriod;
        EXPECT_EQ(budgets.getBudgetAutoRefreshInterval(), peak ? 28'800'000 : 14'400'000);
        EXPECT_EQ(budgets.isRefreshDue(month), c.due);
    }
    EXPECT_TRUE(budgets.isRefreshDue(DateFilter::create(2024, 4))) << "each period has its time";
}

TEST_F(HomeBudgetLoaderTest, TheTimeIsStoredOnlyOnceTheServersBudgetsAreStored)
{
    const DateFilter month = DateFilter::create(2024, 3);
    const DateFilter year = DateFilter::newYearFilter(2024);
    // Gives the month a neighbour with budgets, so that a failed month load cannot be mistaken for
    // an empty database.
    store(year, { fullBudget(1, year, 12000) });

    // A refused call: nothing stored, the next trigger asks again.
    api.service.on(QStringLiteral("budget/list"),
        [](const FakeService::Request &) { return FakeService::Reply::error(500, "busy"); });
    EXPECT_FALSE(api.await(loader().loadFromAPI(month, true)));
    EXPECT_EQ(refreshKeyTime(month), -1);

    // A save that fails keeps the stored set and stores no time either.
    api.service.onData(QStringLiteral("budget/list"), budgetList({ fullBudget(2, month, 900) }));
    // The trigger aborts each insert into the budget table, so the server answers well but storing
    // fails. It is temporary and belongs to this connection, the same one the loader writes
    // through.
    db->exec("CREATE TEMP TRIGGER no_budgets BEFORE INSERT ON user_budget BEGIN "
             "SELECT RAISE(ABORT, 'disk full (simulated)'); END");
    EXPECT_FALSE(api.await(loader().loadFromAPI(month, true)));
    EXPECT_EQ(refreshKeyTime(month), -1);
    // Read without fallback, as otherwise the year's budget would be shown and hide that the month
    // is still empty.
    EXPECT_EQ(loader().loadFromDB(month, false).budgets().size(), 0);
    db->exec("DROP TRIGGER no_budgets");

    // Stored: the time of the home period, and the local reading with its fallbacks.
    const std::optional<BudgetSetV2> set = api.await(loader().loadFromAPI(month, true));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->dateFilter(), month);
    ASSERT_EQ(set->budgets().size(), 1);
    EXPECT_EQ(set->budgets().first().limit, 900);
    EXPECT_EQ(refreshKeyTime(month), clock.wallMs());
    const FakeService::Request request = *api.service.lastRequest(QStringLiteral("budget/list"));
    EXPECT_EQ(request.field("bookid"), "7");
    EXPECT_EQ(request.field("flts"), R"({"month":"2024,3"})");
}

TEST_F(HomeBudgetLoaderTest, TheCardShowsTheLatestLoadOnlyAndNothingWhileSwitchedOff)
{
    const DateFilter month = DateFilter::create(2024, 3);
    const DateFilter year = DateFilter::newYearFilter(2024);
    store(month, { fullBudget(2, month, 1000) });
    store(year, { fullBudget(1, year, 12000) });
    HomeTimeProvider homeTime([] { return DateFilter::create(2024, 3); });
    // The card gets a pointer to this switch, so it is declared first and outlives the card.
    StateHolder<bool> enabled(true);
    HomeBudgetEntryState card(homeTime, loader(), &enabled);
    card.start();

    // The month's server answer is slow; meanwhile the home period becomes the year, whose
    // answer comes first. The late month answer must not replace the year's set.
    api.service.on(QStringLiteral("budget/list"), [&](const FakeService::Request &request) {
        // The filter text tells the requests apart: {"month":"2024,3"} contains a comma,
        // {"year":"2024"} does not. The month is answered after 300 ms and the year without delay,
        // which turns the order of the answers around.
        const bool monthAsked = request.field("flts").contains(",");
        const DateFilter period = monthAsked ? month : year;
        const double limit = monthAsked ? 1100 : 13000;
        return FakeService::Reply::ok(budgetList({ fullBudget(monthAsked ? 2 : 1, period, limit) }))
            .after(monthAsked ? 300 : 0);
    });
    // The stored set is in place as soon as the call returns; the returned load stands for the
    // server part, which is still under way.
    auto monthLoad = card.loadData();
    ASSERT_TRUE(card.data.get());
    EXPECT_EQ(card.data.get()->budgets().first().limit, 1000) << "the stored set at once";
    homeTime.set(year); // the card loads again through its watch
    api.await(std::move(monthLoad));
    ASSERT_TRUE(QTest::qWaitFor([&] { return api.service.requestCount("budget/list") == 2; }));
    FakeApi::waitForRequestsToEnd();
    ASSERT_TRUE(card.data.get());
    EXPECT_EQ(card.data.get()->dateFilter(), year);
    // 13000 is the server's amount for the year. 12000 would mean only the stored set was shown,
    // 1100 that the late month answer had won.
    EXPECT_EQ(card.data.get()->budgets().first().limit, 13000);

    // Not due again: the stored set, no request. Switched off: none at once.
    homeBudgetRefreshProvider().bump();
    // Lets a reload set off by the counter run before the requests are counted. The count stays at
    // 2 because the year's time was stored with its answer and the clock has not been moved.
    QCoreApplication::processEvents();
    EXPECT_EQ(api.service.requestCount("budget/list"), 2);
    enabled.set(false);
    EXPECT_FALSE(card.data.get());
    enabled.set(true);
    ASSERT_TRUE(card.data.get());
    EXPECT_EQ(card.data.get()->dateFilter(), year);
}

TEST_F(HomeBudgetLoaderTest, TheCardSwitchIsPerBookAndOffWhileSignedOut)
{
    EXPECT_TRUE(enableBudgetEntry(UserSession::app(), kBudgetBook)) << "on when never set";
    // The last argument decides about the toast. Left out, as in the call for book 8 below,
    // switching off shows the hint about Settings.
    switchBudgetEntryOf(kBudgetBook, false, false); // the settings switch: no toast
    EXPECT_TRUE(api.toasts.messages().isEmpty());
    EXPECT_FALSE(enableBudgetEntry(UserSession::app(), kBudgetBook));
    EXPECT_TRUE(enableBudgetEntry(UserSession::app(), 8));
    switchBudgetEntryOf(8, false); // the card's "Hide this module"
    EXPECT_EQ(api.toasts.messages(),
        QStringList { QStringLiteral("You can turn this module back on in Settings") });
    EXPECT_FALSE(enableBudgetEntry(UserSession::app(), 8));
    switchBudgetEntryOf(8, true);
    EXPECT_TRUE(enableBudgetEntry(UserSession::app(), 8));
    EXPECT_EQ(api.toasts.messages().size(), 1) << "switching on says nothing";
    // Book 8 was switched on just before, so the off that follows can only come from signing out.
    api.signOut();
    EXPECT_FALSE(enableBudgetEntry(UserSession::app(), 8)) << "off while signed out";
}

// The shared switch is read again for whoever signs in and for the book switched to, so the
// cards appear after a signed-out start without a restart and follow each book's own setting.
TEST_F(HomeBudgetLoaderTest, TheSharedCardSwitchFollowsSignInAndBookSwitches)
{
    AccountManager &account = AccountManager::accountManager();
    BookManager &books = BookManager::bookManager();
    // SetUp has already signed in, so the signed-out start is produced here. The shared switch is
    // read anew through the login notice, which is why that is sent after both the sign-out and
    // the sign-in.
    api.signOut();
    account.notifyLogin();
    StateHolder<bool> &enabled = homeBudgetEnableProvider();
    EXPECT_FALSE(enabled.get()) << "off while signed out";

    api.signIn(kBudgetUser, QStringLiteral("token-1"));
    account.notifyLogin();
    EXPECT_TRUE(enabled.get()) << "on once signed in, without a restart";

    const Book start = books.currentBook();
    const Book trip(start.bookId + 100, kBudgetUser, QStringLiteral("Trip"));
    // Turned off while the first book is still current, so it is the later switch of books that
    // has to make the shared value change.
    switchBudgetEntryOf(trip.bookId, false, false);
    ASSERT_TRUE(books.switchBook(trip, false));
    EXPECT_FALSE(enabled.get()) << "the book switched to has the card off";
    ASSERT_TRUE(books.switchBook(start, false));
    EXPECT_TRUE(enabled.get()) << "and the first book has it on";
}

} // namespace
