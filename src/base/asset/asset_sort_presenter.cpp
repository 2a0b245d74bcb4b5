/*
 * Loads one kind of account in its stored order, reorders it in memory and saves the result.
 * load() and move() replace the whole list in the assets holder, and move() marks it changed.
 * save() hands copies to the static saveOrder(), which asks the server first and writes the
 * database only when it agrees, then sends a refresh event; the holders are updated when that task
 * ends.
 */
#include "base/asset/asset_sort_presenter.h"

#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/network/api/asset_api.h"
#include "base/utils/when_done.h"

#include <algorithm>

AssetSortPresenter::AssetSortPresenter(Database *db, QString userId, UserSession &session, int type,
    int stype, int status, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
    , session_(session)
    , type_(type)
    , stype_(stype)
    , status_(status)
{ }

void AssetSortPresenter::load()
{
    QList<Asset> list = AssetDao(db_).listAllAssets(
        userId_, status_, { .type = type_, .withDebtLoan = type_ == Asset::kTypeDebtLoan });
    list.removeIf(
        [this](const Asset &a) { return a.type != type_ || (stype_ >= 0 && a.stype != stype_); });
    std::stable_sort(list.begin(), list.end(), [](const Asset &a, const Asset &b) {
        return a.sort != b.sort ? a.sort < b.sort : a.createtime > b.createtime;
    });
    assets.set(std::move(list));
}

int AssetSortPresenter::move(int oldIndex, int newIndex)
{
    QList<Asset> list = assets.get();
    if (oldIndex < 0 || oldIndex >= list.size())
        return -1;
    // Example with four accounts: dragging index 0 to 3 takes the row out first, so it lands at 2;
    // a drop at 4, past the end, lands at 3. Upward moves need no shift.
    if (oldIndex < newIndex)
        --newIndex;
    newIndex = std::clamp(newIndex, 0, int(list.size()) - 1);
    list.move(oldIndex, newIndex);
    assets.set(std::move(list));
    changed.set(true);
    return newIndex;
}

QCoro::Task<std::optional<QList<Asset>>> AssetSortPresenter::saveOrder(
    Database *db, AskedBy asker, QList<Asset> list, int type, int stype)
{
    QList<qint64> ids;
    for (const Asset &asset : std::as_const(list))
        ids << asset.assetId;
    const ApiResult<void> answer = co_await AssetAPI::reorder(asker.userId(), ids);
    if (!answer.isSuccess() || !asker.mayStore("account order"))
        co_return std::nullopt;
    AssetDao(db).reOrder(list);
    if (type == Asset::kTypeDebtLoan)
        AssetEvents::sendDebtRefreshed(stype);
    else
        EventBus::eventBus().sendEvent(kEventAssetRefreshLocal);
    co_return list;
}

void AssetSortPresenter::save()
{
    // A second call while an answer is pending is ignored; both endings below clear the flag, or
    // no later save could start.
    if (saving.get())
        return;
    saving.set(true);
    // The order the server took is stored even when the page closed before the answer.
    whenDone(
        saveOrder(db_, session_.askerFor(userId_), assets.get(), type_, stype_), this,
        [this](const std::optional<QList<Asset>> &list) {
            saving.set(false);
            if (!list)
                return;
            assets.set(*list);
            changed.set(false);
            saved.set(true);
        },
        [this](const TaskFailure &) { saving.set(false); });
}
