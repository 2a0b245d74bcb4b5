#pragma once

#include "base/records/ibean.h"

#include <QString>

#include <optional>

// The details of a debt or loan account. Every field is optional.
class LoanInfo : public IBean
{
public:
    std::optional<qint64> accountId; // the money account the debt or loan was paid through
    QString startdate; // "yyyy-MM-dd"
    QString enddate; // agreed end day, "yyyy-MM-dd"
    QString remark;
    std::optional<double> money; // first amount, with the sign of the account's balance
    std::optional<double> totalpay; // repaid or received back so far

    static LoanInfo fromJson(const Json &map);
    Json toJson() const override;
};
