#include "gui/shell/app_shell.h"

#include "base/account/account_manager.h"
#include "base/bill/submit_bill_args.h"
#include "base/book/book_manager.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/crash/catcher.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/display_language.h"
#include "base/kv/kv.h"
#include "base/links/page_registry.h"
#include "base/lock/lock_gate.h"
#include "base/network/proxy/proxy_http_overrides.h"
#include "base/theme/platform_color_scheme.h"
#include "base/theme/theme_helper.h"
#include "base/utils/json.h"
#include "gui/bill/editor/submit_bill_page.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/home/desktop_home.h"
#include "gui/home/main_bill_list_for_pc.h"
#include "gui/kit/buttons.h"
#include "gui/lock/local_auth_page.h"
#include "gui/navigation/navigator.h"
#include "gui/shell/main_app.h"
#include "gui/shell/main_window.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/root_view.h"
#include "gui/theme/app_theme.h"
#include "support/fake_api.h"
#include "support/fixed_screens.h"
#include "support/kit_fixture.h"
#include "support/qt_printers.h"
#include "support/recording_handled_errors.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

const QString kTrapStep = QStringLiteral("trap for uncaught errors");

void runFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The application's steps, with the trap's step replaced by one that installs `reports` as the
// handled-error sink: what start-up reports is recorded instead of uploaded.
std::vector<AppStartup::Step> recordedSteps(AppShell &shell, RecordingHandledErrors &reports)
{
    std::vector<AppStartup::Step> steps = shell.startupSteps();
    bool replaced = false;
    for (AppStartup::Step &step : steps) {
        if (step.name == kTrapStep) {
            step = AppStartup::step(kTrapStep, [&reports] { reports.install(); });
            replaced = true;
        }
    }
    if (!replaced)
        throw std::logic_error("start-up has no trap step");
    return steps;
}

QString failureText(const AppShell &shell)
{
    QStringList lines;
    for (const AppStartup::Failure &failure : shell.failures())
        lines << failure.step + QStringLiteral(": ") + failure.error;
    return lines.join(QLatin1Char('\n'));
}

MainApp *mainAppOf(const AppShell &shell)
{
    return shell.window()->rootView()->mainApp();
}

using Check = std::function<void(const AppShell &)>;

// A settings file that start-up meets.
struct SettingsCase
{
    const char *name;
    // Either the values stored (a JSON object over the store's values) ...
    const char *values;
    // ... or the whole settings file.
    const char *file;
    // Whether the user "u1" was signed in (his per-user keys are "u1_<key>").
    bool signedIn;
    Check check;
};

// Starts the application over one settings file after another, with a display of 1920 x 1040
// and the platform in light mode.
class AppShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Navigator::setAnimationsEnabled(false);
        PlatformColorScheme::instance().setOverride(false);
        // Pictures (the book switcher's cover on the built-in resource host) are not fetched:
        // a test reaches nothing beyond the loopback fake, and a name lookup may take any time.
        ImageFetchPolicy noDownloads;
        noDownloads.schemes.clear();
        NetworkImageFetcher::setPolicy(noDownloads);
        // The bill editor that quick open shows.
        PageCatalog::registerPage<SubmitBillArgs>(
            [](const SubmitBillArgs &) -> QWidget * { return new BasePage; });
    }
    void TearDown() override
    {
        PageRegistry::instance().remove(pageName<SubmitBillArgs>());
        PlatformColorScheme::instance().setOverride(std::nullopt);
        NetworkImageFetcher::setPolicy(ImageFetchPolicy {});
    }

    // Puts back the theme and language that a start took from its settings (while a store is
    // open: the providers read it when first used).
    static void resetProviders()
    {
        themeProvider().set(QString());
        languageProvider().set(QLocale(QLocale::English));
    }

    // Stores the case's settings, starts the application over them and checks the window.
    static void startOver(const SettingsCase &c);

    FixedScreens screens { { DisplayInfo { QSizeF(1920, 1080), QSizeF(1920, 1040), 1.0 } } };
};

