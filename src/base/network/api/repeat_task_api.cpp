/*
 * Builds the requests for repeat tasks and reads their answers into records. taskRequest sets the
 * area and the user, then each call adds its parameters, a parser and the post. Submit and toggle
 * share one answer parser, so a caller can handle both results alike.
 */
#include "base/network/api/repeat_task_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/empty_parser.h"
#include "base/records/filter/sort_filter.h"
#include "base/records/json_utils.h"

using namespace Qt::StringLiterals;

namespace {

// Each element of "list", which must be an object, read as a RepeatTask.
class RepeatTaskListParser : public AbsListParser<RepeatTask>
{
public:
    std::optional<RepeatTask> parseItem(const Json &element) const override
    {
        // One element of another type throws, with the type found in the message, instead of being
        // returned as none.
        if (!element.is_object())
            throw JsonTypeError(
                "repeat task list: expected an object, got " + std::string(element.type_name()));
        return RepeatTask::fromJson(element);
    }
};

// "task" read as the task and "bills" as its bills, each when present; data is required.
class RepeatTaskSubmitParser : public AbsParser<RepeatTaskSubmitBean>
{
public:
    std::optional<RepeatTaskSubmitBean> parseFromJson(
        const std::optional<Json> &data) const override
    {
        // The optional is tested before it is dereferenced; an empty object is accepted and leaves
        // both members none.
        if (!data || !data->is_object())
            throw JsonTypeError("repeat task answer: expected a data object");
        RepeatTaskSubmitBean bean;
        const auto task = data->find("task");
        // The end test has to come first, since an end iterator must not be dereferenced; a null
        // task is left as none.
        if (task != data->end() && !task->is_null())
            bean.task = RepeatTask::fromJson(*task);
        const auto bills = data->find("bills");
        if (bills != data->end())
            bean.bills = parseList<Bill>(*bills, [](const Json &e) { return Bill::fromJson(e); });
        return bean;
    }
};

CommonRequest<> taskRequest(const QString &action, const QString &userId)
{
    CommonRequest<> request(u"repeat_task"_s, action);
    request.userId(apiparams::uid(userId));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<RepeatTask>>> RepeatTaskAPI::list(
    const QString &userId, const SortFilter &sort)
{
    // The page is fixed at 0, so a caller cannot ask for a later one through this call.
    return taskRequest(u"list"_s, userId)
        .pageIndex(0)
        .param(u"flts"_s, TextFilter::buildFilterParams({ &sort }))
        .parser<RepeatTaskListParser>()
        .post();
}

QCoro::Task<ApiResult<RepeatTaskSubmitBean>> RepeatTaskAPI::submit(
    const QString &userId, const Json &task)
{
    return taskRequest(u"submit"_s, userId)
        .value(jsonDump(task))
        .parser<RepeatTaskSubmitParser>()
        .post();
}

QCoro::Task<ApiResult<RepeatTaskSubmitBean>> RepeatTaskAPI::toggle(
    const QString &userId, qint64 taskId)
{
    // Only the id is sent, not the wanted state, so the caller learns whether the task is now
    // paused from the task in the answer.
    return taskRequest(u"toggle"_s, userId).dataId(taskId).parser<RepeatTaskSubmitParser>().post();
}

QCoro::Task<ApiResult<void>> RepeatTaskAPI::deleteTask(const QString &userId, qint64 taskId)
{
    return taskRequest(u"delete"_s, userId).dataId(taskId).parser<EmptyParser>().post();
}
