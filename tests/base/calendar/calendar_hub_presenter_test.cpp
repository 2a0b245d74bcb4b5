#include "base/calendar/calendar_hub_presenter.h"

#include "base/config/user_api_configs.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/kv/kv.h"
#include "base/utils/clock.h"

#include "support/book_bills_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/scoped_time_zone.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CalendarHubPresenterTest : public BookBillsTest
{
protected:
    void SetUp() override
    {
        BookBillsTest::SetUp();
        context.userId = book_bills::kUser;
        context.book = Book(book_bills::kBook, book_bills::kUser, QStringLiteral("Home"));
    }

    std::unique_ptr<CalendarHubPresenter> make(int year = 0, int month = 0)
    {
        auto presenter
            = std::make_unique<CalendarHubPresenter>(db.get(), [this] { return context; });
        presenter->open(year, month);
        return presenter;
    }

    HomeLoadContext context;
};

TEST_F(CalendarHubPresenterTest, MonthGivesDayFiguresTotalsLunarNamesAndTheFocusedDaysBills)
{
    store(book_bills::bookBill(1, localSeconds(2024, 3, 15, 9), 30));
    store(book_bills::bookBill(2, localSeconds(2024, 3, 15, 10), 200, Bill::kTypeIncome));
    store(book_bills::bookBill(3, localSeconds(2024, 3, 2, 8), 12.5));
    store(book_bills::bookBill(4, localSeconds(2024, 3, 9, 8), 80, Bill::kTypeTransfer));
    store(book_bills::bookBill(5, localSeconds(2024, 4, 1, 0), 99)); // next month
    store(book_bills::bookBill(
        6, localSeconds(2024, 3, 3, 8), 40, Bill::kTypeSpend, 8)); // other book
    auto presenter = make();
    presenter->autoRefresh();
    settle();

    const CalendarMonth &month = *presenter->month.get();
    EXPECT_EQ(month.year, 2024);
    EXPECT_EQ(month.month, 3);
    EXPECT_EQ(month.list.totalStat().totalSpend(), 42.5);
    EXPECT_EQ(month.list.totalStat().totalIncome(), 200);
    EXPECT_EQ(month.days.value(15), (CalendarDayFigures { 30, 200 }));
    EXPECT_EQ(month.days.value(2), (CalendarDayFigures { 12.5, 0 }));
    // A day of transfers only has no amounts: its cell shows the lunar name.
    EXPECT_FALSE(month.days.value(9).hasAmounts());
    EXPECT_FALSE(month.days.contains(3));
    ASSERT_EQ(month.lunarTexts.size(), 31);
    EXPECT_EQ(month.lunarTexts.value(10), QStringLiteral("初一")); // 10 March 2024
    // Today's bills came with the month, newest first, the last closing its group.
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), (QList<qint64> { 2, 1 }));
    EXPECT_TRUE(presenter->dayBills.get().last().isLastInGroup);
    EXPECT_FALSE(presenter->dayBills.get().first().isLastInGroup);
}

TEST_F(CalendarHubPresenterTest, AnswersForAnotherMonthOrDayAreDropped)
{
    store(book_bills::bookBill(1, localSeconds(2024, 3, 3, 9), 30));
    store(book_bills::bookBill(2, localSeconds(2024, 3, 5, 9), 40));
    store(book_bills::bookBill(3, localSeconds(2024, 4, 1, 9), 50));
    auto presenter = make(2024, 3);
    presenter->autoRefresh(); // March, asked for ...
    presenter->changePage(QDate(2024, 4, 1)); // ... then April shown before the answer
    settle();
    EXPECT_EQ(presenter->month.get()->month, 4);
    EXPECT_EQ(presenter->month.get()->list.totalStat().totalSpend(), 50);
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 3 });

    // A late March answer reaches nothing.
    presenter->onGetData(2024, 3, CalendarMonth::make(2024, 3, {}), QList<Bill> {});
    EXPECT_EQ(presenter->month.get()->month, 4);
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 3 });

    // A day answer for the 3rd arriving after the 5th was chosen is dropped.
    presenter->changePeriod(2024, 3);
    settle();
    presenter->loadBillsByDay(2024, 3, 3);
    ASSERT_TRUE(presenter->chooseDay(QDate(2024, 3, 5)));
    settle();
    EXPECT_EQ(presenter->focusedDay.get().date(), QDate(2024, 3, 5));
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 2 });
}

