#include "gui/shell/card_pages.h"

#include "base/book/user_session.h"
#include "base/cards/card_page_args.h"
#include "gui/cards/card_manage_page.h"
#include "gui/cards/card_submit_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"

void registerCardPages()
{
    PageCatalog::registerPage<CardManageArgs>(
        [](const CardManageArgs &) -> QWidget * { return new CardManage(UserSession::app()); });
    PageCatalog::registerOpener<CardSubmitPageArgs>(
        [](const CardSubmitPageArgs &) {
            CardSubmitPage::show(Navigator::root(), UserSession::app());
        },
        [](const CardSubmitPageArgs &) -> QWidget * {
            return new CardSubmitPage(std::nullopt, UserSession::app());
        });
}
