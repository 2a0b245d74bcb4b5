/*
 * Builds the grouped rows of hidden accounts from the database first and, when needed, from the
 * server. Both routes meet in `updateList`, which rebuilds `stat_` and raises `revision`; watchers
 * need that signal because `stat_` is a plain member. Whether an unforced refresh goes on to the
 * server depends on the rows just built, so the stored list has to be shown before that check.
 */
#include "base/asset/hide_asset_list_presenter.h"

#include "base/asset/asset_visibility.h"
#include "base/book/user_session.h"
#include "base/currency/currency_convertor.h"
#include "base/database/asset_dao.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/asset_api.h"
#include "base/network/api/background_refresh.h"

HideAssetListPresenter::HideAssetListPresenter(
    Database *db, UserSession &session, std::optional<QString> userId, QObject *parent)
    : QObject(parent)
    , db_(db)
    , session_(session)
    , userId_(std::move(userId))
{ }

void HideAssetListPresenter::doRefresh(bool force)
{
    // Without a user there is no id to query by, so the load under way is cancelled and the rows
    // are cleared.
    if (!userId_) {
        loader_.cancel();
        updateList({});
        return;
    }
    if (!force)
        showStored();
    if (!force && hasRows() && !isExpired(refreshKey(), kRefreshSpanMs)) {
        loader_.cancel();
        return;
    }
    // A forced load is the user's (refresh button, pull-to-refresh); the page's own is not.
    const BackgroundRefresh background(!force);
    // Taken before the request starts, so that the answer can be checked against visibility
    // changes confirmed in the meantime.
    const asset_visibility::ListAsked asked = asset_visibility::ListAsked::now(*userId_);
    loader_.load<ApiResult<QList<Asset>>>({
        .remote = [userId = *userId_] { return AssetAPI::list(userId, Asset::kStatusHidden); },
        .showRemote =
            [this, asked](const ApiResult<QList<Asset>> &answer) {
                if (asked.mayStore())
                    storeAndShow(answer.data.value_or(QList<Asset> {}));
                else
                    showStored();
            },
        .askedBy = session_.askerFor(*userId_),
        .askedByWhat = "hidden account list",
    });
}

void HideAssetListPresenter::showStored()
{
    updateList(AssetDao(db_).listAllAssets(*userId_, -1, { .withDebtLoan = false }));
}

void HideAssetListPresenter::storeAndShow(const QList<Asset> &fetched)
{
    AssetDao dao(db_);
    QList<Asset> list = fetched;
    // The fetched list holds the hidden accounts alone; the shown ones are added from the database
    // for the shared limits. They go into the statistics but not into `savePreviewList`, which
    // gets `fetched`.
    list += dao.listAllAssets(*userId_, Asset::kStatusShown, { .withDebtLoan = false });
    updateList(std::move(list));
    dao.savePreviewList(*userId_, fetched, Asset::kStatusHidden);
    recordExpire(refreshKey());
}

void HideAssetListPresenter::updateList(QList<Asset> list)
{
    const CurrencyPriceMap prices = CurrencyConvertor::loadCurrencyMap(list, db_);
    // An empty price map is passed as none, so the statistics can tell "no prices" from a map to
    // convert with.
    stat_.setAssetList(std::move(list), Asset::kStatusHidden, false, true,
        { .priceMap = prices.isEmpty() ? std::nullopt : std::optional(prices),
            .restoreToggle = false });
    revision.set(revision.get() + 1);
}

void HideAssetListPresenter::toggleGroup(int index)
{
    stat_.toggleGroupVisible(index);
    revision.set(revision.get() + 1);
}

void HideAssetListPresenter::showAgain(Asset asset)
{
    if (!userId_)
        return;
    asset_visibility::toggle(db_, *userId_, std::move(asset), this);
}
