#include "gui/shell/bill_pages.h"

#include "base/bill/submit_bill_args.h"
#include "base/book/user_session.h"
#include "base/refund/refund_page_args.h"
#include "gui/bill/editor/submit_bill_page.h"
#include "gui/refund/refund_submit_page.h"
#include "gui/shell/page_catalog.h"

void registerBillPages()
{
    // `SubmitBillArgs`: a new bill, or the bill that Edit and Copy of the bill actions hand over,
    // or a bill on the calendar's focused day.
    PageCatalog::registerPage<SubmitBillArgs>([](const SubmitBillArgs &page) -> QWidget * {
        return new SubmitBillPage(page.editorArgs(), UserSession::app());
    });
    // A refund of the handed bill, or ("isEdit") the handed refund itself; the bill actions
    // have checked the bill's kind and owner before they open it.
    PageCatalog::registerPage<RefundPageArgs>([](const RefundPageArgs &page) -> QWidget * {
        if (page.isEdit)
            return new RefundSubmitPage(std::nullopt, page.bill, UserSession::app());
        return new RefundSubmitPage(page.bill, std::nullopt, UserSession::app());
    });
}
