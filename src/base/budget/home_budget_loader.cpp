#include "base/budget/home_budget_loader.h"

#include "base/book/user_session.h"
#include "base/database/user_budget_dao.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/budget_api.h"
#include "base/records/book.h"
#include "base/utils/clock.h"
#include "base/utils/device_utils.h"
#include "base/utils/handled_errors.h"

#include <QDate>

#include <exception>

HomeBudgetLoader::HomeBudgetLoader(UserSession &session, Database *db,
    std::function<HomeLoadContext()> context, std::function<bool()> isPeak)
    : session_(session)
    , db_(db)
    , context_(context ? std::move(context) : std::function<HomeLoadContext()>([&session] {
        return HomeLoadContext::of(session);
    }))
    , isPeak_(isPeak ? std::move(isPeak) : std::function<bool()>(&isNetworkPeakPeriod))
{ }

QString HomeBudgetLoader::homeBudgetRefreshKey(const DateFilter &filter, const Book &book)
{
    const QString range = book.config ? book.config->range : QString();
    return QStringLiteral("budget_refresh_") + QString::number(book.bookId) + range
        + QLatin1Char('_') + filter.getValue();
}

qint64 HomeBudgetLoader::getBudgetAutoRefreshInterval() const
{
    return isPeak_() ? kRefreshIntervalPeakMs : kRefreshIntervalMs;
}

bool HomeBudgetLoader::isRefreshDue(const DateFilter &filter) const
{
    return isExpired(homeBudgetRefreshKey(filter, context_().book), getBudgetAutoRefreshInterval());
}

BudgetSetV2 HomeBudgetLoader::loadFromDB(const DateFilter &filter, bool fallback) const
{
    const HomeLoadContext context = context_();
    UserBudgetDao dao(db_);
    DateFilter used = filter;
    QList<UserBudget> list = dao.listByDateFilter(context.userId, context.book, used);
    if (list.isEmpty() && fallback) {
        const QDate today = Clock::now().date();
        const DateFilter thisYear = DateFilter::newYearFilter(today.year());
        const DateFilter thisMonth = DateFilter::create(today.year(), today.month());
        // Tries `next`: taken when it has budgets, or in any case with `always`.
        const auto tryPeriod = [&](const DateFilter &next, bool always) {
            QList<UserBudget> found = dao.listByDateFilter(context.userId, context.book, next);
            if (found.isEmpty() && !always)
                return false;
            used = next;
            list = std::move(found);
            return !list.isEmpty();
        };
        if (filter.isAll()) {
            if (!tryPeriod(thisYear, true))
                tryPeriod(thisMonth, true);
        } else if (filter == thisYear) {
            tryPeriod(thisMonth, false);
        } else if (filter == thisMonth) {
            tryPeriod(thisYear, false);
        }
    }
    BudgetSetV2 set(context.book.bookId, context.userId);
    set.refresh(list, used);
    return set;
}

QCoro::Task<std::optional<BudgetSetV2>> HomeBudgetLoader::loadFromAPI(
    DateFilter filter, bool fallback) const
{
    return loadFromApiOf(*this, std::move(filter), fallback);
}

QCoro::Task<std::optional<BudgetSetV2>> HomeBudgetLoader::loadFromApiOf(
    HomeBudgetLoader loader, DateFilter filter, bool fallback)
{
    const HomeLoadContext context = loader.context_();
    const AskedBy asker = loader.session_.askerFor(context.userId);
    const QString range = context.book.config ? context.book.config->range : QString();
    const ApiResult<QList<UserBudget>> answer
        = co_await BudgetAPI::list(context.userId, context.book.bookId, filter, range);
    if (!answer.isSuccess() || !answer.data || !asker.mayStore("budget list"))
        co_return std::nullopt;
    try {
        // Stored for the book the call was made for, even if the book was switched meanwhile
        // (but never for another user); the time is recorded only once the budgets are stored.
        UserBudgetDao(loader.db_)
            .saveBudgetList(context.userId, context.book.bookId, filter, *answer.data);
        recordExpire(homeBudgetRefreshKey(filter, context.book));
        co_return loader.loadFromDB(filter, fallback);
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("HomeBudgetLoader: ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}
