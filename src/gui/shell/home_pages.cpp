#include "gui/shell/home_pages.h"

#include "gui/home/home_page.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"

void registerHomePages()
{
    // The placeholder home keeps its bar of entries to every page built so far as the home's
    // content until the layouts of the main window replace it.
    PageCatalog::registerPage(QStringLiteral("HomePage"), [](const PageArgs &) -> QWidget * {
        return new HomePage([]() -> QWidget * { return new HomePlaceholderPage; });
    });
}
