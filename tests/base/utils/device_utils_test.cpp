/*
 * Checks answers that hang on the clock, the time zone, the locale or the date: zone offsets, the
 * mainland China test, peak evenings and the parameters sent with each logged event. FakeClock
 * sets the time and ScopedTimeZone the zone for as long as they are in scope, so the expected
 * numbers can be fixed. Outside a ScopedTimeZone the expectations count on the tests' own zone,
 * Asia/Shanghai at UTC+8.
 */
#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"

#include "base/utils/app_config.h"
#include "base/utils/date_utils.h"
#include "base/utils/device_utils.h"
#include "base/utils/event_log.h"

#include <gtest/gtest.h>

namespace {

// Epoch milliseconds of a wall time, as FakeClock takes them. The wall time is read in the zone in
// force at the call, so a ScopedTimeZone has to be set up before this is used.
qint64 msAt(int y, int mo, int d, int h, int mi)
{
    return secondsOf(makeLocalDateTime(y, mo, d, h, mi)) * 1000;
}

} // namespace

TEST(DeviceUtils, TimeZoneOffsetOfAMonthFollowsItsDaylightSavingRules)
{
    {
        ScopedTimeZone zone("Europe/Berlin");
        FakeClock clock(msAt(2024, 1, 15, 12, 0)); // winter now
        // The month asked for decides, not the clock: in January, July still gives summer time's
        // 7200 and December gives 3600.
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 7), 7200);
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 12), 3600);
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024), 3600);
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(-1, 7), 3600); // only a month: now
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(), 3600);
        clock.setWall(msAt(2024, 7, 1, 12, 0));
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(), 7200);
    }
    {
        ScopedTimeZone zone("America/New_York");
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 7), -4 * 3600);
        EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 1), -5 * 3600);
    }
    // Both zone blocks have ended, so this is Shanghai again, which has no summer time in 2024:
    // 28800 seconds in July.
    EXPECT_EQ(DeviceUtils::getTimeZoneOffsetInSec(2024, 7), 8 * 3600);
}

TEST(DeviceUtils, MainlandChinaByCountryCode)
{
    EXPECT_TRUE(DeviceUtils::isChineseMainCountry("CN"));
    EXPECT_TRUE(DeviceUtils::isChineseMainCountry("cn"));
    EXPECT_FALSE(DeviceUtils::isChineseMainCountry("TW"));
    EXPECT_FALSE(DeviceUtils::isChineseMainCountry("HK"));
    EXPECT_FALSE(DeviceUtils::isChineseMainCountry(""));
    EXPECT_FALSE(DeviceUtils::isChineseMainCountry("ZR")); // withdrawn: now CD
    EXPECT_TRUE(DeviceUtils::isChineseMain(QLocale(QLocale::Chinese, QLocale::China)));
    EXPECT_FALSE(DeviceUtils::isChineseMain(QLocale(QLocale::Chinese, QLocale::Taiwan)));
    EXPECT_FALSE(DeviceUtils::isChineseMain(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_FALSE(DeviceUtils::isChineseMain(QLocale::c()));
}

TEST(NetworkPeak, EveningsOfTheListedDays)
{
    // The rows sit on both sides of the edges: 19:59 is too early and 20:00 counts, 23:59 still
    // counts, and ten past midnight after a listed evening does not.
    struct Case
    {
        int month, day, hour, minute;
        bool peak;
    } const cases[] = {
        { 11, 11, 19, 59, false },
        { 11, 11, 20, 0, true },
        { 12, 12, 23, 59, true },
        { 10, 12, 20, 30, false },
        { 5, 23, 21, 0, true },
        { 5, 26, 20, 0, true },
        { 5, 31, 22, 0, true },
        { 5, 24, 22, 0, false },
        { 10, 24, 20, 0, true },
        { 10, 31, 23, 0, true },
        { 11, 10, 20, 0, true },
        { 11, 12, 0, 10, false },
        { 12, 10, 20, 0, true },
        { 12, 11, 20, 0, true },
        { 12, 13, 20, 0, false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(NetworkPeakPeriod::check(
                      localDateTime(msAt(2024, c.month, c.day, c.hour, c.minute) / 1000)),
            c.peak)
            << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST(NetworkPeak, TheFirstAnswerHoldsForTheRun)
{
    // At 00:10 the table above says no peak, yet the object goes on giving the answer it first
    // gave at 23:50.
    FakeClock clock(msAt(2024, 11, 11, 23, 50));
    NetworkPeakPeriod period;
    EXPECT_TRUE(period.isPeak());
    clock.advance(20 * 60 * 1000); // 00:10 on 12 November
    EXPECT_TRUE(period.isPeak());

    // A new object asks afresh and holds a false answer just as firmly: 20:00 on this day would be
    // peak, but it was first asked at 19:59.
    FakeClock quiet(msAt(2024, 11, 11, 19, 59));
    NetworkPeakPeriod early;
    EXPECT_FALSE(early.isPeak());
    quiet.advance(60 * 1000);
    EXPECT_FALSE(early.isPeak());
}

TEST(EventLog, DefaultParametersAndCallerParameters)
{
    QString seenName;
    EventLog::Params seen;
    int calls = 0;
    EventLog::setReceiver([&](const QString &name, const EventLog::Params &params) {
        seenName = name;
        seen = params;
        ++calls;
    });

    // An event without a name never reaches the receiver.
    EventLog::logEvent(QString());
    EXPECT_EQ(calls, 0);

    // The entries with an empty value or an empty key are dropped, "locale" takes over the
    // default's place in the list, and "from" follows the eight defaults.
    EventLog::logEvent(
        "book_list", { { "from", "home" }, { "empty", "" }, { "", "x" }, { "locale", "test" } });
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seenName, "book_list");
    QStringList keys;
    for (const auto &entry : seen)
        keys.append(entry.first);
    EXPECT_EQ(keys,
        QStringList({ "appVersionName", "appVersionCode", "osVersion", "osType", "locale",
            "timeZoneOffset", "timeZone", "screenSize", "from" }));
    EXPECT_EQ(seen[0].second, "4.1.9");
    EXPECT_EQ(seen[1].second, "1326");
    EXPECT_EQ(seen[3].second, AppConfig::current().osType);
    EXPECT_EQ(seen[4].second, "test"); // a caller's value replaces the default
    EXPECT_EQ(seen[5].second, "480"); // Asia/Shanghai, in minutes
    EXPECT_EQ(seen[8].second, "home");
    // The receiver holds references to this test's locals, so it must not stay set after they are
    // gone.
    EventLog::setReceiver({});
}
