#include "gui/shell/statistics_pages.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/database/book_dao.h"
#include "base/records/book_member.h"
#include "base/statistics/single_stat_subject.h"
#include "gui/bill_list/bill_list_by_filter_sheets.h"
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
            args, nullptr, AccountManager::accountManager().signedInUserId()));
    });
    // The flagged bills behind a flag cell of the single-statistics page: the two totals and the
    // first tab, the period ("year" and "month", or "start" and "end" in seconds), the book
    // ("bookId", looked up for "ownerId" or else the signed-in user), and the page's member or
    // category (as JSON). A sheet, as where the page opens it itself.
    PageCatalog::registerSheet(QStringLiteral("BillListByBillFlag"), [](const PageArgs &args) -> QWidget * {
        BillListByBillFlag::Args sheet;
        sheet.title = args.value(QStringLiteral("title")).toString();
        sheet.notBudgetTotal = args.value(QStringLiteral("totalNotBudget")).toDouble();
        sheet.notCountTotal = args.value(QStringLiteral("totalNotCount")).toDouble();
        sheet.initialTab = args.value(QStringLiteral("initialIndex")).toInt();
        const auto seconds = [&args](const char *key) -> std::optional<QDateTime> {
            const QString name = QString::fromLatin1(key);
            if (!args.contains(name))
                return std::nullopt;
            return QDateTime::fromSecsSinceEpoch(args.value(name).toLongLong());
        };
        const int year = args.value(QStringLiteral("year"), -1).toInt();
        if (args.contains(QStringLiteral("start")) || args.contains(QStringLiteral("end")))
            sheet.filters.date.setTimeRangeFilter(seconds("start"), seconds("end"));
        else if (year >= 1)
            sheet.filters.date = DateFilter::create(year, args.value(QStringLiteral("month"), -1).toInt());
        const qint64 bookId = args.value(QStringLiteral("bookId"), -1).toLongLong();
        const QString owner = args.value(QStringLiteral("ownerId")).toString();
        const QString userId = owner.isEmpty() ? AccountManager::accountManager().signedInUserId() : owner;
        std::optional<Book> book;
        if (bookId == BookManager::bookManager().currentBook().bookId)
            book = BookManager::bookManager().currentBook();
        else
            book = BookDao().findByUserAndId(bookId, userId);
        if (book)
            sheet.filters.books = { *book };
        const auto json = [&args](const char *key) -> Json {
            const QString text = args.value(QString::fromLatin1(key)).toString();
            Json parsed = text.isEmpty() ? Json() : Json::parse(text.toStdString(), nullptr, false);
            return parsed.is_discarded() ? Json() : parsed;
        };
        if (const std::optional<BookMember> member = BookMember::fromJson(json("member")))
            sheet.filters.members = { member->id };
        if (const std::optional<Category> category = Category::fromJson(json("category")))
            sheet.category = CategoryFilter::newSingle(*category);
        return new BillListByBillFlag(std::move(sheet));
    });
}
