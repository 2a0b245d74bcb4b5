#include "gui/shell/budget_pages.h"

#include "base/book/user_session.h"
#include "base/links/page_targets.h"
#include "gui/budget/budget_manage_page.h"
#include "gui/shell/page_catalog.h"

void registerBudgetPages()
{
    PageCatalog::registerPage<BudgetManageArgs>([](const BudgetManageArgs &page) -> QWidget * {
        std::optional<DateFilter> period;
        if (page.year)
            period = DateFilter::create(*page.year, page.month);
        return new BudgetManagePage(UserSession::app(), period);
    });
}
