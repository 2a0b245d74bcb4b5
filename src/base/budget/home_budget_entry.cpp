#include "base/budget/home_budget_entry.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/check_month.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/background_refresh.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <exception>

namespace {

QString budgetEntryKey(qint64 bookId)
{
    return QStringLiteral("budget_main_entry_") + QString::number(bookId);
}

} // namespace

bool enableBudgetEntry(const UserSession &session, qint64 bookId)
{
    if (!session.signedIn())
        return false;
    return KV::getUserBool(budgetEntryKey(bookId), true);
}

void switchBudgetEntry(bool enable, bool showToast)
{
    switchBudgetEntryOf(BookManager::bookManager().getCurrentBookId(), enable, showToast);
}

void switchBudgetEntryOf(qint64 bookId, bool enable, bool showToast)
{
    KV::saveUserBool(budgetEntryKey(bookId), enable);
    if (!enable && showToast)
        toast(S::current().budget_entry_closed_hint());
}

namespace {

const UserSession *budgetSession = nullptr;

} // namespace

void setHomeBudgetSession(const UserSession &session)
{
    budgetSession = &session;
}

StateHolder<bool> &homeBudgetEnableProvider()
{
    // Lives for the whole run (views watch it until the end). The switch belongs to a user and a
    // book, so it is read again whenever either changes: after a sign-in or sign-out (the
    // current book has been reloaded by then) and after a book switch.
    static StateHolder<bool> *const holder = [] {
        if (!budgetSession)
            qFatal("homeBudgetEnableProvider: no session was given (setHomeBudgetSession)");
        const auto current = [] {
            return enableBudgetEntry(*budgetSession, BookManager::bookManager().getCurrentBookId());
        };
        auto *made = new StateHolder<bool>(current());
        const auto reread = [made, current] { made->set(current()); };
        for (auto &[name, callback] :
            { AccountEvents::onChanged(reread), onEvent(kEventBookSwitch, reread) })
            EventBus::eventBus().addListener(name, EventBus::makeListener(callback), made);
        return made;
    }();
    return *holder;
}

HomeBudgetEntryState::HomeBudgetEntryState(
    HomeTimeProvider &homeTime, HomeBudgetLoader loader, StateHolder<bool> *enable, QObject *parent)
    : QObject(parent)
    , homeTime_(homeTime)
    , loader_(std::move(loader))
    , enable_(enable ? *enable : homeBudgetEnableProvider())
{ }

void HomeBudgetEntryState::start()
{
    if (started_)
        return;
    started_ = true;
    const auto reload = [this] { whenDone(loadData(), this, [] {}); };
    connect(&homeBudgetRefreshProvider(), &StateHolderBase::changed, this, reload);
    connect(&homeTime_, &StateHolderBase::changed, this, reload);
    connect(&enable_, &StateHolderBase::changed, this, reload);
}

QCoro::Task<void> HomeBudgetEntryState::loadData()
{
    const DateFilter filter = homeTime_.get();
    const qint64 bookId = loader_.context().book.bookId;
    // This load supersedes the one under way: an older server answer is never shown.
    const auto showServerSet = pageLoader_.loadAnswered<std::optional<BudgetSetV2>>(
        [this, filter, bookId](std::optional<BudgetSetV2> fromServer) {
            if (fromServer && homeTime_.get() == filter && loader_.context().book.bookId == bookId
                && enable_.get())
                data.set(std::move(fromServer));
        });
    if (!enable_.get()) {
        data.set(std::nullopt);
        showServerSet(std::nullopt);
        co_return;
    }
    bool due = false;
    try {
        data.set(loader_.loadFromDB(filter, true));
        due = loader_.isRefreshDue(filter);
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("HomeBudgetEntryState: ") + QString::fromUtf8(e.what()));
    }
    if (!due) {
        showServerSet(std::nullopt);
        co_return;
    }
    // The server is asked for the home period itself; the reading after the save applies the
    // fallbacks again.
    QCoro::Task<std::optional<BudgetSetV2>> request
        = asBackgroundRefresh([&] { return loader_.loadFromAPI(filter, true); });
    // Shown only while this load is the latest and the card lives.
    showServerSet(co_await std::move(request));
}
