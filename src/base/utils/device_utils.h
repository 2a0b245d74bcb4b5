#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// Facts about where the application runs: the time-zone offset and the mainland-China locale.
class DeviceUtils
{
public:
    // The offset of local time from UTC in whole seconds (positive east of UTC): at the start of
    // the given month when `year` and `month` are both above 0, at the start of the given year
    // when only `year` is, and now otherwise. Past and future months follow their own
    // daylight-saving rules.
    static int getTimeZoneOffsetInSec(int year = -1, int month = -1);

    // True when the country of `locale` (the system's by default) is mainland China.
    static bool isChineseMain(const QLocale &locale = QLocale::system());
    // The same test on a country code: withdrawn codes are replaced (BU by MM, DD by DE, FX by
    // FR, TP by TL, YD by YE, ZR by CD), case is ignored, and "CN" passes.
    static bool isChineseMainCountry(const QString &countryCode);
};

// Network peak periods: from 20:00 to midnight, local time, on 23, 26 and 31 May, 24 and
// 31 October, 10 and 11 November and 10, 11 and 12 December. The application polls the server
// less often then.
class NetworkPeakPeriod
{
public:
    // Whether `localTime` lies in a peak period.
    static bool check(const QDateTime &localTime);

    // The answer for the current moment at the first call; the same answer for every later
    // call, also once the period has ended.
    bool isPeak();

private:
    std::optional<bool> answer_;
};

// The peak-period answer of this run (worked out at the first call, kept for the run).
bool isNetworkPeakPeriod();
