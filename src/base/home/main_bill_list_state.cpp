/*
 * Keeps the home period's bill list current by two routes. Period changes, category and account
 * events reload it through the presenter, while bill events patch the loaded list in memory and
 * then reach the weekly card and the budget counter. Reloads and synchronisations are coroutines
 * that may outlive this object, so they check for it, or stop using it, after each wait. `start`
 * must run before any event or period change is heard, and a book switch reloads only through the
 * period signal connected there.
 */
#include "base/home/main_bill_list_state.h"

#include "base/eventbus/app_state_source.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/page_lifecycle_listener.h"
#include "base/eventbus/typed_events.h"
#include "base/home/check_month.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/home/weekly_entry_stat_notifier.h"
#include "base/records/bill.h"
#include "base/records/book_config.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/when_done.h"

#include <QPointer>
#include <QVariantList>

namespace {

// Whether the list holds a bill with the id of `bill`.
bool listsBill(const HomePageDataList &list, const Bill &bill)
{
    const AbsRangeBillList *range = list.rangeList();
    if (!range)
        return false;
    // Matches by id alone, because an edited bill differs from its listed row in other fields.
    for (const Bill &listed : range->bills()) {
        if (listed.id == bill.id)
            return true;
    }
    return false;
}

} // namespace

// The period callback reads `homeTime_`, which is bound after the presenter is built. That works
// because the presenter's constructor only stores the callback; calling it there would use an
// unbound reference.
MainBillListState::MainBillListState(HomeTimeProvider &homeTime, DataSyncerV2 &syncer, Database *db,
    std::function<HomeLoadContext()> context, QObject *parent)
    : QObject(parent)
    , context_(std::move(context))
    , presenter_(new RangeBillListPresenter(
          db, context_, [this] { return homeTime_.get(); }, this))
    , monthData(presenter_->data)
    , loaded(presenter_->loaded)
    , loadState(presenter_->loadState())
    , homeTime_(homeTime)
    , syncer_(syncer)
    , marks_(monthData, db)
{ }

MainBillListState::~MainBillListState()
{
    dispose();
}

void MainBillListState::start()
{
    // A second call would connect the signals again, and each period change would then load twice.
    if (started_)
        return;
    started_ = true;
    initState();
    // Every setting of the home period reloads, an equal one too (resetMonth after a book
    // switch). The list listens from the start, so a period changed before the first load
    // arrives is loaded as well.
    connect(&homeTime_, &StateHolderBase::changed, this, [this] { detach(refreshData()); });
    lifecycle_ = new PageLifecycleListener([this](qint64) { detach(startSync(false)); }, {}, this);
    connect(&AppStateSource::current(), &AppStateSource::stateChanged, lifecycle_,
        [listener = lifecycle_](Qt::ApplicationState state) {
            // Only these two states are passed on; hidden and suspended are ignored.
            if (state == Qt::ApplicationActive)
                listener->didChangeAppLifecycleState(AppLifecycleState::Resumed);
            else if (state == Qt::ApplicationInactive)
                listener->didChangeAppLifecycleState(AppLifecycleState::Inactive);
        });
}

void MainBillListState::onFirstFrame()
{
    detach(refreshDataAndStartSync(false));
}

QCoro::Task<bool> MainBillListState::refreshData()
{
    // The state may be destroyed while the read is awaited, so `self` is checked before any member
    // is touched again.
    QPointer<MainBillListState> self(this);
    marks_.loadStarted();
    const HomeListLoad outcome = co_await presenter_->loadData(homeTime_.get());
    if (!self)
        co_return false;
    // Reached for shown, dropped and failed loads alike, so each `loadStarted` gets its
    // `loadEnded`. A dropped load counts as success below, since only `Failed` gives false.
    marks_.loadEnded();
    // A failed read keeps the list and the loaded flag; `loadState` says it failed.
    co_return outcome != HomeListLoad::Failed;
}

QCoro::Task<bool> MainBillListState::startSync(bool forceSync)
{
    // Nothing of this object is used once the synchronisation is awaited; the syncer outlives the
    // state.
    DataSyncerV2 &syncer = syncer_;
    if (!forceSync && !syncer.needAutoRefreshByTime())
        co_return false;
    // Only pull-to-refresh and the refresh button force it: the user's own.
    co_return co_await syncer.startSync(/*byUser=*/forceSync);
}

