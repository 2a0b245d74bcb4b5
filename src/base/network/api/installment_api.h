#pragma once

#include "base/network/api/api_result.h"
#include "base/records/bill.h"
#include "base/records/installment.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class SortFilter;

// The server's answer to a change of an installment plan: the plan as it now stands and the
// bills the server made or changed for it; each none when the answer does not carry it.
class InstallmentSubmitBean
{
public:
    std::optional<Installment> install;
    std::optional<QList<Bill>> bills;
};

// The server area "installment": credit-card installment plans, carried out by the server.
class InstallmentAPI
{
public:
    // "installment" / "list": "uid", "flts" the JSON text of {"sort": the value of
    // `sort`} ("0,0": column 0, descending). Data: QList<Installment>.
    static QCoro::Task<ApiResult<QList<Installment>>> list(
        const QString &userId, const SortFilter &sort);

    // "installment" / "submit": "uid", "v" the JSON text of the plan's JSON form.
    // Data: InstallmentSubmitBean.
    static QCoro::Task<ApiResult<InstallmentSubmitBean>> submit(
        const QString &userId, const Json &plan);

    // "installment" / "config": "uid", "did" the plan's id, "v" {"incount": 1 or 0,
    // "feeincount": 1 or 0} (1 when the plan's bills, respectively its fee, count in the
    // statistics). Data: InstallmentSubmitBean.
    static QCoro::Task<ApiResult<InstallmentSubmitBean>> config(
        const QString &userId, qint64 installmentId, bool inCount, bool feeInCount);

    // "installment" / "prepay": "uid", "v" the JSON text of the prepayment the page built.
    // Data: InstallmentSubmitBean.
    static QCoro::Task<ApiResult<InstallmentSubmitBean>> prepayment(
        const QString &userId, const Json &prepayment);

    // "installment" / "delete": "uid", "did" the plan's id. No data.
    static QCoro::Task<ApiResult<void>> deleteInstallment(
        const QString &userId, qint64 installmentId);
};
