#include "gui/shell/reimburse_pages.h"

#include "base/book/user_session.h"
#include "base/links/page_targets.h"
#include "base/reimburse/baoxiao_pack_args.h"
#include "gui/reimburse/baoxiao_pack_detail_page.h"
#include "gui/reimburse/bx_manage_page.h"
#include "gui/shell/page_catalog.h"

void registerReimbursePages()
{
    PageCatalog::registerPage<BxManagePageArgs>([](const BxManagePageArgs &page) -> QWidget * {
        return new BxManagePage(UserSession::app(), page.index);
    });
    PageCatalog::registerPage<BaoxiaoPackArgs>([](const BaoxiaoPackArgs &page) -> QWidget * {
        return new BaoxiaoPackDetailPage(page.pack, UserSession::app());
    });
}
