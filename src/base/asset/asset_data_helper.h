#pragma once

#include "base/database/bill_dao.h"

#include <QList>
#include <QString>

#include <optional>

class Asset;
class AssetCache;
class Bill;
class CurrencyExtra;
class Database;

// The balance rules: keeps the balances of the stored accounts in step with the bills that move
// money in and out of them until the next account list from the server replaces them.
//
// - Deleting a bill (`deleteSingleBill`) undoes its effect on its accounts and, for an expense
//   with refunds or reimbursement records, deletes those sub-bills and undoes theirs; deleting a
//   refund or reimbursement record takes it out of its source bill.
// - The transfer amounts (`get_transfer_from_asset_money`, `get_transfer_target_asset_money`)
//   and the amount of a sub-bill in its account's currency (`getAssetMoneyFromSubBill`), which
//   the bill editor and the refund and reimbursement pages apply with the same rules.
// - The debt rules (`handleDebtAboutAssetData`, `handleDebtCurrentAssetData`,
//   `handleDebtBillDesc`) of the pages that add to, repay and collect debts and loans.
// - Deleting an account with its bills (`deleteAsset`); storing one account as the server
//   answered its edit, its creation or a reimbursement into it (`storeServerAccount`).
// - The accounts of a refund recorded or edited (`moveAccountsOfRefund`), of reimbursements
//   cancelled (`cancelReimbursements`) and of a debt movement (`storeDebtMovement`).
//
// Effects by bill type (amounts in the account's own terms; "out" and "in" are the transfer
// amounts):
//
//   0, 10 expense, interest paid     assetid - money
//   1, 11 income, interest received  assetid + money
//   5 reimbursable expense           assetid - money; reimbursed in the first form into
//                                    targetid: + getBaoXiaoedMoneyCompat (applied by the server)
//   2, 3 transfer, repayment         fromid - out, targetid + in
//   4 receipt on a loan              assetid (the loan) - money, targetid + money
//   6 borrowing                      assetid (the debt) - money, targetid + money
//   7 lending                        assetid (the loan) + money, fromid - money
//   9 repayment of a debt            assetid (the debt) + money, fromid - money
//   20, 21 refund, reimbursement     assetid + the amount in the account's currency
//
// Every routine that changes a balance runs in one transaction (a savepoint inside the caller's,
// so a caller can enclose it with its own writes), reads each account when it first touches it
// and stores it once (AssetCache), and announces after the commit: "asset.detail_change_single"
// for each stored account in the order stored, then "asset.refresh_local" (unless its comment
// says otherwise). A database error stores and announces nothing and reaches the caller
// (DbError). `storeServerAccount` writes in the caller's transaction and announces nothing.
class AssetDataHelper
{
public:
    // `db` null: the application's database.
    explicit AssetDataHelper(Database *db = nullptr);

    // -- Deleting bills ------------------------------------------------------------------------

    // Undoes the effect of a bill the caller has just deleted (stored with status 0, in the
    // caller's transaction or before): by its type, as in the table above, plus its sub-bills
    // for an expense or reimbursable expense, or its source's links for a refund or
    // reimbursement record. `signedInUserId` is empty while nobody is signed in (no user or no
    // token): then nothing changes and nothing is announced. "asset.refresh_local" follows
    // every deletion by a signed-in user, also one that changed no account. Each account of a
    // bill is given back its part on its own: one whose row is gone (the other side of a
    // transfer, the money account of a debt bill) is skipped, and the others still are.
    void deleteSingleBill(const Bill &bill, const QString &signedInUserId);

    // Deletes one refund or reimbursement record of a source that is being deleted, and takes
    // its amount (in its account's currency) out of its account in `cache` (the caller stores
    // the cache). `amount` is what the source lists for it; the stored sub-bill's own amount is
    // what is taken. A sub-bill already deleted here (status 0) had its effect undone then: its
    // row goes, its account is left alone. False when no bill has that id.
    bool handleDeleteSingleSubBillByDeleteSource(
        AssetCache &cache, qint64 subBillId, double amount);

    // Cancels the reimbursement of each bill of `selection` (read again from its stored row,
    // which holds the records as the last change left them; a bill no longer stored is taken as
    // given): every record it lists is deleted and its amount taken out of its account
    // (handleDeleteSingleSubBillByDeleteSource), and the bill is stored marked not reimbursed.
    // The accounts are stored and announced with "asset.detail_change_single" alone. A bill
    // listing no record is left as it is.
    void cancelReimbursements(const QList<Bill> &selection);

    // The source of a refund ("refundsid") or reimbursement record ("bxsid"); -1 for any other
    // bill.
    static qint64 getSourceBillIdFromSubBill(const Bill &bill);

    // -- Amounts -------------------------------------------------------------------------------

