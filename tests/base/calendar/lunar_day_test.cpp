// The lunar calendar against lists taken from the Python module lunardate (a table kept apart
// from the one the code reads), on the months where a new moon falls close to midnight in
// Beijing time and ICU's Chinese calendar numbers the month a day off.
#include "base/calendar/lunar_day.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this through argument-dependent lookup, so it has to stay outside the unnamed
// namespace below. A failed comparison then prints the first day of the leap second month of 2023
// as "2023-leap 2-1" instead of raw bytes.
void PrintTo(const LunarDate &date, std::ostream *out)
{
    *out << date.year << "-" << (date.leap ? "leap " : "") << date.month << "-" << date.day;
}

namespace {

// Builds an expected value field by field, so the tests do not depend on the order of the members
// in LunarDate.
LunarDate lunar(int year, int month, int day, bool leap = false)
{
    LunarDate date;
    date.year = year;
    date.month = month;
    date.day = day;
    date.leap = leap;
    return date;
}

// The solar date of the lunar new year of every year from 1901, as month * 100 + day.
constexpr int kFirstNewYear = 1901;
// Indexed by year - kFirstNewYear, ten years to a row and nine in the last. The entry for 2024 is
// at index 123 and reads 210, so 10 February. An entry added or dropped in the middle would shift
// every later year.
constexpr int kNewYears[] = {
    219, 208, 129, 216, 204, 125, 213, 202, 122, 210, // 1901
    130, 218, 206, 126, 214, 203, 123, 211, 201, 220, // 1911
    208, 128, 216, 205, 124, 213, 202, 123, 210, 130, // 1921
    217, 206, 126, 214, 204, 124, 211, 131, 219, 208, // 1931
    127, 215, 205, 125, 213, 202, 122, 210, 129, 217, // 1941
    206, 127, 214, 203, 124, 212, 131, 218, 208, 128, // 1951
    215, 205, 125, 213, 202, 121, 209, 130, 217, 206, // 1961
    127, 215, 203, 123, 211, 131, 218, 207, 128, 216, // 1971
    205, 125, 213, 202, 220, 209, 129, 217, 206, 127, // 1981
    215, 204, 123, 210, 131, 219, 207, 128, 216, 205, // 1991
    124, 212, 201, 122, 209, 129, 218, 207, 126, 214, // 2001
    203, 123, 210, 131, 219, 208, 128, 216, 205, 125, // 2011
    212, 201, 122, 210, 129, 217, 206, 126, 213, 203, // 2021
    123, 211, 131, 219, 208, 128, 215, 204, 124, 212, // 2031
    201, 122, 210, 130, 217, 206, 126, 214, 202, 123, // 2041
    211, 201, 219, 208, 128, 215, 204, 124, 212, 202, // 2051
    121, 209, 129, 217, 205, 126, 214, 203, 123, 211, // 2061
    131, 219, 207, 127, 215, 205, 124, 212, 202, 122, // 2071
    209, 129, 217, 206, 126, 214, 203, 124, 210, 130, // 2081
    218, 207, 127, 215, 205, 125, 212, 201, 121, // 2091
};

TEST(LunarDay, EveryNewYearFrom1901To2099)
{
    // 1901 + 199 entries - 1 gives 2099. A list of another length stops here, before the loop
    // could read beyond it.
    ASSERT_EQ(kFirstNewYear + int(std::size(kNewYears)) - 1, 2099);
    for (int year = kFirstNewYear; year <= 2099; ++year) {
        const int monthDay = kNewYears[year - kFirstNewYear];
        const QDate newYear(year, monthDay / 100, monthDay % 100);
        SCOPED_TRACE(newYear.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(LunarDay::lunarDate(newYear), lunar(year, 1, 1));
        // The day before must close the twelfth month of the previous lunar year, which catches a
        // new year that is reported a day late or a day early.
        const LunarDate eve = LunarDay::lunarDate(newYear.addDays(-1));
        EXPECT_EQ(eve.year, year - 1);
        EXPECT_EQ(eve.month, 12);
        // A lunar month has 29 or 30 days, and the list does not say which, so both are accepted.
        EXPECT_GE(eve.day, 29);
    }
}

struct LeapCase
{
    int year;
    int month; // the month the leap month repeats
    QDate first;
    // Length of the leap month: its last day is first + days - 1, and the next month starts at
    // first + days.
    int days;
};

TEST(LunarDay, LeapMonthsAndOnlyThemAreLeap)
{
    const LeapCase cases[] = {
        { 1906, 4, QDate(1906, 5, 23), 30 },
        { 1917, 2, QDate(1917, 3, 23), 29 },
        { 1922, 5, QDate(1922, 6, 25), 29 },
        { 1941, 6, QDate(1941, 7, 24), 30 },
        { 1955, 3, QDate(1955, 4, 22), 30 },
        { 1976, 8, QDate(1976, 9, 24), 29 },
        { 1987, 6, QDate(1987, 7, 26), 29 },
        { 1995, 8, QDate(1995, 9, 25), 29 },
        { 2006, 7, QDate(2006, 8, 24), 29 },
        { 2023, 2, QDate(2023, 3, 22), 29 },
        { 2033, 11, QDate(2033, 12, 22), 29 },
        { 2061, 3, QDate(2061, 4, 20), 29 },
    };
    for (const LeapCase &c : cases) {
        SCOPED_TRACE(c.year);
        // A leap month carries the number of the month it repeats, so only the flag tells the two
        // apart.
        EXPECT_EQ(LunarDay::lunarDate(c.first), lunar(c.year, c.month, 1, true));
        EXPECT_EQ(
            LunarDay::lunarDate(c.first.addDays(c.days - 1)), lunar(c.year, c.month, c.days, true));
        // 22 March 2023 plus 29 days is 20 April, the first of the plain third month. Using month
        // + 1 works as no row has a leap twelfth month, which would roll over into the next year.
        EXPECT_EQ(LunarDay::lunarDate(c.first.addDays(c.days)), lunar(c.year, c.month + 1, 1));
        // No other day of the lunar year is in a leap month.
        const QDate newYear(c.year, kNewYears[c.year - kFirstNewYear] / 100,
            kNewYears[c.year - kFirstNewYear] % 100);
        int leapDays = 0;
        // Walks until the lunar year changes, not the solar one: the leap month of 2033 starts on
        // 22 December and runs into January 2034.
        for (QDate day = newYear; LunarDay::lunarDate(day).year == c.year; day = day.addDays(1))
            leapDays += LunarDay::isLeapMonth(day) ? 1 : 0;
        // The total must equal the length of the one leap month, so a stray leap day elsewhere in
        // the year makes it too large.
        EXPECT_EQ(leapDays, c.days);
    }
}

struct MonthCase
{
    QDate first;
    int year;
    int month;
    bool leap;
    int days;
};

TEST(LunarDay, MonthsWhoseNewMoonIsCloseToMidnightDayByDay)
{
    const MonthCase cases[] = {
        { QDate(1917, 3, 23), 1917, 2, true, 29 },
        { QDate(1917, 4, 21), 1917, 3, false, 30 },
        { QDate(1922, 6, 25), 1922, 5, true, 29 },
        { QDate(1922, 7, 24), 1922, 6, false, 30 },
        { QDate(1954, 2, 3), 1954, 1, false, 30 },
        { QDate(1955, 2, 22), 1955, 2, false, 30 },
        { QDate(1987, 7, 26), 1987, 6, true, 29 },
        { QDate(1987, 8, 24), 1987, 7, false, 30 },
        { QDate(1999, 1, 17), 1998, 12, false, 30 },
        { QDate(2012, 8, 17), 2012, 7, false, 30 },
        { QDate(2018, 10, 9), 2018, 9, false, 30 },
        { QDate(2018, 11, 8), 2018, 10, false, 29 },
        { QDate(2027, 2, 6), 2027, 1, false, 30 },
        { QDate(2030, 1, 4), 2029, 12, false, 30 },
        { QDate(2030, 2, 3), 2030, 1, false, 29 },
        { QDate(2070, 3, 12), 2070, 2, false, 30 },
    };
    for (const MonthCase &c : cases) {
        for (int day = 1; day <= c.days; ++day) {
            // The date can pass into the next solar month or year, so the name lookup below takes
            // year and month from it and not from c.first. The 30 days from 17 January 1999 end on
            // 15 February.
            const QDate date = c.first.addDays(day - 1);
            SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(LunarDay::lunarDate(date), lunar(c.year, c.month, day, c.leap));
            EXPECT_EQ(LunarDay::lunarDayNumber(date), day);
            EXPECT_EQ(LunarDay::isLeapMonth(date), c.leap);
            // The calendar page's names of the solar month agree with the single days.
            EXPECT_EQ(LunarDay::namesOfMonth(date.year(), date.month()).value(date.day()),
                LunarDay::dayName(day));
        }
        // Pins the length of the month: were it a day longer than listed, this date would still
        // carry a number above 1.
        EXPECT_EQ(LunarDay::lunarDayNumber(c.first.addDays(c.days)), 1);
    }
}

TEST(LunarDay, DatesAroundTheTablesEnds)
{
    // The table answers from 1901 to 2099; before and after, ICU's calendar does.
    EXPECT_EQ(LunarDay::lunarDate(QDate(1900, 12, 31)), lunar(1900, 11, 10));
    // Crossing from ICU to the table must not skip or repeat a day: the 10th is followed by the
    // 11th. The lunar year is still 1900 here, as its new year comes only in February.
    EXPECT_EQ(LunarDay::lunarDate(QDate(1901, 1, 1)), lunar(1900, 11, 11));
    EXPECT_EQ(LunarDay::lunarDate(QDate(2099, 12, 31)), lunar(2099, 11, 20));
    // The same check at the upper end, where the 20th from the table is followed by the 21st from
    // ICU.
    EXPECT_EQ(LunarDay::lunarDate(QDate(2100, 1, 1)), lunar(2099, 11, 21));
    EXPECT_EQ(LunarDay::lunarDate(QDate(1900, 1, 31)), lunar(1900, 1, 1));
    // Outside the table the leap flag has to come through as well.
    EXPECT_EQ(LunarDay::lunarDate(QDate(1900, 10, 22)), lunar(1900, 8, 29, true));
    EXPECT_EQ(LunarDay::lunarDate(QDate(2100, 2, 9)), lunar(2100, 1, 1));
    // An invalid date gives a default LunarDate and counts as not leap.
    EXPECT_EQ(LunarDay::lunarDate(QDate()), LunarDate {});
    EXPECT_EQ(LunarDay::isLeapMonth(QDate()), false);
}

} // namespace
