/*
 * Pins the colour billColor() picks from a type number, two flags and a fallback colour. The
 * second argument selects the darker shades, the third swaps red and green between the two main
 * groups of types, and a number without a colour of its own gets the fallback back.
 */
#include "base/utils/bill_color.h"

#include <gtest/gtest.h>

TEST(BillColor, RedAndGreenFollowTheMoneyColourSwitch)
{
    // This colour differs from every other one expected below, so a returned fallback cannot be
    // mistaken for a type's own colour.
    const QColor body(0x10, 0x12, 0x14);
    const QColor red(0xEB, 0x59, 0x5E), green(0x25, 0xB8, 0x7A);
    const QColor darkRed(0x99, 0x39, 0x3D), darkGreen(0x1A, 0x82, 0x56);
    for (int out : { 0, 7, 10 }) {
        EXPECT_EQ(billColor(out, false, true, body), red) << out;
        EXPECT_EQ(billColor(out, false, false, body), green) << out;
        EXPECT_EQ(billColor(out, true, true, body), darkRed) << out;
        EXPECT_EQ(billColor(out, true, false, body), darkGreen) << out;
    }
    for (int in : { 1, 6, 11 }) {
        EXPECT_EQ(billColor(in, false, true, body), green) << in;
        EXPECT_EQ(billColor(in, false, false, body), red) << in;
        EXPECT_EQ(billColor(in, true, true, body), darkGreen) << in;
    }
    // These types are blue under either setting of the switch.
    for (int reimburse : { 5, 21, 22 }) {
        EXPECT_EQ(billColor(reimburse, false, false, body), QColor(0x37, 0x92, 0xFA));
        EXPECT_EQ(billColor(reimburse, true, true, body), QColor(0x2B, 0x71, 0xC2));
    }
    EXPECT_EQ(billColor(20, false, true, body), QColor(0x9E, 0x9E, 0x9E));
    EXPECT_EQ(billColor(20, true, true, body), QColor(0x75, 0x75, 0x75));
    for (int other : { 2, 3, 4, 99, -1 })
        EXPECT_EQ(billColor(other, false, true, body), body) << other;
}
