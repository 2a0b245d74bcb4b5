#include "gui/shell/statistics_pages.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/records/book_member.h"
#include "base/statistics/bill_sheet_loaders.h"
#include "base/statistics/bill_stat_args.h"
#include "base/statistics/single_stat_figures.h"
#include "base/statistics/single_stat_subject.h"
#include "gui/bill/list/bill_list_by_filter_sheets.h"
#include "gui/shell/page_catalog.h"
#include "gui/statistics/bill_stat_page.h"
#include "gui/statistics/single_stat_page.h"

void registerStatisticsPages()
{
    // "year" and "month" (-1 for a year) give the first period (the home's); none: the page's own.
    PageCatalog::registerPage<BillStatArgs>([](const BillStatArgs &page) -> QWidget * {
        std::optional<DateFilter> period;
        if (page.year.value_or(-1) >= 1)
            period = DateFilter::create(*page.year, page.month);
        return new BillStatPage(UserSession::app(), period);
    });
    // The statistics of one category, tag, tag group, member or account (`SingleStatArgs`).
    PageCatalog::registerPage<SingleStatArgs>([](const SingleStatArgs &args) -> QWidget * {
        return new SingleStatPage(
            SingleStatSubject::of(args, nullptr, AccountManager::accountManager().signedInUserId()),
            UserSession::app());
    });
    // The flagged bills behind a flag cell of the single-statistics page
    // (`single_stat::FlagSheet`): the book is looked up for "ownerId" or else the signed-in user. A
    // sheet, as where the page opens it itself.
    PageCatalog::registerSheet<single_stat::FlagSheet>(
        [](const single_stat::FlagSheet &flag) -> QWidget * {
            BillListByBillFlag::Args sheet;
            sheet.title = flag.title;
            sheet.notBudgetTotal = flag.totalNotBudget;
            sheet.notCountTotal = flag.totalNotCount;
            sheet.initialTab = flag.initialTab;
            sheet.filters.date = flag.period;
            const QString userId = flag.ownerId.isEmpty()
                ? AccountManager::accountManager().signedInUserId()
                : flag.ownerId;
            if (const std::optional<Book> book = bill_sheets::sheetBook(
                    flag.bookId, userId, BookManager::bookManager().currentBook()))
                sheet.filters.books = { *book };
            if (flag.member)
                sheet.filters.members = { flag.member->id };
            if (flag.category)
                sheet.category = CategoryFilter::newSingle(*flag.category);
            return new BillListByBillFlag(std::move(sheet), UserSession::app());
        });
}
