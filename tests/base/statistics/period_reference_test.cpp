// The bounds of statistics periods (months, years, a book's custom months, the weekly card's week)
// and the divisors of their averages, against period_reference.py, which works them out with
// Python's datetime, calendar and zoneinfo at test time, across year ends and leap years.

#include "base/home/weekly_entry_helper.h"
#include "base/records/book_config.h"
#include "base/records/filter/date_filter.h"

#include "stat_fixture.h"
#include "support/fake_clock.h"
#include "support/reference_script.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace {

// The zones of the cases: a northern and a southern summer time, neither changing at midnight.
const QList<QByteArray> kPeriodZones { "Europe/Berlin", "Australia/Sydney" };

// Gives an empty list if the script yields no result. The tests then fail on their minimum counts
// and do not pass with nothing checked.
QStringList periodReference(const QByteArray &zone)
{
    return runReferenceScript(
        QStringLiteral("tests/base/statistics/period_reference.py"), { QString::fromLatin1(zone) })
        .value_or(QStringList());
}

QDate isoDay(const QString &text)
{
    return QDate::fromString(text, Qt::ISODate);
}

// Noon of the day in the zone now in force, so it must be called inside the ScopedTimeZone of the
// case. Noon keeps clear of midnight and of the hours when the clocks change.
qint64 noonMs(const QDate &day)
{
    return QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch();
}

// "START END" of a reference line's last two fields against the code's pair.
std::string boundsMismatch(const QStringList &f, const std::pair<qint64, qint64> &got)
{
    // Counted from the end, because the kinds have different numbers of fields before the bounds:
    // a year line has one, a month line two and a custom line three.
    const qint64 start = f[f.size() - 2].toLongLong();
    const qint64 end = f.last().toLongLong();
    // An empty text means that the bounds agree, and this is what the test expects of every line.
    if (got.first == start && got.second == end)
        return {};
    return f.join(u' ').toStdString() + ": got " + std::to_string(got.first) + " "
        + std::to_string(got.second);
}

} // namespace

// The first word of a line says which calculation it checks, and the fields after it are the input
// and the expected result. Every line leaves its outcome in mismatch, so one check serves all
// kinds.
TEST(PeriodReference, PeriodBoundsAndDayCountsFollowTheCalendar)
{
    for (const QByteArray &zone : kPeriodZones) {
        // Has to be in force before any filter is built, as the bounds are worked out in local
        // time.
        ScopedTimeZone scope(zone);
        const QStringList lines = periodReference(zone);
        ASSERT_GT(lines.size(), 300) << zone.constData();
        int checked = 0;
        for (const QString &line : lines) {
            const QStringList f = line.split(u' ');
            const QString &kind = f[0];
            std::string mismatch;
            if (kind == u"month") {
                const DateFilter filter = DateFilter::create(f[1].toInt(), f[2].toInt());
                mismatch
                    = boundsMismatch(f, { filter.getStartDayInSec(), filter.getEndDayInSec() });
            } else if (kind == u"year") {
                const DateFilter filter = DateFilter::create(f[1].toInt());
                mismatch
                    = boundsMismatch(f, { filter.getStartDayInSec(), filter.getEndDayInSec() });
            } else if (kind == u"custom") {
                BookConfig config;
                config.setRangeValue(BookConfig::buildRangeValue(f[3].toInt()));
                // Makes sure that the start day survives being written as a range value and read
                // back, before the bounds that depend on it are compared.
                ASSERT_EQ(config.startDay, f[3].toInt()) << line.toStdString();
                mismatch = boundsMismatch(
                    f, BookConfig::getTimeRangeInSec(f[1].toInt(), f[2].toInt(), &config));
            } else if (kind == u"week") {
                // The week is counted from today, so the clock is set to the day given in the
                // line.
                FakeClock clock(noonMs(isoDay(f[1])));
                mismatch = boundsMismatch(f, WeeklyEntryHelper::rangeInSeconds(1, f[2].toInt()));
            } else if (kind == u"daycount") {
                // The number of days depends on today as well as on the month, so the line names
                // both: today first, then year, month and the expected count.
                FakeClock clock(noonMs(isoDay(f[1])));
                const int got
                    = DateFilter::create(f[2].toInt(), f[3].toInt()).getDayCountOfMonthFilter();
                if (got != f[4].toInt())
                    mismatch = line.toStdString() + ": got " + std::to_string(got);
            } else if (kind == u"monthcount") {
                FakeClock clock(noonMs(isoDay(f[1])));
                const int got = DateFilter::create(f[2].toInt()).getMonthCountOfYearFilter();
                if (got != f[3].toInt())
                    mismatch = line.toStdString() + ": got " + std::to_string(got);
            } else {
                // Other kinds, such as the "average" lines of the next test, are passed over and
                // not counted as checked.
                continue;
            }
            ++checked;
            EXPECT_EQ(mismatch, std::string()) << zone.constData();
        }
        // The number of lines alone would not show that their kinds were recognised, so those
        // actually compared are counted too.
        EXPECT_GT(checked, 300) << zone.constData();
    }
}

// "average TODAY FROM TO NEWEST KIND N": bills on FROM and NEWEST; a month filter when FROM to TO
// is one calendar month, else a range.
TEST_F(StatTest, ReferenceAveragesDivideByTheCalendarsDays)
{
    for (const QByteArray &zone : kPeriodZones) {
        ScopedTimeZone scope(zone);
        int checked = 0;
        for (const QString &line : periodReference(zone)) {
            const QStringList f = line.split(u' ');
            if (f[0] != u"average")
                continue;
            ASSERT_EQ(f.size(), 7) << line.toStdString();
            SCOPED_TRACE(zone.toStdString() + ": " + line.toStdString());
            // Every line adds its bills under the ids 1 and 2, so those of the line before must go
            // first.
            db().exec("DELETE FROM user_bill");
            FakeClock clock(noonMs(isoDay(f[1])));
            const QDate from = isoDay(f[2]);
            const QDate to = isoDay(f[3]);
            const QDate newest = isoDay(f[4]);
            add(1, Bill::kTypeSpend, 10, noonMs(from) / 1000);
            // When both days are the same, one bill is enough to mark them.
            if (newest != from)
                add(2, Bill::kTypeSpend, 20, noonMs(newest) / 1000);
            DateFilter filter;
            // True only for a whole calendar month: from 1 February 2024, a month on and a day
            // back is 29 February. Such a period must use the month filter, whose divisor can
            // depend on today.
            if (from.day() == 1 && to == from.addMonths(1).addDays(-1))
                filter = DateFilter::create(from.year(), from.month());
            else
                filter.setTimeRangeFilter(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)));
            const TimeRangeStatistics r = stat(filter);
            ASSERT_TRUE(r.timeGroupStats);
            ASSERT_FALSE(r.timeGroupStats->isEmpty());
            const std::shared_ptr<TimeGroupStat> average = r.getAverageSpend();
            ASSERT_TRUE(average);
            // The average has the class of the entries it follows, so it shows whether the period
            // was divided into years or days.
            const bool years = dynamic_cast<const YearStat *>(average.get()) != nullptr;
            EXPECT_EQ(years ? "years" : "days", f[5].toStdString());
            EXPECT_EQ(average->periodCount, f[6].toLongLong());
            ++checked;
        }
        // Counted for each zone, so a reference without average lines fails the test.
        EXPECT_GE(checked, 10);
    }
}
