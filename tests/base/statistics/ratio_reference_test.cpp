// The averages of the statistics engine (and the overview cell that shows them) and the shares
// its category rows and pies show, against ratio_reference.py, which works them out from the
// typed amounts with Python's decimal and fractions: months of 28, 29 and 31 days, years with
// bills in a few months, shares at exact halves of the last shown decimal.

#include "base/statistics/stat_display.h"
#include "base/statistics/stat_top_items.h"
#include "base/utils/money/money_text.h"

#include "stat_fixture.h"
#include "support/fake_clock.h"
#include "support/reference_script.h"

#include <gtest/gtest.h>

namespace {

qint64 noonMs(const QString &isoDay)
{
    return QDateTime(QDate::fromString(isoDay, Qt::ISODate), QTime(12, 0)).toMSecsSinceEpoch();
}

QString plainMoney(double value)
{
    return formatMoney(value, -1, QString(), 2, false, false);
}

// The percentage at the end of a pie label ("Food 12.50%").
QString labelPercent(const QList<stat_display::Slice> &slices, const QString &id)
{
    for (const stat_display::Slice &slice : slices) {
        if (slice.id == id)
            return slice.label.section(u' ', -1);
    }
    return QStringLiteral("<no slice>");
}

} // namespace

TEST_F(StatTest, ReferenceAveragesAndSharesFollowTheTypedAmounts)
{
    const std::optional<QStringList> lines
        = runReferenceScript(QStringLiteral("tests/base/statistics/ratio_reference.py"));
    ASSERT_TRUE(lines);
    std::optional<FakeClock> clock;
    TimeRangeStatistics result;
    QStringList caseLine;
    bool computed = false;
    int checked = 0;
    const auto compute = [&] {
        if (computed)
            return;
        computed = true;
        const DateFilter filter = caseLine[2] == u"month"
            ? DateFilter::create(caseLine[3].toInt(), caseLine[4].toInt())
            : DateFilter::create(caseLine[3].toInt());
        result = stat(filter);
    };
    for (const QString &line : *lines) {
        const QStringList f = line.split(u' ');
        SCOPED_TRACE(line.toStdString());
        if (f[0] == u"case") {
            db().exec("DELETE FROM user_bill");
            clock.reset();
            clock.emplace(noonMs(f.last()));
            caseLine = f;
            computed = false;
        } else if (f[0] == u"bill") {
            // bill K ID TYPE CATEGORY USER MONEY DAY
            const QString user = f[5];
            add(f[2].toLongLong(), f[3].toInt(), f[6].toDouble(), noonMs(f[7]) / 1000,
                f[4].toLongLong(), [&user](Bill &b) { b.userid = user; });
        } else if (f[0] == u"average") {
            compute();
            const std::shared_ptr<TimeGroupStat> average = result.getAverageSpend();
            ASSERT_TRUE(average);
            EXPECT_EQ(average->periodCount, f[2].toLongLong());
            EXPECT_EQ(plainMoney(average->statSet.totalSpend()).toStdString(), f[3].toStdString());
            EXPECT_EQ(plainMoney(average->statSet.totalIncome()).toStdString(), f[4].toStdString());
            // The overview's average cell shows that figure (after the currency sign).
            QString shown = QStringLiteral("<no average cell>");
            for (const stat_top_items::Cell &cell : stat_top_items::cells(result, QString())) {
                if (cell.label == stat_top_items::averageTitle(*average))
                    shown = cell.value;
            }
            EXPECT_TRUE(shown.remove(u',').endsWith(f[3])) << shown.toStdString();
            ++checked;
        } else if (f[0] == u"share") {
            compute();
            ASSERT_TRUE(result.spendCateStats);
            const CategoryStat *entry = nullptr;
            for (const CategoryStat &c : *result.spendCateStats) {
                if (c.cateName && c.cateName->id == f[2].toLongLong())
                    entry = &c;
            }
            ASSERT_NE(entry, nullptr);
            const stat_display::RowShare row
                = stat_display::rowShare(entry->getValue(), result.getTotalSpend());
            EXPECT_EQ(row.text.toStdString(), " " + f[3].toStdString());
            EXPECT_NEAR(row.barRatio, f[4].toDouble(), 1e-12);
            ++checked;
        } else if (f[0] == u"slice") {
            compute();
            ASSERT_TRUE(result.spendCateStats);
            const QList<stat_display::Slice> slices
                = stat_display::categorySlices(*result.spendCateStats, result.getTotalSpend(), 0);
            EXPECT_EQ(labelPercent(slices, f[2]).toStdString(), f[3].toStdString());
            ++checked;
        } else if (f[0] == u"member") {
            compute();
            EXPECT_EQ(labelPercent(stat_display::memberSlices(result, 0), f[2]).toStdString(),
                f[3].toStdString());
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}
