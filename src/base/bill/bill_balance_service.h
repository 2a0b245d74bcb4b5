#pragma once

#include "base/records/bill.h"
#include "base/records/currency_extra.h"

#include <optional>

class AssetCache;
class Database;

// What the bill editor keeps of an edited bill before it changes it: the values whose effect on
// the accounts an edit reverses.
struct EditedBillValues
{
    int type = Bill::kTypeSpend;
    double money = 0;
    double transfee = 0; // fee (> 0) or coupon (< 0)
    std::optional<CurrencyExtra> curr;
    qint64 assetid = -1; // the account of an expense, income or reimbursable expense
    qint64 fromid = -1; // the accounts of a transfer or repayment
    qint64 targetid = -1;

    static EditedBillValues of(const Bill &bill);
};

// The balance changes of the bill editor: after it has written a bill (expense, income,
// reimbursable expense, transfer or credit-card repayment), the effect of the bill is applied to
// its accounts, and in edit mode the effect the bill had before the edit is reversed first,
// with the amounts of the balance rules (AssetDataHelper).
//
// Accounts are taken by id from the table when first touched (AssetCache), never from copies the
// editor loaded: a balance changed elsewhere while the editor was open is kept, and an account
// on both sides of an edit (the same account, or accounts swapped) carries all its changes and
// is stored once. Each routine runs in one transaction (a savepoint inside the editor's own,
// which writes the bill row) and, once committed, announces every stored account with
// "asset.detail_change_single" in the order stored, then "asset.refresh_local". A database error
// stores and announces nothing and reaches the caller (DbError).
class BillBalanceService
{
public:
    // `db` null: the application's database.
    explicit BillBalanceService(Database *db = nullptr);

    // An expense (0), income (1) or reimbursable expense (5) on `bill.assetid` (-1: none).
    // `edited`: the bill before the edit in edit mode; none for a new bill or a copy.
    //
    // An edit that moves no money (same account, same amount, same direction) or that names no
    // account before and after writes and announces nothing. An edited reimbursed expense
    // changes its account by the difference of its amounts like any other.
    void handleAssetForSpendOrIncome(
        const Bill &bill, const std::optional<EditedBillValues> &edited);

    // A transfer (2) or repayment (3) from `bill.fromid` to `bill.targetid`. The out account
    // loses the out amount, the in account gains the in amount (AssetDataHelper's transfer
    // amounts with the bill's fee or coupon and currency record); in edit mode each side of the
    // old bill that names a stored account gets its old amount back first. A new or copied
    // repayment, or an edited one that had no two accounts, moves the card's last repayment
    // time to the bill's time when that is later. Every account touched is stored and
    // announced, also one whose balance came back to where it was.
    void handleAssetForTransfer(const Bill &bill, const std::optional<EditedBillValues> &edited);

    // The effect of the bill the values describe taken back from its accounts in `cache`.
    static void reverse(AssetCache &cache, const EditedBillValues &old);

private:
    Database *db_;
};
