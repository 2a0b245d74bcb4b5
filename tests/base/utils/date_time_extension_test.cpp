/*
 * Checks the date texts for an English and a Chinese locale, first with the locale passed in, then
 * with it left out so that QLocale's default decides.
 */
#include "base/utils/date_time_extension.h"

#include <gtest/gtest.h>

TEST(DateTimeExtension, PatternsFollowTheDisplayLanguage)
{
    // A one-digit month and day show that these patterns do not pad with zeros.
    const QDate date(2024, 3, 9);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(DateTimeExtension::formattedYear(date, english), "2024");
    EXPECT_EQ(DateTimeExtension::formattedMonth(date, english), "3/2024");
    EXPECT_EQ(DateTimeExtension::formattedMonthShort(date, english), "Mar");
    EXPECT_EQ(DateTimeExtension::formattedMonthDate(date, english), "3/9");
    EXPECT_EQ(DateTimeExtension::formattedDate(date, english), "3/9/2024");

    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(DateTimeExtension::formattedYear(date, chinese), "2024年");
    EXPECT_EQ(DateTimeExtension::formattedMonth(date, chinese), "2024年3月");
    EXPECT_EQ(DateTimeExtension::formattedMonthDate(date, chinese), "3/9");
    EXPECT_EQ(DateTimeExtension::formattedDate(date, chinese), "2024/3/9");

    // Without a locale the default one, which the display language sets, decides.
    const QLocale previous;
    // The default locale belongs to the whole process, so it is put back at the end; otherwise
    // later tests would format under the Chinese one.
    QLocale::setDefault(english);
    EXPECT_EQ(DateTimeExtension::formattedMonth(date), "3/2024");
    QLocale::setDefault(chinese);
    EXPECT_EQ(DateTimeExtension::formattedMonth(date), "2024年3月");
    QLocale::setDefault(previous);
}
