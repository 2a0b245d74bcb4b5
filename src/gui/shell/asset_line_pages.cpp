/*
 * Registers how an asset line page is made from its arguments: the set-up guide, a placeholder or
 * the page itself, decided anew at each opening.
 */
#include "gui/shell/asset_line_pages.h"

#include "base/account/account_manager.h"
#include "base/asset/asset_lookup.h"
#include "base/asset/asset_page_args.h"
#include "base/asset_record/asset_record_init_presenter.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "gui/asset_record/asset_line_page.h"
#include "gui/asset_record/asset_record_setting_page.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/placeholder_pages.h"
#include "gui/theme/icons.h"

void registerAssetLinePages()
{
    PageCatalog::registerPage<AssetLinePageArgs>([](const AssetLinePageArgs &page) -> QWidget * {
        // Read inside the factory, so each opening uses the user signed in at that moment, not the
        // one at registration.
        const QString userId = AccountManager::accountManager().signedInUserId();
        // The guide's callback opens the same arguments again, which brings control back here; the
        // check then passes and the asset is looked up. The callback holds `page` by value because
        // it runs after this call has returned.
        if (!AssetRecordInitPresenter::isInitialised()) {
            // The guide first; once the server has prepared the records, the page itself.
            return new AssetRecordSettingPage(
                userId, [page] { openPage(page); }, UserSession::app());
        }
        std::optional<Asset> asset = asset_lookup::findWithInstallments(page.id, userId);
        if (!asset) // deleted meanwhile (a late link): nothing to show
            return new PlaceholderPage([] { return S::current().asset_line(); },
                [] { return S::current().not_support(); }, Icons::kWallet);
        return new AssetLinePage(
            std::move(*asset), userId, UserApiConfigs::getBaseCurrency(), UserSession::app());
    });
}
