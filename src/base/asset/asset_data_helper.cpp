/*
 * Moves account balances to match bills that are deleted, refunded, reimbursed or booked as debts.
 * The routines that open a transaction for balances load accounts into an AssetCache, apply signed
 * amounts to it, store it, queue the events and then commit. Sharing one cache across a bill and
 * its sub-bills makes changes to the same account add up in a single object before it is written.
 * The static amount rules are used both to apply a change and to undo it, so the two directions
 * must stay symmetrical. Bill rows are written directly through BillDao within the same
 * transaction.
 */
#include "base/asset/asset_data_helper.h"

#include "base/asset/asset_cache.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/currency_extra.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_settings.h"

#include <cmath>

namespace {

// Removes `id` from an id -> amount list; a list left empty becomes absent.
void removeEntry(std::optional<BillAmountList> &list, qint64 id)
{
    if (!list)
        return;
    // Takes out every pair with this id, should it be listed twice; an id that is not listed
    // leaves the entries as they are.
    list->removeIf([id](const auto &entry) { return entry.first == id; });
    if (list->isEmpty())
        list.reset();
}

} // namespace

AssetDataHelper::AssetDataHelper(Database *db)
    : db_(db)
{ }

// -- Amounts -------------------------------------------------------------------------------------

double AssetDataHelper::get_transfer_from_asset_money(double money, double fee)
{
    // A negative fee is a coupon and leaves the source side alone: 100 with fee 2 takes 102, 100
    // with fee -5 takes 100.
    return fee > 0 ? Decimal::add(money, fee) : money;
}

double AssetDataHelper::get_transfer_target_asset_money(
    const CurrencyExtra *record, double money, double fee)
{
    // The record wins over the coupon: its target value is used as it stands, even when `fee` is
    // below 0. Without a record, 100 with fee -5 arrives as 105.
    if (record)
        return record->targetValue;
    return fee < 0 ? Decimal::add(money, std::abs(fee)) : money;
}

double AssetDataHelper::getAssetMoneyFromSubBill(
    const QString &assetCurrency, double money, const CurrencyExtra *record)
{
    if (!record)
        return money;
    const QString currency
        = assetCurrency.isEmpty() ? MoneySettings::current().getBaseCurrency() : assetCurrency;
    // An empty source symbol counts as another currency, so a usable target value is still
    // preferred. For a bill of 10 USD with a target value of 72 CNY, a CNY account gets 72 and a
    // USD account gets 10.
    const bool otherSource = record->srcSymbol.isEmpty() || record->srcSymbol != currency;
    if (otherSource && !record->targetSymbol.isEmpty() && record->targetValue > 0)
        return record->targetValue;
    return money;
}

double AssetDataHelper::getAssetMoneyFromSubBill(const Asset &asset, const Bill &subBill)
{
    return getAssetMoneyFromSubBill(asset.currency, subBill.money, subBill.getCurrencyExtra());
}

void AssetDataHelper::cancelReimbursements(const QList<Bill> &selection)
{
    AssetCache cache(db_);
    BillDao bills(db_);
    Transaction tx(cache.database());
    for (const Bill &selected : selection) {
        // The stored row is preferred because the selection may hold an older list of records than
        // the table does.
        Bill bill = bills.findById(selected.id).value_or(selected);
        if (!bill.extra || !bill.extra->bxs || bill.extra->bxs->isEmpty())
            continue;
        for (const auto &[recordId, amount] : *bill.extra->bxs)
            handleDeleteSingleSubBillByDeleteSource(cache, recordId, amount);
        // Marked only after the loop, which walks the bill's own record list.
        bill.markUnBaoxiao();
        bills.update(bill);
    }
    const QList<Asset> stored = cache.store();
    // Queued before the commit on purpose: `announce` registers with the open transaction, and the
    // events go out once it has committed.
    if (!stored.isEmpty())
        AssetCache::announce(cache.database(), stored, false);
    tx.commit();
}

// Callers must treat the result as an id only when it is above 0; a sub-bill without extra data
// gives -1 as well.
qint64 AssetDataHelper::getSourceBillIdFromSubBill(const Bill &bill)
{
    if (!bill.extra)
        return -1;
    if (bill.type == Bill::kTypeBaoxiaoRecord)
        return bill.extra->bxsid;
    if (bill.type == Bill::kTypeRefund)
        return bill.extra->refundsid;
    return -1;
}

