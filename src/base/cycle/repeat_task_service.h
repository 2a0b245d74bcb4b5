#pragma once

#include "base/records/repeat_task.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The settings of the repeat task list: the sort ("repeattask_sort") and the time of the last
// list from the server ("repeat_ref_time_").
inline constexpr QLatin1String kRepeatTaskSortKey("repeattask_sort");
inline constexpr QLatin1String kRepeatTaskRefTimeKey("repeat_ref_time_");

// The server's changes of a repeat task: save, suspend or resume, delete. The server owns the
// tasks, so nothing is stored before it answered with success; then, in this order, the task is
// stored, the bills it made are stored, "asset.refresh_force" and "bill.main_refresh_local" are
// sent when there were bills, and "repeattask_refresh_loc" is sent. A refused or failed request
// changes nothing here (the request layer has shown its message).
//
// The steps are coroutines over values: they run to their end even when the editor that started
// them has gone, so what the server did is always stored here too, but only for the user who
// asked: an answer that comes after he signed out (or another user signed in) is dropped, as if
// refused. `session` tells whether he still is signed in (it outlives the step); `db` null: the
// application's database; `userId` "" when nobody is signed in.
class RepeatTaskService
{
public:
    // Sends `task` ("repeat_task"/"submit"). The stored task, none when the server refused.
    // A success without the task stores no task and drops the list's refresh stamp, so the list
    // asks the server for it; the result is then `task` as it was sent.
    static QCoro::Task<std::optional<RepeatTask>> submit(
        UserSession &session, Database *db, QString userId, RepeatTask task);

    // Suspends a running task or resumes any other ("repeat_task"/"toggle"). The task as it now
    // stands: the server's when the answer carries it, else `task` with its status switched (0
    // becomes 1, anything else 0). None when the server refused.
    static QCoro::Task<std::optional<RepeatTask>> toggle(
        UserSession &session, Database *db, QString userId, RepeatTask task);

    // Deletes the task ("repeat_task"/"delete") and then its row; the bills it made stay. True
    // when the server deleted it.
    static QCoro::Task<bool> deleteTask(
        UserSession &session, Database *db, QString userId, RepeatTask task);

    // Only suspending a running task is confirmed first.
    static bool toggleNeedsConfirm(const RepeatTask &task) { return task.status.value_or(0) == 1; }
    // The status after a toggle that the server answered without the task.
    static int toggledStatus(int status) { return status == 0 ? 1 : 0; }
};
