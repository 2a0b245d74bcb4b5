#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Database;

// Recomputes the balances of the stored accounts from the stored bills and checks what the
// balance rules stored, to the cent.
//
// It starts from the opening state taken when it is made (every account's balance, and for a
// debt or loan its principal `loan.money` and repaid or received total `loan.totalpay`) and adds
// the effect of every stored bill whose status is not 0, by type:
//
//   0, 5    assetid - money             2, 3    fromid - out amount, targetid + in amount
//   1       assetid + money             4, 6    assetid - money, targetid + money
//   10      assetid - money             7, 9    assetid + money, fromid - money
//   11      assetid + money             20, 21  assetid + the amount in its currency
//
// (out and in by AssetDataHelper's transfer amounts, the sub-bill amount by
// `getAssetMoneyFromSubBill`). A type 5 bill reimbursed in the first form (`baoxiaoed` 1) also
// adds `getBaoXiaoedMoneyCompat` to its receiving account `targetid`: the server's reimbursement,
// which the test applies when it makes one.
//
// `check()` then lists every fault:
// - a stored balance that differs from the computed one;
// - a debt whose principal is not opening - sum of its type 6 bills, whose repaid total is not
//   opening + sum of its type 9 bills, or whose balance is not principal + repaid; a loan whose
//   principal is not opening + sum of type 7, received total not opening + sum of type 4, or
//   balance not principal - received;
// - an `rfds` or `bxs` entry (or old-style refund) of a live bill that names no live sub-bill
//   pointing back to it, and a live refund or reimbursement record whose source is missing,
//   deleted, or does not list it.
//
// Known exceptions are declared by the test at the step where they happen (see the `expect`
// functions); nothing else is excused.
class LedgerCheck
{
public:
    // Takes the opening state of every account stored in `db` now.
    explicit LedgerCheck(Database &db);

    // An account added after the opening (its balance then is its opening).
    void openAccount(const Asset &account);

    // Before `AssetDataHelper::deleteAsset(userId, assetId)`: the bills it deletes keep their
    // effect on the other accounts (it changes no balance), and the account is no longer checked.
    void expectDeleteAsset(const QString &userId, qint64 assetId);
    // The account's row went without the balance rules (a server list that no longer holds
    // it): it is no longer checked, and its bills keep counting for their other accounts.
    void expectAccountGone(qint64 assetId);

    // The faults found; empty when the ledger holds.
    QStringList check() const;

    // What the bill adds to each account (id -> amount), by the table above; `currencyOf` gives
    // an account's currency (null for the base currency).
    static QHash<qint64, double> effectsOf(
        const Bill &bill, const std::function<QString(qint64)> &currencyOf);

private:
    struct Opening
    {
        double money = 0;
        std::optional<double> principal;
        std::optional<double> totalpay;
    };

    void absorb(const Bill &bill, qint64 exceptAccount);
    QString currencyOf(qint64 assetId) const;

    Database &db_;
    QHash<qint64, Opening> openings_;
    QHash<qint64, QString> currencies_;
    QSet<qint64> removed_;
};
