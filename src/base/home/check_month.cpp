/*
 * Works out which period the home views show and keeps it in a watchable holder. The no-argument
 * checkMonth feeds the current book and clock into the rule above it, and the holder calls that,
 * or its own check, at construction and at each reset. Living holders are kept in a shared list so
 * current can find the newest.
 */
#include "base/home/check_month.h"

#include "base/book/book_manager.h"
#include "base/utils/clock.h"

#include <QDate>
#include <QList>

DateFilter checkMonth(const std::optional<BookConfig> &config, const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    const int year = local.date().year();
    const int month = local.date().month();
    if (config && config->isCustomMonth()) {
        const qint64 start = BookConfig::getTimeRangeInSec(year, month, &*config).first;
        // With months starting on day 10, 5 January 2024 gives December 2023; the starting second
        // itself already belongs to the new month.
        if (local.toSecsSinceEpoch() < start)
            return month == 1 ? DateFilter::create(year - 1, 12)
                              : DateFilter::create(year, month - 1);
        return DateFilter::create(year, month);
    }
    if (config && config->range == QLatin1String("y"))
        return DateFilter::newYearFilter(year);
    if (config && config->isAll())
        return DateFilter();
    return DateFilter::create(year, month);
}

DateFilter checkMonth()
{
    return checkMonth(BookManager::bookManager().currentBook().config, Clock::now());
}

namespace {

// The living holders, oldest first.
QList<HomeTimeProvider *> &liveHomeTimeProviders()
{
    static QList<HomeTimeProvider *> live;
    return live;
}

} // namespace

// The base is initialised before check_, so check is called before it is moved from.
HomeTimeProvider::HomeTimeProvider(std::function<DateFilter()> check, QObject *parent)
    : StateHolder<DateFilter>(check ? check() : checkMonth(), parent)
    , check_(std::move(check))
{
    liveHomeTimeProviders().append(this);
}

HomeTimeProvider::~HomeTimeProvider()
{
    liveHomeTimeProviders().removeOne(this);
}

HomeTimeProvider *HomeTimeProvider::current()
{
    return liveHomeTimeProviders().isEmpty() ? nullptr : liveHomeTimeProviders().constLast();
}

void HomeTimeProvider::resetMonth()
{
    const DateFilter next = check_ ? check_() : checkMonth();
    update([&next](DateFilter &period) { period = next; });
}