void AppShellTest::startOver(const SettingsCase &c)
{
    // Pages that quick open shows (the bill editor) ask the server for their lists: they reach
    // the loopback fake, and their answers are read before the window goes.
    FakeApi api;
    TempSettings settings;
    if (c.signedIn) {
        User user;
        user.id = QStringLiteral("u1");
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("token-u1"));
        AccountManager::accountManager().afterLogin();
    }
    QFile file(settings.settingsFile());
    QByteArray text;
    if (c.file) {
        text = c.file;
    } else {
        Json doc = Json::object({ { "format", 1 }, { "values", Json::object() } });
        if (file.open(QIODevice::ReadOnly)) {
            doc = Json::parse(file.readAll().toStdString());
            file.close();
        }
        const Json values = Json::parse(c.values);
        for (const auto &[key, value] : values.items())
            doc["values"][key] = value;
        text = QByteArray::fromStdString(doc.dump());
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    settings.reopen();
    // The settings under test replace the fake's stored host, and start-up reads the file again:
    // the run's host (never stored) keeps every request on the loopback fake.
    ServerHostConfig::setRunHost(api.service.baseUrl().toString());

    RecordingHandledErrors reports;
    AppShell shell;
    EXPECT_TRUE(QCoro::waitFor(shell.start(recordedSteps(shell, reports))));
    EXPECT_TRUE(shell.failures().empty()) << failureText(shell).toStdString();
    EXPECT_TRUE(reports.reports().isEmpty()) << reports.reports().join(u'\n').toStdString();
    ASSERT_NE(shell.window(), nullptr);
    EXPECT_TRUE(shell.window()->isVisible());
    ASSERT_NE(shell.window()->rootView(), nullptr);
    EXPECT_NE(mainAppOf(shell)->homeHolder()->homePage(), nullptr);
    if (c.check)
        c.check(shell);
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    ServerHostConfig::setRunHost(QString());
    resetProviders();
}

} // namespace

