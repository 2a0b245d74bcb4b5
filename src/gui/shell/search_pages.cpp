#include "gui/shell/search_pages.h"

#include "base/book/user_session.h"
#include "base/search/search_page_args.h"
#include "gui/search/search_page.h"
#include "gui/shell/page_catalog.h"

void registerSearchPages()
{
    PageCatalog::registerPage<SearchPageArgs>(
        [](const SearchPageArgs &) -> QWidget * { return new SearchPage(UserSession::app()); });
}
