#include "base/calendar/lunar_day.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QDateTime>

#include <array>
#include <memory>

namespace {

// One Chinese calendar of the thread, set to UTC: a date is handed in as its UTC midnight, so
// the lunar day is that of the solar date whatever the local zone is.
icu::Calendar *chineseCalendar()
{
    thread_local std::unique_ptr<icu::Calendar> calendar = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> made(icu::Calendar::createInstance(
            icu::TimeZone::getGMT()->clone(), icu::Locale("zh_CN@calendar=chinese"), status));
        if (U_FAILURE(status))
            made.reset();
        return made;
    }();
    return calendar.get();
}

// Sets the calendar to `date`; null when there is no calendar or the date is invalid.
icu::Calendar *calendarAt(QDate date)
{
    icu::Calendar *calendar = chineseCalendar();
    if (!calendar || !date.isValid())
        return nullptr;
    const QDateTime midnight(date, QTime(0, 0), Qt::UTC);
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(UDate(midnight.toMSecsSinceEpoch()), status);
    return U_FAILURE(status) ? nullptr : calendar;
}

// ICU numbers the Chinese years from 2637 BCE: the extended year of the lunar year whose new
// year falls in solar year Y is Y + 2637.
constexpr int kIcuYearOffset = 2637;

// The lunar date ICU gives for `date`; year 0 when it fails.
LunarDate icuLunarDate(QDate date)
{
    icu::Calendar *calendar = calendarAt(date);
    if (!calendar)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    LunarDate found;
    found.year = calendar->get(UCAL_EXTENDED_YEAR, status) - kIcuYearOffset;
    found.month = calendar->get(UCAL_MONTH, status) + 1;
    found.day = calendar->get(UCAL_DATE, status);
    found.leap = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
    return U_FAILURE(status) ? LunarDate {} : found;
}

} // namespace

namespace LunarDay {

LunarDate lunarDate(QDate date)
{
    if (const std::optional<LunarDate> fromTable = LunarTable::lunarDate(date))
        return *fromTable;
    return icuLunarDate(date);
}

int lunarDayNumber(QDate date)
{
    return lunarDate(date).day;
}

bool isLeapMonth(QDate date)
{
    return lunarDate(date).leap;
}

QString dayName(int number)
{
    static const std::array<const char16_t *, 31> kNames { u"", u"初一", u"初二", u"初三", u"初四",
        u"初五", u"初六", u"初七", u"初八", u"初九", u"初十", u"十一", u"十二", u"十三", u"十四",
        u"十五", u"十六", u"十七", u"十八", u"十九", u"二十", u"廿一", u"廿二", u"廿三", u"廿四",
        u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十" };
    if (number < 0 || number >= int(kNames.size()))
        return QString();
    return QString::fromUtf16(kNames[size_t(number)]);
}

QMap<int, QString> namesOfMonth(int year, int month)
{
    QMap<int, QString> names;
    const QDate first(year, month, 1);
    if (!first.isValid())
        return names;
    for (int day = 1; day <= first.daysInMonth(); ++day)
        names.insert(day, dayName(lunarDayNumber(QDate(year, month, day))));
    return names;
}

} // namespace LunarDay
