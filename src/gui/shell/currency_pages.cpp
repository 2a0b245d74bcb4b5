#include "gui/shell/currency_pages.h"

#include "gui/currency/currency_manage_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"

void registerCurrencyPages()
{
    PageCatalog::registerOpener(
        QStringLiteral("CurrencyManagePage"),
        [](const PageArgs &) { CurrencyManagePage::show(Navigator::root()); },
        [](const PageArgs &) -> QWidget * { return new CurrencyManagePage; });
}
