#pragma once

#include "base/asset/asset_stat.h"
#include "base/eventbus/page_lifecycle_listener.h"
#include "base/presenter/page_loader.h"
#include "base/utils/empty_reason.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;
class UserSession;

// Whether the asset-analysis (balance sheet) card and its pages are on for the signed-in user:
// the per-user switch "assetrecord" (off when absent), read when first asked, on every sign-in and
// sign-out (and after the user's settings were read anew) and after `reloadBalanceSheetSwitch`.
StateHolder<bool> &balanceSheetSwitchProvider();
void reloadBalanceSheetSwitch();

// The accounts tab: the user's accounts grouped by kind with their totals, the balance-sheet
// summary, folding, hiding, and refreshes from the database and from the server.
//
// A forced refresh asks the server ("asset"/"list", status 0) and replaces the stored shown
// accounts with the answer (cards keep their last repayment time), then shows them with the
// stored hidden ones; a refused or failed answer keeps the local list, and so does one asked for
// before a change of visibility was confirmed (asset_visibility::ListAsked). A refresh that another
// one supersedes is dropped, and so is an exchange-rate refresh of a list that has since been
// rebuilt, so an older, slower answer never replaces a newer list.
class AssetListPresenter : public QObject
{
public:
    // `userId`: the signed-in user of `session`, none while signed out (the tab is then empty).
    // An answer is stored only while `session` still has the user who asked; the session must
    // outlive the presenter.
    AssetListPresenter(Database *db, UserSession &session, std::optional<QString> userId,
        QObject *parent = nullptr);

    // Changes on every rebuild of the model; the page redraws from `stat()`.
    StateHolder<qint64> revision { 0 };
    StateHolder<LoadState> &loadState() { return loader_.state; }

    const AssetStat &stat() const { return stat_; }
    bool isSignedIn() const { return userId_.has_value(); }
    const std::optional<QString> &userId() const { return userId_; }
    // Another user signed in, or the user signed out (none): loads under way are dropped and
    // the next refresh lists the new user's accounts (none signed out).
    void setUserId(std::optional<QString> userId);
    // Signed out, the tab has nothing to show but why (its totals would be 0.00 without a
    // reason): SignedOut; else none.
    EmptyReason emptyReason() const;

    // `force`: from the server (after the local list when nothing is shown yet); else the
    // stored accounts. `byUser`: the user asked (refresh button, F5); otherwise the server is
    // asked as a background refresh.
    void doRefresh(bool force, bool byUser = false);
    void refreshLocal();
    // Folds or unfolds the group of the header at `index` of the rows, stored per user.
    void toggleGroup(int index);
    // Hides a shown account (shows a hidden one): its stored status changed (nothing else of
    // the row is written), "asset.refresh_local" sent, then the server told ("asset"/"visible"),
    // its answer not awaited.
    void hideAsset(Asset asset);
    // "Hide this module" of the asset-analysis card: the switch holder goes off at once, the
    // per-user switch "assetrecord" is stored as 0 and the server told ({"assetrecord": 0}), its
    // answer not awaited.
    void hideBalanceSheet();

    // Follows the window: back after more than an hour away, a forced refresh.
    void followWindow();
    static constexpr qint64 kResumeRefreshMs = 3600000;

private:
    void updateList(QList<Asset> list, CurrencyPriceMap prices);
    void storeAndShow(QList<Asset> fetched);

    Database *db_;
    UserSession &session_;
    std::optional<QString> userId_;
    AssetStat stat_;
    PageLifecycleListener *lifecycle_ = nullptr;
    PageLoader loader_ { QStringLiteral("AssetListPresenter") };
    // The exchange rates of the list shown: a rebuilt list drops those asked for an earlier one.
    // Apart from `loader_`, whose server load the rates must not supersede; its state is not
    // shown.
    PageLoader rates_ { QStringLiteral("AssetListPresenter rates") };
};
