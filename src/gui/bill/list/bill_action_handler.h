#pragma once

#include "base/bill/bill_actions.h"
#include "base/book/user_session.h"
#include "base/records/bill.h"

#include <functional>

class QWidget;

// The Copy, Refund, Edit and Delete actions of a bill's detail sheet: each refusal is a toast
// (rules in base/bill BillActions); allowed actions open their page by name through
// `PageRegistry` or delete the bill (BillDeleteService).
//
// Refusals are judged for the signed-in user of `session`.
//
// Pages and their arguments:
//  - "SubmitBillPage": "editBill" (the Bill), "isCopy" (bool) for Edit and Copy;
//  - "AppendDebtPage": "bill" for Edit of a borrowing or lending;
//  - "RefundPage": "bill" and "isEdit" (true: edit this refund; false: a new refund of it).
class BillActionHandler
{
public:
    // Edit (the sheet has closed first): true when the bill's editor was opened or the type has
    // none; false with a toast when refused.
    static bool onEditBill(QWidget *context, const Bill &bill, UserSession &session);
    // Copy: false with a toast for another user's bill (the sheet stays), else the editor on a
    // copy.
    static bool onCopyBill(QWidget *context, const Bill &bill, UserSession &session);
    // Refund (the sheet has closed first): the refund page for the bill, or a toast.
    static void onRefundBill(QWidget *context, const Bill &bill, UserSession &session);
    // Delete: a toast for another user's bill; otherwise the question (confirm in the error
    // colour), and on confirm `afterConfirm` at once and the deletion under the busy indicator,
    // in `env` (its database, signed-in user and push).
    static void onDeleteBill(QWidget *context, const Bill &bill, std::function<void()> afterConfirm,
        UserSession &session, BillDeleteEnv env);
};
