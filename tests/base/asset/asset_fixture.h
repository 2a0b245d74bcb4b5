/*
 * Builds in-memory accounts and installment plans for user u100 with just enough fields set for
 * list, filter and picker tests. `account` sets the common part, and `card` and `debtLoan` add
 * their own details to its result; nothing is stored until a test passes it to a DAO.
 */
#pragma once

#include "base/records/asset.h"
#include "base/records/installment.h"

#include <optional>

// Builders of accounts for the account list tests.
namespace asset_fixture {

inline Asset account(qint64 id, int type, double money, int stype = 0)
{
    Asset asset(QStringLiteral("u100"));
    asset.assetId = id;
    asset.type = type;
    // A `stype` of 0 means "choose one": 22 for a credit account, 11 for the other types,
    // investments included.
    asset.stype = stype ? stype : (type == Asset::kTypeCredit ? 22 : 11);
    asset.name = QStringLiteral("a%1").arg(id);
    asset.icon = QStringLiteral("icon");
    asset.money = money;
    asset.createtime = id;
    return asset;
}

// Leaving `limit` out gives 10000; pass `std::nullopt` for a card without a limit.
inline Asset card(qint64 id, double money, std::optional<double> limit = 10000,
    std::optional<qint64> shareid = std::nullopt)
{
    Asset asset = account(id, Asset::kTypeCredit, money);
    CreditInfo credit;
    credit.statedate = 5;
    credit.paydate2 = QStringLiteral("20");
    credit.limit = limit;
    credit.shareid = shareid;
    asset.creditInfo = credit;
    return asset;
}

// `money` is the account's balance and `principal` goes into the loan details; the two are
// independent.
inline Asset debtLoan(qint64 id, int stype, double money, double principal = 0)
{
    Asset asset = account(id, Asset::kTypeDebtLoan, money, stype);
    LoanInfo loan;
    loan.money = principal;
    asset.loanInfo = loan;
    return asset;
}

// A counted plan with `money` still to pay.
inline Installment plan(qint64 id, qint64 assetId, double money)
{
    Installment plan;
    plan.dataId = id;
    plan.userid = QStringLiteral("u100");
    plan.assetid = assetId;
    plan.money = money;
    plan.totalMoney = money;
    plan.status = 1;
    plan.inCount = 1;
    return plan;
}

} // namespace asset_fixture
