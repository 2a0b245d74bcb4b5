#include "base/home/home_page_data_loader.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/database/bill_dao.h"
#include "base/database/db_provider.h"
#include "base/records/filter/book_filter.h"

namespace {

// The bills of the home list of `period`, as `loadHomePageData` groups them.
QList<Bill> readHomeBills(Database *db, const HomeLoadContext &context, const DateFilter &period)
{
    const BookFilter books(context.book);
    const BookConfig *config = context.book.config ? &*context.book.config : nullptr;
    return BillDao(db).listByTime(context.userId, books, period, config);
}

} // namespace

HomeLoadContext HomeLoadContext::current()
{
    return { AccountManager::accountManager().signedInUserId(),
        BookManager::bookManager().currentBook() };
}

HomePageDataList loadHomePageData(
    Database *db, const HomeLoadContext &context, const DateFilter &period)
{
    HomePageDataList list(period);
    list.refresh(readHomeBills(db, context, period), period);
    return list;
}

HomePageDataLoader::HomePageDataLoader(
    Database *db, std::function<HomeLoadContext()> context, QObject *parent)
    : QObject(parent)
    , data(HomePageDataList(DateFilter::newMonthFilter()))
    , db_(db)
    , context_(
          context ? std::move(context) : std::function<HomeLoadContext()>(HomeLoadContext::current))
    , reader_(db ? *db : DBProvider::instance().database())
{ }

QCoro::Task<bool> HomePageDataLoader::loadData(DateFilter period)
{
    const qint64 bookId = context_().book.bookId;
    // Started in a statement of its own: GCC 12 mishandles a braced argument inside co_await.
    QCoro::Task<ReloadOutcome> reload = loader_.reload<QList<Bill>>({
        // The context is taken on this thread when the read starts; the read touches nothing else.
        .readLater =
            [this, period] {
                return reader_.read<QList<Bill>>([context = context_(), period](Database &db) {
                    return readHomeBills(&db, context, period);
                });
            },
        .show =
            [this, period](QList<Bill> bills) {
                HomePageDataList list(period);
                list.refresh(std::move(bills), period);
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
