#pragma once

#include "base/network/api/api_result.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class DateFilter;
class UserBudget;

// The server area "budget": the budgets of a book for a month or a year.
class BudgetAPI
{
public:
    // "budget" / "list": "uid", "bookid", "flts" (the filter text of `filter` alone: {"month":
    // "2024,3"}, {"year": "2024"} ...), "range" the book's period range, only when not null (an
    // empty range is sent empty). The header "timezoneoffset" is the local offset at the start
    // of the filter's month (of its year for a year filter; now otherwise), so a period across
    // a daylight-saving change is bounded as the user sees it. Data: QList<UserBudget>.
    static QCoro::Task<ApiResult<QList<UserBudget>>> list(
        const QString &userId, qint64 bookId, const DateFilter &filter, const QString &range);

    // "budget" / "submitv2": "uid", "bookid", "flts" (as for the list), "changelist" the JSON
    // array of the budgets' JSON forms, "range" only when neither null nor empty. Sends the
    // current "timezoneoffset". Data: QList<UserBudget>, the budgets as stored.
    static QCoro::Task<ApiResult<QList<UserBudget>>> submit(const QString &userId, qint64 bookId,
        const DateFilter &filter, const QString &range, const QList<UserBudget> &budgets);
};
