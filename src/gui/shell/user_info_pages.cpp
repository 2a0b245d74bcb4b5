/*
 * Maps three argument types to the account pages in the page catalog, each built on the app-wide
 * session, which is fetched on opening rather than at registration.
 */
#include "gui/shell/user_info_pages.h"

#include "base/book/user_session.h"
#include "base/user_info/user_info_page_args.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"
#include "gui/user_info/account_info_page.h"
#include "gui/user_info/login_page.h"
#include "gui/user_info/login_record_manage_page.h"

void registerUserInfoPages()
{
    PageCatalog::registerPage<LoginPageArgs>(
        [](const LoginPageArgs &) -> QWidget * { return new LoginPage(UserSession::app()); });
    PageCatalog::registerPage<AccountInfoPageArgs>([](const AccountInfoPageArgs &) -> QWidget * {
        return new AccountInfoPage(UserSession::app());
    });
    // The settings page opens the login records so.
    PageCatalog::registerOpener<LoginRecordManagePageArgs>(
        [](const LoginRecordManagePageArgs &) {
            // Opening goes through the page's own start on the root navigator, so this callback
            // returns no widget.
            LoginRecordManagePage::start(Navigator::root(), UserSession::app());
        },
        [](const LoginRecordManagePageArgs &) -> QWidget * {
            // This second callback only builds the page.
            return new LoginRecordManagePage(UserSession::app());
        });
}
