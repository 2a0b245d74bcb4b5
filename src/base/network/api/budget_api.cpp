/*
 * Reads and stores the budgets of one book for a month or a year. Both calls start from one helper
 * that sets the user, the book and the period filter, add their own parameters, and parse the
 * answer into the same kind of list.
 */
#include "base/network/api/budget_api.h"

#include "base/network/api/api_params.h"
#include "base/network/api/common_request.h"
#include "base/network/parser/budget_list_parser.h"
#include "base/records/filter/date_filter.h"
#include "base/records/json_utils.h"
#include "base/records/user_budget.h"
#include "base/utils/device_utils.h"

using namespace Qt::StringLiterals;

namespace {

CommonRequest<> budgetRequest(
    const QString &action, const QString &userId, qint64 bookId, const DateFilter &filter)
{
    CommonRequest<> request(u"budget"_s, action);
    request.userId(apiparams::uid(userId))
        .bookId(bookId)
        .param(u"flts"_s, TextFilter::buildFilterParams({ &filter }));
    return request;
}

} // namespace

QCoro::Task<ApiResult<QList<UserBudget>>> BudgetAPI::list(
    const QString &userId, qint64 bookId, const DateFilter &filter, const QString &range)
{
    return budgetRequest(u"list"_s, userId, bookId, filter)
        .param(u"range"_s, range)
        .header(DeviceUtils::getTimeZoneOffsetInSec(filter.year(), filter.month()))
        .parser<BudgetListParser>()
        .post();
}

QCoro::Task<ApiResult<QList<UserBudget>>> BudgetAPI::submit(const QString &userId, qint64 bookId,
    const DateFilter &filter, const QString &range, const QList<UserBudget> &budgets)
{
    // Starts as an array, not a null value, so that an empty budget list is still sent as an empty
    // JSON array.
    Json changes = Json::array();
    for (const UserBudget &budget : budgets)
        changes.push_back(budget.toJson());
    CommonRequest<> request = budgetRequest(u"submitv2"_s, userId, bookId, filter);
    request.param(u"changelist"_s, jsonDump(changes));
    // Only a null text is skipped by `param`; an empty one would be sent, so both are held back
    // here.
    if (!range.isEmpty())
        request.param(u"range"_s, range);
    return request.parser<BudgetListParser>().post();
}
