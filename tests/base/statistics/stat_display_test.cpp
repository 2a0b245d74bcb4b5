/*
 * Checks how statistics totals become what the user sees: share texts, bar lengths, palette
 * colours, pie slices, table amounts and the scale of the year chart. Small builders put spend and
 * income into a record's statSet, and the tests pass those records to the stat_display functions
 * or to buildYearChart and compare the results. An integer kind selects the side throughout: 0 is
 * expense and 1 income, while the chart also takes -1 for both and -2 for the balance. The chart
 * mode test depends on call order, because a saved mode overrides the default.
 */
#include "base/statistics/stat_display.h"
#include "base/statistics/year_chart_builder.h"

#include "support/fake_money_settings.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// Builds a category of type 0 whose amount is booked as spend, so only kind 0 sees a value in it.
CategoryStat categoryWith(qint64 id, const char *name, double spend)
{
    Category c(QString::fromUtf8(name), 0);
    c.id = id;
    CategoryStat stat(c);
    stat.statSet.addPureSpend(spend);
    return stat;
}

// The display name is the id in upper case, so member "a" gives a label starting with "A" while
// the slice id stays "a".
MemberStat memberWith(const char *id, double spend, double income)
{
    MemberStat m(QString::fromLatin1(id), QString::fromLatin1(id).toUpper());
    m.statSet.addPureSpend(spend);
    m.statSet.addPureIncome(income);
    return m;
}

// Returns the year through its base type, as the chart takes a list of TimeGroupStat. The object
// is still a YearStat, which the downcast in ScaleByKind relies on.
std::shared_ptr<TimeGroupStat> yearWith(int year, double spend, double income)
{
    auto y = std::make_shared<YearStat>();
    y->year = year;
    y->statSet.addPureSpend(spend);
    y->statSet.addPureIncome(income);
    return y;
}

} // namespace

TEST(StatDisplay, RowShareTextAndBar)
{
    // The text keeps at most two decimals and at least one: 1 of 3 gives 33.33%, 50 of 100 gives
    // 50.0%. From 2% up the number is shown, below it the text is "<2%". The bar has its own floor
    // of 0.01: 1.5% keeps 0.015, but 0.3% is raised from 0.003 to 0.01. A total of 0 gives the
    // floor as well, not a division by zero.
    const struct
    {
        double value;
        double total;
        const char *text;
        double bar;
    } cases[] = {
        { 50, 100, " 50.0%", 0.5 },
        { 1, 3, " 33.33%", 1.0 / 3 },
        { 12.5, 100, " 12.5%", 0.125 },
        { 2, 100, " 2.0%", 0.02 },
        { 1.5, 100, " <2%", 0.015 },
        { 0.3, 100, " <2%", 0.01 },
        { 10, 0, " <2%", 0.01 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const stat_display::RowShare row = stat_display::rowShare(c.value, c.total);
        EXPECT_EQ(row.text, QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(row.barRatio, c.bar);
    }
}

TEST(StatDisplay, PalettesWrapAtTheirLength)
{
    // Palette 0 holds 11 colours and palette 1 holds 13, so the index is taken modulo a different
    // length in each. An unknown palette number such as -1 falls back to palette 0.
    EXPECT_EQ(stat_display::paletteColor(0, 0), QColor(0xFD, 0x66, 0x3F));
    EXPECT_EQ(stat_display::paletteColor(0, 11), stat_display::paletteColor(0, 0)); // the 12th
    EXPECT_NE(stat_display::paletteColor(0, 10), stat_display::paletteColor(0, 0));
    EXPECT_EQ(stat_display::paletteColor(1, 0), QColor(0x00, 0xC8, 0x53));
    EXPECT_EQ(stat_display::paletteColor(1, 13), stat_display::paletteColor(1, 0)); // the 14th
    EXPECT_EQ(stat_display::paletteColor(1, 12), QColor(0x60, 0x7D, 0x8B));
    EXPECT_EQ(stat_display::paletteColor(-1, 3), stat_display::paletteColor(0, 3));
}

TEST(StatDisplay, PieSlices)
{
    const QList<CategoryStat> list { categoryWith(1, "Food", 75), categoryWith(2, "Car", 25) };
    const QList<stat_display::Slice> slices = stat_display::categorySlices(list, 100, 0);
    ASSERT_EQ(slices.size(), 2);
    EXPECT_EQ(slices[0].label, QStringLiteral("Food 75.00%"));
    EXPECT_EQ(slices[1].id, QStringLiteral("2"));
    EXPECT_EQ(slices[1].color, stat_display::paletteColor(0, 1));
    // With no data there is still one slice, unlabelled and with the fixed value 12, so a caller
    // cannot detect "no data" by an empty list.
    const auto empty = stat_display::categorySlices({}, 0, 0);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].value, 12);
    EXPECT_TRUE(empty[0].label.isEmpty());

    // An income-only member has no expense slice but keeps its row; colours follow the slices.
    TimeRangeStatistics result;
    result.memberStats = QList<MemberStat> { memberWith("a", 30, 0), memberWith("b", 0, 50),
        memberWith("c", 10, 0) };
    result.totalStat.addPureSpend(40);
    result.totalStat.addPureIncome(50);
    const auto spend = stat_display::memberSlices(result, 0);
    ASSERT_EQ(spend.size(), 2);
    EXPECT_EQ(spend[0].label, QStringLiteral("A 75.00%"));
    EXPECT_EQ(spend[1].id, QStringLiteral("c"));
    // "c" is third in memberStats but second among the slices, so it takes colour 1 and not colour
    // 2.
    EXPECT_EQ(spend[1].color, stat_display::paletteColor(0, 1));
    EXPECT_EQ(stat_display::memberValue(result.memberStats->at(1), 0), 0);
    const auto income = stat_display::memberSlices(result, 1);
    ASSERT_EQ(income.size(), 1);
    EXPECT_EQ(income[0].label, QStringLiteral("B 100.00%"));
}

