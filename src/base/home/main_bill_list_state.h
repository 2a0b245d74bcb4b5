#pragma once

#include "base/eventbus/base_state.h"
#include "base/home/range_bill_list_presenter.h"
#include "base/home/settled_marks.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <optional>

class Bill;
class DataSyncerV2;
class Database;
class HomeTimeProvider;
class PageLifecycleListener;

// The data side of the phone and tablet main bill list (the page state
// `MainBillListForMobileState` without its widgets): the bills of the home period of the
// current book, kept up to date by the bus, and the synchronisations the list starts.
//
// The view watches `monthData` (rebuilt on every change; only the rows of the bill when the
// change is a bill event's patch, `patchedBillId`), `loaded` (false until the first load
// arrived: the view shows nothing before) and `loadState`; it calls `start` when it is built,
// `onFirstFrame` after its first frame, and `refreshDataAndStartSync(true)` on pull-to-refresh.
//
// Event map (registered by `start`, removed with the state):
// - "bill.add", "bill.edit", "bill.delete" (with the bill): patched in memory, no read. A bill
//   belongs to the list when it is of the current book and its time lies within the home period
//   as the book bounds it (both ends included, a custom month start honoured). An add of a member
//   replaces a listed bill with its id or adds it; an edit replaces it, removes it when it no
//   longer belongs or adds it when it now does; a delete removes it. Then the weekly card is
//   offered the bill and the budget counter rises, whether or not the list changed;
// - "account.change": reload, then a synchronisation when due; the weekly card reloads;
// - "category.delete", "category.update": reload; "bill.main_refresh_local": reload and the
//   weekly card reloads; "bill.main_refresh_ui": the view rebuilds, no read;
// - "bill.on_sync_success": reload when the run changed stored bills otherwise than by marking
//   them synchronised; else the settled bills' rows are marked synchronised in memory, the list
//   not read again (and again in what the loads under way publish), each only while its row is
//   still synchronised in the table (SettledMarks);
// - "book.switch": the home period is reset (which reloads) and the weekly card reloads;
//   "book.rangechanged": the home period is reset.
// Every change of the home period (also to an equal value) reloads.
//
// Synchronisation: `startSync` forced starts one at once, otherwise only when the last one is
// older than DataSyncerV2's automatic interval; the synchroniser itself refuses while signed
// out, while running and within its start spacing. Triggers: the first frame (reload, then
// sync when due), the window coming back to the foreground (sync when due, no reload),
// pull-to-refresh and the phone home's refresh button (reload, then a forced sync, the user's
// own: its failures are always told), and "account.change" (reload, then sync when due). A sync
// that is not forced is a background refresh.
class MainBillListState : public QObject, public BaseState
{
    // First: `monthData`, `loaded` and `loadState` are the presenter's.
    std::function<HomeLoadContext()> context_;
    RangeBillListPresenter *presenter_;

public:
    enum class BillChange { Add, Edit, Delete };
    // Offers a changed bill to the weekly card's loaded data; true when the card's figures
    // changed. Installed by the weekly card while its data are loaded.
    using WeeklyPatcher = std::function<bool(BillChange, const Bill &)>;

    // `homeTime` and `syncer` outlive the state. `db` null: the application's database;
    // `context` gives the signed-in user and the current book at each load.
    MainBillListState(HomeTimeProvider &homeTime, DataSyncerV2 &syncer, Database *db,
        std::function<HomeLoadContext()> context, QObject *parent = nullptr);
    ~MainBillListState() override;

    // The list on screen: an empty list of the current calendar month until the first load.
    StateHolder<HomePageDataList> &monthData;
    // False until the first load has arrived.
    StateHolder<bool> &loaded;
    // The phase of the latest load (a failed read shows nothing).
    StateHolder<LoadState> &loadState;

    // Registers the event map, follows the home period and the application's state.
    void start();
    // What the view's first frame starts: a reload, then a synchronisation when due.
    void onFirstFrame();

    // Reloads the list for the home period as it is now; false when the read failed.
    QCoro::Task<bool> refreshData();
    // Starts a synchronisation (see above); whether one started.
    QCoro::Task<bool> startSync(bool forceSync = false);
    // Reloads, then starts a synchronisation unless the read failed; whether one started.
    QCoro::Task<bool> refreshDataAndStartSync(bool forceSync = false);

    // While the watchers of `monthData` hear of a change made by a bill event: the id of the
    // one bill it added, changed or removed (a view may then update that bill's rows alone);
    // none for a load or any other change.
    std::optional<qint64> patchedBillId() const { return patchedBillId_; }

    // Whether the list on screen has no rows (the phone home hides its add button then).
    bool isEmpty() const { return monthData.get().isEmpty(); }
    // Whether a bill belongs to the list: of the current book, within the home period.
    bool inThisMonth(const Bill &bill) const;

    void setWeeklyPatcher(WeeklyPatcher patcher) { weeklyPatcher_ = std::move(patcher); }
    RangeBillListPresenter &presenter() { return *presenter_; }

protected:
    EventMap initEventBus() override;
    const QObject *eventContext() const override { return this; }

private:
    void onBillEvent(BillChange change, const Bill &bill);
    // Applies the change to the list; whether the list changed.
    bool patch(BillChange change, const Bill &bill);
    void refreshWeeklyData();
    void refreshBudget();
    void refreshWidget(bool force = false);
    // Starts a load or a synchronisation that nobody awaits.
    void detach(QCoro::Task<bool> task);

    HomeTimeProvider &homeTime_;
    DataSyncerV2 &syncer_;
    WeeklyPatcher weeklyPatcher_;
    PageLifecycleListener *lifecycle_ = nullptr;
    bool started_ = false;
    std::optional<qint64> patchedBillId_;
    SettledMarks marks_;
};
