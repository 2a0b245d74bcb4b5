#pragma once

#include "base/network/api/installment_api.h"
#include "base/records/installment.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The settings of the installment list: the sort ("installment_sort") and the time of the last
// list from the server ("installment_ref_time_").
inline constexpr QLatin1String kInstallmentSortKey("installment_sort");
inline constexpr QLatin1String kInstallmentRefTimeKey("installment_ref_time_");

// The server's changes of an installment plan. The server owns the plans, so nothing is stored
// before it answered with success; then, in this order, the plan is stored, the bills it made
// are stored, "asset.refresh_force" and "bill.main_refresh_local" are sent when there were
// bills, and "install_refresh_loc" is sent. A refused or failed request changes nothing here
// (the request layer has shown its message).
//
// The steps are coroutines over values: they run to their end even when the page that started
// them has gone, so what the server did is always stored here too, but only for the user who
// asked: an answer that comes after he signed out (or another user signed in) is dropped, as if
// refused. `session` tells whether he still is signed in (it outlives the step); `db` null: the
// application's database; `userId` "" when nobody is signed in.
class InstallmentService
{
public:
    // Sends the new plan ("installment"/"submit"). The stored plan, none when the server refused.
    // A success without the plan stores only the bills and drops the list's refresh stamp, so
    // the list asks the server for the plan; the result is then `plan` as it was sent.
    static QCoro::Task<std::optional<Installment>> submit(
        UserSession &session, Database *db, QString userId, Installment plan);

    // Stores a successful answer as described above and sends "install_refresh_loc" (after the
    // asset and bill events when there were bills). Without "install" only the bills are stored
    // and the list's refresh stamp is dropped. True when the answer carried the plan.
    static bool storeAnswer(Database *db, const InstallmentSubmitBean &answer);
};
