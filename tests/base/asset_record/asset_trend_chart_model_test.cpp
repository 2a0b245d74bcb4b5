/*
 * Checks the numbers and texts behind the asset trend chart and a balance sheet's change against
 * the month before. Sheets are built in memory by netSheet and handed to the chart functions, or
 * linked through lastMonthSheet and handed to BalanceSheetChange. Tests that compare wording load
 * English into S first, with TempSettings alive around it, because the expected strings are
 * English.
 */
#include "base/asset_record/asset_trend_chart_model.h"
#include "base/asset_record/balance_sheet_change.h"

#include "support/local_seconds.h"
#include "support/temp_settings.h"

#include "base/intl/s.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace asset_trend_chart;

BalanceSheetPtr netSheet(qint64 time, double asset, double liability)
{
    auto sheet = std::make_shared<BalanceSheet>(time);
    sheet->totalAsset = asset;
    sheet->totalLiability = liability;
    return sheet;
}

TEST(AssetTrendChartModelTest, MonthsAreLabelledAtTheFirstMiddleAndLast)
{
    const struct
    {
        int count;
        QList<int> labelled;
    } cases[] = {
        { 1, { 0 } },
        { 2, { 0, 1 } },
        { 4, { 0, 1, 3 } }, // the middle one at count / 2 - 1
        { 5, { 0, 4 } }, // an odd count has no middle label
        { 12, { 0, 5, 11 } },
    };
    for (const auto &c : cases) {
        QList<int> labelled;
        // Starts one before the first month and ends one past the last, so an index outside the
        // months must get no label.
        for (int i = -1; i <= c.count; ++i)
            if (hasTickLabel(i, c.count))
                labelled << i;
        EXPECT_EQ(labelled, c.labelled) << c.count;
    }
}

TEST(AssetTrendChartModelTest, PointsRunOldestFirstWithTheSeriesValue)
{
    TempSettings settings;
    S::load(QLocale(QLocale::English));
    const QList<BalanceSheetPtr> newestFirst = {
        netSheet(localSeconds(2024, 2, 29), 1000, -300),
        netSheet(localSeconds(2024, 1, 31), 800, 200), // a positive liability counts by size
    };
    // The input is newest first and the result is reversed, so index 0 is January: 800 - 200 =
    // 600. February gives 1000 - 300 = 700.
    const QList<Point> net = points(kSeriesNet, newestFirst);
    ASSERT_EQ(net.size(), 2);
    EXPECT_EQ(net[0].label, "2024/01");
    EXPECT_EQ(net[1].label, "2024/02");
    EXPECT_DOUBLE_EQ(net[0].value, 600);
    EXPECT_DOUBLE_EQ(net[1].value, 700);
    EXPECT_DOUBLE_EQ(points(kSeriesLiability, newestFirst)[1].value, -300);
    EXPECT_DOUBLE_EQ(points(kSeriesAsset, newestFirst)[0].value, 800);
    // An unknown series number still gives a point for the month, with the value 0.
    EXPECT_DOUBLE_EQ(points(7, newestFirst)[0].value, 0);
    EXPECT_EQ(seriesColor(kSeriesLiability), QColor(0xFC, 0xAD, 0x52));
    EXPECT_EQ(seriesColor(kSeriesNet), QColor(0x37, 0x92, 0xFA));
    EXPECT_EQ(seriesName(kSeriesNet), "Net Assets");
    EXPECT_EQ(kPointSize, 6);
}

TEST(AssetTrendChartModelTest, TheValueAxisTakesNiceSteps)
{
    const NiceRange a = niceRange(0, 1000);
    EXPECT_DOUBLE_EQ(a.step, 500); // 250 rounds up to 5 x 10^2
    EXPECT_DOUBLE_EQ(a.low, 0);
    EXPECT_DOUBLE_EQ(a.high, 1000);
    // A quarter of the span, 6912 / 4 = 1728, rounds up to 2000. The bounds then move outward to
    // multiples of that step: -1234 to -2000 and 5678 to 6000.
    const NiceRange b = niceRange(-1234, 5678);
    EXPECT_DOUBLE_EQ(b.step, 2000);
    EXPECT_DOUBLE_EQ(b.low, -2000);
    EXPECT_DOUBLE_EQ(b.high, 6000);
    const NiceRange flat = niceRange(1500, 1500); // one month: a step above and below
    EXPECT_LT(flat.low, 1500);
    EXPECT_GT(flat.high, 1500);
    const NiceRange zero = niceRange(0, 0);
    EXPECT_LT(zero.low, 0);
    EXPECT_GT(zero.high, 0);
    for (const NiceRange &r : { a, b, flat, zero }) {
        const double mantissa = r.step / std::pow(10.0, std::floor(std::log10(r.step)));
        EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5) << r.step;
    }
    // Rounds to the nearest point and clamps to 0..count - 1; with no points the result is -1.
    EXPECT_EQ(nearestIndex(2.4, 5), 2);
    EXPECT_EQ(nearestIndex(2.6, 5), 3);
    EXPECT_EQ(nearestIndex(-3, 5), 0);
    EXPECT_EQ(nearestIndex(9, 5), 4);
    EXPECT_EQ(nearestIndex(1, 0), -1);
}

TEST(BalanceSheetChangeTest, TheChipAndTheLineFollowTheChange)
{
    TempSettings settings;
    S::load(QLocale(QLocale::English));
    // The rate is the size of the change over the size of the previous net: from -1000 to 800 it
    // is 1800 / 1000 = 180.0%, and from 1000 to 876.6 it is 12.34%, shown as 12.3%. A previous net
    // of 0 allows no rate, so it reads 0.0% without a chip, while the label and colour stay those
    // of an increase.
    const struct
    {
        double previousNet;
        double net;
        bool chip;
        bool rising;
        QString rate;
        QString label;
        int colorType;
    } cases[] = {
        { 1000, 800, true, false, "20.0%", "Decreased Compared to Last Month", 0 },
        { -1000, 800, true, true, "180.0%", "Increased Compared to Last Month", 1 },
        { 800, 800, false, false, "0.0%", "Increased Compared to Last Month", 1 },
        { 0, 800, false, false, "0.0%", "Increased Compared to Last Month", 1 },
        { 1000, 876.6, true, false, "12.3%", "Decreased Compared to Last Month", 0 },
    };
    for (const auto &c : cases) {
        BalanceSheetPtr sheet = netSheet(0, c.net, 0);
        // A negative previous net is built as a liability alone, so the sheet's net is still that
        // negative number.
        sheet->lastMonthSheet
            = c.previousNet >= 0 ? netSheet(0, c.previousNet, 0) : netSheet(0, 0, c.previousNet);
        const BalanceSheetChange change = BalanceSheetChange::of(*sheet);
        EXPECT_EQ(change.chipShown(), c.chip) << c.previousNet;
        EXPECT_EQ(change.rising(), c.rising) << c.previousNet;
        EXPECT_EQ(change.rateText(), c.rate) << c.previousNet;
        EXPECT_EQ(change.lineLabel(), c.label) << c.previousNet;
        EXPECT_EQ(change.colorBillType(), c.colorType) << c.previousNet;
    }
    BalanceSheetPtr drop = netSheet(0, 800, 0);
    drop->lastMonthSheet = netSheet(0, 1000, 0);
    // The amount is the bare size of the drop; its direction is left to the label and colour.
    EXPECT_TRUE(BalanceSheetChange::of(*drop).amountText().endsWith("200.00"));
    EXPECT_FALSE(BalanceSheetChange::of(*drop).amountText().contains('-'));
}

} // namespace
