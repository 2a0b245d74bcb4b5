#include "base/asset/asset_visibility.h"

#include "base/database/asset_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/network/api/asset_api.h"
#include "base/utils/when_done.h"

namespace asset_visibility {

void toggle(Database *db, const QString &userId, Asset asset, const QObject *context)
{
    asset.toggleVisible();
    // Only the status is written: the row a list shows may be older than the table.
    AssetDao(db).updateFields(asset.assetId, Json { { "status", asset.status } });
    EventBus::eventBus().sendEvent(kEventAssetRefreshLocal);
    whenDone(AssetAPI::visible(userId, asset.assetId), context, [](const ApiResult<void> &) {});
}

} // namespace asset_visibility
