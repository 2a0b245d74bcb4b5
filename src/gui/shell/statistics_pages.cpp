#include "gui/shell/statistics_pages.h"

#include "base/account/account_manager.h"
#include "base/statistics/single_stat_subject.h"
#include "gui/shell/page_catalog.h"
#include "gui/statistics/bill_stat_page.h"
#include "gui/statistics/single_stat_page.h"

void registerStatisticsPages()
{
    // "year" and "month" (-1 for a year) give the first period (the home's); none: the page's own.
    PageCatalog::registerPage(QStringLiteral("BillStatPage"), [](const PageArgs &args) -> QWidget * {
        std::optional<DateFilter> period;
        const int year = args.value(QStringLiteral("year"), -1).toInt();
        if (year >= 1)
            period = DateFilter::create(year, args.value(QStringLiteral("month"), -1).toInt());
        return new BillStatPage(period);
    });
    // The statistics of one category, tag, tag group, member or account
    // (`SingleStatSubject::toArgs`, and the older forms its `fromArgs` reads).
    PageCatalog::registerPage(QStringLiteral("SingleStatPage"), [](const PageArgs &args) -> QWidget * {
        return new SingleStatPage(SingleStatSubject::fromArgs(
            args, nullptr, AccountManager::accountManager().getLoginUserId()));
    });
}
