/*
 * Brings the server's answer about a plan into the local database and tells the rest of the
 * application. submit sends a new plan and passes a successful answer to storeAnswer, which writes
 * plan and bills in one transaction and then sends the events. The events come after the write, so
 * that listeners reading the database find the new rows.
 */
#include "base/cycle/installment_service.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/installment_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/request_user.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

bool InstallmentService::storeAnswer(Database *db, const InstallmentSubmitBean &answer)
{
    const bool hasBills = answer.bills && !answer.bills->isEmpty();
    // Without the plan there is no row to write: the list fetches it next time.
    if (!answer.install)
        KV::removeUser(kInstallmentRefTimeKey);
    try {
        InstallmentDao plans(db);
        Transaction tx(plans.database());
        if (answer.install)
            plans.insertOrReplace(*answer.install);
        if (hasBills)
            BillDao(db).saveAll(*answer.bills);
        // Reached only when both writes went through; an exception from either skips it.
        tx.commit();
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("installment: storing the answer failed: %1")
                                  .arg(QString::fromUtf8(e.what())));
        // The local rows may now lag behind the server, so the stamp is dropped even though the
        // answer had a plan.
        KV::removeUser(kInstallmentRefTimeKey);
        toastError(S::current().common_error_failed());
    }
    EventBus &bus = EventBus::eventBus();
    if (hasBills) {
        bus.sendEvent(kEventAssetRefreshForce);
        bus.sendEvent(kEventBillMainRefreshLocal);
    }
    bus.sendEvent(kEventInstallRefreshLoc);
    // Tells what the answer carried, not whether it was stored: after a failed write it can still
    // be true.
    return answer.install.has_value();
}

QCoro::Task<std::optional<Installment>> InstallmentService::submit(
    UserSession &session, Database *db, QString userId, Installment plan)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("installment submit"))
        co_return std::nullopt;
    QCoro::Task<ApiResult<InstallmentSubmitBean>> request = sentFor(
        RequestUser::of(userId), [&] { return InstallmentAPI::submit(userId, plan.toJson()); });
    const ApiResult<InstallmentSubmitBean> result = co_await std::move(request);
    if (!result.isSuccess() || !asker.mayStore("installment submit"))
        co_return std::nullopt;
    // A success without data becomes an empty answer, which takes the path without plan or bills.
    const InstallmentSubmitBean answer = result.data.value_or(InstallmentSubmitBean());
    if (storeAnswer(db, answer))
        co_return answer.install;
    co_return plan;
}