// Loads of one turn read once: a day tapped right after a swipe still gets its month read.
TEST_F(CalendarHubPresenterTest, ADayTappedBeforeItsMonthWasReadReadsTheMonthToo)
{
    store(book_bills::bookBill(1, localSeconds(2024, 4, 1, 9), 50));
    store(book_bills::bookBill(2, localSeconds(2024, 4, 5, 9), 20));
    auto presenter = make(2024, 3);
    presenter->changePage(QDate(2024, 4, 1));
    ASSERT_TRUE(presenter->chooseDay(QDate(2024, 4, 5)));
    EXPECT_TRUE(presenter->loadState.get().isLoading());
    settle();
    EXPECT_EQ(presenter->monthReads(), 1);
    EXPECT_EQ(presenter->month.get()->month, 4);
    EXPECT_EQ(presenter->month.get()->list.totalStat().totalSpend(), 70);
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 2 });
    EXPECT_TRUE(presenter->loadState.get().isLoaded());

    // Once the month is shown, a tapped day reads its bills alone.
    ASSERT_TRUE(presenter->chooseDay(QDate(2024, 4, 1)));
    settle();
    EXPECT_EQ(presenter->monthReads(), 1);
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 1 });
}

// Lord Howe Island moved its clocks from 00:00 to 00:30 on 1 March 1981 (zoneinfo: the day began
// at 352216800, 14:00 UTC). The day's bills are that day's, whatever local time was converted
// before (the C library's guess for a midnight the clocks skip follows its previous call).
TEST_F(CalendarHubPresenterTest, ADayWhoseMidnightIsSkippedReadsItsOwnBills)
{
    ScopedTimeZone zone("Australia/Lord_Howe");
    store(book_bills::bookBill(1, 352216800 - 600, 30)); // 28 February 23:50
    store(book_bills::bookBill(2, 352216800 + 3600, 40)); // 1 March 01:30
    auto presenter = make(1981, 3);
    presenter->chooseDay(QDate(1981, 3, 1));
    settle();
    ASSERT_EQ(presenter->focusedDay.get().date(), QDate(1981, 3, 1));
    for (const QDate other : { QDate(1981, 8, 1), QDate(1981, 2, 1) }) {
        QDateTime(other, QTime(0, 30), Qt::LocalTime).toMSecsSinceEpoch();
        presenter->loadBillsByDay(1981, 3, 1);
        settle();
        EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 2 }) << other.month();
    }
}

