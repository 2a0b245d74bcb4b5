#include "gui/shell/statistics_pages.h"

#include "gui/shell/page_catalog.h"
#include "gui/statistics/bill_stat_page.h"

void registerStatisticsPages()
{
    PageCatalog::registerPage(
        QStringLiteral("BillStatPage"), [](const PageArgs &) -> QWidget * { return new BillStatPage; });
}