// Every setting that start-up reads, stored with a value of the wrong kind, an absurd number or
// junk: start-up still completes with the home page in the window, no step fails, and the
// setting takes its default. Valid values beside them show that each check can tell.
TEST_F(AppShellTest, BadStoredSettingsStillGiveAWindowWithTheirDefaults)
{
    const auto windowSize = [](int w, int h) -> Check {
        return [w, h](const AppShell &shell) { EXPECT_EQ(shell.window()->size(), QSize(w, h)); };
    };
    const Check defaultSize = windowSize(1200, 700);
    const Check signedOut
        = [](const AppShell &) { EXPECT_FALSE(AccountManager::accountManager().isLogin()); };
    const Check defaultBook = [](const AppShell &) {
        EXPECT_TRUE(AccountManager::accountManager().isLogin());
        EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), -1);
    };
    const auto locked = [](bool expected) -> Check {
        return [expected](const AppShell &shell) {
            EXPECT_TRUE(AccountManager::accountManager().isLogin());
            EXPECT_EQ(mainAppOf(shell)->lockPage() != nullptr, expected);
        };
    };
    // Locked with the code panel, whose help key leads to the forgotten-code way out.
    const Check lockedWithCode = [](const AppShell &shell) {
        EXPECT_TRUE(AccountManager::accountManager().isLogin());
        LocalAuthPage *page = mainAppOf(shell)->lockPage();
        ASSERT_NE(page, nullptr);
        EXPECT_NE(page->codePanel(), nullptr);
    };
    const auto fpsOverlay = [](bool expected) -> Check {
        return [expected](const AppShell &shell) {
            EXPECT_EQ(shell.window()->rootView()->fpsOverlay() != nullptr, expected);
        };
    };
    // Quick open shows the editor 250 ms after the lock gate starts, which a loaded machine may
    // reach late: an opening is awaited; no opening is looked for after the wait's time.
    const auto quickOpened = [](bool expected) -> Check {
        return [expected](const AppShell &shell) {
            Navigator *navigator = mainAppOf(shell)->navigator();
            if (expected)
                EXPECT_TRUE(spinUntil([navigator] { return navigator->depth() == 2; }));
            else
                runFor(LockGate::kQuickOpenDelayMs + 150);
            EXPECT_EQ(navigator->depth(), expected ? 2 : 1);
        };
    };
    const Check directConnection = [](const AppShell &) {
        EXPECT_EQ(ProxyHttpOverrides::proxyForNewClient().type(), QNetworkProxy::NoProxy);
    };

    const SettingsCase cases[] = {
        { "settings file is no JSON", nullptr, "window_last_w=420\n", false, defaultSize },
        { "settings values are no object", nullptr, R"({"format": 1, "values": [420, 700]})", false,
            defaultSize },
        { "window width as an integer is a size", R"({"window_last_w": 420})", nullptr, false,
            windowSize(420, 700) },
        { "window size as a text and a boolean",
            R"({"window_last_w": "wide", "window_last_h": true})", nullptr, false, defaultSize },
        { "window size negative and absurdly large",
            R"({"window_last_w": -5, "window_last_h": 1e300})", nullptr, false, defaultSize },
        { "window size zero and beyond 64 bits",
            R"({"window_last_w": 0, "window_last_h": 18446744073709551615})", nullptr, false,
            defaultSize },
        { "window size null and a list", R"({"window_last_w": null, "window_last_h": [700]})",
            nullptr, false, defaultSize },
        { "window size as huge integers",
            R"({"window_last_w": 9223372036854775807, "window_last_h": 70000})", nullptr, false,
            defaultSize },
        { "theme as a number", R"({"theme_id": 1})", nullptr, false,
            [](const AppShell &) { EXPECT_FALSE(AppTheme::isDark()); } },
        { "theme as an object", R"({"theme_id": {"dark": true}})", nullptr, false,
            [](const AppShell &) { EXPECT_FALSE(AppTheme::isDark()); } },
        { "theme dark", R"({"theme_id": "dblack"})", nullptr, false,
            [](const AppShell &) { EXPECT_TRUE(AppTheme::isDark()); } },
        { "language as a number", R"({"app_language": 7})", nullptr, false, {} },
        { "language unknown", R"({"app_language": "tlh"})", nullptr, false, {} },
        { "frame-rate overlay as a text", R"({"enable_fps": "1"})", nullptr, false,
            fpsOverlay(false) },
        { "frame-rate overlay as a double", R"({"enable_fps": 1.0})", nullptr, false,
            fpsOverlay(false) },
        { "frame-rate overlay beyond 32 bits", R"({"enable_fps": 4294967297})", nullptr, false,
            fpsOverlay(false) },
        { "frame-rate overlay on", R"({"enable_fps": 1})", nullptr, false, fpsOverlay(true) },
        { "proxy as a number", R"({"server_proxy": 8080})", nullptr, false, directConnection },
        { "proxy junk", R"({"server_proxy": "::junk::"})", nullptr, false, directConnection },
        { "proxy port out of range", R"({"server_proxy": "127.0.0.1:99999"})", nullptr, false,
            directConnection },
        { "region and hosts of wrong kinds",
            R"({"client_location_mark": 1, "configkit_res_host": 5, "select_api_host": 2.5,
                "api_host": [1]})",
            nullptr, false, [](const AppShell &) { EXPECT_FALSE(ImageHostConfig::isOverseas()); } },
        { "stored user as a number", R"({"u_account_datav2": 12345})", nullptr, false, signedOut },
        { "stored user not decryptable", R"({"u_account_datav2": "%%not encrypted%%"})", nullptr,
            false, signedOut },
        { "older plain user with an id of the wrong kind", R"({"u_account_data": "{\"id\": 5}"})",
            nullptr, false, signedOut },
        { "older plain user not JSON", R"({"u_account_data": "{id"})", nullptr, false, signedOut },
        { "login token as a number", R"({"u_actok2_u1": 77})", nullptr, true, signedOut },
        { "current book as a text", R"({"u1_key_current_bookid": "12"})", nullptr, true,
            defaultBook },
        { "current book as a double", R"({"u1_key_current_bookid": 1.5})", nullptr, true,
            defaultBook },
        { "current book absurd", R"({"u1_key_current_bookid": -9223372036854775808})", nullptr,
            true, defaultBook },
        { "lock mode as a text locks", R"({"u1_securityProtect": "2"})", nullptr, true,
            lockedWithCode },
        { "lock mode that narrows to none locks", R"({"u1_securityProtect": 4294967295})", nullptr,
            true, lockedWithCode },
        { "lock mode null locks", R"({"u1_securityProtect": null})", nullptr, true,
            lockedWithCode },
        { "lock mode as a boolean locks", R"({"u1_securityProtect": true})", nullptr, true,
            lockedWithCode },
        { "lock mode as a list locks", R"({"u1_securityProtect": []})", nullptr, true,
            lockedWithCode },
        { "lock mode as an object locks", R"({"u1_securityProtect": {}})", nullptr, true,
            lockedWithCode },
        { "lock mode none", R"({"u1_securityProtect": -1})", nullptr, true, locked(false) },
        { "lock code of the wrong kind keeps the lock",
            R"({"u1_securityProtect": 2, "u1_securityPinCode": 1234})", nullptr, true,
            locked(true) },
        { "biometric flag and code junk without a mode",
            R"({"u1_isBioAuthOpen": "yes", "u1_securityPinCode": [1]})", nullptr, true,
            locked(false) },
        { "quick open as a text", R"({"u1_isQuickOpen": "1"})", nullptr, true, quickOpened(false) },
        { "quick open absurd", R"({"u1_isQuickOpen": 1e308})", nullptr, true, quickOpened(false) },
        { "quick open on", R"({"u1_isQuickOpen": 1})", nullptr, true, quickOpened(true) },
    };

    for (const SettingsCase &c : cases) {
        SCOPED_TRACE(c.name);
        startOver(c);
    }
}

