#include "gui/shell/cycle_pages.h"

#include "base/book/user_session.h"
#include "base/links/page_targets.h"
#include "gui/cycle/installment_submit_page.h"
#include "gui/cycle/repeat_task_tab_page.h"
#include "gui/shell/page_catalog.h"

void registerCyclePages()
{
    PageCatalog::registerPage(
        QStringLiteral("RepeatTaskTabPage"), [](const PageArgs &args) -> QWidget * {
            const std::optional<TabPageArgs> tab
                = TabPageArgs::fromArgs(QStringLiteral("RepeatTaskTabPage"), args);
            if (!tab)
                return nullptr;
            return new RepeatTaskTabPage(tab->index, UserSession::app());
        });
    // The installment wizard, opened without arguments (the account-type picker's installment
    // entry, the installment list's add action).
    PageCatalog::registerPage(
        QStringLiteral("InstallmentSubmitPage"), [](const PageArgs &) -> QWidget * {
            return new InstallmentSubmitPage(UserSession::app());
        });
}
