#include "gui/shell/export_pages.h"

#include "base/book/user_session.h"
#include "base/exporting/export_page_args.h"
#include "gui/exporting/export_page.h"
#include "gui/shell/page_catalog.h"

void registerExportPages()
{
    PageCatalog::registerPage<ExportPageArgs>(
        [](const ExportPageArgs &) -> QWidget * { return new ExportPage(UserSession::app()); });
}
