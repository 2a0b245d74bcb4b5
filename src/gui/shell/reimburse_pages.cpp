#include "gui/shell/reimburse_pages.h"

#include "base/links/page_targets.h"
#include "base/reimburse/baoxiao_pack_args.h"
#include "gui/reimburse/baoxiao_pack_detail_page.h"
#include "gui/reimburse/bx_manage_page.h"
#include "gui/shell/page_catalog.h"

void registerReimbursePages()
{
    PageCatalog::registerPage(
        QStringLiteral("BxManagePage"), [](const PageArgs &args) -> QWidget * {
            const std::optional<TabPageArgs> page
                = TabPageArgs::fromArgs(QStringLiteral("BxManagePage"), args);
            return page ? new BxManagePage(page->index) : nullptr;
        });
    PageCatalog::registerPage(
        QStringLiteral("BaoxiaoPackDetailPage"), [](const PageArgs &args) -> QWidget * {
            const std::optional<BaoxiaoPackArgs> page = BaoxiaoPackArgs::fromArgs(args);
            return page ? new BaoxiaoPackDetailPage(page->pack) : nullptr;
        });
}
