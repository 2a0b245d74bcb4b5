#include "gui/shell/app_shell.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/category/built_in_category_names.h"
#include "base/config/app_language.h"
#include "base/config/configs.h"
#include "base/config/server_host_config.h"
#include "base/config/user_api_configs.h"
#include "base/crash/catcher.h"
#include "base/home/startup_tasks.h"
#include "base/image/file_upload_processor.h"
#include "base/image/image_file_process.h"
#include "base/kv/kv.h"
#include "base/network/proxy/proxy_http_overrides.h"
#include "base/sync/data_syncer_v2.h"
#include "base/theme/theme_helper.h"
#include "base/user_info/password_sign_in.h"
#include "base/userlog/location_switch_log.h"
#include "base/utils/money/nx_money_formatter.h"
#include "gui/home/home_page.h"
#include "gui/kit/button_keys.h"
#include "gui/shell/main_app.h"
#include "gui/shell/main_window.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/root_view.h"
#include "gui/shell/settings_notice.h"
#include "gui/theme/app_theme.h"

#include <QDebug>

#include <algorithm>
#include <stdexcept>

namespace {

// The run's sign-in (ServiceRun): a refusal fails the step, which is logged and reported; the
// run then goes on as the stored user, or signed out.
QCoro::Task<> signInAtStart(QString account, QString password)
{
    const PasswordSignIn::Outcome outcome
        = co_await PasswordSignIn::run(account, password, UserSession::app());
    if (!outcome.signedIn)
        throw std::runtime_error("the sign-in was refused: " + outcome.message.toStdString());
    qInfo().noquote() << "start-up: signed in as" << account;
}

} // namespace

AppShell::AppShell(ServiceRun run)
    : run_(std::move(run))
{
    ButtonKeys::install();
}

AppShell::~AppShell()
{
    Catcher::closeCatcher();
}

void AppShell::initFonts()
{
    FontConfigs::installApplicationFonts();
}

std::vector<AppStartup::Step> AppShell::startupSteps()
{
    using S = AppStartup;
    std::vector<AppStartup::Step> steps {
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
        S::step(QStringLiteral("database factory"), [] { AppStartup::installDatabaseUser(); }),
        // Every HTTP client asks ProxyHttpOverrides for its proxy when it is built; the setting
        // is read once here so that the log says which proxy this run uses.
        S::step(QStringLiteral("proxy hook"),
            [] {
                const QString proxy = ServerHostConfig::getServerProxy();
                if (proxy.isEmpty())
                    return;
                if (ProxyHttpOverrides::parse(proxy))
                    qDebug().noquote() << "start-up: requests go through the proxy" << proxy;
                else
                    qWarning().noquote() << "=====proxy setting unusable, no proxy:" << proxy;
            }),
        // Region switches are written to the user log.
        S::step(QStringLiteral("region switch log"),
            [] { LocationSwitchLog::install(UserSession::app()); }),
        // Upload tokens are dropped at every sign-out.
        S::step(QStringLiteral("image upload tokens"), [] { FileUploadProcessor::install(); }),
        // Upload folders of runs that ended without removing theirs (killed, crashed).
        S::step(QStringLiteral("leftover upload folders"),
            [] { ImageFileProcess::removeLeftoverFolders(); }),
        S::step(QStringLiteral("current book"),
            [] {
                BookManager::install(AccountManager::accountManager());
                BookManager::bookManager().init();
                // The synchroniser installs its sign-out interruption and its "forget a
                // deleted book" hook when it is created.
                dataSyncerV2();
            }),
        S::step(QStringLiteral("window"),
            [this] {
                initFonts();
                // The stored theme choice, which the window's brightness follows at once.
                themeProvider().set(ThemeHelper::getThemeId());
                // Before the window is shown, so that its first frame does not load the fonts.
                FontConfigs::prepareTextDrawing();
                window_ = std::make_unique<MainWindow>();
                window_->prepare();
            }),
        S::step(QStringLiteral("page catalogue"), [] { PageCatalog::registerAll(); }),
        S::step(QStringLiteral("display language"), [] { AppLanguage::init(); }),
        // Built-in categories stored in another language take the display language's names, now
        // and at every change of language, before the views re-read them.
        S::step(QStringLiteral("built-in category names"), [] { BuiltInCategoryNames::install(); }),
        S::step(QStringLiteral("root view"),
            [this] {
                if (!window_)
                    throw std::runtime_error("there is no window to hold the root view");
                window_->setRootView(new RootView(window_.get()));
            }),
        // Reports of this run, and the report of a crash of the previous one, reach the service.
        S::step(QStringLiteral("trap for uncaught errors"), [] { Catcher::initCatcher(); }),
    };
    if (!run_.account.isEmpty()) {
        // After the current book (the sign-in reads it), before the window.
        const auto window = std::find_if(steps.begin(), steps.end(),
            [](const AppStartup::Step &step) { return step.name == QLatin1String("window"); });
        steps.insert(window,
            S::asyncStep(QStringLiteral("sign-in at the service host"),
                [account = run_.account, password = run_.password] {
                    return signInAtStart(account, password);
                }));
    }
    return steps;
}

QCoro::Task<bool> AppShell::start()
{
    return start(startupSteps());
}

QCoro::Task<bool> AppShell::start(std::vector<AppStartup::Step> steps)
{
    failures_ = co_await AppStartup::run(std::move(steps));
    showStartupNotices();
    co_return isWindowShown();
}

bool AppShell::isWindowShown() const
{
    return window_ && window_->isVisible() && window_->rootView();
}

QString AppShell::noWindowMessage() const
{
    QString text = QStringLiteral("Nelvox cannot show its window.");
    if (failures_.empty())
        text += QStringLiteral("\nNo start-up step reported an error.");
    for (const AppStartup::Failure &failure : failures_) {
        text += QStringLiteral("\nStart-up step \"%1\" failed: ").arg(failure.step);
        text += failure.error;
    }
    return text;
}

void AppShell::showStartupNotices()
{
    if (!isWindowShown())
        return;
    // Settings that could not be read as usual: where they were kept, told once; after the
    // what's-new sheet of the home's start-up work, when that is still to come, not under it.
    MainAppWidget *holder = window_->rootView()->mainApp()->homeHolder();
    const auto *home = qobject_cast<const HomePage *>(holder->homePage());
    HomeStartupTasks *tasks = home ? home->startupTasks() : nullptr;
    if (!tasks || !tasks->upgradeLogPending()) {
        SettingsNotice::showOnce(holder);
        return;
    }
    // Queued: the notice opens once the navigator has let the sheet go. A home rebuilt before
    // its work ran takes the sheet's work with it: the notice is then shown all the same (it is
    // shown once, whichever comes first).
    const auto show = [holder] { SettingsNotice::showOnce(holder); };
    const auto once = Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection);
    QObject::connect(tasks, &HomeStartupTasks::upgradeLogClosed, holder, show, once);
    QObject::connect(tasks, &QObject::destroyed, holder, show, once);
}
