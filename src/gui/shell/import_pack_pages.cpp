#include "gui/shell/import_pack_pages.h"

#include "base/import_pack/import_pack_args.h"
#include "gui/import_pack/bill_list_by_import_pack.h"
#include "gui/import_pack/import_list_page.h"
#include "gui/import_pack/import_page.h"
#include "gui/shell/page_catalog.h"

void registerImportPackPages()
{
    PageCatalog::registerPage(
        QStringLiteral("BillListByImportPack"), [](const PageArgs &args) -> QWidget * {
            const std::optional<ImportPackArgs> page = ImportPackArgs::fromArgs(args);
            return page ? new BillListByImportPack(page->packId) : nullptr;
        });
    // The import of bill files (the link "open_import") and its past imports.
    PageCatalog::registerPage(
        QStringLiteral("ImportPage"), [](const PageArgs &) -> QWidget * { return new ImportPage; });
    PageCatalog::registerPage(
        QStringLiteral("ImportList"), [](const PageArgs &) -> QWidget * { return new ImportList; });
}
