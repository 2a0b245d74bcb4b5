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
// mistyped argument; `kPage` is the name it is registered under.

namespace page_targets {

// What the tab pages and the web pages below share: their keys written and read for `page`.
PageArgs tabArgs(int index);
std::optional<int> readTab(const QString &page, const PageArgs &args);
PageArgs webArgs(const QString &url, const std::optional<QString> &title);
std::optional<std::pair<QString, std::optional<QString>>> readWeb(
    const QString &page, const PageArgs &args);

inline constexpr char kBxManagePage[] = "BxManagePage";
inline constexpr char kRepeatTaskTabPage[] = "RepeatTaskTabPage";
inline constexpr char kWebViewPage[] = "WebViewPage";
inline constexpr char kTuCaoPage[] = "TuCaoPage";

} // namespace page_targets

// "CalendarHubPage": "year" and "month" (1-12) of the month to show; 0: the current one.
struct CalendarHubArgs
{
    static constexpr QLatin1StringView kPage { "CalendarHubPage" };
    int year = 0;
    int month = 0;

    PageArgs toArgs() const;
    static std::optional<CalendarHubArgs> fromArgs(const PageArgs &args);
};

// "BudgetManagePage": the period to start at, "year" and "month" (-1 for the whole year); none:
// the page's own.
struct BudgetManageArgs
{
    static constexpr QLatin1StringView kPage { "BudgetManagePage" };
    std::optional<int> year {};
    int month = -1;

    PageArgs toArgs() const;
    static std::optional<BudgetManageArgs> fromArgs(const PageArgs &args);
};

// A page that starts on one of its tabs: "index", the tab to start on.
template<const auto &Page> struct TabPageArgsOf
{
    static constexpr QLatin1StringView kPage { Page, qsizetype(sizeof(Page) - 1) };
    int index = 0;

    PageArgs toArgs() const { return page_targets::tabArgs(index); }
    static std::optional<TabPageArgsOf> fromArgs(const PageArgs &args)
    {
        const std::optional<int> index = page_targets::readTab(QString(kPage), args);
        if (!index)
            return std::nullopt;
        return TabPageArgsOf { .index = *index };
    }
};
using BxManagePageArgs = TabPageArgsOf<page_targets::kBxManagePage>;
using RepeatTaskTabPageArgs = TabPageArgsOf<page_targets::kRepeatTaskTabPage>;

// "ShareCardPage": the "year" of the yearly report, the "books" its figures cover (ids; none or
// empty: the current book) and, from the statistics page, the year's "statistics" it shows (for
// its members and currency too); without them the card computes the year for the books.
struct ShareCardArgs
{
    static constexpr QLatin1StringView kPage { "ShareCardPage" };
    int year = 0;
    QList<qint64> books {};
    std::shared_ptr<const TimeRangeStatistics> statistics {};

    PageArgs toArgs() const;
    static std::optional<ShareCardArgs> fromArgs(const PageArgs &args);
};

// "BookSubmitPage": "editBook", the id of the book to edit; none for a new book.
struct BookSubmitArgs
{
    static constexpr QLatin1StringView kPage { "BookSubmitPage" };
    std::optional<qint64> editBook {};

    PageArgs toArgs() const;
    static std::optional<BookSubmitArgs> fromArgs(const PageArgs &args);
};

// A page of an address ("WebViewPage", the feedback page "TuCaoPage"): the "url" to show, with
// the bar's "title" when given.
template<const auto &Page> struct WebPageArgsOf
{
    static constexpr QLatin1StringView kPage { Page, qsizetype(sizeof(Page) - 1) };
    QString url {};
    std::optional<QString> title {};

    PageArgs toArgs() const { return page_targets::webArgs(url, title); }
    static std::optional<WebPageArgsOf> fromArgs(const PageArgs &args)
    {
        auto read = page_targets::readWeb(QString(kPage), args);
        if (!read)
            return std::nullopt;
        return WebPageArgsOf { .url = std::move(read->first), .title = std::move(read->second) };
    }
};
using WebViewPageArgs = WebPageArgsOf<page_targets::kWebViewPage>;
using TuCaoPageArgs = WebPageArgsOf<page_targets::kTuCaoPage>;

// The pages without arguments that the side menus open from below their own feature.
struct AssetListPageArgs
{
    static constexpr QLatin1StringView kPage { "AssetListPage" };
};
struct SettingsPageArgs
{
    static constexpr QLatin1StringView kPage { "SettingsPage" };
};
