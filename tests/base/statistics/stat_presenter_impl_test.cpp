/*
 * Drives StatPresenterImpl over bills stored by the fixture, and checks the filter holders whose
 * values it is given. A test adds bills, calls refresh and then turns the event loop, because the
 * computation is put off until refresh has returned. The result lands in data, whose changed
 * signal the tests count or record. The context callback is called during a run, which lets one
 * test slip in a second request at that moment.
 */
#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_presenter_impl.h"

#include "support/fake_clock.h"

#include "stat_fixture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Handling one event can post another, so the loop is turned three times. This also gives a
// surplus run the chance to happen before a test checks that there was just one.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class StatPresenterTest : public StatTest
{
protected:
    void SetUp() override
    {
        // The base goes first, since the presenter is built from dbp().
        StatTest::SetUp();
        presenter = std::make_unique<StatPresenterImpl>(dbp(), [] {
            return StatContext { QStringLiteral("u1"), QStringLiteral("Me"),
                QStringLiteral("CNY") };
        });
    }

    // As a member of the derived fixture it is destroyed before anything StatTest holds.
    std::unique_ptr<StatPresenterImpl> presenter;
};

// A burst of requests runs once, over the last filters; a later request runs again.
TEST_F(StatPresenterTest, ABurstOfRequestsRunsOnceOverTheLastFilters)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    // With 10, 20 and 40 every combination of months has its own sum: 40 can only be March alone,
    // and 70 only all three.
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5));
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 2, 5));
    add(3, Bill::kTypeSpend, 40, localSeconds(2024, 3, 5));
    StatFilterHolders holders(book());
    int shown = 0;
    QObject::connect(&presenter->data, &StateHolderBase::changed, [&] { ++shown; });

    for (int month : { 1, 2, 3 })
        presenter->refresh(DateFilter::create(2024, month), holders.books, &holders.members,
            holders.currency.get());
    EXPECT_EQ(presenter->runs(), 0); // nothing runs inside refresh
    settle();
    EXPECT_EQ(presenter->runs(), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(presenter->data.get().getTotalSpend(), 40);

    presenter->refresh(DateFilter::create(2024), holders.books, &holders.members, std::nullopt);
    settle();
    EXPECT_EQ(presenter->runs(), 2);
    EXPECT_DOUBLE_EQ(presenter->data.get().getTotalSpend(), 70);
}

// A request made while a run is under way supersedes it: its result is never shown, the newer
// one is.
TEST_F(StatPresenterTest, AResultSupersededWhileItRunsIsDropped)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5));
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 2, 5));
    BookFilter books(book());
    std::function<void()> duringRun;
    StatPresenterImpl late(dbp(), [&] {
        // The hook is emptied before it is called. Otherwise the run it asks for would read the
        // context, call the hook again and request yet another run.
        if (duringRun)
            std::exchange(duringRun, nullptr)();
        return StatContext { QStringLiteral("u1"), QStringLiteral("Me"), QStringLiteral("CNY") };
    });
    QList<double> seen;
    QObject::connect(
        &late.data, &StateHolderBase::changed, [&] { seen << late.data.get().getTotalSpend(); });
    // January's run reads the context, which requests February. January's total of 10 is then
    // dropped and February's 20 is the only value seen, though both runs count.
    duringRun = [&] { late.refresh(DateFilter::create(2024, 2), books, nullptr, std::nullopt); };
    late.refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
    settle();
    EXPECT_EQ(late.runs(), 2);
    EXPECT_EQ(seen, (QList<double> { 20 }));
}

// The two bills differ in amount and in the last argument of add, which gives the list something
// to order. The test reads the first entry straight from data and does no sorting itself.
TEST_F(StatPresenterTest, ResultsComeSortedForDisplay)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5), 1);
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 1, 6), 2);
    BookFilter books(book());
    presenter->refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
    settle();
    EXPECT_EQ(presenter->data.get().spendCateStats->first().title(), QStringLiteral("Car"));
}

// The currency choice belongs to one period: any period set clears it, books and members keep it.
TEST(StatFilterHolders, SettingThePeriodClearsTheCurrency)
{
    Book book;
    book.bookId = 3;
    StatFilterHolders holders(book);
    EXPECT_TRUE(holders.date.get().isThisMonth());
    EXPECT_EQ(holders.books.ids(), QList<qint64> { 3 });

    holders.chooseCurrency(QStringLiteral("USD"));
    EXPECT_EQ(holders.refresh.get(), 1);
    holders.members.addMember(BookMember(3, QStringLiteral("u2")));
    EXPECT_TRUE(holders.currency.get());
    // The call itself clears the choice, whether or not the value differs.
    holders.setDate(holders.date.get()); // the same period
    EXPECT_FALSE(holders.currency.get());

    holders.chooseCurrency(QStringLiteral("USD"));
    BookFilter other;
    other.addBook(book);
    // A period of nullopt means none is set, so the currency survives this call and not the next
    // one, which passes a year.
    holders.applyFilters(std::nullopt, &other, nullptr);
    EXPECT_TRUE(holders.currency.get());
    holders.applyFilters(DateFilter::create(2023), nullptr, nullptr);
    EXPECT_FALSE(holders.currency.get());
    EXPECT_EQ(holders.date.get().year(), 2023);
    // The total fits two currency choices and two applyFilters calls, with no bump from setDate or
    // from adding a member directly.
    EXPECT_EQ(holders.refresh.get(), 4);
}
