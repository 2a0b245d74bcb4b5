#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"

#include <QList>
#include <QString>

#include <optional>

class Database;

// The buttons of a bill's detail sheet, in their order.
enum class BillPreviewAction : quint8 { Copy, Refund, Edit, Delete };

// What a bill's detail sheet shows and reads, apart from its views: the title, the buttons, the
// labels that depend on the type, the linked bills (reimbursement records, then refunds), the
// source bill of a refund or reimbursement record, the accounts behind the account row, and
// which deletions close the sheet.
class BillPreview
{
public:
    static QString title(const Bill &bill);
    // Copy (types 0, 1, 2, 3, 5), Refund (0, 5), Edit, Delete; none when not `editable`. The
    // same for another member's bill: the actions refuse it when used.
    static QList<BillPreviewAction> actions(const Bill &bill, bool editable);
    // "Repayment Amount", "Transfer Amount" or "Amount".
    static QString amountLabel(const Bill &bill);
    // "Expense Account" (0, 5, 10), "Reimb. Account" (1, 21) or "Account".
    static QString accountLabel(const Bill &bill);
    // The long flag label of the amount row ("Exclude from I&E & Budget" for both flags).
    static QString flagLabel(const Bill &bill);
    // The title of the linked section: "Reimb. & Refund", "Reimb. records", "Refund records";
    // empty when the bill has neither.
    static QString linkedTitle(const Bill &bill);
    // The installment or recurring source text of a bill made by a plan (signed in, pack id
    // above 0), else empty; `segment` is the page's segment (0 installments, 1 recurring).
    static QString sourceText(const Bill &bill, bool signedIn, int *segment = nullptr);

    // The linked bills of `bill`, each read with its category: the reimbursement records of a
    // reimbursable expense reimbursed in the second form, then the refunds of a refundable bill,
    // each in stored order; ids without a stored bill are skipped.
    static QList<Bill> loadLinkedBills(Database *db, const Bill &bill);
    // The source of a refund ("refundsid") or reimbursement record ("bxsid") with its category;
    // none for other bills, an id below 1, or a source not stored here.
    static std::optional<Bill> loadSourceBill(Database *db, const Bill &bill);

    // The account ids of the account row: 4 assetid, targetid; 9 fromid, assetid; 10 and 11
    // assetid; others assetid, fromid, targetid.
    static QList<qint64> accountIds(const Bill &bill);
    // The signed-in user's stored accounts among them, in table order; none for another user's
    // bill.
    static QList<Asset> findAccounts(Database *db, const Bill &bill, const QString &signedInUserId);

    // Whether the deletion of `deleted` closes the sheet of `shown`: it is the shown refund's or
    // reimbursement record's source (deleting it deletes the shown bill too), or one of the
    // shown bill's refunds or reimbursement records.
    static bool closesOnDelete(const Bill &shown, const Bill &deleted);
};
