#include "base/database/book_member_dao.h"
#include "base/statistics/stat_filter_column.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_period_bar.h"

#include "support/dao_fixture.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <gtest/gtest.h>

namespace {

DateFilter month(int y, int m)
{
    return DateFilter::create(y, m);
}

Book bookWith(qint64 id)
{
    Book b;
    b.bookId = id;
    return b;
}

} // namespace

TEST(StatPeriodBar, Steps)
{
    const QDateTime today(QDate(2024, 6, 15), QTime(10, 0));
    const struct
    {
        const char *name;
        DateFilter from;
        bool previous;
        std::optional<QDateTime> latest;
        std::optional<DateFilter> to;
    } cases[] = {
        { "January back", month(2024, 1), true, {}, month(2023, 12) },
        { "December on", month(2024, 12), false, {}, month(2025, 1) },
        { "a year back", DateFilter::create(2024), true, {}, DateFilter::create(2023) },
        { "year 1 back", DateFilter::create(1), true, {}, std::nullopt },
        { "January of year 1 back", month(1, 1), true, {}, std::nullopt },
        { "past the latest month", month(2024, 6), false, today, std::nullopt },
        { "up to the latest month", month(2024, 5), false, today, month(2024, 6) },
        { "past the latest year", DateFilter::create(2024), false, today, std::nullopt },
        { "back from the latest", month(2024, 6), true, today, month(2024, 5) },
        { "all time", DateFilter(), true, {}, std::nullopt },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DateFilter> to = period_bar::step(c.from, c.previous, c.latest);
        ASSERT_EQ(to.has_value(), c.to.has_value());
        if (to) {
            EXPECT_TRUE(*to == *c.to) << to->getValue().toStdString();
        }
    }
    EXPECT_FALSE(period_bar::supportsQuickSwitch(DateFilter().convertThis2Year()));
    EXPECT_TRUE(period_bar::chooserStart(DateFilter()).isThisMonth());
}

// Two arrow taps 100 ms apart change the period once; the next one after 300 ms does.
TEST(StatPeriodBar, TapsWithin300MsChangeOnce)
{
    FakeClock clock;
    StatFilterHolders holders(bookWith(1));
    holders.chooseCurrency(QStringLiteral("USD"));
    StatPeriodBarState bar(holders);
    const qint64 refreshes = holders.refresh.get();
    EXPECT_TRUE(bar.change(2024, 3));
    clock.advance(100);
    EXPECT_FALSE(bar.change(2024, 2));
    EXPECT_EQ(holders.date.get().month(), 3);
    EXPECT_EQ(holders.refresh.get(), refreshes + 1);
    EXPECT_FALSE(holders.currency.get()); // a new period clears the currency
    clock.advance(300);
    EXPECT_TRUE(bar.change(2024, -1));
    EXPECT_EQ(holders.date.get().kind(), DateFilter::Kind::Year);
}

class StatFilterColumnTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        BookMemberDao members(dbp());
        members.saveAll({ BookMember(1, QStringLiteral("u1"), QStringLiteral("Me")),
                            BookMember(1, QStringLiteral("u2"), QStringLiteral("Ann")) },
            1);
        members.saveAll({ BookMember(2, QStringLiteral("u2"), QStringLiteral("Ann")),
                            BookMember(2, QStringLiteral("u3"), QStringLiteral("Bo")) },
            2);
    }
};

TEST_F(StatFilterColumnTest, MembersApplyAtOnceBooksOnConfirm)
{
    StatFilterHolders holders(bookWith(1));
    StatFilterColumnState column(dbp(), &holders, true);
    column.selectBooks.addBook(bookWith(2));
    column.loadMembers(true);
    QStringList ids;
    for (const BookMember &m : column.members.get())
        ids << m.id;
    EXPECT_EQ(ids, (QStringList { QStringLiteral("u1"), QStringLiteral("u2"),
                       QStringLiteral("u3") })); // u2 of both books once

    EXPECT_TRUE(column.booksChanged.get());
    EXPECT_EQ(holders.books.ids(), QList<qint64> { 1 }); // not yet
    const qint64 before = holders.refresh.get();
    column.tapMember(column.members.get().at(1));
    EXPECT_TRUE(holders.members.contains(QStringLiteral("u2")));
    EXPECT_EQ(holders.refresh.get(), before + 1);
    column.tapMember(column.members.get().at(1)); // none chosen: every member
    EXPECT_TRUE(holders.members.members().isEmpty());

    column.confirmBooks();
    EXPECT_EQ(holders.books.ids(), (QList<qint64> { 1, 2 }));
    EXPECT_EQ(holders.refresh.get(), before + 3);

    // The last chosen book stays chosen.
    column.tapBook(bookWith(1));
    column.tapBook(bookWith(2));
    EXPECT_EQ(column.selectBooks.ids(), QList<qint64> { 2 });
    EXPECT_FALSE(column.members.get().isEmpty());
}

TEST_F(StatFilterColumnTest, TheDeferredColumnAppliesNothing)
{
    StatFilterHolders holders(bookWith(1));
    StatFilterColumnState column(dbp(), &holders, false);
    column.loadMembers(false);
    EXPECT_TRUE(column.members.get().isEmpty()); // nobody signed in
    column.tapMember(BookMember(1, QStringLiteral("u2")));
    column.selectBooks.addBook(bookWith(2));
    column.confirmBooks();
    column.choosePeriod(DateFilter::create(2020));
    EXPECT_EQ(holders.refresh.get(), 0);
    EXPECT_TRUE(holders.members.members().isEmpty());
    EXPECT_EQ(holders.books.ids(), QList<qint64> { 1 });
    EXPECT_EQ(column.panelDate.get().year(), 2020);
    EXPECT_TRUE(holders.date.get().isThisMonth());
}
