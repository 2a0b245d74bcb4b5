#include "base/records/grace_period.h"

#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

CreditInfo credit(int stateDay, const QString &payDate, int stateIn = 0)
{
    CreditInfo info;
    info.statedate = stateDay;
    info.paydate2 = payDate;
    info.statein = stateIn;
    return info;
}

struct GraceCase
{
    const char *name;
    int stateDay;
    const char *payDate;
    int stateIn;
    QDate today;
    int current;
    int longest;
};

} // namespace

TEST(GracePeriod, CurrentAndLongestPeriods)
{
    const GraceCase cases[] = {
        // Repayment on 20 April; the longest period runs from 5 March.
        { "fixed day after the statement day", 5, "20", 0, QDate(2024, 3, 10), 42, 47 },
        // Today is the statement day and the card counts it into this statement: 14 April.
        // The longest period starts the day after the statement day and ends on 15 May.
        { "days after statement, statement day counted", 25, "20d", 1, QDate(2024, 3, 25), 21, 51 },
        // The same day on a card that moves statement-day purchases to the next statement.
        { "days after statement, statement day moved on", 25, "20d", 0, QDate(2024, 3, 25), 52,
            52 },
        // Fixed day before the statement day: paid in the month after the statement's, which
        // from December carries into February.
        { "fixed day before statement day, year end", 20, "3", 0, QDate(2024, 12, 25), 41, 46 },
        { "before the statement day", 20, "3", 0, QDate(2024, 12, 10), 25, 46 },
        // Statement day 31 in April is 1 May; the repayment 10 days later is 11 May.
        { "statement day beyond the month's end", 31, "10d", 0, QDate(2024, 4, 10), 32, 41 },
        // A repayment-day text that cannot be read counts as day 0: the last day of the
        // month before.
        { "unreadable repayment day", 10, "xx", 0, QDate(2024, 5, 5), 27, 52 },
    };
    for (const GraceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CreditInfo info = credit(c.stateDay, QString::fromLatin1(c.payDate), c.stateIn);
        EXPECT_EQ(GracePeriod::calculateCurrentGracePeriod(info, c.today), c.current);
        EXPECT_EQ(GracePeriod::calculateMaxGracePeriod(info, c.today), c.longest);
    }
}

TEST(GracePeriod, TodayComesFromTheClock)
{
    FakeClock clock;
    clock.setWall(QDateTime(QDate(2024, 3, 10), QTime(23, 59, 59)));
    EXPECT_EQ(GracePeriod::calculateCurrentGracePeriod(credit(5, QStringLiteral("20"))), 42);
    clock.setWall(QDateTime(QDate(2024, 3, 11), QTime(0, 0, 0)));
    EXPECT_EQ(GracePeriod::calculateCurrentGracePeriod(credit(5, QStringLiteral("20"))), 41);
}

TEST(GracePeriod, DaylightSavingChangesDoNotMoveRepaymentDates)
{
    // 27 October 2024 has 25 hours in Berlin: counting 20 days as 20 x 24 hours from local
    // midnight of 20 October would end at 23:00 on 8 November.
    ScopedTimeZone zone("Europe/Berlin");
    const CreditInfo info = credit(20, QStringLiteral("20d"));
    EXPECT_EQ(GracePeriod::repaymentDate(info, 2024, 10), QDate(2024, 11, 9));
    EXPECT_EQ(GracePeriod::calculateCurrentGracePeriod(info, QDate(2024, 10, 1)), 40);
    // 31 March 2024 has 23 hours.
    EXPECT_EQ(GracePeriod::repaymentDate(info, 2024, 3), QDate(2024, 4, 9));
}

TEST(GracePeriod, CardsWithoutSettingsHaveNoPeriod)
{
    EXPECT_FALSE(GracePeriod::hasSettings(credit(0, QStringLiteral("20"))));
    EXPECT_FALSE(GracePeriod::hasSettings(credit(5, QString())));
    EXPECT_FALSE(GracePeriod::hasSettings(CreditInfo()));
    EXPECT_TRUE(GracePeriod::hasSettings(credit(5, QStringLiteral("3d"))));
    EXPECT_EQ(GracePeriod::calculateCurrentGracePeriod(credit(5, QString()), QDate(2024, 1, 1)), 0);
    EXPECT_EQ(
        GracePeriod::calculateMaxGracePeriod(credit(-1, QStringLiteral("20")), QDate(2024, 1, 1)),
        0);
}

TEST(GracePeriod, SortPutsTheLongestCurrentPeriodFirstAndKeepsTies)
{
    QList<GracePeriod> list;
    for (const auto &[id, days] : { std::pair { 1, 10 }, { 2, 30 }, { 3, 10 }, { 4, 45 } }) {
        GracePeriod entry;
        entry.asset.assetId = id;
        entry.currentDays = days;
        list.append(entry);
    }
    GracePeriod::sort(list);
    QList<qint64> ids;
    for (const GracePeriod &entry : list)
        ids.append(entry.asset.assetId);
    EXPECT_EQ(ids, (QList<qint64> { 4, 2, 1, 3 }));
}
