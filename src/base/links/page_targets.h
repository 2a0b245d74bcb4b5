#pragma once

#include "base/utils/page_args.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class TimeRangeStatistics;

// The arguments of the pages that in-app links, the side menus and the home open from below
// their own feature (or before their feature is built). Each writes its keys with `toArgs()` and
// reads them back with `fromArgs()`, which refuses (none, with a logged error) an unknown or
// mistyped argument.

// "CalendarHubPage": "year" and "month" (1-12) of the month to show; 0: the current one.
struct CalendarHubArgs
{
    int year = 0;
    int month = 0;

    PageArgs toArgs() const;
    static std::optional<CalendarHubArgs> fromArgs(const PageArgs &args);
};

// "BudgetManagePage": the period to start at, "year" and "month" (-1 for the whole year); none:
// the page's own.
struct BudgetManageArgs
{
    std::optional<int> year {};
    int month = -1;

    PageArgs toArgs() const;
    static std::optional<BudgetManageArgs> fromArgs(const PageArgs &args);
};

// "BxManagePage" and "RepeatTaskTabPage": "index", the tab to start on.
struct TabPageArgs
{
    int index = 0;

    PageArgs toArgs() const;
    static std::optional<TabPageArgs> fromArgs(const QString &page, const PageArgs &args);
};

// "ShareCardPage": the "year" of the yearly report, the "books" its figures cover (ids; none or
// empty: the current book) and, from the statistics page, the year's "statistics" it shows (for
// its members and currency too); without them the card computes the year for the books.
struct ShareCardArgs
{
    int year = 0;
    QList<qint64> books {};
    std::shared_ptr<const TimeRangeStatistics> statistics {};

    PageArgs toArgs() const;
    static std::optional<ShareCardArgs> fromArgs(const PageArgs &args);
};

// "BookSubmitPage": "editBook", the id of the book to edit.
// "BookSubmitPage": the id of the book to edit; none for a new book.
struct BookSubmitArgs
{
    std::optional<qint64> editBook {};

    PageArgs toArgs() const;
    static std::optional<BookSubmitArgs> fromArgs(const PageArgs &args);
};

// "WebViewPage" and "TuCaoPage": the "url" to show, with the bar's "title" when given.
struct WebPageArgs
{
    QString url {};
    std::optional<QString> title {};

    PageArgs toArgs() const;
    static std::optional<WebPageArgs> fromArgs(const QString &page, const PageArgs &args);
};
