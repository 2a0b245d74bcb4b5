#pragma once

#include "base/asset/asset_stat.h"
#include "base/presenter/page_loader.h"
#include "base/utils/load_state.h"
#include "base/utils/state_holder.h"

#include <QObject>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The hidden accounts page: the user's hidden ordinary accounts and credit cards grouped by kind
// (the shown cards still count in the used amounts of shared limits), shown again on request.
//
// The stored list shows at once; the server ("asset"/"list", status 2) is asked when the user
// forces a refresh, when nothing is stored, or when the last server refresh is older than 12
// hours (the per-user stamp "time_last_refresh_asset_2"). Its answer replaces the stored hidden
// accounts and records the stamp; a refused answer leaves the stored list and the stamp as they
// are, so the next opening asks again. So does an answer asked for before a change of visibility
// was confirmed (asset_visibility::ListAsked): the stored list shows instead.
class HideAssetListPresenter : public QObject
{
public:
    // `userId`: the signed-in user of `session`, none while signed out (the page is then
    // empty). An answer is stored only while `session` still has the user who asked; the
    // session must outlive the presenter.
    HideAssetListPresenter(Database *db, UserSession &session, std::optional<QString> userId,
        QObject *parent = nullptr);

    StateHolder<qint64> revision { 0 };
    StateHolder<LoadState> &loadState() { return loader_.state; }
    const AssetStat &stat() const { return stat_; }
    bool hasRows() const { return !stat_.itemList.isEmpty(); }

    // `force`: straight to the server (the refresh button); else the stored list, then the
    // server when the stamp has expired or nothing is stored.
    void doRefresh(bool force);
    // Shows a hidden account again: its stored status changed (nothing else of the row is
    // written), "asset.refresh_local" sent (it refreshes this page and the accounts tab), then
    // the server told ("asset"/"visible"), its answer not read.
    void showAgain(Asset asset);
    void toggleGroup(int index);

    static QString refreshKey() { return QStringLiteral("time_last_refresh_asset_2"); }
    static constexpr qint64 kRefreshSpanMs = 43200000;

private:
    void updateList(QList<Asset> list);
    // The user's stored ordinary accounts and cards, of every status (only the hidden get rows).
    void showStored();
    void storeAndShow(const QList<Asset> &fetched);

    Database *db_;
    UserSession &session_;
    std::optional<QString> userId_;
    AssetStat stat_;
    PageLoader loader_ { QStringLiteral("HideAssetListPresenter") };
};
