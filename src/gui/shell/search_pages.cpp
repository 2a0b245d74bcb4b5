#include "gui/shell/search_pages.h"

#include "gui/search/search_page.h"
#include "gui/shell/page_catalog.h"

void registerSearchPages()
{
    PageCatalog::registerPage(
        QStringLiteral("SearchPage"), [](const PageArgs &) -> QWidget * { return new SearchPage; });
}
