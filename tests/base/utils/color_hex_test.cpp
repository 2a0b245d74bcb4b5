/*
 * Checks the colour and hex text conversions in both directions. Writing gives six lower-case
 * digits without alpha; reading takes six or eight digits, with an optional # shown for six, and
 * answers other text with an invalid colour.
 */
#include "base/utils/color_hex.h"

#include <gtest/gtest.h>

TEST(ColorHex, WritesSixDigitsWithoutAlphaAndReadsThemBack)
{
    EXPECT_EQ(colorToHex(QColor(0x37, 0x92, 0xFA)), QStringLiteral("3792fa"));
    // Leading zeros stay, so dark colours read back.
    EXPECT_EQ(colorToHex(QColor(0x00, 0x0A, 0x0B)), QStringLiteral("000a0b"));
    EXPECT_EQ(colorToHex(QColor(0, 0, 0)), QStringLiteral("000000"));
    // Alpha is dropped whatever its value.
    EXPECT_EQ(colorToHex(QColor::fromRgba(0x0A3792FAu)), QStringLiteral("3792fa"));
    // An invalid colour gives a null string, which stays distinct from the "000000" of black.
    EXPECT_TRUE(colorToHex(QColor()).isNull());

    // Values such as 0x00000F would lose digits without padding and fail to read back.
    for (QRgb rgb : { 0x000000u, 0x00000Fu, 0x0F0F0Fu, 0x3792FAu, 0xFFFFFFu }) {
        const QColor color = QColor::fromRgb(rgb);
        EXPECT_EQ(hexToColor(colorToHex(color)), color) << rgb;
    }
}

TEST(ColorHex, ReadsSixOrEightDigitsAndNothingElse)
{
    const QColor blue = QColor::fromRgba(0xFF3792FAu);
    EXPECT_EQ(hexToColor(QStringLiteral("#3792fa")), blue);
    EXPECT_EQ(hexToColor(QStringLiteral("3792fa")), blue);
    // With eight digits the first two are the alpha, so ff equals the opaque blue.
    EXPECT_EQ(hexToColor(QStringLiteral("ff3792fa")), blue);
    EXPECT_EQ(hexToColor(QStringLiteral("803792FA")).alpha(), 0x80);
    // "+3792fa" is as long as "#3792fa", and "zz92fa" has a valid length, so counting characters
    // is not enough to refuse them.
    for (const char *bad : { "", "3792f", "3792faf", "#", "zz92fa", "3792fa0000", "+3792fa" })
        EXPECT_FALSE(hexToColor(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_FALSE(hexToColor(QString()).isValid());
}
