#include "gui/shell/budget_pages.h"

#include "gui/budget/budget_manage_page.h"
#include "gui/shell/page_catalog.h"

void registerBudgetPages()
{
    PageCatalog::registerPage(QStringLiteral("BudgetManagePage"), [](const PageArgs &args) -> QWidget * {
        std::optional<DateFilter> period;
        if (args.contains(QStringLiteral("year")))
            period = DateFilter::create(args.value(QStringLiteral("year")).toInt(),
                args.value(QStringLiteral("month"), -1).toInt());
        return new BudgetManagePage(period);
    });
}
