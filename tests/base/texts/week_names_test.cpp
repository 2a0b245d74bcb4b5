#include "base/intl/s.h"
#include "base/texts/week_names.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(WeekNames, WeekdayNamesKeepTheLanguageOfTheFirstCall)
{
    const QLocale previous = S::locale();
    S::load(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList &names = getWeeks();
    EXPECT_EQ(names, QStringList({ "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" }));
    S::load(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(getWeeks(), names);
    EXPECT_EQ(&getWeeks(), &names);
    S::load(previous);
}
