/*
 * Replays the stored bills over a kept snapshot of the accounts and reports where the stored
 * figures disagree. The constructor takes the snapshot through openAccount, effectsOf turns one
 * bill into signed amounts per account, and check and absorb both add those amounts up. check
 * reads accounts and bills anew at each call and changes nothing kept, so a test can call it after
 * every step. The expect functions do change what is kept, the openings and the removed set, and
 * expectDeleteAsset has to run while the bills it folds in are still stored.
 */
#include "support/ledger_check.h"

#include "base/asset/asset_data_helper.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/utils/decimal.h"

namespace {

// Amounts are compared as texts of two decimals, so binary rounding noise makes no fault, while
// 1230.01 against 1230 does ("1230.01" and "1230.00").
QString cents(double value)
{
    return Decimal::toFixed(value, 2);
}

// Ids of 0 and below mean no account and are dropped, so effectsOf can pass a bill's fields
// without looking at them. Amounts for one id add up, so a bill that names the same account on
// both sides ends as one entry.
void add(QHash<qint64, double> &effects, qint64 assetId, double amount)
{
    if (assetId > 0)
        effects[assetId] = Decimal::add(effects.value(assetId), amount);
}

// A bill still waiting to be pushed counts like a synced one, because it has already moved the
// device's balances.
bool isLive(const Bill &bill)
{
    return bill.status != Bill::kStatusDeleted;
}

// An absent list answers like an empty one; the amounts beside the ids play no part.
bool lists(const std::optional<BillAmountList> &list, qint64 id)
{
    if (!list)
        return false;
    for (const auto &[entry, amount] : *list) {
        if (entry == id)
            return true;
    }
    return false;
}

} // namespace

// Accounts stored later have no opening until openAccount is called for them, and check reports
// them until then. The database is held by reference and must outlive this object.
LedgerCheck::LedgerCheck(Database &db)
    : db_(db)
{
    for (const Asset &account : AssetDao(&db).listAll())
        openAccount(account);
}

// A second call for the same id replaces its opening, but does not take the id out of the removed
// set.
void LedgerCheck::openAccount(const Asset &account)
{
    Opening opening;
    opening.money = account.money;
    // Without a loan record the principal stays unset, which makes check leave out the debt and
    // loan comparison for this account.
    if (account.loanInfo) {
        opening.principal = account.loanInfo->money;
        opening.totalpay = account.loanInfo->totalpay;
    }
    openings_.insert(account.assetId, opening);
    currencies_.insert(account.assetId, account.currency);
}

// Answers from the snapshot, so the currency stays known after the account's row is gone.
QString LedgerCheck::currencyOf(qint64 assetId) const
{
    return currencies_.value(assetId);
}

// Needs no ledger state beyond the lookup. A borrowing of 200 on debt 3 paid into account 2 gives
// {3: -200, 2: +200}; an expense of 100 on account 1 gives {1: -100}.
QHash<qint64, double> LedgerCheck::effectsOf(
    const Bill &bill, const std::function<QString(qint64)> &currencyOf)
{
    QHash<qint64, double> effects;
    const double money = bill.money;
    switch (bill.type) {
    case Bill::kTypeSpend:
    case Bill::kTypeInterestSpend:
        add(effects, bill.assetid, -money);
        break;
    // Only the old form of reimbursement adds money here. In the newer form the record bills bring
    // it through their own case below, so adding it here as well would count it twice.
    case Bill::kTypeBaoxiao:
        add(effects, bill.assetid, -money);
        if (bill.hasBaoxiaoedOld())
            add(effects, bill.targetid, bill.getBaoXiaoedMoneyCompat());
        break;
    case Bill::kTypeIncome:
    case Bill::kTypeInterestIncome:
        add(effects, bill.assetid, money);
        break;
    case Bill::kTypeTransfer:
    case Bill::kTypeCreditRepay: {
        const double fee = bill.extra ? bill.extra->transfee : 0;
        add(effects, bill.fromid, -AssetDataHelper::get_transfer_from_asset_money(money, fee));
        add(effects, bill.targetid,
            AssetDataHelper::get_transfer_target_asset_money(bill.getCurrencyExtra(), money, fee));
        break;
    }
    // One sign fits both kinds: collecting 100 lowers a loan from 500 to 400, borrowing 200 takes
    // a debt from -500 to -700, and the money account gains in both.
    case Bill::kTypeDebtReceive:
    case Bill::kTypeDebtBorrow:
        add(effects, bill.assetid, -money);
        add(effects, bill.targetid, money);
        break;
    case Bill::kTypeDebtLend:
    case Bill::kTypeDebtRepay:
        add(effects, bill.assetid, money);
        add(effects, bill.fromid, -money);
        break;
    // The one case that asks for a currency, since the amount must be in that of the receiving
    // account.
    case Bill::kTypeRefund:
    case Bill::kTypeBaoxiaoRecord:
        add(effects, bill.assetid,
            AssetDataHelper::getAssetMoneyFromSubBill(
                currencyOf(bill.assetid), money, bill.getCurrencyExtra()));
        break;
    default:
        break;
    }
    return effects;
}

