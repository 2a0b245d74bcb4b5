#include "base/intl/s.h"
#include "base/texts/week_names.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(WeekNames, WeekdayNamesFollowTheDisplayLanguage)
{
    const QLocale previous = S::locale();
    S::load(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(getWeeks(), QStringList({ "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" }));
    // A language chosen while the application runs shows at once, not after a restart.
    S::load(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(getWeeks(), QStringList({ "周一", "周二", "周三", "周四", "周五", "周六", "周日" }));
    S::load(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(getWeeks().first(), "Mon");
    S::load(previous);
}
