/*
 * Turns a choice of edit, copy, refund or delete on a bill into a refusal toast, an opened page or
 * a deletion. Each handler first asks BillActions for a refusal text for the session's current
 * user id; a non-empty text is toasted and ends the call, so the later steps see a bill that
 * passed. Edit, copy and refund then hand the bill to openPage in an argument struct. Delete
 * continues in a callback once its question is answered.
 */
#include "gui/bill/list/bill_action_handler.h"

#include "base/asset/asset_page_args.h"
#include "base/bill/bill_actions.h"
#include "base/bill/submit_bill_args.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/refund/refund_page_args.h"
#include "base/utils/toast.h"
#include "base/utils/when_done.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/theme/app_theme.h"

#include <QPointer>
#include <QVariant>

namespace {

void openBillEditor(const Bill &bill, bool isCopy)
{
    openPage(SubmitBillArgs { .editBill = bill, .isCopy = isCopy });
}

} // namespace

bool BillActionHandler::onEditBill(QWidget *context, const Bill &bill, UserSession &session)
{
    Q_UNUSED(context);
    const QString refusal = BillActions::editRefusal(bill, session.userId());
    if (!refusal.isEmpty()) {
        toast(refusal);
        return false;
    }
    // None opens nothing and still gives true below, since true here means "not refused".
    switch (BillActions::editTarget(bill)) {
    case BillEditTarget::BillEditor:
        openBillEditor(bill, false);
        break;
    case BillEditTarget::AppendDebt:
        openPage(AppendDebtArgs { .bill = bill });
        break;
    case BillEditTarget::RefundEdit:
        openPage(RefundPageArgs { bill, true });
        break;
    case BillEditTarget::None:
        break;
    }
    return true;
}

bool BillActionHandler::onCopyBill(QWidget *context, const Bill &bill, UserSession &session)
{
    Q_UNUSED(context);
    const QString refusal = BillActions::copyRefusal(bill, session.userId());
    if (!refusal.isEmpty()) {
        toast(refusal);
        return false;
    }
    openBillEditor(bill, true);
    return true;
}

void BillActionHandler::onRefundBill(QWidget *context, const Bill &bill, UserSession &session)
{
    Q_UNUSED(context);
    const QString refusal = BillActions::refundRefusal(bill, session.userId());
    if (!refusal.isEmpty()) {
        toast(refusal);
        return;
    }
    openPage(RefundPageArgs { bill, false });
}

void BillActionHandler::onDeleteBill(QWidget *context, const Bill &bill,
    std::function<void()> afterConfirm, UserSession &session, BillDeleteEnv env)
{
    const QString refusal = BillActions::deleteRefusal(bill, session.userId());
    if (!refusal.isEmpty()) {
        toast(refusal);
        return;
    }
    ShowDialogArgs args;
    args.themeColor = AppTheme::current().colorScheme.error;
    // The window can be destroyed while the question is open; the guarded pointer is then null and
    // the callback stops.
    QPointer<QWidget> window = context->window();
    // The question is answered for the user it was asked of: once he has signed out or another
    // user has signed in meanwhile, nothing is deleted.
    const UserSession *asked = &session;
    // Kept as a copy to compare with the id at the time of the answer: asked under "7" and
    // answered under "9", the callback returns. The session is held by address, so it has to
    // outlive the question.
    const QString askedOf = session.userId();
    whenDone(showDialogReact(context, S::current().common_tips(), BillActions::deleteMessage(bill),
                 std::move(args)),
        context->window(),
        [window, bill, afterConfirm = std::move(afterConfirm), env = std::move(env), asked,
            askedOf](bool confirmed) {
            if (!confirmed || !window || asked->userId() != askedOf)
                return;
            LoadingDialogHandle busy = showLoadingDialog(window);
            // Runs before the deletion, so it must not count on the bill being gone.
            if (afterConfirm)
                afterConfirm();
            BillDeleteService(env).deleteBill(bill);
            busy.close();
        });
}
