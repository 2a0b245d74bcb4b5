#include "gui/shell/reimburse_pages.h"

#include "base/records/bill.h"
#include "gui/reimburse/baoxiao_pack_detail_page.h"
#include "gui/reimburse/bx_manage_page.h"
#include "gui/shell/page_catalog.h"

void registerReimbursePages()
{
    PageCatalog::registerPage(
        QStringLiteral("BxManagePage"), [](const PageArgs &args) -> QWidget * {
            return new BxManagePage(args.value(QStringLiteral("index")).toInt());
        });
    PageCatalog::registerPage(QStringLiteral("BaoxiaoPackDetailPage"), [](const PageArgs &args) -> QWidget * {
        const QVariant pack = args.value(QStringLiteral("pack"));
        return pack.canConvert<Bill>() ? new BaoxiaoPackDetailPage(pack.value<Bill>()) : nullptr;
    });
}
