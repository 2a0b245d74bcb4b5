#include "base/budget/budget_manage_presenter.h"

#include "base/book/user_session.h"
#include "base/database/user_budget_dao.h"
#include "base/database/user_log_dao.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/budget_api.h"
#include "base/network/api/request_user.h"
#include "base/records/book.h"
#include "base/records/user_log.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/handled_errors.h"
#include "base/utils/money/money_input.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QDebug>

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

// The amount of a dialog's text (`MoneyInput`). None for an empty text; none with a toast for
// one that is no amount ("Please enter a valid amount", or `negativeText` for a negative one) or
// beyond the largest amount ("Entered amount is too large").
std::optional<double> typedBudgetAmount(
    const QString &text, bool *refused, const QString &negativeText)
{
    const MoneyInput::Reading read = MoneyInput::read(text);
    *refused = false;
    switch (read.problem) {
    case MoneyInput::Problem::None:
        return read.value;
    case MoneyInput::Problem::Empty:
        return std::nullopt;
    case MoneyInput::Problem::TooLarge:
        toast(S::current().bill_money_too_large());
        break;
    case MoneyInput::Problem::Negative:
        toast(negativeText);
        break;
    case MoneyInput::Problem::Malformed:
        toast(S::current().money_input_invalid());
        break;
    }
    *refused = true;
    return std::nullopt;
}

