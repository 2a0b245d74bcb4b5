#include "base/home/range_bill_list_presenter.h"

#include "base/records/book_config.h"
#include "base/utils/clock.h"
#include "base/utils/handled_errors.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <chrono>
#include <exception>

RangeBillListPresenterImpl::RangeBillListPresenterImpl(RangeBillListView *view, Database *db,
    std::function<HomeLoadContext()> context, std::function<DateFilter()> homePeriod,
    QObject *parent)
    : QObject(parent)
    , view_(view)
    , db_(db)
    , context_(
          context ? std::move(context) : std::function<HomeLoadContext()>(HomeLoadContext::current))
    , homePeriod_(std::move(homePeriod))
{ }

QCoro::Task<HomeListLoad> RangeBillListPresenterImpl::loadData(DateFilter period)
{
    const quint64 generation = ++generation_;
    const qint64 bookId = context_().book.bookId;
    QPointer<RangeBillListPresenterImpl> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self)
        co_return HomeListLoad::Dropped;
    const HomeLoadContext context = context_();
    if (generation != generation_ || context.book.bookId != bookId
        || (homePeriod_ && !(homePeriod_() == period)))
        co_return HomeListLoad::Dropped;
    try {
        ++reads_;
        HomePageDataList list = loadHomePageData(db_, context, period);
        if (view_)
            view_->onGetData(std::move(list));
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("RangeBillListPresenterImpl: ") + QString::fromUtf8(e.what()));
        co_return HomeListLoad::Failed;
    }
    co_return HomeListLoad::Shown;
}

bool RangeBillListPresenterImpl::refreshWidget(const DateFilter &period, bool force) const
{
    if (force)
        return true;
    const Book book = context_().book;
    const auto [start, end]
        = BookConfig::getTimeRangeByDateFilter(period, book.config ? &*book.config : nullptr);
    const qint64 now = Clock::nowSeconds();
    return start <= now && now < end;
}
