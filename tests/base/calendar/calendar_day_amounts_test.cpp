/*
 * Checks calendarDayAmountLines against a table of spend and income figures. Each row states the
 * expected lines, spend before income, with their signed text and spend flag, and an empty list
 * stands for a day with nothing to show.
 */
#include "base/calendar/calendar_day_amounts.h"

#include <gtest/gtest.h>

TEST(CalendarDayAmounts, TheLinesOfACellFollowOneRule)
{
    using Lines = QList<CalendarAmountLine>;
    const struct
    {
        const char *what;
        double spend;
        double income;
        // Turns on comma grouping: with it 1200.5 reads "-1,200.50", without it 1300 stays
        // "1300.00".
        bool thousands;
        Lines lines;
    } cases[] = {
        { "nothing", 0, 0, false, {} },
        { "whole amounts lose their decimals", 30, 1200, false,
            { { "-30", true }, { "+1200", false } } },
        { "cents on one line keep them on both", 12.5, 1300, false,
            { { "-12.50", true }, { "+1300.00", false } } },
        { "cents on the income", 1300, 0.25, false, { { "-1300.00", true }, { "+0.25", false } } },
        { "an expense alone", 12.5, 0, false, { { "-12.50", true } } },
        { "an income alone", 0, 1300, false, { { "+1300", false } } },
        { "thousands as asked", 1200.5, 35, true, { { "-1,200.50", true }, { "+35.00", false } } },
        { "an amount that shows as 0 is no line", 0.004, 35, false, { { "+35", false } } },
        { "a negative figure is no line", -5, 0, false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Lines lines = calendarDayAmountLines(c.spend, c.income, c.thousands);
        // Stops the test on a wrong count, because the loop below indexes both lists and would run
        // past the shorter one.
        ASSERT_EQ(lines.size(), c.lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].text);
            EXPECT_EQ(lines[i].spend, c.lines[i].spend);
        }
    }
}
