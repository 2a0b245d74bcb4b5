#pragma once

#include "base/eventbus/base_state.h"
#include "base/home/home_page_data_loader.h"
#include "base/home/settled_marks.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class DataSyncerV2;
class Database;
class HomeTimeProvider;

// The data side of the desktop home (`HomePageForPC` without its widgets): it owns the desktop
// home data (`homeDataProvider`, through its HomePageDataLoader), reloads them and starts the
// background synchronisation when it is due or asked for.
//
// Event map (registered by `start`, removed with the state):
// - "account.change": the data of the user who has gone are forgotten (the loading look until
//   the new user's load), reload, then a forced synchronisation; the book switcher is drawn again;
// - "account.refresh": the page is drawn again (`pageVersion`), no read;
// - "bill.add", "bill.edit", "bill.delete": reload, then a synchronisation when due; the budget
//   cards' counter (`homeBudgetRefreshProvider`) rises, so their usage follows the change;
// - "category.delete", "category.update", "bill.main_refresh_local": reload, then a
//   synchronisation when due;
// - "bill.on_sync_success": reload only (starting another synchronisation from the end of one
//   would repeat a failing one for ever), and only when the run changed stored bills otherwise
//   than by marking them synchronised; else the settled bills' rows are marked synchronised in
//   memory, the list not read again (and again in what the loads under way publish), each only
//   while its row is still synchronised in the table (SettledMarks);
// - "book.switch", "book.rangechanged": the home period is reset, which reloads;
// - "book.submit" with the current book: the book switcher is drawn again.
// Every setting of the home period (also to an equal value) reloads.
//
// Loads are not serialised: the loader publishes only the latest of them.
// What the desktop home shows beside its bill list.
enum class DesktopHomeBody { Dashboard, SignInCard, SignInHintOverDashboard };

class DesktopHomeState : public QObject, public BaseState
{
public:
    // `homeTime` and `syncer` outlive the state. `db` null: the application's database;
    // `context` gives the signed-in user and the current book at each load.
    DesktopHomeState(HomeTimeProvider &homeTime, DataSyncerV2 &syncer, Database *db,
        std::function<HomeLoadContext()> context, QObject *parent = nullptr);
    ~DesktopHomeState() override;

    // The desktop home data (`homeDataProvider`).
    StateHolder<HomePageDataList> &data() { return loader_->data; }
    HomePageDataLoader &loader() { return *loader_; }
    // Raised when the page should be drawn again ("account.refresh").
    StateHolder<int> pageVersion { 0 };
    // Raised when the book switcher should be drawn again.
    StateHolder<int> bookVersion { 0 };

    void start();
    // After the page's first frame: reload, then a synchronisation when due.
    void onFirstFrame();
    // Reloads the home period's bills, then starts a synchronisation when forced or due (the
    // synchroniser applies its own spacing and refuses while signed out). Whether one started.
    // `byUser`: the refresh button or F5 asked (else the synchronisation is a background
    // refresh).
    QCoro::Task<bool> autoRefresh(bool forceSync = false, bool byUser = false);
    // How many reloads were asked for.
    quint64 reloads() const { return reloads_; }

    // Signed in: the dashboard. Signed out: the sign-in card while the home data are empty (and
    // until `loaded`: read for nobody signed in); once they hold bills, the dashboard of those
    // bills under the one-line sign-in hint, as the phone list shows them.
    static DesktopHomeBody bodyOf(bool signedIn, const HomePageDataList &data, bool loaded);
    // The new-bill button: hidden while nobody is signed in and the home data are empty.
    static bool newBillButtonVisible(bool signedIn, const HomePageDataList &data);
    // The refresh button and the book switcher: only while a user is signed in.
    static bool refreshButtonVisible(bool signedIn) { return signedIn; }

    // A tap on the new-bill button always opens the editor. The first one after installation
    // also shows, over the editor, the tip about the calendar's double click: true once, when it
    // stores the system setting "pc_add_new_date_tip".
    static bool takeNewBillTip();

protected:
    EventMap initEventBus() override;
    const QObject *eventContext() const override { return this; }

private:
    void detach(QCoro::Task<bool> task);
    // Reloads the home period's bills; whether they were read.
    QCoro::Task<bool> reloadData();

    HomeTimeProvider &homeTime_;
    DataSyncerV2 &syncer_;
    std::function<HomeLoadContext()> context_;
    HomePageDataLoader *loader_;
    SettledMarks marks_;
    quint64 reloads_ = 0;
    bool started_ = false;
};