// Moves a bill's effect into the openings, so that a balance stays explained once the bill itself
// is gone.
void LedgerCheck::absorb(const Bill &bill, qint64 exceptAccount)
{
    const QHash<qint64, double> effects
        = effectsOf(bill, [this](qint64 id) { return currencyOf(id); });
    for (auto it = effects.cbegin(); it != effects.cend(); ++it) {
        // The contains test matters: operator[] would create an opening of 0 for an unknown
        // account and hide that it was never opened.
        if (it.key() != exceptAccount && openings_.contains(it.key()))
            openings_[it.key()].money = Decimal::add(openings_[it.key()].money, it.value());
    }
}

// Call it once for each deletion. A transfer of 100 from the deleted account 1 to account 2 raises
// the opening of 2 by 100; a second call would raise it again.
void LedgerCheck::expectDeleteAsset(const QString &userId, qint64 assetId)
{
    // The bills that go with the account (BillDao::unlinkAsset): their effect on the other
    // side stays in the balances.
    for (const Bill &bill : BillDao(&db_).listAll()) {
        if (!isLive(bill) || bill.userid != userId)
            continue;
        const bool debt = bill.assetid == assetId
            && (bill.type == Bill::kTypeDebtReceive || bill.type == Bill::kTypeDebtBorrow
                || bill.type == Bill::kTypeDebtLend || bill.type == Bill::kTypeDebtRepay);
        // Interest bills name the debt or loan in fromid, while effectsOf moves only assetid, so
        // the money account keeps the interest.
        const bool interest = bill.fromid == assetId
            && (bill.type == Bill::kTypeInterestSpend || bill.type == Bill::kTypeInterestIncome);
        const bool transfer
            = (bill.type == Bill::kTypeTransfer || bill.type == Bill::kTypeCreditRepay)
            && (bill.fromid == assetId || bill.targetid == assetId);
        if (debt || interest || transfer)
            absorb(bill, assetId);
    }
    removed_.insert(assetId);
}

// Absorbs nothing, because the bills stay stored and check goes on counting them for the other
// accounts.
void LedgerCheck::expectAccountGone(qint64 assetId)
{
    removed_.insert(assetId);
}

