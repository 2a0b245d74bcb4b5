#pragma once

#include "base/records/asset_snapshot.h"
#include "base/utils/asked_by.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

class Database;

// The server's changes of an account's month-end balances: save the typed months
// ("assetline/submit") and reset stored months ("assetline/reset"). The server owns the stored
// months, so nothing is written before it answered with success; then the answered months are
// stored (a reset: the reset months deleted) and "asset_trend.refresh" is sent with the account
// id. A refused or failed request changes nothing here (the request layer has shown why).
//
// The steps are coroutines over values: they run to their end even when the page that started
// them has gone, so what the server did is always done here too; but only for the user who
// asked (`asker`): an answer that comes after a sign-out or a change of user is dropped.
// `db` null: the application's database.
namespace AssetLineService {

// The stored months, none when the server refused (or the answer was not the signed-in user's).
QCoro::Task<std::optional<QList<AssetSnapshot>>> save(
    Database *db, AskedBy asker, qint64 assetId, QList<AssetSnapshot> sent);

// Whether the server reset the months and they were deleted here.
QCoro::Task<bool> reset(Database *db, AskedBy asker, qint64 assetId, QStringList ids);

} // namespace AssetLineService
