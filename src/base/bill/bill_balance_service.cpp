/*
 * Brings account balances in line with a bill that has been written. Both handlers open a
 * transaction, load the accounts by id into an AssetCache, let reverse take back the old bill's
 * effect when there was one, add the new effect, and only then store, announce and commit. Old and
 * new movements meet in the same cache, so an account named by both is stored with the sum of the
 * two.
 */
#include "base/bill/bill_balance_service.h"

#include "base/asset/asset_cache.h"
#include "base/asset/asset_data_helper.h"
#include "base/database/transaction.h"
#include "base/utils/decimal.h"

namespace {

// +1 for the kinds that bring money into their account, -1 for those that take it out, 0 for
// the others.
int directionOf(int type)
{
    switch (type) {
    case Bill::kTypeIncome:
    case Bill::kTypeInterestIncome:
        return 1;
    case Bill::kTypeSpend:
    case Bill::kTypeBaoxiao:
    case Bill::kTypeInterestSpend:
        return -1;
    default:
        return 0;
    }
}

bool isTransfer(int type)
{
    return type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay;
}

} // namespace

EditedBillValues EditedBillValues::of(const Bill &bill)
{
    EditedBillValues values;
    values.type = bill.type;
    values.money = bill.money;
    values.transfee = bill.extra ? bill.extra->transfee : 0;
    if (const CurrencyExtra *record = bill.getCurrencyExtra())
        values.curr = *record;
    values.assetid = bill.assetid;
    values.fromid = bill.fromid;
    values.targetid = bill.targetid;
    return values;
}

BillBalanceService::BillBalanceService(Database *db)
    : db_(db)
{ }

void BillBalanceService::reverse(AssetCache &cache, const EditedBillValues &old)
{
    if (isTransfer(old.type)) {
        // Each side on its own: a side whose account is gone is simply skipped.
        cache.addMoney(
            old.fromid, AssetDataHelper::get_transfer_from_asset_money(old.money, old.transfee));
        // The in side needs the old currency record as well, because what arrived there can differ
        // from what left the out account.
        cache.addMoney(old.targetid,
            -AssetDataHelper::get_transfer_target_asset_money(
                old.curr ? &*old.curr : nullptr, old.money, old.transfee));
        return;
    }
    // The sign is turned round to undo the movement: an old expense of 30 has direction -1, so the
    // account gets -(-1) * 30 = +30. Kinds with direction 0 moved nothing and are skipped.
    if (const int direction = directionOf(old.type))
        cache.addMoney(old.assetid, -direction * old.money);
}

void BillBalanceService::handleAssetForSpendOrIncome(
    const Bill &bill, const std::optional<EditedBillValues> &edited)
{
    const int direction = directionOf(bill.type);
    // Expense and reimbursable expense both have direction -1, so switching between them with the
    // same account and amount counts as no movement. Turning an income of 50 into an expense of 50
    // does not: the account falls by 100.
    if (edited && directionOf(edited->type) != 0) {
        const bool sameMovement = edited->assetid == bill.assetid
            && Decimal::sub(edited->money, bill.money) == 0
            && directionOf(edited->type) == direction;
        if ((edited->assetid > 0 && sameMovement) || (edited->assetid <= 0 && bill.assetid <= 0))
            return;
    }
    AssetCache cache(db_);
    Database &db = cache.database();
    Transaction tx(db);
    if (edited)
        reverse(cache, *edited);
    if (direction != 0)
        cache.addMoney(bill.assetid, direction * bill.money);
    AssetCache::announce(db, cache.store());
    tx.commit();
}

void BillBalanceService::handleAssetForTransfer(
    const Bill &bill, const std::optional<EditedBillValues> &edited)
{
    AssetCache cache(db_);
    Database &db = cache.database();
    Transaction tx(db);
    // The new accounts come first, then those only the old bill named.
    cache.get(bill.fromid);
    cache.get(bill.targetid);
    if (edited)
        reverse(cache, *edited);
    const double fee = bill.extra ? bill.extra->transfee : 0;
    cache.addMoney(bill.fromid, -AssetDataHelper::get_transfer_from_asset_money(bill.money, fee));
    cache.addMoney(bill.targetid,
        AssetDataHelper::get_transfer_target_asset_money(bill.getCurrencyExtra(), bill.money, fee));
    const bool hadTwoAccounts = edited && edited->fromid > 0 && edited->targetid > 0;
    if (bill.type == Bill::kTypeCreditRepay && !hadTwoAccounts) {
        // The pointer leads into the cache, so a changed time is written by the store below
        // together with the balances.
        if (Asset *card = cache.get(bill.targetid)) {
            if (!card->lastPayTime || bill.time > *card->lastPayTime)
                card->lastPayTime = bill.time;
        }
    }
    AssetCache::announce(db, cache.store());
    tx.commit();
}
