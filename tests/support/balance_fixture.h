#pragma once

#include "base/asset/asset_data_helper.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_names.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/currency_extra.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_money_settings.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <optional>

// Accounts and bills for the tests of the balance rules (asset, bill): user "u1", base currency
// CNY, bills synchronised (status 1) unless a test says otherwise.
namespace balance {

inline const QString kUser = QStringLiteral("u1");

// A cash account; `currency` null: the base currency.
inline Asset ledgerAccount(qint64 id, double money, const QString &currency = QString())
{
    Asset a(kUser);
    a.assetId = id;
    a.name = QStringLiteral("a%1").arg(id);
    a.icon = QStringLiteral("icon");
    a.money = money;
    a.currency = currency;
    return a;
}

// A credit card whose last repayment was at `lastPayTime` (none: never).
inline Asset ledgerCard(qint64 id, double money, std::optional<qint64> lastPayTime = std::nullopt)
{
    Asset a = ledgerAccount(id, money);
    a.type = Asset::kTypeCredit;
    a.stype = 22;
    a.lastPayTime = lastPayTime;
    return a;
}

// A debt (balance at most 0, principal negative) or, with `isLoan`, a loan (balance at least 0,
// principal positive): balance = principal + totalpay for a debt, principal - totalpay for a
// loan.
inline Asset ledgerDebtLoan(qint64 id, double principal, double totalpay, bool isLoan = false)
{
    Asset a = ledgerAccount(id, isLoan ? principal - totalpay : principal + totalpay);
    a.type = Asset::kTypeDebtLoan;
    a.stype = isLoan ? Asset::kSubTypeLoan : Asset::kSubTypeDebt;
    LoanInfo info;
    info.money = principal;
    info.totalpay = totalpay;
    a.loanInfo = info;
    return a;
}

inline Bill bill(qint64 id, int type, double money)
{
    Bill b;
    b.id = id;
    b.userid = kUser;
    b.type = type;
    b.money = money;
    b.status = Bill::kStatusSynced;
    b.time = 1700000000 + id;
    b.createtime = b.time;
    b.updatetime = b.time;
    return b;
}

inline Bill &extraOf(Bill &b)
{
    if (!b.extra)
        b.extra = BillExtra();
    return b;
}

// A bill of type 0, 1, 5, 10 or 11 on one account (`assetid`).
inline Bill onAccount(qint64 id, int type, double money, qint64 assetId)
{
    Bill b = bill(id, type, money);
    b.assetid = assetId;
    return b;
}

// A transfer (or, with `type` 3, a repayment) with a fee (> 0) or coupon (< 0).
inline Bill transfer(
    qint64 id, double money, qint64 from, qint64 to, double fee = 0, int type = Bill::kTypeTransfer)
{
    Bill b = bill(id, type, money);
    b.fromid = from;
    b.targetid = to;
    if (fee != 0)
        extraOf(b).extra->transfee = fee;
    return b;
}

inline CurrencyExtra curr(const QString &ss, double sv, const QString &ts, double tv)
{
    CurrencyExtra c;
    c.srcSymbol = ss;
    c.srcValue = sv;
    c.targetSymbol = ts;
    c.targetValue = tv;
    return c;
}

inline Bill withCurr(Bill b, const CurrencyExtra &record)
{
    extraOf(b).extra->curr = record;
    return b;
}

// A refund (type 20) or reimbursement record (type 21) of `source` into `assetId`.
inline Bill subBill(qint64 id, int type, double money, qint64 assetId, qint64 source)
{
    Bill b = onAccount(id, type, money, assetId);
    if (type == Bill::kTypeRefund)
        extraOf(b).extra->refundsid = source;
    else
        extraOf(b).extra->bxsid = source;
    return b;
}

// A debt bill (types 4, 6, 7, 9) on a debt or loan account with its money account.
inline Bill debtBill(qint64 id, int type, double money, qint64 debtAccount, qint64 moneyAccount)
{
    Bill b = bill(id, type, money);
    b.assetid = debtAccount;
    if (type == Bill::kTypeDebtReceive || type == Bill::kTypeDebtBorrow)
        b.targetid = moneyAccount;
    else
        b.fromid = moneyAccount;
    return b;
}

// The ids of the accounts announced with "asset.detail_change_single", in order.
inline QList<qint64> announcedIds(const EventRecorder &events)
{
    QList<qint64> ids;
    for (const auto &[name, payload] : events.events()) {
        if (name == kEventAssetDetailChangeSingle)
            ids << payload.value<Asset>().assetId;
    }
    return ids;
}

} // namespace balance

// A database with accounts and bills, the money switches fixed (base currency CNY), and the
// asset events recorded.
class BalanceTest : public DaoTest
{
protected:
    void store(std::initializer_list<Asset> accounts)
    {
        for (const Asset &a : accounts)
            AssetDao(dbp()).insertOrReplace(a);
    }
    void store(std::initializer_list<Bill> bills)
    {
        for (const Bill &b : bills)
            BillDao(dbp()).insertOrReplace(b);
    }
    std::optional<Asset> storedAccount(qint64 id) { return AssetDao(dbp()).findById(id); }
    double balanceOf(qint64 id)
    {
        const std::optional<Asset> a = storedAccount(id);
        return a ? a->money : -999999;
    }
    std::optional<Bill> storedBill(qint64 id) { return BillDao(dbp()).findById(id); }

    // The bill delete action: the bill stored with status 0, its effect undone, in one
    // transaction.
    void deleteBill(Bill b, const QString &signedInUserId = balance::kUser)
    {
        Transaction tx(db());
        b.status = Bill::kStatusDeleted;
        BillDao(dbp()).update(b);
        AssetDataHelper(dbp()).deleteSingleBill(b, signedInUserId);
        tx.commit();
    }

    FakeMoneySettings money;
    EventRecorder events { QStringList { kEventAssetDetailChangeSingle, kEventAssetRefreshLocal } };
};
