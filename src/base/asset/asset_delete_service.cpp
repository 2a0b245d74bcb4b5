#include "base/asset/asset_delete_service.h"

#include "base/asset/asset_data_helper.h"
#include "base/book/user_session.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/asset_api.h"
#include "base/network/api/request_user.h"
#include "base/records/user_log.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

#include <QDebug>

QString AssetDeleteService::checkMessage(const AssetDeleteCheck &check)
{
    const S &s = S::current();
    const QString blank = QStringLiteral(" ");
    QString message = s.asset_delete_check_msg_1();
    if (check.installcount > 0)
        message
            += blank + QString::number(check.installcount) + blank + s.asset_delete_check_msg_2();
    if (check.repeatcount > 0)
        message
            += blank + QString::number(check.repeatcount) + blank + s.asset_delete_check_msg_3();
    return message + s.asset_delete_check_msg_4();
}

QCoro::Task<AssetDeleteService::Check> AssetDeleteService::deleteCheck(QString userId, Asset asset)
{
    if (skipsCheck(asset))
        co_return Check { Next::Delete, QString() };
    const ApiResult<AssetDeleteCheck> answer
        = co_await AssetAPI::deleteCheck(userId, asset.assetId);
    // A success without a data object says nothing about what is bound to the account: the
    // flow ends rather than deleting blindly.
    if (!answer.isSuccess() || !answer.json || !answer.json->is_object() || !answer.data) {
        qDebug() << "-----asset delete check ended, code" << answer.ec;
        co_return Check {};
    }
    if (answer.data->installcount > 0 || answer.data->repeatcount > 0)
        co_return Check { Next::Confirm, checkMessage(*answer.data) };
    co_return Check { Next::Delete, QString() };
}

QCoro::Task<bool> AssetDeleteService::deleteAsset(
    Database *db, UserSession &session, QString userId, Asset asset)
{
    const AskedBy asker = session.askerFor(userId);
    // Asked after a confirmation: sent only while its user is signed in, with his sign-in.
    if (!asker.maySend("account deletion"))
        co_return false;
    QCoro::Task<ApiResult<void>> request = sentFor(
        RequestUser::of(userId), [&] { return AssetAPI::deleteAsset(userId, asset.assetId); });
    const ApiResult<void> answer = co_await std::move(request);
    if (!answer.isSuccess() || !asker.mayStore("account deletion"))
        co_return false;
    afterDelete(db, userId, asset);
    co_return true;
}

void AssetDeleteService::afterDelete(Database *db, const QString &userId, const Asset &asset)
{
    try {
        UserLogDao(db).insertLog(UserLog::newDeleteAssetLog(asset, userId));
        // Finished (one transaction) before the events go out, so every page that reloads on
        // them reads the bills and accounts without this account.
        AssetDataHelper(db).deleteAsset(userId, asset.assetId);
    } catch (const std::exception &e) {
        HandledErrors::report(
            QStringLiteral("asset delete: local clean-up failed: ") + QString::fromUtf8(e.what()));
        toastError(S::current().common_error_failed());
        return;
    }
    EventBus &bus = EventBus::eventBus();
    bus.sendEvent(kEventBillMainRefreshLocal);
    bus.sendEvent(kEventAssetRefreshLocal);
    AssetEvents::sendDeleted(asset);
}
