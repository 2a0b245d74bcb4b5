#include "gui/shell/labs_pages.h"

#include "gui/labs/labs_page.h"
#include "gui/shell/page_catalog.h"

void registerLabsPages()
{
    PageCatalog::registerPage(
        QStringLiteral("LabsPage"), [](const PageArgs &) -> QWidget * { return new LabsPage; });
}
