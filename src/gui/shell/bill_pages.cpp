#include "gui/shell/bill_pages.h"

#include "gui/bill/submit_bill_page.h"
#include "gui/shell/page_catalog.h"

void registerBillPages()
{
    PageCatalog::registerPage(QStringLiteral("SubmitBillPage"), [](const PageArgs &args) -> QWidget * {
        BillEditorArgs editor;
        editor.initType = args.value(QStringLiteral("initType"), Bill::kTypeSpend).toInt();
        return new SubmitBillPage(editor);
    });
}
