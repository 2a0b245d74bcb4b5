#include "gui/shell/import_pack_pages.h"

#include "gui/import_pack/bill_list_by_import_pack.h"
#include "gui/shell/page_catalog.h"

void registerImportPackPages()
{
    PageCatalog::registerPage(QStringLiteral("BillListByImportPack"), [](const PageArgs &args) -> QWidget * {
        return new BillListByImportPack(args.value(QStringLiteral("packId"), -1).toLongLong());
    });
}