TEST(StatDisplay, TableAmountsAndTheKindShown)
{
    FakeMoneySettings money;
    // The short form starts strictly above one million: exactly 1,000,000 is still written out in
    // full.
    EXPECT_EQ(stat_display::tableAmount(2'500'000, QString()), QStringLiteral("2.50M"));
    EXPECT_EQ(stat_display::tableAmount(1'000'000, QString()), QStringLiteral("1000000.00"));
    EXPECT_EQ(stat_display::tableBalance(0, QString()), QStringLiteral("0.00"));
    EXPECT_EQ(stat_display::tableBalance(12, QString()), QStringLiteral("+12.00"));

    TimeRangeStatistics incomeOnly;
    // Only the income list has an entry, so a request for expense (0) is switched to income (1).
    incomeOnly.incomeCateStats = QList<CategoryStat> { categoryWith(3, "Salary", 0) };
    EXPECT_EQ(stat_display::kindToShow(incomeOnly, 0), 1);
    EXPECT_EQ(stat_display::kindToShow(incomeOnly, 1), 1);
}

TEST(YearChart, ScaleByKind)
{
    // Headroom is a twentieth of the highest value in whole units: 1234.56 / 20 = 61.7 gives 61,
    // 900 / 20 gives 45, and 19.99 / 20 gives 0. The balance gets none and may go below zero: 0 -
    // 300 and 500 - 0 span -300 to 500. The grid is a fifth of the span, here 800 / 5 = 160.
    const struct
    {
        const char *name;
        QList<std::shared_ptr<TimeGroupStat>> years;
        int kind;
        int headroom;
        double top;
        double bottom;
        double grid;
    } cases[] = {
        { "expense", { yearWith(2024, 1234.56, 0), yearWith(2023, 10, 0) }, 0, 61, 1295.56, 0,
            1295.56 / 5 },
        { "small expense", { yearWith(2024, 19.99, 0) }, 0, 0, 19.99, 0, 19.99 / 5 },
        { "balance", { yearWith(2024, 300, 0), yearWith(2023, 0, 500) }, -2, 0, 500, -300, 160 },
        { "both", { yearWith(2024, 100, 900) }, -1, 45, 945, 0, 189 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::shared_ptr<TimeGroupStat>> series = c.years;
        auto average = std::make_shared<YearStat>();
        average->isAverage = true;
        // At 1e9 the average would dwarf the real years, so any use of it in the scale shows up at
        // once.
        average->statSet.addPureSpend(1e9); // never counted
        series << average;
        const YearChartData chart = buildYearChart(series, c.kind);
        EXPECT_EQ(chart.headroom, c.headroom);
        EXPECT_DOUBLE_EQ(chart.top, c.top);
        EXPECT_DOUBLE_EQ(chart.bottom, c.bottom);
        EXPECT_DOUBLE_EQ(chart.gridInterval, c.grid);
        EXPECT_EQ(chart.groups.size(), c.years.size());
        // The input runs from the newest year to the oldest and the chart the other way, so the
        // first year given ends up in the last group.
        EXPECT_EQ(chart.groups.last().first().x(),
            double(static_cast<YearStat &>(*c.years.first()).year));
    }
    const YearChartData both
        = buildYearChart(QList<std::shared_ptr<TimeGroupStat>> { yearWith(2024, 100, 900) }, -1);
    // For kind -1 a year gives two points at the same x, expense before income, and
    // seriesBillTypes names the types in that order.
    EXPECT_EQ(both.groups.first(), (QList<QPointF> { { 2024, 100 }, { 2024, 900 } }));
    EXPECT_EQ(both.seriesBillTypes, (QList<int> { 0, 1 }));
    EXPECT_TRUE(buildYearChart(std::nullopt, 0).isEmpty());
    EXPECT_TRUE(buildYearChart(QList<std::shared_ptr<TimeGroupStat>> { yearWith(2024, 5, 5) }, 7)
                    .isEmpty());
}

TEST(YearChart, ModeDefaultsByRegistration)
{
    TempSettings settings;
    User recent;
    recent.time = localSeconds(2023, 1, 1);
    User old;
    old.time = localSeconds(2021, 5, 1);
    EXPECT_EQ(defaultChartMode(recent, true), 1);
    EXPECT_EQ(defaultChartMode(old, true), 0);
    EXPECT_EQ(defaultChartMode(old, false), 1);
    EXPECT_EQ(defaultChartMode(std::nullopt, true), 1);
    EXPECT_EQ(chartMode(old, true), 0);
    // Until a mode is saved, chartMode returns the registration default, 0 for this user.
    // Afterwards the saved value wins, so the check before this call must stay before it.
    saveChartMode(1);
    EXPECT_EQ(chartMode(old, true), 1);
}
