// The lunar table day by day over 1901..2099 against a table kept apart from the computation it
// was made with: the reference months (from the Python module lunardate,
// tools/lunar_table/make_lunar_reference.py). Where the two disagree, on months whose new moon
// falls near Beijing midnight, an astronomical computation settled the first day
// (lunar_settled_months.txt, tools/lunar_table/settle_new_moons.py); the reference is read with
// those months moved to it.
#include "base/calendar/lunar_table.h"

#include "support/reference_script.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// One lunar month of the reference: the Gregorian date of its day 1, its lunar year and number,
// and its length. Entries stand in date order, and first plus days must give the first of the next
// entry.
struct ReferenceMonth
{
    QDate first;
    int year = 0;
    int month = 0;
    bool leap = false;
    int days = 0;
};

// The lines of a data file of tests/base/calendar without its comments, split at spaces.
std::optional<std::vector<QStringList>> readCalendarData(const char *name)
{
    QFile file(sourceTreePath(QStringLiteral("tests/base/calendar/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        // ADD_FAILURE records the failure but does not leave the function, so the empty optional
        // tells the caller to stop.
        return std::nullopt;
    }
    std::vector<QStringList> lines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // A comment is known by '#' in the first column; an indented one would be read as data.
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            lines.push_back(line.split(u' ', Qt::SkipEmptyParts));
    }
    return lines;
}

// Writes a lunar date for failure messages: day 1 of leap month 4 of 2020 gives "2020-leap 4-1".
QString nameOf(const LunarDate &date)
{
    return QStringLiteral("%1-%2%3-%4")
        .arg(date.year)
        .arg(date.leap ? QStringLiteral("leap ") : QString())
        .arg(date.month)
        .arg(date.day);
}

} // namespace

TEST(LunarTableReference, EveryDayFrom1901To2099IsTheReferencesWithItsSettledMonths)
{
    const std::optional<std::vector<QStringList>> reference
        = readCalendarData("lunar_months_reference.txt");
    const std::optional<std::vector<QStringList>> settled
        = readCalendarData("lunar_settled_months.txt");
    ASSERT_TRUE(reference && settled);
    std::vector<ReferenceMonth> months;
    for (const QStringList &f : *reference) {
        ASSERT_EQ(f.size(), 5) << f.join(u' ').toStdString();
        months.push_back({ QDate::fromString(f[0], Qt::ISODate), f[1].toInt(), f[2].toInt(),
            f[3] == u"1", f[4].toInt() });
    }
    // 199 years of twelve months already make 2388, and leap months come on top, so a reference
    // cut short fails here.
    ASSERT_GT(months.size(), 2400u);
    ASSERT_FALSE(settled->empty());
    for (const QStringList &f : *settled) {
        const QDate given = QDate::fromString(f.value(0), Qt::ISODate);
        const QDate moved = QDate::fromString(f.value(1), Qt::ISODate);
        // The search starts at the second month because the correction below also changes the
        // month before the one found.
        const auto it = std::find_if(months.begin() + 1, months.end(),
            [&](const ReferenceMonth &m) { return m.first == given; });
        ASSERT_NE(it, months.end())
            << "no month of the reference begins on " << f.value(0).toStdString();
        // A missing or unreadable date makes daysTo return 0, which the next check refuses.
        const int shift = int(given.daysTo(moved));
        ASSERT_TRUE(shift == 1 || shift == -1) << f.join(u' ').toStdString();
        it->first = moved;
        // Moving a first day only shifts the border between two months. With shift 1, a month of
        // 30 days becomes 29 and the one before grows from 29 to 30, so the following month still
        // joins.
        it->days -= shift;
        std::prev(it)->days += shift;
    }

    const QDate first = LunarTable::firstDate();
    const QDate last = LunarTable::lastDate();
    ASSERT_LE(months.front().first, first);
    // first plus days is the day after the month's end, so it must lie strictly beyond the table's
    // last day.
    ASSERT_GT(months.back().first.addDays(months.back().days), last);
    int differing = 0;
    qint64 checked = 0;
    for (size_t i = 0; i < months.size(); ++i) {
        const ReferenceMonth &m = months[i];
        // Checked after the corrections, so a move that leaves a month with 28 or 31 days is
        // caught too.
        ASSERT_TRUE(m.days == 29 || m.days == 30) << m.first.toString(Qt::ISODate).toStdString();
        if (i > 0) {
            ASSERT_EQ(m.first, months[i - 1].first.addDays(months[i - 1].days))
                << "the months do not join at " << m.first.toString(Qt::ISODate).toStdString();
        }
        for (int day = 1; day <= m.days; ++day) {
            const QDate date = m.first.addDays(day - 1);
            if (date < first || date > last)
                continue;
            ++checked;
            const LunarDate expected { m.year, m.month, day, m.leap };
            const std::optional<LunarDate> got = LunarTable::lunarDate(date);
            // An empty result also compares unequal to expected. The counter rises on each
            // difference, while only the first five are printed.
            if (got != expected && ++differing <= 5) {
                ADD_FAILURE() << date.toString(Qt::ISODate).toStdString() << ": "
                              << (got ? nameOf(*got) : QStringLiteral("none")).toStdString()
                              << ", the reference " << nameOf(expected).toStdString();
            }
        }
    }
    EXPECT_EQ(differing, 0);
    // Both ends count, hence the plus one; it shows that no day of the table was skipped.
    EXPECT_EQ(checked, first.daysTo(last) + 1);
}
