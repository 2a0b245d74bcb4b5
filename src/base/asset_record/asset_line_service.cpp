/*
 * Carries month-end balance changes to the server and then repeats them in the local snapshot
 * table. Both coroutines keep the same order: wait for the answer, check that it succeeded and
 * that the asker may still store, write, then send the trend event. A database exception is caught
 * and reported on the way, so the event still goes out after the server has changed.
 */
#include "base/asset_record/asset_line_service.h"

#include "base/database/asset_snapshot_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/network/api/asset_line_api.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

namespace {

// The server agreed but this device could not follow: reported and shown; the trend downloads
// the months again at its next refresh.
void storeFailed(const char *what, const std::exception &e)
{
    HandledErrors::report(
        QStringLiteral("asset line: %1: %2").arg(QLatin1String(what), QString::fromUtf8(e.what())));
    toastError(S::current().common_error_failed());
}

} // namespace

namespace AssetLineService {

QCoro::Task<std::optional<QList<AssetSnapshot>>> save(
    Database *db, AskedBy asker, qint64 assetId, QList<AssetSnapshot> sent)
{
    const ApiResult<QList<AssetSnapshot>> answer
        = co_await AssetLineAPI::submit(asker.userId(), sent);
    if (!answer.isSuccess() || !asker.mayStore("asset line save"))
        co_return std::nullopt;
    // A success without data becomes an empty list, so the caller can tell it from a refusal,
    // which gives nullopt.
    const QList<AssetSnapshot> stored = answer.data.value_or(QList<AssetSnapshot>());
    try {
        AssetSnapshotDao(db).saveAll(stored);
    } catch (const std::exception &e) {
        storeFailed("saved months not stored", e);
    }
    AssetEvents::sendTrendRefreshed(assetId);
    co_return stored;
}

QCoro::Task<bool> reset(Database *db, AskedBy asker, qint64 assetId, QStringList ids)
{
    const ApiResult<void> answer = co_await AssetLineAPI::reset(asker.userId(), ids);
    if (!answer.isSuccess() || !asker.mayStore("asset line reset"))
        co_return false;
    try {
        AssetSnapshotDao dao(db);
        // The deletions share one transaction that is committed after the last id; an exception on
        // the way skips the commit.
        Transaction tx(dao.database());
        for (const QString &id : ids)
            dao.deleteById(id);
        tx.commit();
    } catch (const std::exception &e) {
        storeFailed("reset months not deleted", e);
    }
    AssetEvents::sendTrendRefreshed(assetId);
    co_return true;
}

} // namespace AssetLineService
