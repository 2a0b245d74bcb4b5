#include "gui/shell/import_pack_pages.h"

#include "base/import_pack/import_pack_args.h"
#include "gui/import_pack/bill_list_by_import_pack.h"
#include "gui/shell/page_catalog.h"

void registerImportPackPages()
{
    PageCatalog::registerPage(
        QStringLiteral("BillListByImportPack"), [](const PageArgs &args) -> QWidget * {
            const std::optional<ImportPackArgs> page = ImportPackArgs::fromArgs(args);
            return page ? new BillListByImportPack(page->packId) : nullptr;
        });
}
