#include "gui/shell/export_pages.h"

#include "gui/exporting/export_page.h"
#include "gui/shell/page_catalog.h"

void registerExportPages()
{
    PageCatalog::registerPage(
        QStringLiteral("ExportPage"), [](const PageArgs &) -> QWidget * { return new ExportPage; });
}
