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
