/*
 * Keeps the desktop home's bill data current by turning bus events and period changes into
 * reloads, each followed by a synchronisation if one is forced or due. start must run once to hook
 * up the events and the period; from then on most triggers pass through autoRefresh, which reads
 * the local bills before it contacts the synchroniser. Loads are coroutines, so the state can be
 * destroyed while one is suspended, and the code checks for that after waiting on a load.
 */
#include "base/home/desktop_home_state.h"

#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/check_month.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/kv/kv.h"
#include "base/records/book.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/when_done.h"

#include <QPointer>

namespace {

const QString kNewBillTipKey = QStringLiteral("pc_add_new_date_tip");

} // namespace

DesktopHomeState::DesktopHomeState(HomeTimeProvider &homeTime, DataSyncerV2 &syncer, Database *db,
    std::function<HomeLoadContext()> context, QObject *parent)
    : QObject(parent)
    , homeTime_(homeTime)
    , syncer_(syncer)
    , context_(std::move(context))
    , loader_(new HomePageDataLoader(db, context_, this))
    , marks_(loader_->data, db)
{ }

DesktopHomeState::~DesktopHomeState()
{
    dispose();
}

void DesktopHomeState::start()
{
    // A second call would connect the period again and make each change reload twice.
    if (started_)
        return;
    started_ = true;
    initState();
    connect(&homeTime_, &StateHolderBase::changed, this, [this] { detach(autoRefresh(false)); });
}

void DesktopHomeState::onFirstFrame()
{
    detach(autoRefresh(false));
}

QCoro::Task<bool> DesktopHomeState::autoRefresh(bool forceSync, bool byUser)
{
    // The pointer lives in the coroutine's frame and turns null when the state is deleted, so it
    // can be tested after the wait without touching members.
    QPointer<DesktopHomeState> self(this);
    const bool read = co_await reloadData();
    // A load that was not read also ends here, even with forceSync set, so no synchronisation
    // starts from it.
    if (!self || !read)
        co_return false;
    DataSyncerV2 &syncer = syncer_;
    if (!forceSync && !syncer.needAutoRefreshByTime())
        co_return false;
    co_return co_await syncer.startSync(byUser);
}

QCoro::Task<bool> DesktopHomeState::reloadData()
{
    QPointer<DesktopHomeState> self(this);
    ++reloads_;
    // Paired with loadEnded after the wait. If the state has gone meanwhile, marks_ has gone too
    // and the pair is not closed.
    marks_.loadStarted();
    const bool read = co_await loader_->loadData(homeTime_.get());
    if (!self)
        co_return false;
    marks_.loadEnded();
    co_return read;
}

DesktopHomeBody DesktopHomeState::bodyOf(bool signedIn, const HomePageDataList &data, bool loaded)
{
    if (signedIn)
        return DesktopHomeBody::Dashboard;
    return loaded && !data.isEmpty() ? DesktopHomeBody::SignInHintOverDashboard
                                     : DesktopHomeBody::SignInCard;
}

bool DesktopHomeState::newBillButtonVisible(bool signedIn, const HomePageDataList &data)
{
    return signedIn || !data.isEmpty();
}

bool DesktopHomeState::takeNewBillTip()
{
    if (KV::getSysBool(kNewBillTipKey))
        return false;
    // Stored before returning, so the next call gives false whether or not the caller showed the
    // tip.
    KV::saveSysBool(kNewBillTipKey, true);
    return true;
}

BaseState::EventMap DesktopHomeState::initEventBus()
{
    const auto reload = [this] { detach(autoRefresh(false)); };
    const auto billChanged = [this] {
        detach(autoRefresh(false));
        homeBudgetRefreshProvider().bump();
    };
    // No reload is started here: setting the period notifies the connection made in start, which
    // reloads. Adding one would read the bills twice.
    const auto resetMonth = [this] { homeTime_.resetMonth(); };
    return {
        AccountEvents::onRefreshed([this] { pageVersion.bump(); }),
        AccountEvents::onChanged([this] {
            // Nothing of the user who signed out stays in sight, nor is drawn later by a
            // part still queued, while the new user's bills are read.
            loader_->forgetOtherUser();
            detach(autoRefresh(true));
            bookVersion.bump();
        }),
        BillEvents::onAdded(billChanged),
        BillEvents::onEdited(billChanged),
        BillEvents::onDeleted(billChanged),
        CategoryEvents::onDeleted(reload),
        CategoryEvents::onUpdated(reload),
        onEvent(kEventBillMainRefreshLocal, reload),
        BillEvents::onSyncSucceeded([this](const BillEvents::SyncSucceeded &outcome) {
            if (outcome.othersChanged)
                detach(reloadData());
            else
                marks_.settle(outcome.settledIds);
        }),
        onEvent(kEventBookSwitch, resetMonth),
        onEvent(kEventBookRangeChanged, resetMonth),
        BookEvents::onSubmitted([this](const Book &book) {
            // The context is asked at the time of the event, so the comparison uses the book that
            // is current then.
            if (book.bookId == context_().book.bookId)
                bookVersion.bump();
        }),
    };
}

void DesktopHomeState::detach(QCoro::Task<bool> task)
{
    // The result is dropped, since callers from events and signals have nobody to report it to.
    whenDone(std::move(task), this, [](bool) {});
}
