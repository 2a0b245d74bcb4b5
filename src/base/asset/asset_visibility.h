#pragma once

#include "base/records/asset.h"

#include <QString>

class Database;
class QObject;

// Hiding an account and showing it again, the same change from the accounts tab and from the
// hidden accounts page. `db` null: the application's database.
//
// A fetched list of the user's accounts answers for the moment the server read it: one asked
// for before the server confirmed a change of visibility (or while one was on its way) may still
// show the account as it was, and storing it would undo the change here (and a second tap then
// undo it on the server). Every fetch of the user's account lists takes a `ListAsked` as it is
// sent and stores its answer only when `mayStore()` holds; otherwise the stored accounts stay as
// they are and no refresh stamp is recorded, so the next due refresh asks again.
namespace asset_visibility {

// Hides a shown account (shows a hidden one): only its stored status is written (the row a list
// shows may be older than the table), "asset.refresh_local" is sent, then the server is told
// ("asset"/"visible") for `userId`. The change counts as unconfirmed from before the event until
// the server's answer (or failure) has come, whatever becomes of `context`, which only the
// answer's continuation needs.
void toggle(Database *db, const QString &userId, Asset asset, const QObject *context);

// Taken when a list of `userId`'s accounts is asked for.
class ListAsked
{
public:
    static ListAsked now(const QString &userId);
    // Whether the answer may replace the stored accounts: no change of visibility of the user's
    // accounts was unconfirmed when the list was asked for, and none has started since.
    bool mayStore() const;

private:
    QString userId_;
    quint64 changesStarted_ = 0;
    bool changePending_ = false;
};

} // namespace asset_visibility
