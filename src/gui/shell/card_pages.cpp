#include "gui/shell/card_pages.h"

#include "gui/cards/card_manage_page.h"
#include "gui/cards/card_submit_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"

void registerCardPages()
{
    PageCatalog::registerPage(
        QStringLiteral("CardManage"), [](const PageArgs &) -> QWidget * { return new CardManage; });
    PageCatalog::registerOpener(
        QStringLiteral("CardSubmitPage"),
        [](const PageArgs &) { CardSubmitPage::show(Navigator::root()); },
        [](const PageArgs &) -> QWidget * { return new CardSubmitPage; });
}
