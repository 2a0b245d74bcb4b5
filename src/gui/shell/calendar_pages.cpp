#include "gui/shell/calendar_pages.h"

#include "gui/calendar/calendar_hub_page.h"
#include "gui/shell/page_catalog.h"

void registerCalendarPages()
{
    PageCatalog::registerPage(QStringLiteral("CalendarHubPage"), [](const PageArgs &args) -> QWidget * {
        return new CalendarHubPage(args.value(QStringLiteral("year"), 0).toInt(),
            args.value(QStringLiteral("month"), 0).toInt());
    });
}