// Submits the budgets; on success stores the server's list for the book and period (logging a
// cleared period) and gives the stored reading with usage and categories.
QCoro::Task<std::optional<BudgetSetV2>> submitBudgetSet(HomeBudgetLoader loader, Database *db,
    DateFilter filter, QList<UserBudget> budgets, QString openedBy)
{
    const HomeLoadContext context = loader.context();
    // Another user signed in meanwhile: the budgets on the page are not his.
    if (context.userId != openedBy) {
        qWarning().noquote() << "=====budget submit: not sent, the page's user has left";
        co_return std::nullopt;
    }
    const AskedBy asker = loader.session().askerFor(openedBy);
    if (!asker.maySend("budget submit"))
        co_return std::nullopt;
    const QString range = context.book.config ? context.book.config->range : QString();
    QCoro::Task<ApiResult<QList<UserBudget>>> sent = sentFor(RequestUser::of(openedBy),
        [&] { return BudgetAPI::submit(openedBy, context.book.bookId, filter, range, budgets); });
    const ApiResult<QList<UserBudget>> answer = co_await std::move(sent);
    if (!answer.isSuccess() || !asker.mayStore("budget submit"))
        co_return std::nullopt;
    const QList<UserBudget> list = answer.data.value_or(QList<UserBudget>());
    try {
        UserBudgetDao(db).saveBudgetList(context.userId, context.book.bookId, filter, list);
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

// The editor's user and book as `live` gives them, but for the user who opened it the book it
// was opened in, whichever book becomes current meanwhile (that book's newer record while it is
// the current one again): its budgets are loaded and saved there, never in a book the user
// switched to later. Another user works in his current book.
std::function<HomeLoadContext()> pinnedToOpening(
    UserSession &session, std::function<HomeLoadContext()> live)
{
    if (!live)
        live = [&session] { return HomeLoadContext::of(session); };
    const HomeLoadContext opened = live();
    if (opened.userId.isEmpty())
        return live;
    return [live = std::move(live), opened] {
        HomeLoadContext now = live();
        if (now.userId == opened.userId && now.book.bookId != opened.book.bookId)
            now.book = opened.book;
        return now;
    };
}

} // namespace

BudgetManagePresenter::BudgetManagePresenter(std::optional<DateFilter> period, UserSession &session,
    Database *db, std::function<HomeLoadContext()> context, std::function<bool()> isPeak,
    QObject *parent)
    : QObject(parent)
    , db_(db)
    , loader_(session, db, pinnedToOpening(session, std::move(context)), std::move(isPeak))
    , openedBy_(loader_.context().userId)
{
    Status initial;
    initial.filter = editedPeriod(period);
    status.set(initial);
}

DateFilter BudgetManagePresenter::editedPeriod(const std::optional<DateFilter> &period)
{
    if (period && period->year() > 0
        && (period->kind() == DateFilter::Kind::Month || period->kind() == DateFilter::Kind::Year))
        return *period;
    const QDate today = Clock::now().date();
    return DateFilter::create(today.year(), today.month());
}

QString BudgetManagePresenter::helpUrl()
{
    return GotoHandler::kDocsHost + QStringLiteral("/budget.html");
}

bool BudgetManagePresenter::canRefresh() const
{
    return loader_.session().signedIn() && !status.get().changed();
}

void BudgetManagePresenter::update(const std::function<void(Status &)> &change)
{
    Status next = status.get();
    change(next);
    status.set(next);
}

void BudgetManagePresenter::refresh(std::function<void()> onDone, bool byUser)
{
    if (status.get().askServer) {
        update([](Status &s) { s.refreshing = true; });
        refreshByUser(std::move(onDone));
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
    onGetData(std::move(stored), false, false);
    if (onDone)
        onDone();
    if (loader_.isRefreshDue(filter)) {
        // The page's own load is a background refresh; one the user asked for is his.
        const BackgroundRefresh background(!byUser);
        refreshByUser({});
    }
}

void BudgetManagePresenter::refreshByUser(std::function<void()> onDone)
{
    // The server's set is taken only while this load is the newest: a later server load, a
    // period change and a finished save each drop it.
    const auto showServerSet = pageLoader_.loadAnswered<std::optional<BudgetSetV2>>(
        [this](std::optional<BudgetSetV2> set) { onGetData(std::move(set), true, true); });
    whenDone(
        loader_.loadFromAPI(status.get().filter, false), this,
        [this, showServerSet, onDone](std::optional<BudgetSetV2> set) {
            showServerSet(std::move(set));
            // The refresh has ended, whether its answer was taken or dropped.
            onGetData(std::nullopt, true, false);
            if (onDone)
                onDone();
        },
        [this, onDone](const TaskFailure &) {
            update([](Status &s) { s.refreshing = false; });
            if (onDone)
                onDone();
        });
}

void BudgetManagePresenter::onGetData(
    std::optional<BudgetSetV2> set, bool fromServer, bool notifyHome)
{
    Status next = status.get();
    if (next.phase == Phase::Loading)
        next.phase = Phase::Loaded;
    if (fromServer)
        next.refreshing = false;
    // Unsaved edits stay.
    if (set && !next.changed()) {
        set_ = std::move(*set);
        next.askServer = true;
        ++next.revision;
        if (notifyHome)
            homeBudgetRefreshProvider().bump();
    }
    status.set(next);
}

void BudgetManagePresenter::changePeriod(const DateFilter &filter)
{
    pageLoader_.cancel(); // an answer for the earlier period is stale
    editsWhileSaving_.clear();
    update([&](Status &s) {
        s.filter = filter;
        if (s.changed())
            s.phase = Phase::Loaded;
        s.askServer = false;
        s.refreshing = false;
    });
    refresh();
}

void BudgetManagePresenter::edit(const Edit &change)
{
    if (!change(set_))
        return;
    if (status.get().saving())
        editsWhileSaving_ << change;
    markChanged();
}

void BudgetManagePresenter::markChanged()
{
    update([](Status &s) {
        if (s.phase != Phase::Saving)
            s.phase = Phase::Changed;
        ++s.revision;
    });
}

BudgetInputResult BudgetManagePresenter::enterTotal(const QString &text)
{
    bool refused = false;
    const std::optional<double> value
        = typedBudgetAmount(text, &refused, S::current().money_input_invalid());
    if (!value)
        return { refused ? BudgetInput::Refused : BudgetInput::Unchanged, 0 };
    if (*value < set_.getTotalCateLimit()) {
        toast(S::current().budget_error_full_must_over_category());
        return { BudgetInput::TotalBelowCategories, *value };
    }
    const HomeLoadContext context = loader_.context();
    const DateFilter filter = status.get().filter;
    UserBudget full
        = UserBudget::newFullBudget(filter, context.book.bookId, context.userId, *value);
    if (!set_.getFullBudget()) {
        // A new whole-book budget counts what the period's bills have spent already, so its
        // ring shows the limit less that, not the whole limit.
        try {
            UserBudgetDao(db_).loadFullBudgetStat(context.userId, context.book, filter, full);
        } catch (const std::exception &e) {
            HandledErrors::report(
                QStringLiteral("BudgetManagePresenter: ") + QString::fromUtf8(e.what()));
        }
    }
    const double limit = *value;
    edit([full, limit](BudgetSetV2 &set) { return set.addFull(full, limit); });
    return { BudgetInput::Changed, *value };
}

BudgetInputResult BudgetManagePresenter::enterCategoryLimit(
    const std::optional<UserBudget> &budget, const Category &category, const QString &text)
{
    bool refused = false;
    const std::optional<double> value
        = typedBudgetAmount(text, &refused, S::current().budget_error_limit_must_0());
    if (!value)
        return { refused ? BudgetInput::Refused : BudgetInput::Unchanged, 0 };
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

void BudgetManagePresenter::finalAddCategory(const Category &category, double value)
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
    edit([budget, value, filter](
             BudgetSetV2 &set) { return set.addCategory(budget, value, filter); });
}

void BudgetManagePresenter::deleteBudget(const UserBudget &budget)
{
    if (budget.flag == UserBudget::kFlagFull) {
        edit([budget](BudgetSetV2 &set) { return set.addFull(budget, 0); });
        return;
    }
    const DateFilter filter = status.get().filter;
    edit([budget, filter](BudgetSetV2 &set) { return set.addCategory(budget, 0, filter); });
}

void BudgetManagePresenter::save(std::function<void()> onEnd)
{
    if (status.get().saving()) {
        if (onEnd && saveWaiters_)
            *saveWaiters_ << std::move(onEnd);
        return;
    }
    const DateFilter filter = status.get().filter;
    const auto waiters = std::make_shared<Waiters>();
    if (onEnd)
        *waiters << std::move(onEnd);
    saveWaiters_ = waiters;
    editsWhileSaving_.clear();
    update([](Status &s) { s.phase = Phase::Saving; });
    whenDone(
        submitBudgetSet(loader_, db_, filter, set_.budgets(), openedBy_), this,
        [this, filter, waiters](std::optional<BudgetSetV2> set) {
            if (set)
                homeBudgetRefreshProvider().bump();
            // The page moved on to another period meanwhile (and perhaps saved there).
            if (saveWaiters_ != waiters || status.get().filter != filter)
                return endSave(waiters);
            const QList<Edit> meanwhile = std::exchange(editsWhileSaving_, {});
            if (!set) {
                // The working set already holds every edit; all of it is still to save.
                update([](Status &s) { s.phase = Phase::Changed; });
                return endSave(waiters);
            }
            // The save's answer wins over every load started before it; what was typed while it
            // ran goes on top of it and stays unsaved.
            pageLoader_.cancel();
            BudgetSetV2 saved = std::move(*set);
            bool edited = false;
            for (const Edit &change : meanwhile)
                edited = change(saved) || edited;
            set_ = std::move(saved);
            update([edited](Status &s) {
                s.phase = edited ? Phase::Changed : Phase::Loaded;
                s.askServer = true;
                ++s.revision;
            });
            endSave(waiters);
        },
        [this, filter, waiters](const TaskFailure &) {
            if (saveWaiters_ == waiters && status.get().filter == filter) {
                editsWhileSaving_.clear();
                update([](Status &s) { s.phase = Phase::Changed; });
            }
            endSave(waiters);
        });
}

void BudgetManagePresenter::endSave(const std::shared_ptr<Waiters> &waiters)
{
    for (const std::function<void()> &waiter : std::exchange(*waiters, {}))
        waiter();
}
