#include "gui/shell/currency_pages.h"

#include "base/book/user_session.h"
#include "base/currency/currency_page_args.h"
#include "gui/currency/currency_manage_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"

void registerCurrencyPages()
{
    PageCatalog::registerOpener<CurrencyManagePageArgs>(
        [](const CurrencyManagePageArgs &) {
            CurrencyManagePage::show(Navigator::root(), UserSession::app());
        },
        [](const CurrencyManagePageArgs &) -> QWidget * {
            return new CurrencyManagePage(UserSession::app());
        });
}
