/*
 * Sends a change of a repeat task to the server and, after success, brings the local database in
 * line and announces it on the event bus. submit, toggle and deleteTask share one path: ask
 * whether the request may be sent, await it, ask whether the answer may be stored, then write.
 * Their results speak of the server: a failed local write is reported and still counts as success.
 */
#include "base/cycle/repeat_task_service.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/repeat_task_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/repeat_task_api.h"
#include "base/network/api/request_user.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"

namespace {

// A database error after the server's success: reported and shown; the list asks the server
// again next time.
void reportStoreError(const char *what, const std::exception &e)
{
    HandledErrors::report(QStringLiteral("repeat task %1: storing the answer failed: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(e.what())));
    KV::removeUser(kRepeatTaskRefTimeKey);
    toastError(S::current().common_error_failed());
}

// Stores the answer (the task when given, the bills) in one transaction, then announces it.
void storeAnswer(
    Database *db, const std::optional<RepeatTask> &task, const std::optional<QList<Bill>> &bills)
{
    // An empty list counts like none: no bill write and no asset or bill events.
    const bool hasBills = bills && !bills->isEmpty();
    try {
        RepeatTaskDao tasks(db);
        // Task and bills belong together; commit is reached only after the writes for both went
        // through.
        Transaction tx(tasks.database());
        if (task)
            tasks.insertOrReplace(*task);
        if (hasBills)
            BillDao(db).saveAll(*bills);
        tx.commit();
    } catch (const std::exception &e) {
        // The error ends here and the events below still go out, since the server has already made
        // the change.
        reportStoreError("change", e);
    }
    EventBus &bus = EventBus::eventBus();
    if (hasBills) {
        bus.sendEvent(kEventAssetRefreshForce);
        bus.sendEvent(kEventBillMainRefreshLocal);
    }
    bus.sendEvent(kEventRepeatTaskRefreshLoc);
}

} // namespace

QCoro::Task<std::optional<RepeatTask>> RepeatTaskService::submit(
    UserSession &session, Database *db, QString userId, RepeatTask task)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("repeat task submit"))
        co_return std::nullopt;
    QCoro::Task<ApiResult<RepeatTaskSubmitBean>> request = sentFor(
        RequestUser::of(userId), [&] { return RepeatTaskAPI::submit(userId, task.toJson()); });
    // The signed-in user can change during this wait, so mayStore is asked before anything is
    // written. userId and task are by-value parameters and live on in the coroutine across the
    // wait.
    const ApiResult<RepeatTaskSubmitBean> result = co_await std::move(request);
    if (!result.isSuccess() || !asker.mayStore("repeat task submit"))
        co_return std::nullopt;
    std::optional<RepeatTask> stored = result.data ? result.data->task : std::nullopt;
    // Without the stored task there is no row to write: the list fetches it next time.
    if (!stored)
        KV::removeUser(kRepeatTaskRefTimeKey);
    storeAnswer(db, stored, result.data ? result.data->bills : std::nullopt);
    // An answer without a task is still a success, so the sent task is returned; nullopt is left
    // for a refused or failed request.
    co_return stored ? stored : std::optional<RepeatTask>(std::move(task));
}

QCoro::Task<std::optional<RepeatTask>> RepeatTaskService::toggle(
    UserSession &session, Database *db, QString userId, RepeatTask task)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("repeat task switch"))
        co_return std::nullopt;
    QCoro::Task<ApiResult<RepeatTaskSubmitBean>> request = sentFor(RequestUser::of(userId),
        [&] { return RepeatTaskAPI::toggle(userId, task.taskId.value_or(-1)); });
    const ApiResult<RepeatTaskSubmitBean> result = co_await std::move(request);
    if (!result.isSuccess() || !asker.mayStore("repeat task switch"))
        co_return std::nullopt;
    std::optional<RepeatTask> answered = result.data ? result.data->task : std::nullopt;
    RepeatTask changed = std::move(task);
    if (answered) {
        changed = std::move(*answered);
    } else {
        // Success without a task in the answer: the new status is worked out from the old one, a
        // missing status counting as 0. Unlike submit, toggle writes a row in this case too.
        changed.status = toggledStatus(changed.status.value_or(0));
    }
    storeAnswer(db, changed, result.data ? result.data->bills : std::nullopt);
    co_return changed;
}

QCoro::Task<bool> RepeatTaskService::deleteTask(
    UserSession &session, Database *db, QString userId, RepeatTask task)
{
    const AskedBy asker = session.askerFor(userId);
    if (!asker.maySend("repeat task deletion"))
        co_return false;
    QCoro::Task<ApiResult<void>> request = sentFor(RequestUser::of(userId),
        [&] { return RepeatTaskAPI::deleteTask(userId, task.taskId.value_or(-1)); });
    const ApiResult<void> result = co_await std::move(request);
    if (!result.isSuccess() || !asker.mayStore("repeat task deletion"))
        co_return false;
    try {
        // A task without an id skips the local delete but still sends the event.
        if (task.taskId)
            RepeatTaskDao(db).deleteById(*task.taskId);
    } catch (const std::exception &e) {
        // The server has already deleted the task, so the method goes on to return true.
        reportStoreError("delete", e);
    }
    EventBus::eventBus().sendEvent(kEventRepeatTaskRefreshLoc);
    co_return true;
}
