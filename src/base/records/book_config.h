#pragma once

#include "base/utils/json.h"

#include <QString>

#include <optional>
#include <utility>

class DateFilter;

// The display configuration of a book: the period its main list shows and the day on which its
// months start.
//
// `range` is none for months from day 1, "m" followed by a day N (2 or more) for months from
// day N, "q" quarterly, "y" yearly and "all" for all time.
class BookConfig
{
public:
    QString range;
    int startDay = 1; // follows from a range "m" N; never written

    // None for a missing or empty map; "range" must be a text or null.
    static std::optional<BookConfig> fromJson(const std::optional<Json> &map);
    // {"range": range} when the range is set and not empty; otherwise null (no map at all).
    Json toJson() const;

    bool isAll() const { return range == QLatin1String("all"); }
    bool isCustomMonth() const { return !range.isNull() && range.startsWith(u'm'); }

    // "m" followed by `day` for a day above 1; none otherwise.
    static QString buildRangeValue(int day);
    // Takes a range text: the known forms set it (and the start day of "m" N); an "m" whose
    // number cannot be read or is below 2 leaves the range as it was; anything else clears it.
    void setRangeValue(const QString &text);

    // The first and last second (inclusive) of `month` of `year` for a book whose months start
    // on the configuration's start day (day 1 without a configuration).
    static std::pair<qint64, qint64> getTimeRangeInSec(
        int year, int month, const BookConfig *config);
    static std::pair<qint64, qint64> getTimeRangeByDateFilter(
        const DateFilter &filter, const BookConfig *config);
    // "25 Mar ~ 24 Apr" for a custom month, in the display language (short month and day when
    // `simply`, else year, month and day); a null text for any other configuration.
    static QString getRangDisplay(
        const BookConfig *config, int year, int month, bool simply = false);
};
