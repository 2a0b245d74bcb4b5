/*
 * Reads the UTC offset and the country from the system, and tells whether the current evening is a
 * peak period. An offset is taken from a local date-time that makeLocalDateTime or Clock supplies,
 * so it follows the zone's rules for that moment. isNetworkPeakPeriod goes through one static
 * object, whose isPeak runs check once and keeps the result.
 */
#include "base/utils/device_utils.h"

#include "base/utils/clock.h"
#include "base/utils/date_utils.h"

#include <QHash>

int DeviceUtils::getTimeZoneOffsetInSec(int year, int month)
{
    // A month without a positive year is ignored: (0, 7) gives the current offset.
    if (year > 0 && month > 0)
        return makeLocalDateTime(year, month, 1).offsetFromUtc();
    if (year > 0)
        return makeLocalDateTime(year, 1, 1).offsetFromUtc();
    return Clock::now().toLocalTime().offsetFromUtc();
}

bool DeviceUtils::isChineseMain(const QLocale &locale)
{
    if (locale.territory() == QLocale::AnyTerritory)
        return false;
    return isChineseMainCountry(QLocale::territoryToCode(locale.territory()));
}

bool DeviceUtils::isChineseMainCountry(const QString &countryCode)
{
    static const QHash<QString, QString> withdrawn {
        { QStringLiteral("BU"), QStringLiteral("MM") },
        { QStringLiteral("DD"), QStringLiteral("DE") },
        { QStringLiteral("FX"), QStringLiteral("FR") },
        { QStringLiteral("TP"), QStringLiteral("TL") },
        { QStringLiteral("YD"), QStringLiteral("YE") },
        { QStringLiteral("ZR"), QStringLiteral("CD") },
    };
    const QString code = countryCode.trimmed().toUpper();
    if (code.isEmpty())
        return false;
    return withdrawn.value(code, code) == QLatin1String("CN");
}

bool NetworkPeakPeriod::check(const QDateTime &localTime)
{
    const QDateTime local = localTime.toLocalTime();
    // The day tested below is the day the evening began, so 23 May 20:00 is a peak and 24 May
    // 00:30 is not.
    if (local.time().hour() < 20)
        return false;
    const int month = local.date().month();
    const int day = local.date().day();
    switch (month) {
    case 5:
        return day == 23 || day == 26 || day == 31;
    case 10:
        return day == 24 || day == 31;
    case 11:
        return day == 10 || day == 11;
    case 12:
        return day == 10 || day == 11 || day == 12;
    default:
        return false;
    }
}

bool NetworkPeakPeriod::isPeak()
{
    // The optional tells "not asked yet" from a stored false, so a negative answer is kept too.
    if (!answer_)
        answer_ = check(Clock::now());
    return *answer_;
}

bool isNetworkPeakPeriod()
{
    static NetworkPeakPeriod period;
    return period.isPeak();
}