QCoro::Task<bool> MainBillListState::refreshDataAndStartSync(bool forceSync)
{
    QPointer<MainBillListState> self(this);
    const bool read = co_await refreshData();
    if (!self || !read)
        co_return false;
    co_return co_await startSync(forceSync);
}

bool MainBillListState::inThisMonth(const Bill &bill) const
{
    // A local copy, so that the pointer to its configuration taken below stays valid during the
    // call.
    const Book book = context_().book;
    if (bill.bookId != book.bookId)
        return false;
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(
        homeTime_.get(), book.config ? &*book.config : nullptr);
    return start <= bill.time && bill.time <= end;
}

BaseState::EventMap MainBillListState::initEventBus()
{
    return {
        BillEvents::onAdded([this](const Bill &bill) { onBillEvent(BillChange::Add, bill); }),
        BillEvents::onEdited([this](const Bill &bill) { onBillEvent(BillChange::Edit, bill); }),
        BillEvents::onDeleted([this](const Bill &bill) { onBillEvent(BillChange::Delete, bill); }),
        AccountEvents::onChanged([this] {
            // Nothing of the user who signed out stays in sight while the new user's bills are
            // read, nor after a failed read.
            presenter_->forgetOtherUser();
            detach(refreshDataAndStartSync(false));
            refreshWeeklyData();
            refreshWidget(true);
        }),
        CategoryEvents::onDeleted([this] { detach(refreshData()); }),
        CategoryEvents::onUpdated([this] { detach(refreshData()); }),
        onEvent(kEventBillMainRefreshLocal,
            [this] {
                detach(refreshData());
                refreshWeeklyData();
            }),
        onEvent(kEventBillMainRefreshUi, [this] { monthData.update([](HomePageDataList &) {}); }),
        BillEvents::onSyncSucceeded([this](const BillEvents::SyncSucceeded &outcome) {
            if (outcome.othersChanged)
                detach(refreshData());
            else
                marks_.settle(outcome.settledIds);
        }),
        onEvent(kEventBookSwitch,
            [this] {
                // No explicit reload here: the reset signals a period change, even to an equal
                // value, and the connection made in `start` loads the new book's bills.
                homeTime_.resetMonth();
                refreshWeeklyData();
                refreshWidget(true);
            }),
        onEvent(kEventBookRangeChanged,
            [this] {
                homeTime_.resetMonth();
                refreshWidget(true);
            }),
    };
}

void MainBillListState::onBillEvent(BillChange change, const Bill &bill)
{
    // The widget follows only a change to the list, but the budget is refreshed for every bill
    // event, even one for a bill outside the period shown.
    if (patch(change, bill))
        refreshWidget();
    // Empty until the weekly card installs its patcher.
    if (weeklyPatcher_ && weeklyPatcher_(change, bill))
        refreshWeeklyData();
    refreshBudget();
}

bool MainBillListState::patch(BillChange change, const Bill &bill)
{
    // Both answers are taken before the list changes, and together they choose the action. With
    // March shown, moving listed bill 7 from 5 March to 2 April gives listed but not member, so it
    // is removed; moving it back gives member but not listed, so it is appended. A deleted bill is
    // never a member, so deleting an unlisted one returns false and notifies nobody.
    const bool listed = listsBill(monthData.get(), bill);
    const bool member = change != BillChange::Delete && inThisMonth(bill);
    std::function<void(HomePageDataList &)> apply;
    if (listed && member)
        apply = [&bill](HomePageDataList &list) { list.update(bill); };
    else if (listed)
        apply = [&bill](HomePageDataList &list) { list.remove(bill); };
    else if (member)
        apply = [&bill](HomePageDataList &list) { list.append(bill); };
    else
        return false;
    // Set only around the update, so watchers notified by it see the id. Left set, a later load
    // would pass for a change to one bill and a view might refresh too few rows.
    patchedBillId_ = bill.id;
    monthData.update(apply);
    patchedBillId_.reset();
    return true;
}

void MainBillListState::refreshWeeklyData()
{
    weeklyEntryParamProvider().refresh();
}

void MainBillListState::refreshBudget()
{
    homeBudgetRefreshProvider().bump();
}

void MainBillListState::refreshWidget(bool force)
{
    // The platform refresh does nothing on the desktop; the rule is the presenter's.
    presenter_->refreshWidget(homeTime_.get(), force);
}

void MainBillListState::detach(QCoro::Task<bool> task)
{
    // The result is dropped because signal and bus handlers cannot wait for it; a failed read
    // still shows in `loadState`.
    whenDone(std::move(task), this, [](bool) {});
}
