/*
 * Decides what may be done with a bill, and carries out its deletion. The refusal methods return a
 * text to show, or an empty one when nothing stands in the way; `editTarget` then names the editor
 * for the bill's type. `BillDeleteService` writes the deleted status and the asset correction in
 * one transaction, and only after the commit starts a push and announces the deletion.
 */
#include "base/bill/bill_actions.h"

#include "base/asset/asset_data_helper.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/db_provider.h"
#include "base/database/transaction.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/sync/data_syncer_v2.h"
#include "base/utils/handled_errors.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"

#include <QDebug>
#include <QVariant>

#include <stdexcept>

namespace {

bool isOthers(const Bill &bill, const QString &signedInUserId)
{
    // An empty user id is passed on as a null QString.
    return Bill::isOtherUserBill(&bill, signedInUserId.isEmpty() ? QString() : signedInUserId);
}

} // namespace

QString BillActions::oldReimbursedEditText()
{
    return S::current().bill_edit_bx_old_locked();
}

QString BillActions::editRefusal(const Bill &bill, const QString &signedInUserId)
{
    const S &s = S::current();
    // Ownership is tested first, so another user's bill gets this text whatever its type or state.
    if (isOthers(bill, signedInUserId))
        return s.error_can_not_option_other_bill();
    if (bill.type == Bill::kTypeBaoxiaoRecord)
        return s.error_can_not_delete_ed_baoxiao();
    if (bill.hasBaoxiaoedOld())
        return oldReimbursedEditText();
    // These four debt types are refused here and also have no editor in `editTarget`; new types
    // need a decision in both switches.
    switch (bill.type) {
    case Bill::kTypeDebtReceive:
    case Bill::kTypeDebtRepay:
    case Bill::kTypeInterestSpend:
    case Bill::kTypeInterestIncome:
        return s.zhaiwu_can_not_edit();
    default:
        return {};
    }
}

BillEditTarget BillActions::editTarget(const Bill &bill)
{
    switch (bill.type) {
    case Bill::kTypeSpend:
    case Bill::kTypeIncome:
    case Bill::kTypeTransfer:
    case Bill::kTypeCreditRepay:
    case Bill::kTypeBaoxiao:
        return BillEditTarget::BillEditor;
    case Bill::kTypeDebtBorrow:
    case Bill::kTypeDebtLend:
        return BillEditTarget::AppendDebt;
    case Bill::kTypeRefund:
        return BillEditTarget::RefundEdit;
    default:
        return BillEditTarget::None;
    }
}

QString BillActions::copyRefusal(const Bill &bill, const QString &signedInUserId)
{
    return isOthers(bill, signedInUserId) ? S::current().error_can_not_option_other_bill()
                                          : QString();
}

QString BillActions::refundRefusal(const Bill &bill, const QString &signedInUserId)
{
    const S &s = S::current();
    // Refunds need a signed-in user, so this comes before the ownership test, which copying and
    // deleting start with.
    if (signedInUserId.isEmpty())
        return s.login_check_not();
    if (isOthers(bill, signedInUserId))
        return s.error_can_not_option_other_bill();
    if (!bill.canRefund())
        return s.refund_not_support_type();
    return {};
}

// Deleting follows the same rule as copying: only another user's bill is refused.
QString BillActions::deleteRefusal(const Bill &bill, const QString &signedInUserId)
{
    return copyRefusal(bill, signedInUserId);
}

QString BillActions::deleteMessage(const Bill &bill)
{
    const S &s = S::current();
    const auto withCount = [&s](int count, const QString &many, const QString &one) {
        return s.delete_bill_msg_with_refund_prefix() + QLatin1Char(' ') + QString::number(count)
            + QLatin1Char(' ') + countUnit(count, many, one);
    };
    // Reimbursement is tested before refunds, so a bill with both is described by its
    // reimbursement count alone. `extra` may be missing in this case, and the count is then 0.
    if (bill.hasBaoxiaoedCompat()) {
        return withCount(bill.extra ? bill.extra->getBaoxiaoEDCount() : 0,
            s.delete_bill_msg_with_baoxiao_suffix(), s.delete_bill_msg_with_baoxiao_suffix_one());
    }
    if (bill.hasRefunded()) {
        return withCount(bill.extra->getRefundCount(), s.delete_bill_msg_with_refund_suffix(),
            s.delete_bill_msg_with_refund_suffix_one());
    }
    return s.delete_bill_msg();
}

// Fills in only the user id; the service supplies a push when none is set and uses the
// application's database when `db` is null.
BillDeleteEnv BillDeleteEnv::of(const UserSession &session)
{
    BillDeleteEnv env;
    env.signedInUserId = session.userId();
    return env;
}

BillDeleteService::BillDeleteService(BillDeleteEnv env)
    : env_(std::move(env))
{
    if (!env_.startPush) {
        env_.startPush = [] {
            DataSyncerV2 &syncer = dataSyncerV2();
            // The push result is ignored, because the local deletion is already committed and does
            // not depend on it.
            whenDone(syncer.startPush(), &syncer, [](bool) {});
        };
    }
}

// `bill` is a copy, so the caller's object keeps its old status even on success.
bool BillDeleteService::deleteBill(Bill bill)
{
    try {
        Database &db = env_.db ? *env_.db : DBProvider::instance().database();
        Transaction tx(db);
        bill.status = Bill::kStatusDeleted;
        // A false result is turned into an exception so that it takes the same path as a thrown
        // database error: no commit, a report, a toast and false.
        if (!BillDao(&db).update(bill))
            throw std::runtime_error("the bill row was not written");
        qDebug().noquote() << "========更新账单状态结束 " << bill.status;
        // Runs before the commit and on the same database, so the status and the asset change are
        // committed together.
        AssetDataHelper(&db).deleteSingleBill(bill, env_.signedInUserId);
        tx.commit();
    } catch (const std::exception &e) {
        HandledErrors::report(QStringLiteral("BillDeleteService: ") + QString::fromUtf8(e.what()));
        toastError(S::current().common_error_failed());
        return false;
    }
    // Outside the `try`, so an exception from the push or a listener is not reported as a failed
    // deletion.
    env_.startPush();
    BillEvents::sendDeleted(bill);
    return true;
}
