#include "gui/asset/asset_navigation.h"

#include "base/asset/asset_page_args.h"
#include "base/links/page_registry.h"

namespace asset_navigation {

DetailTarget detailTargetOf(int type)
{
    switch (type) {
    case Asset::kTypeCredit:
        return DetailTarget::Credit;
    case Asset::kTypeMoney:
    case Asset::kTypeRecharge:
    case Asset::kTypeInvest:
        return DetailTarget::Common;
    case Asset::kTypeDebtLoan:
    case 6: // the older kind of debt account, shown by the same page
        return DetailTarget::DebtLoan;
    default:
        return DetailTarget::None;
    }
}

void gotoDetails(const Asset &asset)
{
    openPage(AssetDetailPageArgs { .id = asset.assetId });
}

void gotoEdit(const Asset &asset)
{
    if (asset.type >= Asset::kTypeMoney && asset.type <= Asset::kTypeInvest)
        openPage(SubmitAssetArgs { .id = asset.assetId });
    else if (asset.type == Asset::kTypeDebtLoan)
        openPage(SubmitLoanArgs { .id = asset.assetId });
}

} // namespace asset_navigation
