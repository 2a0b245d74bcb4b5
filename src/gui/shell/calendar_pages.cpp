#include "gui/shell/calendar_pages.h"

#include "base/links/page_targets.h"
#include "gui/calendar/calendar_hub_page.h"
#include "gui/shell/page_catalog.h"

void registerCalendarPages()
{
    PageCatalog::registerPage<CalendarHubArgs>([](const CalendarHubArgs &page) -> QWidget * {
        return new CalendarHubPage(page.year, page.month);
    });
}
