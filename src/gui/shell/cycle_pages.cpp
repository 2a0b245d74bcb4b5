#include "gui/shell/cycle_pages.h"

#include "base/book/user_session.h"
#include "base/cycle/cycle_page_args.h"
#include "base/links/page_targets.h"
#include "gui/cycle/installment_submit_page.h"
#include "gui/cycle/repeat_task_tab_page.h"
#include "gui/shell/page_catalog.h"

void registerCyclePages()
{
    PageCatalog::registerPage<RepeatTaskTabPageArgs>(
        [](const RepeatTaskTabPageArgs &tab) -> QWidget * {
            return new RepeatTaskTabPage(tab.index, UserSession::app());
        });
    // The installment wizard, opened without arguments (the account-type picker's installment
    // entry, the installment list's add action).
    PageCatalog::registerPage<InstallmentSubmitPageArgs>(
        [](const InstallmentSubmitPageArgs &) -> QWidget * {
            return new InstallmentSubmitPage(UserSession::app());
        });
}
