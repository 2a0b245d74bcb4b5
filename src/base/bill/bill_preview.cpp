/*
 * Derives the texts, buttons and related records of a bill's detail sheet from the bill's type,
 * flags and extra data. The methods are static and share no state; labels are taken from the
 * current language at each call. The readers first work out ids from the bill and then look them
 * up, so a result can be shorter than the ids suggest. A linked title likewise does not promise
 * linked bills, because `loadLinkedBills` asks for more conditions than `linkedTitle` does.
 */
#include "base/bill/bill_preview.h"

#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/intl/s.h"

QString BillPreview::title(const Bill &bill)
{
    const S &s = S::current();
    if (bill.type == Bill::kTypeRefund)
        return s.bill_preview_title_refund();
    if (bill.type == Bill::kTypeBaoxiaoRecord)
        return s.bill_preview_title_ed_baoxiao();
    return s.bill_preview_title();
}

QList<BillPreviewAction> BillPreview::actions(const Bill &bill, bool editable)
{
    if (!editable)
        return {};
    QList<BillPreviewAction> actions;
    if (bill.canCopy())
        actions << BillPreviewAction::Copy;
    if (bill.canRefund())
        actions << BillPreviewAction::Refund;
    // Edit and Delete need no check of their own once the bill is editable; append order is button
    // order.
    actions << BillPreviewAction::Edit << BillPreviewAction::Delete;
    return actions;
}

QString BillPreview::amountLabel(const Bill &bill)
{
    const S &s = S::current();
    if (bill.type == Bill::kTypeCreditRepay)
        return s.title_pay_money();
    if (bill.type == Bill::kTypeTransfer)
        return s.tranfser_money();
    return s.money();
}

QString BillPreview::accountLabel(const Bill &bill)
{
    const S &s = S::current();
    switch (bill.type) {
    case Bill::kTypeBaoxiao:
    case Bill::kTypeSpend:
    case Bill::kTypeInterestSpend:
        return s.spend_asset();
    case Bill::kTypeIncome:
        return s.bill_preview_in_asset();
    case Bill::kTypeBaoxiaoRecord:
        return s.baoxiao_in_assest();
    // Transfers and repayments end up here too, as do other types without a wording of their own.
    default:
        return s.common_asset();
    }
}

QString BillPreview::flagLabel(const Bill &bill)
{
    const S &s = S::current();
    // Both flags are tested first; otherwise a bill with both would stop at the next check and
    // lose the budget part of its label.
    if (bill.isNotCount() && bill.isNotBudget())
        return s.bill_flag_both();
    if (bill.isNotCount())
        return s.bill_flag_not_count_short();
    if (bill.isNotBudget())
        return s.bill_flag_not_budget_short();
    return {};
}

QString BillPreview::linkedTitle(const Bill &bill)
{
    const S &s = S::current();
    const bool reimbursed = bill.hasBaoxiaoedCompat();
    const bool refunded = bill.hasRefunded();
    // The combined case must come before the single ones, which would also match it.
    if (reimbursed && refunded)
        return s.baoxiao_ed_refund_title_records();
    if (reimbursed)
        return s.baoxiao_ed_title_records();
    if (refunded)
        return s.refund_title_records();
    return {};
}

QString BillPreview::sourceText(const Bill &bill, bool signedIn, int *segment)
{
    // `segment` is written only when a text is returned. After an empty result it still holds the
    // caller's value.
    if (!signedIn || bill.packId <= 0)
        return {};
    if (bill.platform == Bill::kPlatformInstallment) {
        if (segment)
            *segment = 0;
        return S::current().installment_list_title();
    }
    // Two platform values stand for recurring plans, and both lead to the same segment.
    if (bill.platform == Bill::kPlatformRepeatV2 || bill.platform == Bill::kPlatformRepeat) {
        if (segment)
            *segment = 1;
        return S::current().repeattask_list_title();
    }
    return {};
}

QList<Bill> BillPreview::loadLinkedBills(Database *db, const Bill &bill)
{
    QList<qint64> ids;
    // Reimbursement ids are added before refund ids, and this order carries through to the
    // returned list. A bill reimbursed in the old form contributes none.
    if (bill.type == Bill::kTypeBaoxiao && bill.hasBaoxiaoedCompat() && !bill.hasBaoxiaoedOld())
        ids << bill.extra->getBaoxiaoEDBillIds();
    if (bill.canRefund() && bill.hasRefunded())
        ids << bill.extra->getRefundBillIds();
    QList<Bill> bills;
    BillDao dao(db);
    // One lookup per id keeps the order of the ids, which a single query for all of them would not
    // ensure.
    for (qint64 id : ids) {
        if (std::optional<Bill> linked = dao.findById(id, true))
            bills << *linked;
    }
    return bills;
}

std::optional<Bill> BillPreview::loadSourceBill(Database *db, const Bill &bill)
{
    // The start value of -1 lets bills without extra data, and types that have no source, leave
    // through the check for ids below 1.
    qint64 id = -1;
    if (bill.extra && bill.type == Bill::kTypeRefund)
        id = bill.extra->refundsid;
    else if (bill.extra && bill.type == Bill::kTypeBaoxiaoRecord)
        id = bill.extra->bxsid;
    if (id < 1)
        return std::nullopt;
    return BillDao(db).findById(id, true);
}

// The ids are passed on as the bill holds them, unset ones included. `findAccounts` relies on
// every case returning at least one id, since its condition would otherwise be an empty pair of
// parentheses.
QList<qint64> BillPreview::accountIds(const Bill &bill)
{
    switch (bill.type) {
    case Bill::kTypeDebtReceive:
        return { bill.assetid, bill.targetid };
    case Bill::kTypeDebtRepay:
        return { bill.fromid, bill.assetid };
    case Bill::kTypeInterestSpend:
    case Bill::kTypeInterestIncome:
        return { bill.assetid };
    default:
        return { bill.assetid, bill.fromid, bill.targetid };
    }
}

QList<Asset> BillPreview::findAccounts(
    Database *db, const Bill &bill, const QString &signedInUserId)
{
    if (Bill::isOtherUserBill(&bill, signedInUserId.isEmpty() ? QString() : signedInUserId))
        return {};
    const QList<qint64> ids = accountIds(bill);
    std::string anyId;
    // Arguments follow the order of the placeholders: the user id first, then the account ids as
    // the loop adds them.
    SqlArgs args { signedInUserId };
    for (qint64 id : ids) {
        anyId += anyId.empty() ? "id=?" : " OR id=?";
        args.emplace_back(id);
    }
    // The parentheses keep the id terms together as one condition beside the user id. Two ids give
    // "(id=? OR id=?)".
    const std::vector<Asset> found
        = AssetDao(db).listAll(Where::sql({ "userid=?", "(" + anyId + ")" }, std::move(args)));
    return QList<Asset>(found.begin(), found.end());
}

bool BillPreview::closesOnDelete(const Bill &shown, const Bill &deleted)
{
    if (!shown.extra)
        return false;
    // The test for above 0 keeps an unset source id from matching a deleted bill whose own id is
    // unset.
    if (shown.extra->refundsid > 0 && shown.extra->refundsid == deleted.id)
        return true;
    if (shown.extra->bxsid > 0 && shown.extra->bxsid == deleted.id)
        return true;
    return shown.isSubBill(deleted.id);
}
