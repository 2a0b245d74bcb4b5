#include "base/asset/asset_list_presenter.h"

#include "base/asset/asset_visibility.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/eventbus/app_state_source.h"
#include "base/eventbus/typed_events.h"
#include "base/network/api/asset_api.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/user_api.h"
#include "base/utils/when_done.h"

AssetListPresenter::AssetListPresenter(
    Database *db, UserSession &session, std::optional<QString> userId, QObject *parent)
    : QObject(parent)
    , db_(db)
    , session_(session)
    , userId_(std::move(userId))
{ }

void AssetListPresenter::followWindow()
{
    if (lifecycle_)
        return;
    lifecycle_ = new PageLifecycleListener(
        [this](qint64 awayMs) {
            if (awayMs > kResumeRefreshMs)
                doRefresh(true);
        },
        {}, this);
    connect(&AppStateSource::current(), &AppStateSource::stateChanged, lifecycle_,
        [listener = lifecycle_](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                listener->didChangeAppLifecycleState(AppLifecycleState::Resumed);
            else if (state == Qt::ApplicationInactive)
                listener->didChangeAppLifecycleState(AppLifecycleState::Inactive);
        });
}

void AssetListPresenter::setUserId(std::optional<QString> userId)
{
    if (userId == userId_)
        return;
    loader_.cancel();
    rates_.cancel();
    userId_ = std::move(userId);
}

EmptyReason AssetListPresenter::emptyReason() const
{
    return userId_ ? EmptyReason::none() : EmptyReason::signedOutReason();
}

void AssetListPresenter::doRefresh(bool force, bool byUser)
{
    if (!userId_) {
        loader_.cancel();
        updateList({}, {});
        return;
    }
    if (!force) {
        refreshLocal();
        return;
    }
    if (stat_.assetList.isEmpty())
        refreshLocal();
    const BackgroundRefresh background(!byUser);
    const asset_visibility::ListAsked asked = asset_visibility::ListAsked::now(*userId_);
    loader_.load<ApiResult<QList<Asset>>>({
        .remote = [userId = *userId_] { return AssetAPI::list(userId, Asset::kStatusShown); },
        .showRemote =
            [this, asked](const ApiResult<QList<Asset>> &answer) {
                if (asked.mayStore())
                    storeAndShow(answer.data.value_or(QList<Asset> {}));
                else
                    refreshLocal();
            },
        .askedBy = session_.askerFor(*userId_),
        .askedByWhat = "account list",
    });
}

void AssetListPresenter::storeAndShow(QList<Asset> fetched)
{
    AssetDao dao(db_);
    dao.savePreviewList(*userId_, fetched, Asset::kStatusShown);
    QList<Asset> list = dao.listAllAssets(*userId_, -1, { .withDebtLoan = true });
    // What was just stored for status 0, with the stored hidden accounts (kinds other than 5)
    // and the stored debts and loans of the other statuses.
    CurrencyPriceMap prices = CurrencyConvertor::loadCurrencyMap(list, db_);
    updateList(std::move(list), std::move(prices));
}

void AssetListPresenter::refreshLocal()
{
    if (!userId_) {
        updateList({}, {});
        return;
    }
    QList<Asset> list = AssetDao(db_).listAllAssets(*userId_, -1, { .withDebtLoan = true });
    CurrencyPriceMap prices = CurrencyConvertor::loadCurrencyMap(list, db_);
    updateList(std::move(list), std::move(prices));
}

void AssetListPresenter::updateList(QList<Asset> list, CurrencyPriceMap prices)
{
    const bool emptyPrices = prices.isEmpty();
    stat_.setAssetList(std::move(list), Asset::kStatusShown, true, true,
        { .priceMap = emptyPrices ? std::nullopt : std::optional(prices) });
    revision.set(revision.get() + 1);
    if (emptyPrices || !(stat_.needConvertCurrency() || prices.size() > 1)) {
        rates_.cancel(); // rates asked for an earlier list are not shown over this one
        return;
    }
    // Supersedes the rates asked for an earlier list.
    rates_.load<std::optional<CurrencyPriceMap>>({
        .remote = [prices, &session = session_,
                      db = db_] { return CurrencyConvertor::startConvert(prices, session, db); },
        .showRemote =
            [this](const std::optional<CurrencyPriceMap> &fresh) {
                if (!fresh)
                    return;
                stat_.priceMap = *fresh;
                revision.set(revision.get() + 1);
            },
    });
}

void AssetListPresenter::toggleGroup(int index)
{
    stat_.toggleGroupVisible(index);
    revision.set(revision.get() + 1);
}

void AssetListPresenter::hideAsset(Asset asset)
{
    if (!userId_)
        return;
    asset_visibility::toggle(db_, *userId_, std::move(asset), this);
}

void AssetListPresenter::hideBalanceSheet()
{
    balanceSheetSwitchProvider().set(false);
    UserApiConfigs::updateUserSwitch(QStringLiteral("assetrecord"), 0);
    if (!userId_)
        return;
    Json configs = Json::object();
    configs["assetrecord"] = 0;
    whenDone(UserAPI::updateConfig(*userId_, configs), this, [](const ApiResult<void> &) {});
}

StateHolder<bool> &balanceSheetSwitchProvider()
{
    // Lives for the whole run; the switch is the signed-in user's, so it is read again for
    // whoever signs in (or out).
    static StateHolder<bool> *const holder
        = AccountEvents::newUserSwitch(&UserApiConfigs::isAssetRecordOpened);
    return *holder;
}

void reloadBalanceSheetSwitch()
{
    balanceSheetSwitchProvider().set(UserApiConfigs::isAssetRecordOpened());
}
