#include "gui/shell/app_shell.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/config/app_language.h"
#include "base/config/configs.h"
#include "base/config/user_api_configs.h"
#include "base/crash/catcher.h"
#include "base/database/db_provider.h"
#include "base/settings/kv.h"
#include "gui/shell/main_window.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/root_view.h"
#include "base/sync/data_syncer_v2.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"
#include "base/utils/money/nx_money_formatter.h"

#include <QApplication>
#include <QFont>

AppShell::AppShell() = default;

AppShell::~AppShell()
{
    Catcher::closeCatcher();
}

void AppShell::initFonts()
{
    Icons::load();
    QFont font(FontConfigs::fontFamily());
    font.setPixelSize(14);
    QApplication::setFont(font);
}

std::vector<AppStartup::Step> AppShell::startupSteps()
{
    using S = AppStartup;
    return {
        S::step(QStringLiteral("settings store"),
            [] {
                KV::init();
                // Money texts and currency signs read the user's switches from here on.
                UserApiConfigs::installMoneySettings();
            }),
        S::step(QStringLiteral("signed-in user"), [] { AccountManager::accountManager().init(); }),
        S::step(QStringLiteral("launch time"), [] { Configs::init(); }),
        S::step(QStringLiteral("money separators"), [] { NXMoneyFormatter::initFromNative(); }),
        S::step(QStringLiteral("tablet test"), [] { AppStartup::setTabletDevice(false); }),
        // The database opens on its first use; an upgrade that needs the user's id asks for it.
        S::step(QStringLiteral("database factory"),
            [] {
                DBProvider::instance().setUserIdSource(
                    [] { return AccountManager::accountManager().getLoginUserId(); });
            }),
        // Every HTTP client asks ProxyHttpOverrides for its proxy when it is built, so the
        // proxy of the settings needs no installing here.
        S::step(QStringLiteral("proxy hook"), {}),
        S::step(QStringLiteral("current book"),
            [] {
                BookManager::install();
                BookManager::bookManager().init();
                // The synchroniser installs its sign-out interruption and its "forget a
                // deleted book" hook when it is created.
                dataSyncerV2();
            }),
        S::step(QStringLiteral("window"),
            [this] {
                initFonts();
                window_ = std::make_unique<MainWindow>();
                window_->prepare();
            }),
        S::step(QStringLiteral("root view"),
            [this] {
                PageCatalog::registerAll();
                AppLanguage::init();
                window_->setRootView(new RootView(window_.get()));
            }),
        // Reports of this run, and the report of a crash of the previous one, reach the service.
        S::step(QStringLiteral("trap for uncaught errors"), [] { Catcher::initCatcher(); }),
    };
}

QCoro::Task<> AppShell::start()
{
    co_await AppStartup::run(startupSteps());
}
