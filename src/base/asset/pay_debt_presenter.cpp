/*
 * Checks the typed amounts and turns one repayment or receipt into up to two bills plus the
 * matching balance changes. The work runs inside a callback handed to `saver_`, which supplies the
 * account cache and collects the written bills; its result then reaches the page through
 * `finished`. Amounts are handled as sizes throughout, and the bill type tells the helpers which
 * way the money moves.
 */
#include "base/asset/pay_debt_presenter.h"

#include "base/asset/asset_cache.h"
#include "base/asset/asset_data_helper.h"
#include "base/database/bill_dao.h"
#include "base/intl/s.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/utils/money/money_input.h"

#include <cmath>

PayDebtPresenterImpl::PayDebtPresenterImpl(
    QString userId, Database *db, DebtBillSaver::PushStarter startPush)
    : userId_(std::move(userId))
    , db_(db)
    , saver_(db, std::move(startPush))
{ }

DebtPayInput PayDebtPresenterImpl::readAmounts(
    const QString &principalText, const QString &interestText)
{
    // Either input may be left empty (0); a sign is dropped, both are sizes.
    DebtPayInput input;
    bool tooLarge = false;
    bool unreadable = false;
    const auto size = [&](const QString &text) {
        const MoneyInput::Reading read = MoneyInput::read(text, { .allowNegative = true });
        tooLarge = tooLarge || read.problem == MoneyInput::Problem::TooLarge;
        unreadable = unreadable || read.problem == MoneyInput::Problem::Malformed;
        return std::abs(read.value);
    };
    // Both texts are read before an error is chosen, so a too large interest is reported even when
    // the principal is malformed. "-50" counts as 50; "100" with an empty interest passes, while
    // two empty inputs give the no-amount error.
    input.principal = size(principalText);
    input.interest = size(interestText);
    if (tooLarge)
        input.error = S::current().bill_money_too_large();
    else if (unreadable || (!(input.principal > 0) && !(input.interest > 0)))
        input.error = S::current().alert_no_money();
    return input;
}

void PayDebtPresenterImpl::savePayBill(const Book &book, const Asset &debtAccount,
    const std::optional<Asset> &moneyAccount, double principal, double interest, int billType,
    const QString &remark, qint64 timeInSec, const std::optional<QStringList> &images)
{
    const qint64 debtId = debtAccount.assetId;
    const qint64 moneyId = moneyAccount ? moneyAccount->assetId : -1;
    principal = std::abs(principal);
    interest = std::abs(interest);
    // Clears the previous result, so a watcher can't take it for the outcome of this save.
    finished.set(std::nullopt);
    saver_.save(
        [&](AssetCache &cache, DebtBillSaver::Written &written) -> qint64 {
            // The account is taken from the cache by id, not from the page's copy, so the change
            // applies to the cached figures. If it is gone, -1 is returned before any bill is
            // written.
            Asset *debt = cache.get(debtId);
            if (!debt)
                return -1;
            const Asset *money = cache.peek(moneyId);
            BillDao bills(db_);
            if (principal > 0) {
                Bill bill
                    = Bill::newInstance(userId_, billType, remark, principal, timeInSec, images);
                DebtBillSaver::setBook(bill, book);
                bill.setDebtCurrentAsset(debt);
                bill.setDebtAboutAsset(money);
                AssetDataHelper::handleDebtBillDesc(bill, debt, money);
                DebtBillSaver::setMoneyCurrency(bill, *debt, money, principal, db_);
                bills.insertOrReplace(bill);
                written.added.append(bill);
                // Moves the debt or loan by the principal alone; with 1000 principal and 50
                // interest, it changes by 1000.
                AssetDataHelper::handleDebtCurrentAssetData(billType, principal, debt, 0);
            }
            // Stands outside the principal branch so that an interest-only payment still reaches
            // the money account. Both sums go in one call: 1000 and 50 move it by 1050. When the
            // cache has no such account, -1 is passed, even if the page had chosen one.
            AssetDataHelper::handleDebtAboutAssetData(
                cache, billType, principal, interest, money ? moneyId : -1, -1, 0);
            if (interest > 0) {
                const Bill interestBill = buildLiXiBill(book, *debt, money, interest, remark,
                    timeInSec, principal > 0 ? std::nullopt : images);
                bills.insertOrReplace(interestBill);
                written.added.append(interestBill);
            }
            return debtId;
        },
        [this](bool success) { finished.set(success); });
}

// Only builds the bill; the caller stores it and adds it to the written ones.
Bill PayDebtPresenterImpl::buildLiXiBill(const Book &book, const Asset &debtAccount,
    const Asset *moneyAccount, double interest, const QString &remark, qint64 timeInSec,
    const std::optional<QStringList> &images) const
{
    // The interest type follows the kind of account, not the `billType` of the principal bill: a
    // debt gives interest paid, anything else interest received.
    const int type = debtAccount.stype == Asset::kSubTypeDebt ? Bill::kTypeInterestSpend
                                                              : Bill::kTypeInterestIncome;
    Bill bill = Bill::newInstance(userId_, type, remark, interest, timeInSec + 1, images);
    DebtBillSaver::setBook(bill, book);
    bill.setDebtCurrentAsset(&debtAccount);
    bill.setDebtAboutAsset(moneyAccount);
    AssetDataHelper::handleDebtBillDesc(bill, &debtAccount, moneyAccount);
    DebtBillSaver::setMoneyCurrency(bill, debtAccount, moneyAccount, interest, db_);
    return bill;
}
