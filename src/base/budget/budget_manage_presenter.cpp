#include "base/budget/budget_manage_presenter.h"

#include "base/account/account_manager.h"
#include "base/database/user_budget_dao.h"
#include "base/database/user_log_dao.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/network/api/budget_api.h"
#include "base/records/book.h"
#include "base/records/user_log.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <cmath>
#include <exception>
#include <limits>

namespace {

// The amount of a dialog's text; none for an empty text or one that is no number.
std::optional<double> typedBudgetAmount(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const double value
        = NXMoneyFormatter::parseCompat(text, std::numeric_limits<double>::quiet_NaN());
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

// Submits the budgets; on success stores the server's list for the book and period (logging a
// cleared period) and gives the stored reading with usage and categories.
QCoro::Task<std::optional<BudgetSetV2>> submitBudgetSet(
    HomeBudgetLoader loader, Database *db, DateFilter filter, QList<UserBudget> budgets)
{
    const HomeLoadContext context = loader.context();
    const QString range = context.book.config ? context.book.config->range : QString();
    const ApiResult<QList<UserBudget>> answer
        = co_await BudgetAPI::submit(context.userId, context.book.bookId, filter, range, budgets);
    if (!answer.isSuccess())
        co_return std::nullopt;
    const QList<UserBudget> list = answer.data.value_or(QList<UserBudget>());
    try {
        UserBudgetDao(db).saveBudgetList(context.book.bookId, filter, list);
        if (list.isEmpty())
            UserLogDao(db).insertLog(
                UserLog::newClearBudgetLog(context.book.name, filter, context.userId));
        co_return loader.loadFromDB(filter, false);
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("BudgetManagePresenter: ") + QString::fromUtf8(e.what()));
    }
    // The server holds the budgets even when they could not be stored here.
    BudgetSetV2 set(context.book.bookId, context.userId);
    set.refresh(list, filter);
    co_return set;
}

} // namespace

BudgetManagePresenterImpl::BudgetManagePresenterImpl(std::optional<DateFilter> period,
    Database *db, std::function<HomeLoadContext()> context, std::function<bool()> isPeak,
    QObject *parent)
    : QObject(parent)
    , db_(db)
    , loader_(db, std::move(context), std::move(isPeak))
{
    Status initial;
    initial.filter = editedPeriod(period);
    status.set(initial);
}

DateFilter BudgetManagePresenterImpl::editedPeriod(const std::optional<DateFilter> &period)
{
    if (period && period->year() > 0
        && (period->kind() == DateFilter::Kind::Month || period->kind() == DateFilter::Kind::Year))
        return *period;
    const QDate today = Clock::now().date();
    return DateFilter::create(today.year(), today.month());
}

QString BudgetManagePresenterImpl::helpUrl()
{
    return GotoHandler::kDocsHost + QStringLiteral("/budget.html");
}

bool BudgetManagePresenterImpl::canRefresh() const
{
    return AccountManager::accountManager().isLogin() && !status.get().changed();
}

void BudgetManagePresenterImpl::update(const std::function<void(Status &)> &change)
{
    Status next = status.get();
    change(next);
    status.set(next);
}

void BudgetManagePresenterImpl::refresh()
{
    if (status.get().askServer) {
        update([](Status &s) { s.refreshing = true; });
        refreshByUser();
        return;
    }
    // refreshAuto: the stored set at once, then the server's when due.
    const DateFilter filter = status.get().filter;
    std::optional<BudgetSetV2> stored;
    try {
        stored = loader_.loadFromDB(filter, false);
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("BudgetManagePresenter: ") + QString::fromUtf8(e.what()));
    }
    onGetData(std::move(stored), false, false, epoch_);
    if (loader_.isRefreshDue(filter))
        refreshByUser();
}

void BudgetManagePresenterImpl::refreshByUser()
{
    const quint64 epoch = epoch_;
    whenDone(
        loader_.loadFromAPI(status.get().filter, false), this,
        [this, epoch](std::optional<BudgetSetV2> set) {
            onGetData(std::move(set), true, true, epoch);
        },
        [this](const TaskFailure &) { update([](Status &s) { s.refreshing = false; }); });
}

void BudgetManagePresenterImpl::onGetData(
    std::optional<BudgetSetV2> set, bool fromServer, bool notifyHome, quint64 epoch)
{
    Status next = status.get();
    if (next.phase == Phase::Loading)
        next.phase = Phase::Loaded;
    if (fromServer)
        next.refreshing = false;
    // Unsaved edits stay; an answer of a load older than the period or the last save is stale.
    if (set && epoch == epoch_ && !next.changed()) {
        set_ = std::move(*set);
        next.askServer = true;
        ++next.revision;
        if (notifyHome)
            homeBudgetRefreshProvider().bump();
    }
    status.set(next);
}