TEST_F(CalendarHubPresenterTest, TappingTheFocusedDayAgainLoadsNothingAndTheHintGoesOnce)
{
    auto presenter = make(2024, 3);
    EXPECT_FALSE(presenter->slideGuideShown.get());
    EXPECT_EQ(presenter->focusedDay.get(), QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    const int reads = presenter->dayReads();
    EXPECT_FALSE(presenter->chooseDay(QDate(2024, 3, 15)));
    settle();
    EXPECT_EQ(presenter->dayReads(), reads);
    EXPECT_FALSE(presenter->slideGuideShown.get());

    clock.advance(5000);
    EXPECT_TRUE(presenter->chooseDay(QDate(2024, 3, 20)));
    settle();
    EXPECT_EQ(presenter->dayReads(), reads + 1);
    // The chosen date at the present time of day.
    EXPECT_EQ(presenter->focusedDay.get(), QDateTime(QDate(2024, 3, 20), QTime(12, 0, 5)));
    EXPECT_TRUE(presenter->slideGuideShown.get());
    EXPECT_TRUE(KV::getSysBool(CalendarHubPresenter::kSlideGuideKey));
    EXPECT_TRUE(make()->slideGuideShown.get());
}

TEST_F(CalendarHubPresenterTest, JumpToTodayFocusesTodayAndReloadsTheCurrentMonth)
{
    store(book_bills::bookBill(1, localSeconds(2024, 3, 15, 9), 30));
    store(book_bills::bookBill(2, localSeconds(2024, 1, 31, 9), 40));
    auto presenter = make(2024, 1);
    presenter->autoRefresh();
    settle();
    EXPECT_FALSE(presenter->showsCurrentMonth());
    EXPECT_EQ(presenter->month.get()->month, 1);

    presenter->jumpToToday();
    settle();
    EXPECT_TRUE(presenter->showsCurrentMonth());
    EXPECT_EQ(presenter->focusedDay.get(), Clock::now());
    EXPECT_EQ(presenter->month.get()->month, 3);
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 1 });

    // Within the current month only today's bills load again.
    presenter->chooseDay(QDate(2024, 3, 2));
    settle();
    EXPECT_TRUE(presenter->dayBills.get().isEmpty());
    const int monthReads = presenter->monthReads();
    presenter->jumpToToday();
    settle();
    EXPECT_EQ(presenter->monthReads(), monthReads);
    EXPECT_EQ(billtest::ids(presenter->dayBills.get()), QList<qint64> { 1 });
}

TEST_F(CalendarHubPresenterTest, WeekStartIsStoredSentAndReloadsTheWeeklyCard)
{
    api.service.on(QStringLiteral("user/updateconfig"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    auto presenter = make();
    EXPECT_EQ(presenter->weekStart.get(), 1);
    const int counter = weeklyEntryParamProvider().get().refreshCounter;

    presenter->setStartOfWeek(7);

    EXPECT_EQ(presenter->weekStart.get(), 7);
    EXPECT_EQ(UserApiConfigs::getWeekStart(), 7);
    EXPECT_EQ(weeklyEntryParamProvider().get().refreshCounter, counter + 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return api.service.requestCount(QStringLiteral("user/updateconfig")) == 1; }, 5000));
    const auto request = api.service.lastRequest(QStringLiteral("user/updateconfig"));
    EXPECT_EQ(request->field(QStringLiteral("uid")), book_bills::kUser);
    EXPECT_EQ(request->field(QStringLiteral("v")), QStringLiteral("{\"weekstart\":\"sun\"}"));

    presenter->setStartOfWeek(6);
    EXPECT_EQ(presenter->weekStart.get(), 6);
    EXPECT_EQ(make()->weekStart.get(), 6); // read again when the page opens
    presenter->setStartOfWeek(1);
    EXPECT_EQ(presenter->weekStart.get(), 1);
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
}

// Signed out there is nobody on the server to keep the week start for: it is kept on this device
// and no request goes out (offline, it would only have toasted a network failure).
TEST_F(CalendarHubPresenterTest, SignedOutTheWeekStartStaysLocalWithoutARequest)
{
    api.service.on(QStringLiteral("user/updateconfig"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    context.userId = QString();
    context.book = Book(-1, QString(), QStringLiteral("Default"));
    auto presenter = make();
    const int counter = weeklyEntryParamProvider().get().refreshCounter;

    presenter->setStartOfWeek(6);

    EXPECT_EQ(presenter->weekStart.get(), 6);
    EXPECT_EQ(UserApiConfigs::getWeekStart(), 6);
    EXPECT_EQ(weeklyEntryParamProvider().get().refreshCounter, counter + 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_EQ(api.service.requestCount(QStringLiteral("user/updateconfig")), 0);
}

} // namespace