    // What a transfer or repayment takes from its source account: money plus a fee (`fee` > 0),
    // else money.
    static double get_transfer_from_asset_money(double money, double fee);
    // What it adds to its target account: the currency record's target value whenever the bill
    // has one; else money plus the coupon (`fee` < 0) in full, else money.
    static double get_transfer_target_asset_money(
        const CurrencyExtra *record, double money, double fee);
    // The amount of a refund or reimbursement record in the currency of the account that holds
    // it (`assetCurrency`; null or empty: the base currency): the record's target value when
    // the bill was entered in another currency than the account's, the record names a target
    // currency and its target value is above 0; else the bill's money.
    static double getAssetMoneyFromSubBill(
        const QString &assetCurrency, double money, const CurrencyExtra *record);
    // The same for a sub-bill held by `asset`.
    static double getAssetMoneyFromSubBill(const Asset &asset, const Bill &subBill);

    // -- Debts and loans -----------------------------------------------------------------------

    // Applies a debt bill (type 4, 6, 7 or 9) to its money account in `cache` (the caller
    // stores it). Types 4 and 9: the account gains (4) or loses (9) money + interest. Types 6
    // and 7 (new or edited): the old money account gives back the old amount and the money
    // account takes the new one (one account when both ids are the same). Ids below 1 name no
    // account; a new bill passes -1 and an old amount of 0. Other types change nothing.
    static void handleDebtAboutAssetData(AssetCache &cache, int type, double money, double interest,
        qint64 moneyAssetId, qint64 oldMoneyAssetId, double oldMoney);
    // Applies a debt bill to its debt or loan account in memory (the caller stores it): a
    // repayment of a debt (9) raises the balance and the repaid total by money; a receipt on a
    // loan (4) lowers the balance by money and raises the received total by its size; a
    // borrowing (6) or lending (7), new or edited, moves the principal by the difference to the
    // old amount and sets the balance to principal + repaid (debt) or principal - received
    // (loan). An account without loan record or principal moves its balance by the difference
    // alone. Nothing for a null account or another type.
    static void handleDebtCurrentAssetData(int type, double money, Asset *account, double oldMoney);
    // The description of a debt bill when both accounts are given: "debt->money account" for
    // types 4 and 6, "money account->debt" for 7 and 9, the money account's name for 10 and 11.
    static void handleDebtBillDesc(Bill &bill, const Asset *debtAccount, const Asset *moneyAccount);
    // Stores the accounts a debt movement changed in `cache` (in the caller's transaction) and,
    // after the commit, announces "asset.refresh_local", then "asset.detail_change_single" with
    // the debt or loan account `debtId` and then with each other stored account, in the order
    // stored.
    static void storeDebtMovement(AssetCache &cache, qint64 debtId);

    // -- Accounts ------------------------------------------------------------------------------

    // Stores an account as the server answered its edit, its creation or a reimbursement into
    // it: the row replaced whole, balance included, in the caller's transaction. The caller
    // announces it with the events of its change.
    void storeServerAccount(const Asset &account);

    // The money account of a new borrowing (6) or lending (7) the server has recorded: it gains
    // (6) or loses (7) the size of the bill's amount on its stored row (handleDebtAboutAssetData),
    // stored and announced with "asset.detail_change_single" alone. Other types, and an id with
    // no stored account, change and announce nothing.
    void moveMoneyAccountOfNewDebt(const Bill &bill, qint64 moneyAccountId);

    // The accounts of a refund the server has recorded against an expense: the refund's account
    // (`accountId`; none: the refund is in no account) gains `amount` in its own currency
    // (getAssetMoneyFromSubBill with `record`), then, for an edit, the account of the refund as
    // it was (`replaced`) gives back its former amount. An id with no stored account is
    // skipped. The accounts touched are stored and, when there are any, announced with
    // "asset.detail_change_single" each and "asset.refresh_local".
    void moveAccountsOfRefund(const std::optional<qint64> &accountId, double amount,
        const CurrencyExtra *record, const Bill *replaced);

    // After the server deleted an account: deletes its row and its bills that exist only
    // through it (its transfers and repayments, its debt and interest bills) and unlinks it
    // from the others (BillDao::unlinkAsset). No balance changes, not even the other side of a
    // deleted transfer, and nothing is marked for push or announced. One transaction.
    BillDao::AssetUnlinkCount deleteAsset(const QString &userId, qint64 assetId);

private:
    void handleDeleteBillAsset(AssetCache &cache, const Bill &bill);
    static void handleDeleteBillTransfer(AssetCache &cache, const Bill &bill);
    static void handleDeleteBillZhaiwuShouHuanKuan(AssetCache &cache, const Bill &bill);
    static void handleDeleteBillDebtLoan(AssetCache &cache, const Bill &bill);
    void handleDeleteSubBillsByDeleteSource(AssetCache &cache, const Bill &bill);
    void handleDeleteSourceByDeleteSubBill(const Bill &bill);

    Database *db_;
};
