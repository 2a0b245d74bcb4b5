/*
 * Writes page arguments into PageArgs maps and reads them back. Each reader fetches its keys
 * through a PageArgsReader, reports to it what is missing or out of range, and then asks accept
 * about the whole set. That call comes last so that its verdict covers every key and complaint; a
 * refusal gives std::nullopt, not a partly filled struct. Keys the writers leave out get their
 * default again in the readers.
 */
#include "base/links/page_targets.h"

PageArgs CalendarHubArgs::toArgs() const
{
    return { { QStringLiteral("year"), year }, { QStringLiteral("month"), month } };
}

std::optional<CalendarHubArgs> CalendarHubArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    CalendarHubArgs read;
    read.year = reader.intArg(QStringLiteral("year")).value_or(0);
    read.month = reader.intArg(QStringLiteral("month")).value_or(0);
    // 0 has to pass because it stands for the current month, so 0 to 12 is accepted while -1 and
    // 13 are reported.
    if (read.month < 0 || read.month > 12)
        reader.invalid(QStringLiteral("month"), QStringLiteral("is not a month"));
    if (!reader.accept())
        return std::nullopt;
    return read;
}

PageArgs BudgetManageArgs::toArgs() const
{
    // The month travels only with a year. Without one the map is empty, and fromArgs gives no year
    // and month -1.
    if (!year)
        return {};
    return { { QStringLiteral("year"), *year }, { QStringLiteral("month"), month } };
}

std::optional<BudgetManageArgs> BudgetManageArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    BudgetManageArgs read;
    read.year = reader.intArg(QStringLiteral("year"));
    read.month = reader.intArg(QStringLiteral("month")).value_or(-1);
    if (!reader.accept())
        return std::nullopt;
    return read;
}

PageArgs page_targets::tabArgs(int index)
{
    return { { QStringLiteral("index"), index } };
}

std::optional<int> page_targets::readTab(const QString &page, const PageArgs &args)
{
    PageArgsReader reader(page, args);
    const int index = reader.intArg(QStringLiteral("index")).value_or(0);
    // Only the lower bound is checked, as no tab count is known here.
    if (index < 0)
        reader.invalid(QStringLiteral("index"), QStringLiteral("is below 0"));
    if (!reader.accept())
        return std::nullopt;
    return index;
}

PageArgs ShareCardArgs::toArgs() const
{
    PageArgs args { { QStringLiteral("year"), year } };
    // Empty books and null statistics get no key; fromArgs turns the absent keys back into an
    // empty list and a null pointer.
    if (!books.isEmpty())
        args.insert(QStringLiteral("books"), QVariant::fromValue(books));
    if (statistics)
        args.insert(QStringLiteral("statistics"), QVariant::fromValue(statistics));
    return args;
}

std::optional<ShareCardArgs> ShareCardArgs::fromArgs(const PageArgs &args)
{
    PageArgsReader reader(QString(kPage), args);
    const std::optional<qint64> year = reader.longArg(QStringLiteral("year"));
    // A year of the wrong kind also gives no value, but its key is there, so it is not reported as
    // missing.
    if (!year && !reader.has(QStringLiteral("year")))
        reader.missing(QStringLiteral("year"));
    const std::optional<QList<qint64>> books
        = reader.recordArg<QList<qint64>>(QStringLiteral("books"));
    // This is the exact type toArgs stores, const included; the two have to change together.
    const std::optional<std::shared_ptr<const TimeRangeStatistics>> statistics
        = reader.recordArg<std::shared_ptr<const TimeRangeStatistics>>(
            QStringLiteral("statistics"));
    // accept is asked first, so its verdict is taken even when the year is absent. The test of
    // year itself guards the dereference below.
    if (!reader.accept() || !year)
        return std::nullopt;
    return ShareCardArgs { static_cast<int>(*year), books.value_or(QList<qint64>()),
        statistics.value_or(nullptr) };
}

PageArgs BookSubmitArgs::toArgs() const
{
    if (!editBook)
        return {};
    return { { QStringLiteral("editBook"), *editBook } };
}

std::optional<BookSubmitArgs> BookSubmitArgs::fromArgs(const PageArgs &args)
{
    // Without "editBook" the editor makes a new book.
    PageArgsReader reader(QString(kPage), args);
    const std::optional<qint64> id = reader.longArg(QStringLiteral("editBook"));
    if (!reader.accept())
        return std::nullopt;
    return BookSubmitArgs { id };
}

PageArgs page_targets::webArgs(const QString &url, const std::optional<QString> &title)
{
    PageArgs args { { QStringLiteral("url"), url } };
    // An empty title is still written; only an unset one leaves the key out.
    if (title)
        args.insert(QStringLiteral("title"), *title);
    return args;
}

std::optional<std::pair<QString, std::optional<QString>>> page_targets::readWeb(
    const QString &page, const PageArgs &args)
{
    PageArgsReader reader(page, args);
    // An absent url and an empty one both end up empty here, and both are reported as missing.
    QString url = reader.textArg(QStringLiteral("url")).value_or(QString());
    if (url.isEmpty())
        reader.missing(QStringLiteral("url"));
    std::optional<QString> title = reader.textArg(QStringLiteral("title"));
    if (!reader.accept())
        return std::nullopt;
    return std::pair { std::move(url), std::move(title) };
}