QStringList LedgerCheck::check() const
{
    QStringList faults;
    const std::vector<Asset> accounts = AssetDao(&db_).listAll();
    const std::vector<Bill> bills = BillDao(&db_).listAll();
    // The pointers lead into the constant vector above, which lives until the function returns.
    QHash<qint64, const Bill *> byId;
    for (const Bill &bill : bills)
        byId.insert(bill.id, &bill);

    // Balances.
    QHash<qint64, double> computed;
    for (auto it = openings_.cbegin(); it != openings_.cend(); ++it)
        computed.insert(it.key(), it.value().money);
    const auto currency = [this](qint64 id) { return currencyOf(id); };
    for (const Bill &bill : bills) {
        if (!isLive(bill))
            continue;
        const QHash<qint64, double> effects = effectsOf(bill, currency);
        for (auto it = effects.cbegin(); it != effects.cend(); ++it) {
            if (computed.contains(it.key()))
                computed[it.key()] = Decimal::add(computed[it.key()], it.value());
        }
    }
    QSet<qint64> stored;
    for (const Asset &account : accounts) {
        // Noted before the checks that skip an account, or the scan for missing accounts would
        // report a present one as gone.
        stored.insert(account.assetId);
        if (removed_.contains(account.assetId)) {
            faults << QStringLiteral("account %1 was to be deleted and is still stored")
                          .arg(account.assetId);
            continue;
        }
        if (!openings_.contains(account.assetId)) {
            faults << QStringLiteral("account %1 was never opened").arg(account.assetId);
            continue;
        }
        if (cents(account.money) != cents(computed.value(account.assetId))) {
            faults << QStringLiteral("account %1 (%2): stored %3, bills give %4")
                          .arg(account.assetId)
                          .arg(account.name, cents(account.money),
                              cents(computed.value(account.assetId)));
        }
    }
    for (auto it = openings_.cbegin(); it != openings_.cend(); ++it) {
        if (!stored.contains(it.key()) && !removed_.contains(it.key()))
            faults << QStringLiteral("account %1 is gone").arg(it.key());
    }

    // Debts and loans.
    for (const Asset &account : accounts) {
        // An account without an opening gives a default one here; its principal is unset, so the
        // condition below skips it.
        const Opening opening = openings_.value(account.assetId);
        const bool debt = account.stype == Asset::kSubTypeDebt;
        if (!account.isDebtLoan() || removed_.contains(account.assetId) || !account.loanInfo
            || !opening.principal)
            continue;
        double principal = *opening.principal;
        double paid = opening.totalpay.value_or(0);
        for (const Bill &bill : bills) {
            if (!isLive(bill) || bill.assetid != account.assetId)
                continue;
            // Debts carry a negative principal: -500 less a borrowing of 200 is -700. A loan's is
            // positive and grows with each lending.
            if (bill.type == (debt ? Bill::kTypeDebtBorrow : Bill::kTypeDebtLend))
                principal = debt ? Decimal::sub(principal, bill.money)
                                 : Decimal::add(principal, bill.money);
            else if (bill.type == (debt ? Bill::kTypeDebtRepay : Bill::kTypeDebtReceive))
                paid = Decimal::add(paid, bill.money);
        }
        const LoanInfo &loan = *account.loanInfo;
        const QString what = debt ? QStringLiteral("debt") : QStringLiteral("loan");
        if (cents(loan.money.value_or(0)) != cents(principal)) {
            faults << QStringLiteral("%1 %2: principal %3, bills give %4")
                          .arg(what)
                          .arg(account.assetId)
                          .arg(cents(loan.money.value_or(0)), cents(principal));
        }
        if (cents(loan.totalpay.value_or(0)) != cents(paid)) {
            faults << QStringLiteral("%1 %2: repaid %3, bills give %4")
                          .arg(what)
                          .arg(account.assetId)
                          .arg(cents(loan.totalpay.value_or(0)), cents(paid));
        }
        // A debt of -700 with 100 repaid must stand at -600, a loan of 500.55 with 200.55 received
        // at 300.
        const double balance = debt ? Decimal::add(principal, paid) : Decimal::sub(principal, paid);
        if (cents(account.money) != cents(balance)) {
            faults << QStringLiteral("%1 %2: balance %3, principal and repayments give %4")
                          .arg(what)
                          .arg(account.assetId)
                          .arg(cents(account.money), cents(balance));
        }
    }

    // Links between sources and their refunds and reimbursement records.
    const auto pointsBack = [&byId](qint64 subId, int type, qint64 sourceId) {
        // A listed id counts only if its bill is stored, live, of the expected type and names the
        // same source, so a link is checked from both ends.
        const Bill *sub = byId.value(subId);
        if (!sub || !isLive(*sub) || sub->type != type || !sub->extra)
            return false;
        return (type == Bill::kTypeRefund ? sub->extra->refundsid : sub->extra->bxsid) == sourceId;
    };
    for (const Bill &bill : bills) {
        if (!isLive(bill) || !bill.extra)
            continue;
        const BillExtra &extra = *bill.extra;
        QList<qint64> refunds;
        if (extra.hasOldRefund())
            refunds << extra.refundid;
        if (extra.rfds) {
            for (const auto &[id, amount] : *extra.rfds)
                refunds << id;
        }
        for (qint64 id : refunds) {
            if (!pointsBack(id, Bill::kTypeRefund, bill.id))
                faults << QStringLiteral("bill %1 lists refund %2, which is not its live refund")
                              .arg(bill.id)
                              .arg(id);
        }
        if (extra.bxs) {
            for (const auto &[id, amount] : *extra.bxs) {
                if (!pointsBack(id, Bill::kTypeBaoxiaoRecord, bill.id))
                    faults << QStringLiteral(
                        "bill %1 lists reimbursement record %2, which is not its live record")
                                  .arg(bill.id)
                                  .arg(id);
            }
        }
        if (bill.type == Bill::kTypeRefund || bill.type == Bill::kTypeBaoxiaoRecord) {
            const qint64 sourceId = AssetDataHelper::getSourceBillIdFromSubBill(bill);
            const Bill *source = byId.value(sourceId);
            // A refund may be listed in either form, the list or the single old id; a
            // reimbursement record only in the list.
            const bool listed = source && source->extra
                && (bill.type == Bill::kTypeRefund
                        ? lists(source->extra->rfds, bill.id) || source->extra->refundid == bill.id
                        : lists(source->extra->bxs, bill.id));
            if (!source || !isLive(*source) || !listed)
                faults << QStringLiteral(
                    "sub-bill %1: its source %2 is missing or does not list it")
                              .arg(bill.id)
                              .arg(sourceId);
        }
    }
    return faults;
}
