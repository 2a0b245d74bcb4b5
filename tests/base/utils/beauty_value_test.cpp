#include "base/utils/beauty_value.h"

#include <gtest/gtest.h>

TEST(BeautyValue, ShortTextsWithTheUnitChosenAfterRounding)
{
    struct Case
    {
        double value;
        const char *text;
    };
    const Case cases[] = {
        { 0, "0.00" },
        { 12, "12" },
        { 999.5, "999.50" },
        { 1500, "1.50K" },
        { 2000, "2K" },
        { -1200, "-1.20K" },
        { 2500000, "2.50M" },
        { 1000000, "1M" },
        // The unit follows the written value: these round up into the next unit instead of
        // showing "1,000.00K" or "1,000.00".
        { 999.996, "1.00K" },
        { 999996, "1.00M" },
        { -999996, "-1.00M" },
        { 999994, "999.99K" },
        { 999.994, "999.99" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(beautyValue(c.value), QString::fromLatin1(c.text)) << c.value;
}

// One axis, one format: whole labels stay whole, and as soon as one label needs decimals every
// label carries two, the unit still chosen per value.
TEST(BeautyValue, AxisLabelsShareOneFormat)
{
    struct Case
    {
        QList<double> values;
        QStringList labels;
    };
    const Case cases[] = {
        // Whole in their units: no decimals anywhere, 0 included.
        { { 0, 200, 400, 600 }, { "0", "200", "400", "600" } },
        { { 0, 1000, 2000, 3000 }, { "0", "1K", "2K", "3K" } },
        { { -2000000, 0, 2000000 }, { "-2M", "0", "2M" } },
        // One label with decimals: all with two, so "1K" becomes "1.00K" beside "1.50K".
        { { 0, 500, 1000, 1500, 2000 }, { "0.00", "500.00", "1.00K", "1.50K", "2.00K" } },
        { { 11.9, 23.9, 35.8 }, { "11.90", "23.90", "35.80" } },
        { { -1200, 0, 1200 }, { "-1.20K", "0.00", "1.20K" } },
        // A step summed up in floating point is still whole as written.
        { { 0.1 + 0.2 - 0.3, 0.1 * 3 * 10000 / 3, 1999.9999999 }, { "0", "1K", "2K" } },
        // The unit follows the written value, as for one label.
        { { 999.996, 500.5 }, { "1.00K", "500.50" } },
        { {}, {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(beautyAxisLabels(c.values), c.labels) << c.labels.join(u' ').toStdString();
}
