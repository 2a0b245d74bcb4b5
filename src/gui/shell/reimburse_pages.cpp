#include "gui/shell/reimburse_pages.h"

#include "gui/reimburse/bx_manage_page.h"
#include "gui/shell/page_catalog.h"

void registerReimbursePages()
{
    PageCatalog::registerPage(
        QStringLiteral("BxManagePage"), [](const PageArgs &args) -> QWidget * {
            return new BxManagePage(args.value(QStringLiteral("index")).toInt());
        });
}
