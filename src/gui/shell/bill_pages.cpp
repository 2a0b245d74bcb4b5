#include "gui/shell/bill_pages.h"

#include "gui/bill_editor/submit_bill_page.h"
#include "gui/refund/refund_submit_page.h"
#include "gui/shell/page_catalog.h"

void registerBillPages()
{
    PageCatalog::registerPage(QStringLiteral("SubmitBillPage"), [](const PageArgs &args) -> QWidget * {
        BillEditorArgs editor;
        editor.initType = args.value(QStringLiteral("initType"), Bill::kTypeSpend).toInt();
        // Edit and Copy of the bill actions hand over the bill.
        const QVariant bill = args.value(QStringLiteral("editBill"));
        if (bill.canConvert<Bill>()) {
            editor.editBill = bill.value<Bill>();
            editor.isCopy = args.value(QStringLiteral("isCopy"), false).toBool();
        }
        // The calendar adds a bill on its focused day.
        const QDateTime billTime = args.value(QStringLiteral("billTime")).toDateTime();
        if (billTime.isValid())
            editor.billTime = billTime;
        return new SubmitBillPage(editor);
    });
    // A refund of the handed bill, or ("isEdit") the handed refund itself; the bill actions
    // have checked the bill's kind and owner before they open it.
    PageCatalog::registerPage(QStringLiteral("RefundPage"), [](const PageArgs &args) -> QWidget * {
        const Bill bill = args.value(QStringLiteral("bill")).value<Bill>();
        if (args.value(QStringLiteral("isEdit"), false).toBool())
            return new RefundSubmitPage(std::nullopt, bill);
        return new RefundSubmitPage(bill, std::nullopt);
    });
}