// -- Deleting bills ------------------------------------------------------------------------------

void AssetDataHelper::deleteSingleBill(const Bill &bill, const QString &signedInUserId)
{
    // Leaves before a transaction is opened, so not even the refresh event is queued.
    if (signedInUserId.isEmpty())
        return;
    // One cache serves the bill and its sub-bills. An expense of 100 with a refund of 30, both in
    // an account now at 500, gives 500 + 100 - 30 = 570, written once.
    AssetCache cache(db_);
    Database &db = cache.database();
    Transaction tx(db);
    switch (bill.type) {
    case Bill::kTypeSpend:
    case Bill::kTypeInterestSpend:
    case Bill::kTypeIncome:
    case Bill::kTypeInterestIncome:
    case Bill::kTypeBaoxiao:
    case Bill::kTypeRefund:
    case Bill::kTypeBaoxiaoRecord:
        handleDeleteBillAsset(cache, bill);
        // Sub-bills are tested first: they update their source, while a refundable bill deletes
        // its sub-bills. Only one of the two directions runs for a bill.
        if (bill.type == Bill::kTypeRefund || bill.type == Bill::kTypeBaoxiaoRecord)
            handleDeleteSourceByDeleteSubBill(bill);
        else if (bill.canRefund())
            handleDeleteSubBillsByDeleteSource(cache, bill);
        break;
    case Bill::kTypeTransfer:
    case Bill::kTypeCreditRepay:
        handleDeleteBillTransfer(cache, bill);
        break;
    case Bill::kTypeDebtReceive:
    case Bill::kTypeDebtRepay:
        handleDeleteBillZhaiwuShouHuanKuan(cache, bill);
        break;
    case Bill::kTypeDebtBorrow:
    case Bill::kTypeDebtLend:
        handleDeleteBillDebtLoan(cache, bill);
        break;
    // Other types move no balance; the cache stays empty and only the refresh event is queued
    // below.
    default:
        break;
    }
    AssetCache::announce(db, cache.store());
    tx.commit();
}

void AssetDataHelper::handleDeleteBillAsset(AssetCache &cache, const Bill &bill)
{
    const qint64 assetId = bill.assetid;
    if (bill.type == Bill::kTypeBaoxiao && bill.hasBaoxiaoedOld()) {
        // Reimbursed in the first form: the server put the reimbursed amount into the
        // receiving account, which gives it back (the amount, not the expense's money: a part
        // may have been reimbursed), also when the expense's own account is gone.
        const qint64 receiving = bill.getBaoxiaoAssetIdOld();
        const double reimbursed = bill.getBaoXiaoedMoneyCompat();
        // For an expense of 100 with 60 reimbursed, a shared account gets 100 - 60 = 40 back. With
        // separate accounts the receiving one loses 60 and the expense's own gains 100.
        if (receiving == assetId) {
            cache.addMoney(assetId, Decimal::sub(bill.money, reimbursed));
        } else {
            cache.addMoney(receiving, -reimbursed);
            cache.addMoney(assetId, bill.money);
        }
        return;
    }
    // `peek` tests for the account without marking it for storing. Past this point the account
    // exists, which the dereference in the refund case depends on.
    if (!cache.peek(assetId))
        return;
    switch (bill.type) {
    case Bill::kTypeSpend:
    case Bill::kTypeInterestSpend:
        cache.addMoney(assetId, bill.money);
        break;
    case Bill::kTypeIncome:
    case Bill::kTypeInterestIncome:
        cache.addMoney(assetId, -bill.money);
        break;
    case Bill::kTypeBaoxiao:
        cache.addMoney(assetId, bill.money);
        break;
    case Bill::kTypeRefund:
    case Bill::kTypeBaoxiaoRecord:
        // The account's currency picks the amount, as when the sub-bill was booked, so a converted
        // refund is taken back at its converted value.
        cache.addMoney(assetId, -getAssetMoneyFromSubBill(*cache.peek(assetId), bill));
        break;
    default:
        break;
    }
    // Stored (and announced) also when the change came to nothing.
    cache.get(assetId);
}