// A step that fails is passed over and reported; when the window cannot be shown, start-up says
// so and names the failed steps.
TEST_F(AppShellTest, WithoutAWindowStartUpSaysWhy)
{
    TempSettings settings;
    RecordingHandledErrors reports;
    AppShell shell;
    std::vector<AppStartup::Step> steps = recordedSteps(shell, reports);
    for (AppStartup::Step &step : steps) {
        if (step.name == QStringLiteral("window"))
            step = AppStartup::step(
                step.name, [] { throw std::runtime_error("no display can show a window"); });
    }

    EXPECT_FALSE(QCoro::waitFor(shell.start(std::move(steps))));
    EXPECT_FALSE(shell.isWindowShown());
    ASSERT_EQ(shell.failures().size(), 2u) << failureText(shell).toStdString();
    EXPECT_EQ(shell.failures()[0].step, QStringLiteral("window"));
    EXPECT_EQ(shell.failures()[1].step, QStringLiteral("root view"));
    const QString message = shell.noWindowMessage();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Nelvox cannot show its window.")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(
        "Start-up step \"window\" failed: std::runtime_error: no display can show a window")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Start-up step \"root view\" failed: ")))
        << message.toStdString();

    // The steps after the failed ones ran: the reports reached the sink installed last.
    ASSERT_EQ(reports.reports().size(), 2);
    EXPECT_TRUE(reports.reports()[0].contains(QStringLiteral("no display can show a window")));
    resetProviders();
}

