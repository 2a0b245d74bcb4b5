/*
 * Pins down how Decimal rounds doubles to a number of places, does arithmetic on them and prints
 * them as fixed text. A table of values drives the rounding test; the later tests take special
 * values, two-place sums and products, eight-place quotients, whole lists and text. Results are
 * compared with EXPECT_EQ and no tolerance, so a result has to be the very double that the
 * expected literal parses to, not one near it.
 */
#include "base/utils/decimal.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

struct RoundCase
{
    double value;
    int places;
    double expected;
};

// Each value's exact binary expansion decides: a true half goes away from zero, a value stored
// just below a half goes down even though its shortest text ends in 5.
const RoundCase kRoundCases[] = {
    { 0.125, 2, 0.13 }, // exactly representable half
    { -0.125, 2, -0.13 }, // away from zero on the negative side
    { 0.375, 2, 0.38 },
    { 1.005, 2, 1.0 }, // 1.00499999999999989...
    { -1.005, 2, -1.0 },
    { 1.015, 2, 1.01 }, // 1.01499999999999990...
    { 2.675, 2, 2.67 }, // 2.67499999999999982...
    { 1.115, 2, 1.11 }, // 1.11499999999999999... (x * 100 would give 111.5)
    { 0.135, 2, 0.14 }, // 0.13500000000000000888...
    { 0.005, 2, 0.01 }, // 0.00500000000000000010...
    { 0.015, 2, 0.01 }, // 0.01499999999999999944...
    { 10.075, 2, 10.07 }, // 10.0749999999999992...
    { 0.999, 2, 1.0 }, // carry into the integer part
    { 2.5, 0, 3.0 },
    { -2.5, 0, -3.0 },
    { 0.49999999999999994, 0, 0.0 }, // floor(x + 0.5) would give 1
    { 4503599627370495.5, 0, 4503599627370496.0 },
    { 5e-324, 2, 0.0 },
    { 1e-300, 8, 0.0 },
    { 12.0, 2, 12.0 },
    { 9007199254740993.0, 2, 9007199254740993.0 }, // integers stay as they are
    { 1e300, 2, 1e300 },
    { 100000000000000.125, 2, 100000000000000.13 }, // beyond 2^53 units: nearest double of the text
    { 0.123456785, 8, 0.12345678 }, // 0.12345678499999999...
    { 2.0 / 3.0, 8, 0.66666667 },
};

} // namespace

TEST(Decimal, RoundsTheExactValueHalfAwayFromZero)
{
    for (const RoundCase &c : kRoundCases) {
        EXPECT_EQ(Decimal::round(c.value, c.places), c.expected)
            << "value " << c.value << " places " << c.places;
    }
}

TEST(Decimal, InfinitiesAndNanPassThroughAndZeroHasNoSign)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Decimal::round(inf, 2), inf);
    EXPECT_EQ(Decimal::round(-inf, 2), -inf);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(Decimal::round(std::nan(""), 2)));
    EXPECT_TRUE(std::isnan(Decimal::add(inf, -inf)));

    // -0.0 == 0.0 holds, so only signbit can tell the two zeros apart. 0.004 - 0.005 is about
    // -0.001, which rounds to zero and must lose its minus.
    EXPECT_FALSE(std::signbit(Decimal::round(-0.001, 2)));
    EXPECT_FALSE(std::signbit(Decimal::sub(0.004, 0.005)));
    EXPECT_FALSE(std::signbit(Decimal::round(-0.0, 2)));
}

TEST(Decimal, ArithmeticRoundsToTwoPlacesAndQuotientsToEight)
{
    // The plain binary sum is 0.30000000000000004; rounding to two places lands on the double
    // nearest 0.3.
    EXPECT_EQ(Decimal::add(0.1, 0.2), 0.3);
    EXPECT_EQ(Decimal::sub(1.0, 0.9), 0.1);
    EXPECT_EQ(Decimal::add(0.125, 0), 0.13);
    EXPECT_EQ(Decimal::add(1.005, 0), 1.0);
    EXPECT_EQ(Decimal::sub(0, 0.125), -0.13);
    EXPECT_EQ(Decimal::multiple(19.99, 3), 59.97);
    EXPECT_EQ(Decimal::multiple(100, 0.075), 7.5);
    EXPECT_EQ(Decimal::add(123456789.12, 0.01), 123456789.13);

    // Two places would turn 1 / 8 into 0.13; eight keep 0.125 whole.
    EXPECT_EQ(Decimal::div(10, 3), 3.33333333);
    EXPECT_EQ(Decimal::div(-10, 3), -3.33333333);
    EXPECT_EQ(Decimal::div(1, 8), 0.125);
    EXPECT_EQ(Decimal::div(1, 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Decimal::div(-1, 0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(Decimal::div(0, 0)));
}

TEST(Decimal, AddMRoundsOnceAtTheEnd)
{
    // The sum 0.008 rounds up to 0.01, whereas rounding each 0.004 first would give 0.0.
    EXPECT_EQ(Decimal::addM({ 0.004, 0.004 }), 0.01);
    EXPECT_EQ(Decimal::addM({ 0.1, 0.2, 0.3 }), 0.6);
    EXPECT_EQ(Decimal::addM({}), 0.0);
    // 0.01 has no exact double, so a thousand additions may drift; the one rounding at the end has
    // to bring the sum back to 10.0.
    QList<double> many;
    for (int i = 0; i < 1000; ++i)
        many.append(0.01);
    EXPECT_EQ(Decimal::addM(many), 10.0);
}

TEST(Decimal, FixedTextIsExact)
{
    EXPECT_EQ(Decimal::toFixed(1234.5, 2), "1234.50");
    EXPECT_EQ(Decimal::toFixed(0.125, 2), "0.13");
    EXPECT_EQ(Decimal::toFixed(1.005, 2), "1.00");
    EXPECT_EQ(Decimal::toFixed(-0.125, 2), "-0.13");
    EXPECT_EQ(Decimal::toFixed(-0.001, 2), "0.00");
    EXPECT_EQ(Decimal::toFixed(0.999, 2), "1.00");
    EXPECT_EQ(Decimal::toFixed(12.0, 0), "12");
    EXPECT_EQ(Decimal::toFixed(0.05, 1), "0.1"); // 0.05000000000000000277...
    EXPECT_EQ(Decimal::toFixed(0.000001, 8), "0.00000100");
    // 2^53 + 1 has no double of its own: the literal already parses to 9007199254740992, and the
    // text shows that stored value.
    EXPECT_EQ(Decimal::toFixed(9007199254740993.0, 2), "9007199254740992.00");
    EXPECT_EQ(Decimal::toFixed(1e20, 2), "100000000000000000000.00");
    const QString huge = Decimal::toFixed(-1e300, 2);
    EXPECT_TRUE(huge.startsWith("-1000000000000000052504760255204420248704468581108159154915854"));
    EXPECT_TRUE(huge.endsWith(".00"));
    // A minus sign, the 301 integer digits of 1e300, then the point and two places.
    EXPECT_EQ(huge.size(), 1 + 301 + 3);
    EXPECT_EQ(Decimal::toFixed(std::numeric_limits<double>::infinity(), 2), "inf");
    EXPECT_EQ(Decimal::toFixed(std::nan(""), 2), "nan");
}
