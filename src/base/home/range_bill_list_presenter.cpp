/*
 * Reads a period's bills through a page loader and publishes them with the `loaded` flag. A
 * request stays wanted only while its book is current and, when a home period callback was given,
 * its period is still the home one. The user noted at read time becomes the shown user on
 * publishing, which `forgetOtherUser` later compares with the current one.
 */
#include "base/home/range_bill_list_presenter.h"

#include "base/records/book_config.h"
#include "base/utils/clock.h"

RangeBillListPresenter::RangeBillListPresenter(Database *db,
    std::function<HomeLoadContext()> context, std::function<DateFilter()> homePeriod,
    QObject *parent)
    : QObject(parent)
    , db_(db)
    , context_(std::move(context))
    , homePeriod_(std::move(homePeriod))
{ }

QCoro::Task<HomeListLoad> RangeBillListPresenter::loadData(DateFilter period)
{
    const qint64 bookId = context_().book.bookId;
    // Started in a statement of its own: GCC 12 mishandles a braced argument inside co_await.
    QCoro::Task<ReloadOutcome> reload = loader_.reload<HomePageDataList>({
        .read =
            [this, period] {
                ++reads_;
                const HomeLoadContext now = context_();
                // Noted with the read, not at publishing, as another user may have signed in
                // between.
                readUserId_ = now.userId;
                return loadHomePageData(db_, now, period);
            },
        .show =
            [this](HomePageDataList list) {
                shownUserId_ = readUserId_;
                data.set(std::move(list));
                loaded.set(true);
            },
        .stillWanted =
            [this, bookId, period] {
                // Without a callback only the book counts. With one, a March request lapses once
                // the home period is April.
                return context_().book.bookId == bookId
                    && (!homePeriod_ || homePeriod_() == period);
            },
        .toastOnFailure = false,
    });
    const ReloadOutcome outcome = co_await std::move(reload);
    switch (outcome) {
    case ReloadOutcome::Shown:
        co_return HomeListLoad::Shown;
    case ReloadOutcome::Failed:
        co_return HomeListLoad::Failed;
    case ReloadOutcome::Dropped:
    case ReloadOutcome::Gone:
        break;
    }
    co_return HomeListLoad::Dropped;
}

bool RangeBillListPresenter::forgetOtherUser()
{
    if (!loaded.get() || context_().userId == shownUserId_)
        return false;
    // Lowered first, so watchers of `data` don't take the emptied list for a period without bills.
    loaded.set(false);
    data.set(HomePageDataList(data.get().dateFilter));
    return true;
}

bool RangeBillListPresenter::refreshWidget(const DateFilter &period, bool force) const
{
    // Forced calls skip the period test; otherwise the period must contain the present moment.
    if (force)
        return true;
    const Book book = context_().book;
    const auto [start, end]
        = BookConfig::getTimeRangeByDateFilter(period, book.config ? &*book.config : nullptr);
    const qint64 now = Clock::nowSeconds();
    return start <= now && now < end;
}