// The trap step reads what the previous run left: its crash report, sent with the crash-report
// switch and the device id stored as junk, to the fake service.
TEST_F(AppShellTest, TheTrapStepSendsThePreviousCrashReportOverDamagedSettings)
{
    FakeApi api;
    api.service.on(QStringLiteral("client/log"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    KV::setInt(QStringLiteral("local_device_id"), 5);
    KV::setString(QStringLiteral("apiconfa_crashkit_enable"), QStringLiteral("on"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(QDir().mkpath(folder));
    Catcher({}, folder + QStringLiteral("/") + QLatin1String(Catcher::kReportFileName))
        .writePendingReport(QStringLiteral("Uncaught exception: boom"), QStringLiteral("#0 a"));

    {
        AppShell shell;
        EXPECT_TRUE(QCoro::waitFor(shell.start()));
        EXPECT_TRUE(shell.failures().empty()) << failureText(shell).toStdString();
        QElapsedTimer timer;
        timer.start();
        while (
            api.service.requestCount(QStringLiteral("client/log")) == 0 && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The report's answer is read before the shell and the service go.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        resetProviders();
    }
    ASSERT_EQ(api.service.requestCount(QStringLiteral("client/log")), 1);
    const auto sent = api.service.lastRequest(QStringLiteral("client/log"));
    EXPECT_TRUE(
        sent->field(QStringLiteral("v")).contains(QStringLiteral("Uncaught exception: boom")));
    EXPECT_EQ(sent->header("devid").size(), 36) << "a new device id replaces the junk";
}

// Someone who has never signed in records an expense on the desktop home, quits and starts the
// application again: the home lists the expense, with the balance and the editor's file as the
// first run left them.
TEST_F(AppShellTest, AnExpenseRecordedSignedOutIsOnTheHomeAfterARestart)
{
    FakeApi api;
    TempSettings settings;
    DBProvider::instance().close();
    QFile::remove(DBProvider::databasePath());
    KV::setInt(QStringLiteral("window_last_w"), 1400);
    KV::setInt(QStringLiteral("window_last_h"), 860);
    settings.reopen();
    // Every request of both runs goes to the loopback fake (the host is never stored).
    ServerHostConfig::setRunHost(api.service.baseUrl().toString());
    ASSERT_FALSE(AccountManager::accountManager().isLogin());

    // The desktop home once its first load is in, and the bill ids its list shows.
    const auto loadedHome = [](const AppShell &shell) -> HomePageForPC * {
        auto *home = shell.window()->findChild<HomePageForPC *>();
        if (!home || !spinUntil([home] { return home->state().loader().loaded.get(); }))
            return nullptr;
        return home;
    };
    const auto listedIds = [](HomePageForPC *home) {
        QList<qint64> ids;
        auto *list = qobject_cast<MainBillListForPC *>(home->billList());
        if (!list)
            return ids;
        const BillListModel *model = list->billList()->billModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const BillListRowData *data = model->rowAt(row);
            if (data && data->kind == BillListRowData::Kind::Bill)
                ids.append(data->content.bill.id);
        }
        return ids;
    };

    qint64 recorded = 0;
    {
        RecordingHandledErrors reports;
        AppShell shell;
        ASSERT_TRUE(QCoro::waitFor(shell.start(recordedSteps(shell, reports))));
        HomePageForPC *home = loadedHome(shell);
        ASSERT_NE(home, nullptr);
        ASSERT_NE(home->loginCard(), nullptr);
        EXPECT_TRUE(listedIds(home).isEmpty());

        // The editor as the calendar's double click opens it: type the amount, Enter saves.
        Navigator *nav = mainAppOf(shell)->navigator();
        PageRegistry::instance().open(pageName<SubmitBillArgs>());
        auto *page = qobject_cast<SubmitBillPage *>(nav->top());
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(spinUntil([page] {
            return page->model().chooseCategory(Bill::kTypeSpend).getCategory(-1, 0).has_value();
        })) << "the default book's categories";
        page->body()->setFocus();
        QTest::keyClicks(page->body(), "20");
        QTest::keyClick(page->body(), Qt::Key_Return);
        ASSERT_TRUE(spinUntil([nav, page] { return nav->top() != page; })) << "saved and closed";

        ASSERT_TRUE(spinUntil([&] { return listedIds(home).size() == 1; }));
        recorded = listedIds(home).first();
        EXPECT_TRUE(home->newBillButton()->isVisible());
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        resetProviders();
    }
    // Quit: the database and the settings store are closed, as at the end of a run.
    DBProvider::instance().close();
    settings.reopen();

    {
        RecordingHandledErrors reports;
        AppShell shell;
        ASSERT_TRUE(QCoro::waitFor(shell.start(recordedSteps(shell, reports))));
        EXPECT_TRUE(shell.failures().empty()) << failureText(shell).toStdString();
        EXPECT_FALSE(AccountManager::accountManager().isLogin());
        HomePageForPC *home = loadedHome(shell);
        ASSERT_NE(home, nullptr);
        EXPECT_NE(home->loginHint(), nullptr) << "still signed out: the sign-in hint over the bill";
        EXPECT_EQ(listedIds(home), QList<qint64> { recorded });
        EXPECT_EQ(home->state().data().get().totalSpend(), 20);
        EXPECT_TRUE(home->newBillButton()->isVisible());
        EXPECT_EQ(DBProvider::instance().database().queryValue(
                      "SELECT userid FROM user_bill WHERE id=" + std::to_string(recorded)),
            "");
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        resetProviders();
    }
    ServerHostConfig::setRunHost(QString());
    DBProvider::instance().close();
    QFile::remove(DBProvider::databasePath());
}
