#pragma once

#include "base/records/asset.h"
#include "base/records/asset_delete_check.h"

#include <QCoro/QCoroTask>
#include <QString>

class Database;
class UserSession;

// The steps of deleting an account that the views run between their dialogs (two warnings and
// the typed code come first, in gui/asset `AssetDeleteFlow`):
//
// 1. `deleteCheck`: a debt or loan goes straight on; any other account asks the server what is
//    bound to it ("asset"/"deletecheck"). Plans or recurring bills ask the user once more with
//    `checkMessage`; none let the delete go on; a refused answer, or one without a data object,
//    ends the flow (the request layer has shown the server's message).
// 2. `deleteAsset`: the server deletes the account ("asset"/"delete"); only then, and in this
//    order, the user-log line "AssetDelete" is stored, the account is deleted here with the
//    bills that exist only through it (`AssetDataHelper::deleteAsset`, one transaction, finished
//    before anything is announced) and "bill.main_refresh_local", "asset.refresh_local" and
//    "asset.delete" (the account) are sent. A refused or failed delete changes nothing here.
//
// The steps are coroutines over values: they run to their end even when the view that started
// them has gone, so a delete the server made is always carried out here too.
class AssetDeleteService
{
public:
    enum class Next : quint8 {
        Stop, // the flow ends
        Confirm, // ask again with the check's message, then delete
        Delete, // delete at once
    };
    struct Check
    {
        Next next = Next::Stop;
        QString message; // the second warning, for `Next::Confirm`
    };

    // A debt or loan is deleted without the server check.
    static bool skipsCheck(const Asset &asset) { return asset.type == Asset::kTypeDebtLoan; }

    // The second warning: "Detected " + " N installments and " + " M repeat tasks under this
    // asset. " (each only when its count is above 0) + the closing question.
    static QString checkMessage(const AssetDeleteCheck &check);

    // `userId`: the signed-in user, "" when none.
    static QCoro::Task<Check> deleteCheck(QString userId, Asset asset);

    // Deletes on the server and then here (see above). `db` null: the application's database.
    // True when the server deleted the account.
    static QCoro::Task<bool> deleteAsset(
        Database *db, UserSession &session, QString userId, Asset asset);

    // What follows the server's success: the log line, the local deletion, then the events. A
    // database error is reported and shown as a toast; nothing is announced then.
    static void afterDelete(Database *db, const QString &userId, const Asset &asset);
};
