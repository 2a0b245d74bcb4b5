#include "gui/shell/home_pages.h"

#include "base/book/user_session.h"
#include "base/home/home_page_args.h"
#include "base/links/page_targets.h"
#include "base/sync/data_syncer_v2.h"
#include "gui/asset/asset_list_page.h"
#include "gui/home/desktop_home.h"
#include "gui/home/home_page.h"
#include "gui/home/main_layouts.h"
#include "gui/shell/page_catalog.h"

void registerHomePages()
{
    // The home window: the layouts of the window's width, whose menus open the pages of the
    // catalogue.
    PageCatalog::registerPage<HomePageArgs>([](const HomePageArgs &) -> QWidget * {
        return new HomePage(
            [](HomePage &home) -> QWidget * {
                return new MainLayoutSwitch(
                    home.homeTime(),
                    [](const QString &name, const QVariantMap &args) {
                        return PageCatalog::create(name, args);
                    },
                    [&home](QWidget *parent) -> QWidget * {
                        return new HomePageForPC(
                            home.homeTime(), dataSyncerV2(), {}, UserSession::app(), parent);
                    },
                    UserSession::app());
            },
            UserSession::app());
    });
    // The accounts tab, the side menu's "assets".
    PageCatalog::registerPage<AssetListPageArgs>([](const AssetListPageArgs &) -> QWidget * {
        return new AssetListPage(UserSession::app());
    });
}