void AssetDataHelper::handleDeleteBillTransfer(AssetCache &cache, const Bill &bill)
{
    // Each side on its own: a side whose account is gone is skipped, and the other still gives
    // back what the transfer moved (a target left credited would keep money no bill explains).
    const double fee = bill.extra ? bill.extra->transfee : 0;
    // The reverse of the transfer amounts: 100 with fee 2 returns 102 to the source and takes 100
    // from the target; with a coupon of -5 it is 100 and 105.
    cache.addMoney(bill.fromid, get_transfer_from_asset_money(bill.money, fee));
    cache.addMoney(
        bill.targetid, -get_transfer_target_asset_money(bill.getCurrencyExtra(), bill.money, fee));
}

void AssetDataHelper::handleDeleteBillZhaiwuShouHuanKuan(AssetCache &cache, const Bill &bill)
{
    // The debt or loan account goes back by what the bill moved: a repayment of a debt had
    // raised its balance, a receipt on a loan had lowered it.
    if (Asset *account = cache.get(bill.assetid)) {
        // A debt at -700 after a repayment of 300 returns to -1000; a loan at 700 after a receipt
        // of 300 returns to 1000.
        const double back = bill.type == Bill::kTypeDebtRepay ? -bill.money : bill.money;
        account->money = Decimal::add(account->money, back);
        // The repaid or received total shrinks by the same amount for both types, but a total that
        // is absent or not above 0 is left alone.
        if (account->loanInfo && account->loanInfo->totalpay.value_or(0) > 0)
            account->loanInfo->totalpay = Decimal::sub(*account->loanInfo->totalpay, bill.money);
    }
    if (bill.type == Bill::kTypeDebtRepay)
        cache.addMoney(bill.fromid, bill.money);
    else
        cache.addMoney(bill.targetid, -bill.money);
}

void AssetDataHelper::handleDeleteBillDebtLoan(AssetCache &cache, const Bill &bill)
{
    // Debts are held as negative amounts, so undoing a borrowing of 1000 adds 1000 to the debt and
    // its principal and takes 1000 from the money account. Undoing a lending has both signs
    // reversed.
    const double x = bill.type == Bill::kTypeDebtBorrow ? bill.money : -bill.money;
    if (Asset *account = cache.get(bill.assetid)) {
        account->money = Decimal::add(account->money, x);
        // The principal must move along with the balance, because a later edit in
        // `handleDebtCurrentAssetData` recomputes the balance from it.
        if (account->loanInfo && account->loanInfo->money)
            account->loanInfo->money = Decimal::add(*account->loanInfo->money, x);
    }
    cache.addMoney(bill.type == Bill::kTypeDebtBorrow ? bill.targetid : bill.fromid, -x);
}

void AssetDataHelper::handleDeleteSubBillsByDeleteSource(AssetCache &cache, const Bill &bill)
{
    if (!bill.extra)
        return;
    const BillExtra &extra = *bill.extra;
    // A filled refund list takes precedence over the older single refund fields, so a bill
    // carrying both has its refunds undone through the list alone.
    if (extra.rfds && !extra.rfds->isEmpty()) {
        for (const auto &[id, amount] : *extra.rfds)
            handleDeleteSingleSubBillByDeleteSource(cache, id, amount);
    } else if (extra.hasOldRefund()) {
        handleDeleteSingleSubBillByDeleteSource(cache, extra.refundid, *extra.refundv);
    }
    // Independent of the refunds above: a bill may list both kinds, and both are undone.
    if (extra.bxs) {
        for (const auto &[id, amount] : *extra.bxs)
            handleDeleteSingleSubBillByDeleteSource(cache, id, amount);
    }
}

bool AssetDataHelper::handleDeleteSingleSubBillByDeleteSource(
    AssetCache &cache, qint64 subBillId, double amount)
{
    Q_UNUSED(amount);
    BillDao bills(&cache.database());
    const std::optional<Bill> subBill = bills.findById(subBillId);
    if (!subBill)
        return false;
    // Without this test, a sub-bill deleted earlier would have its amount taken out of the account
    // twice.
    if (subBill->status != Bill::kStatusDeleted) {
        if (Asset *account = cache.get(subBill->assetid))
            cache.addMoney(account->assetId, -getAssetMoneyFromSubBill(*account, *subBill));
    }
    // The row goes even when its account no longer exists; the result tells whether the sub-bill
    // was found, not whether a balance moved.
    bills.deleteById(subBillId);
    return true;
}

