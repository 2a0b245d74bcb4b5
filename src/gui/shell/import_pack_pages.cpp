#include "gui/shell/import_pack_pages.h"

#include "base/book/user_session.h"
#include "base/import_pack/import_pack_args.h"
#include "gui/import_pack/bill_list_by_import_pack.h"
#include "gui/import_pack/import_list_page.h"
#include "gui/import_pack/import_page.h"
#include "gui/shell/page_catalog.h"

void registerImportPackPages()
{
    PageCatalog::registerPage<ImportPackArgs>([](const ImportPackArgs &page) -> QWidget * {
        return new BillListByImportPack(page.packId, UserSession::app());
    });
    // The import of bill files (the link "open_import") and its past imports.
    PageCatalog::registerPage<ImportPageArgs>(
        [](const ImportPageArgs &) -> QWidget * { return new ImportPage(UserSession::app()); });
    PageCatalog::registerPage<ImportListArgs>(
        [](const ImportListArgs &) -> QWidget * { return new ImportList(UserSession::app()); });
}
