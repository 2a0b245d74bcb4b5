#include "gui/shell/labs_pages.h"

#include "base/book/user_session.h"
#include "base/labs/labs_page_args.h"
#include "gui/labs/labs_page.h"
#include "gui/shell/page_catalog.h"

void registerLabsPages()
{
    PageCatalog::registerPage<LabsPageArgs>(
        [](const LabsPageArgs &) -> QWidget * { return new LabsPage(UserSession::app()); });
}