void AssetDataHelper::handleDeleteSourceByDeleteSubBill(const Bill &bill)
{
    // Edits only the source's links. The balance effect of the sub-bill has already been undone by
    // `handleDeleteBillAsset`.
    const qint64 sourceId = getSourceBillIdFromSubBill(bill);
    if (sourceId <= 0)
        return;
    BillDao bills(db_);
    std::optional<Bill> source = bills.findById(sourceId);
    if (!source)
        return;
    if (source->extra) {
        BillExtra &extra = *source->extra;
        // Same precedence as when a source is deleted: the single refund fields are cleared only
        // when there is no filled list.
        if (extra.rfds && !extra.rfds->isEmpty()) {
            removeEntry(extra.rfds, bill.id);
        } else if (bill.type == Bill::kTypeRefund && extra.hasOldRefund()) {
            extra.refundid = -1;
            extra.refundv = 0.0;
        }
        // Runs for refunds too, where an id that is not listed removes no entry.
        removeEntry(extra.bxs, bill.id);
    }
    // Stored as it was otherwise, its sync status included.
    bills.update(*source);
}

// -- Debts and loans -----------------------------------------------------------------------------

void AssetDataHelper::handleDebtAboutAssetData(AssetCache &cache, int type, double money,
    double interest, qint64 moneyAssetId, qint64 oldMoneyAssetId, double oldMoney)
{
    // Only the money side is handled here; `handleDebtCurrentAssetData` does the debt or loan
    // side. A receipt of 100 with interest 5 adds 105, and a repayment of the same amounts takes
    // 105.
    switch (type) {
    case Bill::kTypeDebtReceive:
        cache.addMoney(moneyAssetId, Decimal::add(money, interest));
        break;
    case Bill::kTypeDebtRepay:
        cache.addMoney(moneyAssetId, -Decimal::add(money, interest));
        break;
    case Bill::kTypeDebtBorrow:
    case Bill::kTypeDebtLend: {
        const double sign = type == Bill::kTypeDebtBorrow ? 1 : -1;
        // Old first, so that one account on both sides ends with new - old.
        cache.addMoney(oldMoneyAssetId, -sign * oldMoney);
        // Editing a borrowing from 1000 to 800 in the same account gives -1000 + 800 = -200. For a
        // new bill the old id of -1 makes the first step do nothing.
        cache.addMoney(moneyAssetId, sign * money);
        break;
    }
    default:
        break;
    }
}

void AssetDataHelper::handleDebtCurrentAssetData(
    int type, double money, Asset *account, double oldMoney)
{
    if (!account)
        return;
    // A reference, so changes to the loan record land in the account itself.
    std::optional<LoanInfo> &loan = account->loanInfo;
    switch (type) {
    case Bill::kTypeDebtRepay:
        // Debts are negative, so a repayment raises the balance towards 0: -1000 with 300 repaid
        // becomes -700, and the repaid total grows by 300.
        account->money = Decimal::add(account->money, money);
        if (loan)
            loan->totalpay = Decimal::add(loan->totalpay.value_or(0), money);
        break;
    case Bill::kTypeDebtReceive:
        account->money = Decimal::sub(account->money, money);
        if (loan)
            loan->totalpay = Decimal::add(loan->totalpay.value_or(0), std::abs(money));
        break;
    case Bill::kTypeDebtBorrow:
    case Bill::kTypeDebtLend: {
        const bool borrow = type == Bill::kTypeDebtBorrow;
        // A new bill has an old amount of 0, so the difference is the whole amount; an edit from
        // 1000 to 1200 moves only 200.
        const double difference = Decimal::sub(money, oldMoney);
        if (!loan || !loan->money) {
            account->money = borrow ? Decimal::sub(account->money, difference)
                                    : Decimal::add(account->money, difference);
            break;
        }
        // The balance is recomputed from principal and total instead of being shifted. With 300
        // repaid, a borrowing edited from 1000 to 1200 takes the principal from -1000 to -1200 and
        // the balance to -1200 + 300 = -900. A lending mirrors this: 1200 - 300 = 900.
        const double totalpay = loan->totalpay.value_or(0);
        if (borrow) {
            loan->money = Decimal::sub(*loan->money, difference);
            account->money = Decimal::add(*loan->money, totalpay);
        } else {
            loan->money = Decimal::add(*loan->money, difference);
            account->money = Decimal::sub(*loan->money, totalpay);
        }
        break;
    }
    default:
        break;
    }
}

