#pragma once

#include "base/records/asset.h"

#include <QString>

class Database;
class QObject;

// Hiding an account and showing it again, the same change from the accounts tab and from the
// hidden accounts page. `db` null: the application's database.
namespace asset_visibility {

// Hides a shown account (shows a hidden one): only its stored status is written (the row a list
// shows may be older than the table), "asset.refresh_local" is sent, then the server is told
// ("asset"/"visible") for `userId`, its answer not awaited (dropped with `context`).
void toggle(Database *db, const QString &userId, Asset asset, const QObject *context);

} // namespace asset_visibility
