/*
 * Reads and writes a book's period setting and turns it into time ranges and a display text. The
 * range text is the stored form, and setRangeValue derives the start day from it, so the two
 * should be changed together through that method. The range and display functions take the
 * configuration as a pointer and accept null.
 */
#include "base/records/book_config.h"

#include "base/records/filter/date_filter.h"
#include "base/records/json_reader.h"
#include "base/utils/date_time_extension.h"
#include "base/utils/date_utils.h"

#include <QDate>
#include <QDateTime>

namespace {

// The calendar date of year/month/day, carrying surplus over as calendar dates do (month 0 is
// December of the year before, day 31 of April is 1 May).
QDate carriedDate(int year, int month, int day)
{
    return makeLocalDateTime(year, month, day).date();
}

} // namespace

std::optional<BookConfig> BookConfig::fromJson(const std::optional<Json> &map)
{
    if (!map || map->is_null() || (map->is_object() && map->empty()))
        return std::nullopt;
    JsonReader r(*map, "BookConfig");
    BookConfig config;
    config.range = r.text("range");
    // Run on the text just read, so that the start day is derived and an unknown range is dropped.
    config.setRangeValue(config.range);
    return config;
}

Json BookConfig::toJson() const
{
    if (range.isEmpty())
        return Json();
    Json json = Json::object();
    json["range"] = range.toStdString();
    return json;
}

QString BookConfig::buildRangeValue(int day)
{
    return day > 1 ? QStringLiteral("m%1").arg(day) : QString();
}

void BookConfig::setRangeValue(const QString &text)
{
    // Reset first, so that going from "m25" to "q" does not keep day 25.
    startDay = 1;
    if (text == QLatin1String("q") || text == QLatin1String("y") || text == QLatin1String("all")) {
        range = text;
        return;
    }
    if (!text.isNull() && text.startsWith(u'm')) {
        bool ok = false;
        const int day = text.mid(1).toInt(&ok, 10);
        if (ok && day >= 2) {
            range = text;
            startDay = day;
        }
        return;
    }
    range = QString();
}

std::pair<qint64, qint64> BookConfig::getTimeRangeInSec(
    int year, int month, const BookConfig *config)
{
    const int day = config ? config->startDay : 1;
    const qint64 start = secondsOf(makeLocalDateTime(year, month, day));
    // One second before the next period starts: with start day 25, March ends on 24 April.
    // December asks for month 13, which relies on the date carry.
    const qint64 end = secondsOf(makeLocalDateTime(year, month + 1, day)) - 1;
    return { start, end };
}

std::pair<qint64, qint64> BookConfig::getTimeRangeByDateFilter(
    const DateFilter &filter, const BookConfig *config)
{
    // Only a filter with both a year and a month follows the book's start day; others use their
    // own bounds.
    if (filter.year() > 0 && filter.month() > 0)
        return getTimeRangeInSec(filter.year(), filter.month(), config);
    return { filter.getStartDayInSec(), filter.getEndDayInSec() };
}

QString BookConfig::getRangDisplay(const BookConfig *config, int year, int month, bool simply)
{
    if (!config || !config->isCustomMonth())
        return QString();
    const QString skeleton = simply ? QStringLiteral("MMMd") : QStringLiteral("yMd");
    const int day = config->startDay;
    return DateTimeExtension::formatSkeleton(carriedDate(year, month, day), skeleton, QLocale())
        + QStringLiteral(" ~ ")
        + DateTimeExtension::formatSkeleton(
            carriedDate(year, month + 1, day - 1), skeleton, QLocale());
}