void AssetDataHelper::handleDebtBillDesc(
    Bill &bill, const Asset *debtAccount, const Asset *moneyAccount)
{
    // Both accounts are required even for the interest types, which use only one name; otherwise
    // the existing description stays.
    if (!debtAccount || !moneyAccount)
        return;
    const QString arrow = QStringLiteral("->");
    // The arrow follows the money: out of the debt or loan account for a receipt or borrowing,
    // into it for a repayment or lending.
    switch (bill.type) {
    case Bill::kTypeDebtReceive:
    case Bill::kTypeDebtBorrow:
        bill.descinfo = debtAccount->name + arrow + moneyAccount->name;
        break;
    case Bill::kTypeDebtLend:
    case Bill::kTypeDebtRepay:
        bill.descinfo = moneyAccount->name + arrow + debtAccount->name;
        break;
    case Bill::kTypeInterestSpend:
    case Bill::kTypeInterestIncome:
        bill.descinfo = moneyAccount->name;
        break;
    default:
        break;
    }
}

void AssetDataHelper::storeDebtMovement(AssetCache &cache, qint64 debtId)
{
    const QList<Asset> stored = cache.store();
    // Two passes over the stored copies put the debt account's event ahead of the others, whatever
    // order the accounts were touched in. If the debt account was not stored, the first pass sends
    // nothing.
    cache.database().afterCommit([stored, debtId] {
        EventBus::eventBus().sendEvent(kEventAssetRefreshLocal);
        for (const Asset &asset : stored) {
            if (asset.assetId == debtId)
                AssetEvents::sendDetailChanged(asset);
        }
        for (const Asset &asset : stored) {
            if (asset.assetId != debtId)
                AssetEvents::sendDetailChanged(asset);
        }
    });
}

// -- Accounts ------------------------------------------------------------------------------------

void AssetDataHelper::storeServerAccount(const Asset &account)
{
    // Bypasses AssetCache. A cache that had already touched this account would overwrite the row
    // with its own copy on a later `store()`.
    AssetDao(db_).insertOrReplace(account);
}

void AssetDataHelper::moveMoneyAccountOfNewDebt(const Bill &bill, qint64 moneyAccountId)
{
    if (bill.type != Bill::kTypeDebtBorrow && bill.type != Bill::kTypeDebtLend)
        return;
    AssetCache cache(db_);
    Transaction tx(cache.database());
    // The size is passed without its sign because the bill type sets the direction: 500 adds 500
    // for a borrowing and takes 500 for a lending. Old id -1 and old amount 0 mark the bill as
    // new.
    handleDebtAboutAssetData(cache, bill.type, std::abs(bill.money), 0, moneyAccountId, -1, 0);
    const QList<Asset> stored = cache.store();
    if (!stored.isEmpty())
        AssetCache::announce(cache.database(), stored, false);
    tx.commit();
}

void AssetDataHelper::moveAccountsOfRefund(const std::optional<qint64> &accountId, double amount,
    const CurrencyExtra *record, const Bill *replaced)
{
    AssetCache cache(db_);
    Transaction tx(cache.database());
    // For an edit within one account, both steps work on the same cached object: a refund changed
    // from 30 to 50 gives +50 - 30 = 20, stored once.
    if (accountId) {
        if (const Asset *account = cache.get(*accountId))
            cache.addMoney(
                account->assetId, getAssetMoneyFromSubBill(account->currency, amount, record));
    }
    if (replaced && replaced->assetid > 0) {
        if (const Asset *old = cache.get(replaced->assetid)) {
            // The former amount is converted with the former bill's own record, since the edit may
            // have changed the currency or rate.
            const CurrencyExtra *oldRecord
                = replaced->extra && replaced->extra->curr ? &*replaced->extra->curr : nullptr;
            cache.addMoney(
                old->assetId, -getAssetMoneyFromSubBill(old->currency, replaced->money, oldRecord));
        }
    }
    const QList<Asset> stored = cache.store();
    if (!stored.isEmpty())
        AssetCache::announce(cache.database(), stored);
    tx.commit();
}

BillDao::AssetUnlinkCount AssetDataHelper::deleteAsset(const QString &userId, qint64 assetId)
{
    AssetDao assets(db_);
    // Encloses both the account deletion and the unlinking, so a failure in the second does not
    // leave bills pointing to a deleted account.
    Transaction tx(assets.database());
    assets.deleteById(assetId);
    const BillDao::AssetUnlinkCount count = BillDao(db_).unlinkAsset(userId, assetId);
    tx.commit();
    return count;
}
