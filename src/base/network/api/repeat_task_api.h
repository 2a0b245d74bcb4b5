#pragma once

#include "base/network/api/api_result.h"
#include "base/records/bill.h"
#include "base/records/repeat_task.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class SortFilter;

// The server's answer to a change of a repeat task: the task as it now stands and the bills the
// server made for it; each none when the answer does not carry it.
class RepeatTaskSubmitBean
{
public:
    std::optional<RepeatTask> task;
    std::optional<QList<Bill>> bills;
};

// The server area "repeat_task": bills the server makes on the days of a rule.
class RepeatTaskAPI
{
public:
    // "repeat_task" / "list": "uid", "page" 0, "flts" the JSON
    // text of {"sort": the value of `sort`} ("0,0": column 0, descending). Data: QList<RepeatTask>.
    static QCoro::Task<ApiResult<QList<RepeatTask>>> list(
        const QString &userId, const SortFilter &sort);

    // "repeat_task" / "submit": "uid", "v" the JSON text of the task's JSON form.
    // Data: RepeatTaskSubmitBean.
    static QCoro::Task<ApiResult<RepeatTaskSubmitBean>> submit(
        const QString &userId, const Json &task);

    // "repeat_task" / "toggle": "uid", "did" the task id; pauses or resumes the task.
    // Data: RepeatTaskSubmitBean.
    static QCoro::Task<ApiResult<RepeatTaskSubmitBean>> toggle(
        const QString &userId, qint64 taskId);

    // "repeat_task" / "delete": "uid", "did" the task id. No data.
    static QCoro::Task<ApiResult<void>> deleteTask(const QString &userId, qint64 taskId);
};
