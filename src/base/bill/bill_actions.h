#pragma once

#include "base/records/bill.h"

#include <QString>

#include <functional>

class Database;
class UserSession;

// What the Edit action opens for a bill that may be edited.
enum class BillEditTarget : quint8 {
    None, // types 8, 12 to 19, 22 and above: nothing happens
    BillEditor, // 0, 1, 2, 3, 5: "SubmitBillPage" on the bill
    AppendDebt, // 6, 7: "AppendDebtPage" on the bill
    RefundEdit, // 20: "RefundPage" on the refund
};

// The rules of the four actions of a bill's detail sheet: who may edit, copy, refund or delete
// which bill, and the question asked before a deletion. Each refusal is the text of its toast;
// an empty text allows the action. `signedInUserId` is empty while nobody is signed in (no user
// or no login token), and then no bill counts as another user's.
class BillActions
{
public:
    // Refusals in this order: another user's bill, a reimbursement record, a reimbursable
    // expense reimbursed in the first form (`oldReimbursedEditText`), a debt
    // collection, repayment or interest bill (4, 9, 10, 11).
    static QString editRefusal(const Bill &bill, const QString &signedInUserId);
    static BillEditTarget editTarget(const Bill &bill);
    // Copy (offered for 0, 1, 2, 3, 5): refused for another user's bill.
    static QString copyRefusal(const Bill &bill, const QString &signedInUserId);
    // Refund: "Please log in first" while signed out, then another user's bill, then any type
    // but 0 and 5.
    static QString refundRefusal(const Bill &bill, const QString &signedInUserId);
    // Delete: refused only for another user's bill.
    static QString deleteRefusal(const Bill &bill, const QString &signedInUserId);
    // The question of the delete dialog: the number of reimbursement records of a reimbursed
    // bill (0 for the first form), else the number of refunds, else the plain question.
    static QString deleteMessage(const Bill &bill);

    // The text shown for editing a first-form reimbursed bill.
    static QString oldReimbursedEditText();
};

// What a deletion works with; `of(session)` takes the application's database and synchroniser
// and the session's signed-in user, tests give their own.
struct BillDeleteEnv
{
    Database *db = nullptr; // null: the application's database
    QString signedInUserId; // empty while nobody is signed in
    std::function<void()> startPush; // empty: the application's synchroniser, not awaited

    static BillDeleteEnv of(const UserSession &session);
};

// Deletes a bill locally: stores it with status 0 (the row stays until a push has reported it)
// and undoes its effect on the account balances (AssetDataHelper::deleteSingleBill, which also
// deletes or updates its linked refunds and reimbursement records), both in one transaction.
// Once committed: the balance events, a push (not awaited) and "bill.delete" with the bill.
// A failure rolls both back, is reported as a handled error and toasted, and starts no push and
// sends no event.
class BillDeleteService
{
public:
    explicit BillDeleteService(BillDeleteEnv env);

    // True when the bill was deleted.
    bool deleteBill(Bill bill);

private:
    BillDeleteEnv env_;
};
