#pragma once

#include "base/book/user_session.h"
#include "base/home/home_layout_rules.h"
#include "base/home/home_page_data_loader.h"
#include "gui/navigation/base_page.h"

#include <QCoro/QCoroTask>
#include <QHash>

#include <functional>
#include <memory>
#include <optional>

class BaoXiaoEntryWidget;
class BillListView;
class BudgetEntryForMobile;
class DataSyncerV2;
class Database;
class HomeBudgetEntryState;
class HomeTimeProvider;
class MainBillListState;
class MainBillListTopHeaderMobile;
class NXRefreshIndicator;
class QScrollArea;
class QVBoxLayout;
class ResponsiveListFooter;
class WeeklyEntryWidget;

// Where a phone list reads; every member null: the application's (the run's home period, or
// one of its own when none lives; the application's synchroniser and database; the user and
// current book of the list's session).
struct MainBillListOptions
{
    std::function<HomeLoadContext()> context {};
    Database *db = nullptr;
    HomeTimeProvider *homeTime = nullptr;
    DataSyncerV2 *syncer = nullptr;
};

// The phone and tablet main bill list (`MainBillListForMobile`): the header cards of the home
// period (HomeLayoutRules::mainListHeadItems: top header, the activity slot while signed in
// (gui/homeactive, hidden without an activity), sign-in tips or the sync entry, the
// budget card, the weekly card, the reimbursement card, the empty state), then the period's
// groups and bills on the shared bill rows (with their date only for a year period) and the
// footer, in one scrolling column inside pull-to-refresh. Nothing shows before the first load.
// Its data and events are `MainBillListState`'s; a tap on a day header opens the bill editor
// two seconds after the day's newest bill, within that day.
//
// An embedded page: its holder starts it; the first frame after the start loads and, when due,
// synchronises.
class MainBillListForMobile : public BasePage
{
    Q_OBJECT
public:
    using Options = MainBillListOptions;

    // The head cards follow `session` (signed in or not, the current book).
    explicit MainBillListForMobile(
        UserSession &session, Options options = {}, QWidget *parent = nullptr);
    ~MainBillListForMobile() override;

    MainBillListState &state() const { return *state_; }
    HomeTimeProvider &homeTime() const { return *homeTime_; }
    UserSession &session() const { return session_; }
    // Reloads, then synchronises (forced when asked); whether a synchronisation started.
    QCoro::Task<bool> refreshDataAndStartSync(bool forceSync = false);
    bool isEmpty() const;
    // Scrolls to the top, animated.
    void scrollToTop();
    // What a pull past the top does: the indicator spins while the list reloads and a
    // synchronisation is forced.
    void pullToRefresh();
    // A tap on the header of group `groupIndex` of the list.
    void onGroupTapped(qsizetype groupIndex);
    // The height the page's floating buttons take above the list's bottom edge: the space after
    // the last row is never less, so that row scrolls clear of them.
    void setFloatingRoom(int height);

    // Views (tests).
    QList<HomeLayoutRules::HeadItem> headItems() const { return items_; }
    QWidget *headCard(HomeLayoutRules::HeadItem item) const { return cards_.value(int(item)); }
    BillListView *billList() const { return bills_; }
    QScrollArea *scrollArea() const { return scroll_; }
    NXRefreshIndicator *refreshIndicator() const { return indicator_; }
    QWidget *content() const { return content_; }
    QWidget *footer() const;

protected:
    void onStart() override;
    void onDispose() override;
    // Rows and group titles are worked out in the display language when set: set them again.
    void retranslate() override { rebuild(); }

private:
    // The head cards and the rows from scratch (a load, a new language, a rebuild request).
    void rebuild();
    // A bill event's patch of the list: the head cards take the new figures (laid out again only
    // when the set of cards changes) and only the rows of `billId` and of its groups change.
    void patchRows(qint64 billId);
    // The head cards for the list as it is; `relay` lays them all out again, otherwise that
    // happens only when the set of cards changed.
    void showHead(bool relay);
    void showRows(std::optional<qint64> patchedBillId);
    QWidget *card(HomeLayoutRules::HeadItem item);

    UserSession &session_;
    std::unique_ptr<HomeTimeProvider> ownHomeTime_;
    HomeTimeProvider *homeTime_;
    Database *db_;
    DataSyncerV2 *syncer_;
    MainBillListState *state_;
    HomeBudgetEntryState *budgetState_ = nullptr;
    QScrollArea *scroll_;
    NXRefreshIndicator *indicator_;
    QWidget *content_;
    QVBoxLayout *headLayout_;
    BillListView *bills_;
    ResponsiveListFooter *footer_;
    QHash<int, QWidget *> cards_;
    QList<HomeLayoutRules::HeadItem> items_;
};
