#include "gui/shell/asset_trend_pages.h"

#include "base/account/account_manager.h"
#include "base/asset_record/asset_record_page_args.h"
#include "base/asset_record/asset_trend_presenter.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "gui/asset_record/asset_trend_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/page_catalog.h"

namespace {

BalanceSheet liveSheet()
{
    return loadLiveBalanceSheet(
        AccountManager::accountManager().signedInUserId(), UserApiConfigs::getBaseCurrency());
}

} // namespace

void registerAssetTrendPages()
{
    PageCatalog::registerOpener<AssetTrendPageArgs>(
        [](const AssetTrendPageArgs &) {
            AssetTrendPage::start(Navigator::root(), liveSheet(), UserSession::app());
        },
        [](const AssetTrendPageArgs &) -> QWidget * {
            return new AssetTrendPage(liveSheet(), UserSession::app());
        });
}
