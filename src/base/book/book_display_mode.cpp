#include "book/book_display_mode.h"

#include "intl/s.h"
#include "utils/date_utils.h"

namespace {

QString rangeOf(const std::optional<BookConfig> &config)
{
    if (!config || config->range.isEmpty())
        return QString();
    return config->range;
}

} // namespace

bool BookDisplayMode::isMonthly(const std::optional<BookConfig> &config)
{
    return !config || config->isCustomMonth() || config->range.isEmpty();
}

QString BookDisplayMode::name(const std::optional<BookConfig> &config)
{
    const QString range = rangeOf(config);
    const S &s = S::current();
    if (range == QLatin1String("all"))
        return s.book_display_mode_all();
    if (range == QLatin1String("y"))
        return s.book_display_mode_annual();
    if (range == QLatin1String("q"))
        return s.book_display_mode_quarter();
    return s.book_display_mode_monthly();
}

QString BookDisplayMode::startDayText(const std::optional<BookConfig> &config)
{
    return twoDigits(config ? config->startDay : 1);
}

BookConfig BookDisplayMode::step(const std::optional<BookConfig> &config)
{
    BookConfig next;
    if (isMonthly(config) || rangeOf(config) == QLatin1String("q"))
        next.setRangeValue(QStringLiteral("y"));
    else if (rangeOf(config) == QLatin1String("y"))
        next.setRangeValue(QStringLiteral("all"));
    // Otherwise monthly from the 1st: no range, start day 1.
    return next;
}

bool BookDisplayMode::sameRange(
    const std::optional<BookConfig> &a, const std::optional<BookConfig> &b)
{
    return rangeOf(a) == rangeOf(b);
}
