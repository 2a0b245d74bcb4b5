/*
 * Feeds the account picker from the database or from the server, both through the same filter. The
 * remote load notes who asks and when, awaits the shown accounts, and writes them only if both
 * notes still allow it; after that it stamps the time and appends the stored hidden accounts. The
 * display mode is a separate per-user setting.
 */
#include "base/asset/asset_picker_loader.h"

#include "base/asset/asset_visibility.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/asset_api.h"

namespace {

const QString kModeKey = QStringLiteral("choose_asset_mode");
const QString kPickerStampKey = QStringLiteral("time_last_refresh_asset");

// The server's shown accounts stored, then joined by the stored hidden ones. Takes copies: the
// loader may be gone when the answer comes.
QCoro::Task<std::optional<QList<ChooseAssetItem>>> pickerRemote(
    Database *db, UserSession &session, QString userId, AssetPickerFilter filter)
{
    // Both are taken before the wait, so that after it mayStore() can tell whether the user or an
    // account's visibility has changed since.
    const AskedBy asker = session.askerFor(userId);
    const asset_visibility::ListAsked asked = asset_visibility::ListAsked::now(userId);
    const ApiResult<QList<Asset>> answer = co_await AssetAPI::list(userId, Asset::kStatusShown);
    if (!answer.isSuccess() || !asker.mayStore("account picker list") || !asked.mayStore())
        co_return std::nullopt;
    const QList<Asset> shown = answer.data.value_or(QList<Asset> {});
    AssetDao dao(db);
    dao.savePreviewList(userId, shown, Asset::kStatusShown);
    // Stamped only after the list is stored: a refused or dropped answer leaves the old time, so
    // the next check may ask again.
    recordExpire(kPickerStampKey);
    QList<Asset> list = shown;
    list.append(dao.listAllAssets(userId, Asset::kStatusHidden));
    co_return filter.filter(list);
}

} // namespace

std::optional<int> AssetPickerMode::stored()
{
    const std::optional<qint64> mode = KV::getUserInt(kModeKey);
    // A stored number other than 1 or 2 counts as no choice.
    if (!mode || (*mode != kGrid && *mode != kList))
        return std::nullopt;
    return static_cast<int>(*mode);
}

void AssetPickerMode::store(int mode)
{
    KV::saveUserInt(kModeKey, mode);
}

AssetPickerLoader::AssetPickerLoader(
    Database *db, QString userId, UserSession &session, AssetPickerFilter filter)
    : db_(db)
    , userId_(std::move(userId))
    , session_(session)
    , filter_(std::move(filter))
{ }

QList<ChooseAssetItem> AssetPickerLoader::loadLocal() const
{
    return filter_.filter(AssetDao(db_).listAllAssets(userId_, -1));
}

QCoro::Task<std::optional<QList<ChooseAssetItem>>> AssetPickerLoader::loadRemote() const
{
    return pickerRemote(db_, session_, userId_, filter_);
}
