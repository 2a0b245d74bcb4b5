#include "base/home/home_page_data_loader.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/db_provider.h"
#include "base/records/filter/book_filter.h"
#include "base/statistics/local_stat_helper.h"
#include "base/utils/money/money_settings.h"

namespace {

// The bills of the home list of `period`, as `loadHomePageData` groups them.
QList<Bill> readHomeBills(Database *db, const HomeLoadContext &context, const DateFilter &period)
{
    const BookFilter books(context.book);
    const BookConfig *config = context.book.config ? &*context.book.config : nullptr;
    return BillDao(db).listByTime(context.userId, books, period, config);
}

// A load's answer: the list and the dashboard's models, made on the reader's thread, and for
// whom and which book they were read.
struct HomeLoad
{
    HomePageDataList list;
    HomeDashboardModels models;
    QString userId;
    qint64 bookId = 0;
};

// The home list of `period` with its dashboard models, amounts in `baseCurrency`; reads only
// `db` and what it is given, so it may run on any thread.
HomeLoad prepareHomeLoad(
    Database &db, const HomeLoadContext &context, const DateFilter &period, const QString &base)
{
    QList<Bill> bills = readHomeBills(&db, context, period);
    HomeLoad load { HomePageDataList(period), {}, context.userId, context.book.bookId };
    const StatContext statContext { context.userId, context.userName, base };
    const BookFilter books(context.book);
    TimeRangeStatistics pie
        = LocalStatHelper(&db, statContext).processStat(period, books, nullptr, bills);
    pie.prepare();
    load.models.pie = std::move(pie);
    load.list.refresh(std::move(bills), period, base);
    const BookConfig *config = context.book.config ? &*context.book.config : nullptr;
    load.models.chart = dashboard::buildDashboardChart(load.list, config);
    load.models.list = load.list.rangeList();
    return load;
}

} // namespace

HomeLoadContext HomeLoadContext::of(const UserSession &session)
{
    const std::optional<User> user = session.user();
    return { session.userId(), session.currentBook(), user ? user->name : QString() };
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
    , context_(std::move(context))
    , reader_(db ? *db : DBProvider::instance().database())
{ }

bool HomePageDataLoader::forgetOtherUser()
{
    if (!loaded.get() || context_().userId == shownUserId_)
        return false;
    // The loading look first: the views then take the empty list without showing it as a period
    // without bills.
    loaded.set(false);
    models.set(HomeDashboardModels {});
    data.set(HomePageDataList(data.get().dateFilter));
    return true;
}

QCoro::Task<bool> HomePageDataLoader::loadData(DateFilter period)
{
    const HomeLoadContext asked = context_();
    // Whether an answer read for `userId` and `bookId` may still be shown: the same user is
    // signed in and the same book is current.
    const auto stillFor = [this](const QString &userId, qint64 bookId) {
        const HomeLoadContext now = context_();
        return now.userId == userId && now.book.bookId == bookId;
    };
    // Started in a statement of its own: GCC 12 mishandles a braced argument inside co_await.
    QCoro::Task<ReloadOutcome> reload = loader_.reload<HomeLoad>({
        // The context and the base currency are taken on this thread when the read starts; the
        // read touches nothing else.
        .readLater =
            [this, period] {
                return reader_.read<HomeLoad>(
                    [context = context_(), period,
                        base = MoneySettings::current().getBaseCurrency()](
                        Database &db) { return prepareHomeLoad(db, context, period, base); });
            },
        .show =
            [this, stillFor](HomeLoad load) {
                // Read for a user who signed out, or a book left, while it was read: dropped,
                // the load of the new user or book follows.
                if (!stillFor(load.userId, load.bookId))
                    return;
                shownUserId_ = load.userId;
                models.set(std::move(load.models));
                data.set(std::move(load.list));
                if (!loaded.get())
                    loaded.set(true);
            },
        // A request made for another user or book than the current ones is not read.
        .stillWanted = [stillFor, userId = asked.userId,
                           bookId = asked.book.bookId] { return stillFor(userId, bookId); },
        .busy = ReloadBusy::Never,
        .toastOnFailure = false,
    });
    const ReloadOutcome outcome = co_await std::move(reload);
    co_return outcome == ReloadOutcome::Shown || outcome == ReloadOutcome::Dropped;
}
