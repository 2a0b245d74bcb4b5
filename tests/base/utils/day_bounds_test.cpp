// The bounds of local days, months and years around every change of offset from 1949 to 2149
// (the years the date pickers offer and more), against the tz database read independently:
// day_bounds_reference.py computes them with Python's zoneinfo from the same zone files the process
// reads, at test time (a tz update changes both sides alike).

#include "base/utils/date_utils.h"
#include "base/utils/local_day_cache.h"
#include "base/utils/local_zone.h"

#include "support/scoped_time_zone.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One probe time with the bounds the reference gives it (inclusive epoch seconds).
struct BoundsProbe
{
    qint64 t = 0;
    QDate date;
    qint64 dayStart = 0;
    qint64 dayEnd = 0;
    qint64 monthStart = 0;
    qint64 monthEnd = 0;
    qint64 yearStart = 0;
    qint64 yearEnd = 0;
};

// A wall time with its instant: the earlier one where a change repeats it, where a change skips
// it the instant under the offset before the change.
struct WallProbe
{
    QDate date;
    int secondOfDay = 0;
    qint64 t = 0;
};

struct ZoneProbes
{
    QByteArray zone;
    std::vector<BoundsProbe> probes;
    std::vector<WallProbe> walls;
};

// The build gives the source folder relative to the folder of the test executable.
QString referenceScript()
{
    return QDir(QDir(QCoreApplication::applicationDirPath())
                    .filePath(QStringLiteral(NELVOX_SOURCE_DIR_FROM_TESTS)))
        .filePath(QStringLiteral("tests/base/utils/day_bounds_reference.py"));
}

std::vector<ZoneProbes> readReference(int firstYear, int lastYear, const QStringList &zones)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        ADD_FAILURE() << "python3 not found";
        return {};
    }
    QProcess process;
    process.start(python,
        QStringList { referenceScript(), QString::number(firstYear), QString::number(lastYear) }
            + zones);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << "the reference failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    std::vector<ZoneProbes> out;
    std::istringstream lines(process.readAllStandardOutput().toStdString());
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (line.rfind("zone ", 0) == 0) {
            out.push_back({ QByteArray::fromStdString(line.substr(5)), {}, {} });
            continue;
        }
        int y = 0, m = 0, d = 0;
        if (line.rfind("wall ", 0) == 0) {
            std::string word;
            WallProbe w;
            fields >> word >> y >> m >> d >> w.secondOfDay >> w.t;
            w.date = QDate(y, m, d);
            if (fields.fail() || out.empty() || !w.date.isValid()) {
                ADD_FAILURE() << "unreadable reference line: " << line;
                return {};
            }
            out.back().walls.push_back(w);
            continue;
        }
        BoundsProbe p;
        fields >> p.t >> y >> m >> d >> p.dayStart >> p.dayEnd >> p.monthStart >> p.monthEnd
            >> p.yearStart >> p.yearEnd;
        p.date = QDate(y, m, d);
        if (fields.fail() || out.empty() || !p.date.isValid()) {
            ADD_FAILURE() << "unreadable reference line: " << line;
            return {};
        }
        out.back().probes.push_back(p);
    }
    return out;
}