void BudgetManagePresenterImpl::changePeriod(const DateFilter &filter)
{
    ++epoch_;
    update([&](Status &s) {
        s.filter = filter;
        if (s.changed())
            s.phase = Phase::Loaded;
        s.askServer = false;
        s.refreshing = false;
    });
    refresh();
}

void BudgetManagePresenterImpl::markChanged()
{
    update([](Status &s) {
        if (s.phase != Phase::Saving)
            s.phase = Phase::Changed;
        ++s.revision;
    });
}

BudgetInputResult BudgetManagePresenterImpl::enterTotal(const QString &text)
{
    const std::optional<double> value = typedBudgetAmount(text);
    if (!value)
        return { BudgetInput::Unchanged, 0 };
    if (*value < set_.getTotalCateLimit()) {
        toast(S::current().budget_error_full_must_over_category());
        return { BudgetInput::TotalBelowCategories, *value };
    }
    const HomeLoadContext context = loader_.context();
    set_.addFull(
        UserBudget::newFullBudget(status.get().filter, context.book.bookId, context.userId, *value),
        *value);
    markChanged();
    return { BudgetInput::Changed, *value };
}

BudgetInputResult BudgetManagePresenterImpl::enterCategoryLimit(
    const std::optional<UserBudget> &budget, const Category &category, const QString &text)
{
    const std::optional<double> value = typedBudgetAmount(text);
    if (!value)
        return { BudgetInput::Unchanged, 0 };
    if (*value <= 0) {
        if (!budget) {
            toast(S::current().budget_error_limit_must_0());
            return { BudgetInput::MustBePositive, *value };
        }
        deleteBudget(*budget);
        return { BudgetInput::Removed, *value };
    }
    const double current = budget ? budget->limit : 0;
    const double newSum = Decimal::add(set_.getTotalCateLimit(), Decimal::sub(*value, current));
    const UserBudget *full = set_.getFullBudget();
    const double total = full ? full->limit : 0;
    if (newSum > total && !overTipShown_) {
        overTipShown_ = true;
        return { BudgetInput::AskOverTip, *value };
    }
    finalAddCategory(category, *value);
    return { BudgetInput::Changed, *value };
}

void BudgetManagePresenterImpl::finalAddCategory(const Category &category, double value)
{
    if (!(value > 0))
        return;
    const HomeLoadContext context = loader_.context();
    const DateFilter filter = status.get().filter;
    UserBudget budget = UserBudget::newCategoryBudget(context.userId, context.book.bookId,
        UserBudget::buildTypeByFilter(filter), UserBudget::buildTypeInfo(filter), value, category,
        0, 0);
    try {
        UserBudgetDao(db_).loadCateBudgetStat(context.userId, context.book, filter, budget);
    } catch (const std::exception &e) {
        // The budget is still set; its usage shows once the period is read again.
        HandledErrors::report(
            QStringLiteral("BudgetManagePresenter: ") + QString::fromUtf8(e.what()));
    }
    set_.addCategory(budget, value, filter);
    markChanged();
}

void BudgetManagePresenterImpl::deleteBudget(const UserBudget &budget)
{
    if (budget.flag == UserBudget::kFlagFull) {
        set_.addFull(budget, 0);
        markChanged();
        return;
    }
    if (set_.addCategory(budget, 0, status.get().filter))
        markChanged();
}

void BudgetManagePresenterImpl::save()
{
    if (status.get().saving())
        return;
    const DateFilter filter = status.get().filter;
    update([](Status &s) { s.phase = Phase::Saving; });
    whenDone(
        submitBudgetSet(loader_, db_, filter, set_.budgets()), this,
        [this, filter](std::optional<BudgetSetV2> set) {
            if (set)
                homeBudgetRefreshProvider().bump();
            if (status.get().filter != filter)
                return; // the page moved on to another period meanwhile
            if (!set) {
                update([](Status &s) { s.phase = Phase::Changed; });
                return;
            }
            // The save's answer wins over every load started before it.
            ++epoch_;
            set_ = std::move(*set);
            update([](Status &s) {
                s.phase = Phase::Loaded;
                s.askServer = true;
                ++s.revision;
            });
        },
        [this](const TaskFailure &) { update([](Status &s) { s.phase = Phase::Changed; }); });
}
