#include "gui/shell/calendar_pages.h"

#include "base/book/user_session.h"
#include "base/links/page_targets.h"
#include "gui/calendar/calendar_hub_page.h"
#include "gui/shell/page_catalog.h"

void registerCalendarPages()
{
    PageCatalog::registerPage<CalendarHubArgs>([](const CalendarHubArgs &page) -> QWidget * {
        return new CalendarHubPage(UserSession::app(), page.year, page.month);
    });
}
