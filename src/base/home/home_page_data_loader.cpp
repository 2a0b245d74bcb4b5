#include "base/home/home_page_data_loader.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/database/bill_dao.h"
#include "base/records/filter/book_filter.h"
#include "base/utils/handled_errors.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <chrono>
#include <exception>

HomeLoadContext HomeLoadContext::current()
{
    return { AccountManager::accountManager().signedInUserId(),
        BookManager::bookManager().currentBook() };
}

HomePageDataList loadHomePageData(
    Database *db, const HomeLoadContext &context, const DateFilter &period)
{
    HomePageDataList list(period);
    const BookFilter books(context.book);
    const BookConfig *config = context.book.config ? &*context.book.config : nullptr;
    list.refresh(BillDao(db).listByTime(context.userId, books, period, config), period);
    return list;
}

HomePageDataLoader::HomePageDataLoader(
    Database *db, std::function<HomeLoadContext()> context, QObject *parent)
    : QObject(parent)
    , data(HomePageDataList(DateFilter::newMonthFilter()))
    , db_(db)
    , context_(
          context ? std::move(context) : std::function<HomeLoadContext()>(HomeLoadContext::current))
{ }

QCoro::Task<bool> HomePageDataLoader::loadData(DateFilter period)
{
    const quint64 generation = ++generation_;
    const qint64 bookId = context_().book.bookId;
    QPointer<HomePageDataLoader> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return false;
    const HomeLoadContext context = context_();
    if (generation != generation_ || context.book.bookId != bookId)
        co_return true; // a newer load (or the book switch's own) answers instead
    try {
        data.set(loadHomePageData(db_, context, period));
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("HomePageDataLoader: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
    if (!loaded.get())
        loaded.set(true);
    co_return true;
}
