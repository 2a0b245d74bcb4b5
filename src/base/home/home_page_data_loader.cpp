#include "base/home/home_page_data_loader.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/database/bill_dao.h"
#include "base/records/filter/book_filter.h"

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
    const qint64 bookId = context_().book.bookId;
    // Started in a statement of its own: GCC 12 mishandles a braced argument inside co_await.
    QCoro::Task<ReloadOutcome> reload = loader_.reload<HomePageDataList>({
        .read = [this, period] { return loadHomePageData(db_, context_(), period); },
        .show =
            [this](HomePageDataList list) {
                data.set(std::move(list));
                if (!loaded.get())
                    loaded.set(true);
            },
        // The book switch's own load answers for another book.
        .stillWanted = [this, bookId] { return context_().book.bookId == bookId; },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false,
    });
    const ReloadOutcome outcome = co_await std::move(reload);
    co_return outcome == ReloadOutcome::Shown || outcome == ReloadOutcome::Dropped;
}
