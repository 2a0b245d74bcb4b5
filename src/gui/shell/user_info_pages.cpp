#include "gui/shell/user_info_pages.h"

#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"
#include "gui/user_info/account_info_page.h"
#include "gui/user_info/login_page.h"
#include "gui/user_info/login_record_manage_page.h"

void registerUserInfoPages()
{
    PageCatalog::registerPage(
        QStringLiteral("LoginPage"), [](const PageArgs &) -> QWidget * { return new LoginPage; });
    PageCatalog::registerPage(QStringLiteral("AccountInfoPage"),
        [](const PageArgs &) -> QWidget * { return new AccountInfoPage; });
    // The settings page opens the login records by this name.
    PageCatalog::registerOpener(
        QStringLiteral("LoginRecordManagePage"),
        [](const PageArgs &) { LoginRecordManagePage::start(Navigator::root()); },
        [](const PageArgs &) -> QWidget * { return new LoginRecordManagePage; });
}
