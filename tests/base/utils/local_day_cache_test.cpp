#include "base/utils/date_utils.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/ordered_map.h"

#include "support/scoped_time_zone.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

LocalDay direct(qint64 seconds)
{
    const QDate d = localDateTime(seconds).date();
    return { d.year(), d.month(), d.day() };
}

// Every 20 minutes over a span, forwards, backwards and jumping: the cache must always agree
// with a direct conversion.
void sweep(qint64 from, qint64 to)
{
    LocalDayCache cache;
    for (qint64 t = from; t <= to; t += 1200)
        ASSERT_EQ(cache.of(t), direct(t)) << t;
    for (qint64 t = to; t >= from; t -= 1200)
        ASSERT_EQ(cache.of(t), direct(t)) << t;
    for (qint64 t = from, step = 7919; t <= to; t += step, step = (step * 31) % 200000 + 1)
        ASSERT_EQ(cache.of(t), direct(t)) << t;
}

} // namespace

TEST(LocalDayCache, AgreesWithLocalTimeAcrossDaylightSavingAndMidnightGaps)
{
    // Shanghai (the tests' zone), New York across both changes of 2024, and Sao Paulo in
    // 2018, when the clocks jumped from midnight to 01:00 and fell back from midnight to 23:00.
    sweep(1704038400 - 86400, 1704038400 + 3 * 86400);
    {
        ScopedTimeZone zone("America/New_York");
        sweep(1710000000, 1710500000);
        sweep(1730500000, 1731000000);
    }
    {
        ScopedTimeZone zone("America/Sao_Paulo");
        sweep(1541200000, 1541600000); // 2018-11-04 00:00 skipped
        sweep(1550300000, 1550700000); // 2019-02-17 00:00 back to 2019-02-16 23:00
    }
}

TEST(LocalDayCache, KeysOrderLikeDaysAndNeverCollide)
{
    const LocalDay jan12 { 2024, 1, 12 };
    const LocalDay nov2 { 2024, 11, 2 };
    EXPECT_NE(jan12.key(), nov2.key());
    EXPECT_LT(jan12.key(), nov2.key());
    EXPECT_EQ(jan12.key(), 20240112);
    EXPECT_EQ(nov2.monthKey(), 202411);
}

TEST(OrderedMap, KeepsInsertionOrderAndPlaceOnReplace)
{
    OrderedMap<QString, int> map;
    map.insert(QStringLiteral("b"), 1);
    map.insert(QStringLiteral("a"), 2);
    map.insert(QStringLiteral("b"), 3);
    EXPECT_EQ(map.keys(), (QList<QString> { "b", "a" }));
    EXPECT_EQ(map.values(), (QList<int> { 3, 2 }));
    EXPECT_EQ(map.value(QStringLiteral("c"), -1), -1);
    int made = 0;
    map.getOrInsert(QStringLiteral("a"), [&made] { return ++made; });
    map.getOrInsert(QStringLiteral("c"), [&made] { return ++made; });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(map.size(), 3);
    map.clear();
    EXPECT_TRUE(map.isEmpty());
    EXPECT_FALSE(map.contains(QStringLiteral("a")));
}