// What the date routines give for `p` against the reference; empty when all agree.
std::string compare(const BoundsProbe &p, LocalDayCache &cache)
{
    std::ostringstream diff;
    const auto expect = [&diff](const char *what, qint64 got, qint64 expected) {
        if (got != expected)
            diff << " " << what << " " << got << " (expected " << expected << ")";
    };
    const int y = p.date.year();
    const int m = p.date.month();
    expect("date", localDate(p.t).toJulianDay(), p.date.toJulianDay());
    expect("cached date", cache.of(p.t).key(), y * 10000 + m * 100 + p.date.day());
    expect("getStartOfDay", getStartOfDay(p.t), p.dayStart);
    expect("getEndOfDay", getEndOfDay(p.t), p.dayEnd);
    expect("day 00:00", secondsOf(makeLocalDateTime(y, m, p.date.day())), p.dayStart);
    expect("isInMonth", isInMonth(y, m, p.t), 0);
    expect("isInMonth(month start)", isInMonth(y, m, p.monthStart), 0);
    expect("isInMonth(month start - 1)", isInMonth(y, m, p.monthStart - 1), -1);
    expect("isInMonth(month end)", isInMonth(y, m, p.monthEnd), 0);
    expect("isInMonth(month end + 1)", isInMonth(y, m, p.monthEnd + 1), 1);
    expect("month start", secondsOf(makeLocalDateTime(y, m, 1)), p.monthStart);
    expect("month end", secondsOf(makeLocalDateTime(y, m + 1, 1)) - 1, p.monthEnd);
    expect("year start", secondsOf(makeLocalDateTime(y, 1, 1)), p.yearStart);
    expect("year end", secondsOf(makeLocalDateTime(y + 1, 1, 1)) - 1, p.yearEnd);
    if (diff.tellp() == 0)
        return {};
    return std::to_string(p.t) + " (" + p.date.toString(Qt::ISODate).toStdString()
        + "):" + diff.str();
}

std::string compare(const WallProbe &w)
{
    const int s = w.secondOfDay;
    const qint64 built = secondsOf(makeLocalDateTime(
        w.date.year(), w.date.month(), w.date.day(), s / 3600, s / 60 % 60, s % 60));
    const qint64 kept = LocalZone::secondsOfWall(w.date, s);
    if (built == w.t && kept == w.t)
        return {};
    return w.date.toString(Qt::ISODate).toStdString() + " second " + std::to_string(s) + ": "
        + std::to_string(built) + " built, " + std::to_string(kept) + " from the wall (expected "
        + std::to_string(w.t) + ")";
}

// Conversions that leave the C library's and LocalZone's last guesses in the other season.
void convertElsewhere(const BoundsProbe &p)
{
    const QDate other = p.date.addMonths(6);
    QDateTime(other, QTime(0, 30), Qt::LocalTime).toMSecsSinceEpoch();
    getStartOfDay(p.t + 182 * 86400);
    makeLocalDateTime(other.year(), other.month(), 1);
}

} // namespace

// Every change of offset ± 1 s and ± 1 h, and the first and last second of the days around it,
// in zones that change at 02:00 or 03:00 (Berlin, New York, Sydney), had summer time for a few
// years (Shanghai), changed at midnight (Sao Paulo: the day after falling back starts an hour
// late, the day of jumping forward at 01:00) or by half an hour (Lord Howe, which in 1981 skipped
// midnight). Each probe is checked twice: in a shuffled order, and right after conversions in the
// other season, so that no answer depends on what was converted before. The wall times around
// each change (repeated, skipped, either side) convert back to the instant zoneinfo gives them.
TEST(DayBounds, EqualTheTzDatabaseAroundEveryChangeFrom1949To2149)
{
    const QStringList zones { "Europe/Berlin", "America/New_York", "Australia/Sydney",
        "Asia/Shanghai", "America/Sao_Paulo", "Australia/Lord_Howe" };
    const std::vector<ZoneProbes> reference = readReference(1949, 2149, zones);
    ASSERT_EQ(reference.size(), static_cast<size_t>(zones.size()));
    std::mt19937 random(20240601);
    for (const ZoneProbes &zone : reference) {
        ScopedTimeZone scoped(zone.zone);
        ASSERT_FALSE(zone.probes.empty()) << zone.zone.data();
        std::vector<BoundsProbe> shuffled = zone.probes;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        int differing = 0;
        LocalDayCache cache;
        const auto report = [&](const std::string &diff) {
            if (!diff.empty() && ++differing <= 5)
                ADD_FAILURE() << zone.zone.data() << " " << diff;
        };
        for (const BoundsProbe &p : shuffled)
            report(compare(p, cache));
        for (const BoundsProbe &p : zone.probes) {
            convertElsewhere(p);
            LocalDayCache fresh;
            report(compare(p, fresh));
        }
        std::vector<WallProbe> walls = zone.walls;
        std::shuffle(walls.begin(), walls.end(), random);
        for (const WallProbe &w : walls)
            report(compare(w));
        EXPECT_EQ(differing, 0) << zone.zone.data();
    }
}
