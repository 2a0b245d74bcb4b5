#include "gui/shell/user_info_pages.h"

#include "gui/shell/page_catalog.h"
#include "gui/user_info/login_page.h"

void registerUserInfoPages()
{
    PageCatalog::registerPage(
        QStringLiteral("LoginPage"), [](const PageArgs &) -> QWidget * { return new LoginPage; });
}
