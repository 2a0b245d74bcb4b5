/*
 * Starts the application's shell, or just its root view, on temporary settings and checks what the
 * user meets: window size, theme, language, notices and the home's layout. Values that affect the
 * start are put in place through KV before the shell or view is made. The checks then read the
 * navigator's stack, the live widgets and what was stored again. Depth 1 in the navigator is the
 * home alone, so a dialog, sheet or page over it makes 2. Theme, language, platform scheme and
 * side menu section are shared by the whole process, so they are set before a test relies on them.
 */
#include "base/account/account_manager.h"
#include "base/home/startup_tasks.h"
#include "base/remote_config/config_kit.h"
#include "base/startup/home_window_listener.h"
#include "base/startup/window_geometry.h"
#include "gui/home/home_page.h"
#include "gui/home/main_layouts.h"
#include "gui/home/side_menus.h"
#include "gui/navigation/navigator.h"
#include "gui/settings/settings_page.h"
#include "gui/settings/upgrade_info_dialog.h"
#include "gui/shell/app_shell.h"
#include "gui/shell/main_app.h"
#include "gui/shell/main_window.h"
#include "gui/shell/page_catalog.h"
#include "gui/shell/root_view.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"

#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/theme/platform_color_scheme.h"
#include "base/theme/theme_helper.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/toast_overlay.h"
#include "gui/shell/settings_notice.h"
#include "gui/theme/app_theme.h"
#include "support/fixed_screens.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MainAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With animations off, the tests can read the depth and the top page straight after a
        // click or a pop.
        Navigator::setAnimationsEnabled(false);
        // Pins the platform to light, so the results don't depend on the machine the tests run on.
        // The empty theme set next means no choice, which follows this value.
        PlatformColorScheme::instance().setOverride(false);
        themeProvider().set(QString());
        languageProvider().set(QLocale(QLocale::English));
        PageCatalog::registerAll();
    }
    // The scheme is a singleton that outlives the test, so the pinned value is taken off again
    // here.
    void TearDown() override { PlatformColorScheme::instance().setOverride(std::nullopt); }

    // Built anew with the fixture for each test and before SetUp, so no test starts from the
    // values another one stored.
    TempSettings settings;
};

} // namespace

TEST_F(MainAppTest, StartUpShowsTheHomePageInAWindowOfTheStoredSizeLimitedByTheDisplays)
{
    KV::saveSysString(QStringLiteral("app_language"), QStringLiteral("en"));
    // Larger than the display on both sides: 1600 x 1000 is cut to the usable 1366 x 728, the
    // second size of the display below, not to its full height of 768.
    KV::saveSysDouble(QStringLiteral("window_last_w"), 1600);
    KV::saveSysDouble(QStringLiteral("window_last_h"), 1000);
    FixedScreens screens({ DisplayInfo { QSizeF(1366, 768), QSizeF(1366, 728), 1.0 },
        DisplayInfo { QSizeF(0, 0), QSizeF(0, 0), 1.0 } }); // an empty display is ignored

    AppShell shell;
    QCoro::waitFor(shell.start());
    MainWindow *window = shell.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(1366, 728));
    EXPECT_EQ(window->minimumSize(), QSize(400, 500));

    MainApp *app = window->rootView()->mainApp();
    // The desktop layout: the side menu at the home; its "settings" shows the settings page in
    // the window's right-hand side, as its two-pane view.
    auto *layouts = app->homeHolder()->homePage()->findChild<MainLayoutSwitch *>();
    ASSERT_NE(layouts, nullptr);
    EXPECT_EQ(layouts->layout(), side_menu::HomeLayout::Desktop);
    ASSERT_NE(layouts->sideMenu()->item(QStringLiteral("settings")), nullptr);
    EXPECT_TRUE(layouts->sideMenu()->item(QStringLiteral("bills"))->isSelected());
    layouts->sideMenu()->item(QStringLiteral("settings"))->click();
    auto *settings = app->homeHolder()->homePage()->findChild<SettingsPage *>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(spinUntil([settings] { return settings->isVisible(); }));
    // On the desktop layout the page's current content is the one inside its two-pane view.
    EXPECT_EQ(settings->currentContent(), settings->desktop()->content());
    EXPECT_EQ(settings->currentContent()->appBar()->title(), QStringLiteral("Settings"));
    layouts->sideMenu()->item(QStringLiteral("bills"))->click();
    // Settings were shown inside the home's right-hand side and not pushed, so the stack still
    // holds the home alone.
    EXPECT_EQ(app->navigator()->depth(), 1);
    EXPECT_EQ(Navigator::root(), app->navigator());

    // The window's brightness follows a change of the theme at once.
    EXPECT_FALSE(window->isDarkFrame());
    themeProvider().set(ThemeHelper::kDark);
    EXPECT_TRUE(window->isDarkFrame());
    themeProvider().set(QString());
    EXPECT_FALSE(window->isDarkFrame());

    // The last size is stored (at the latest when the window closes), and the next start opens
    // at it.
    window->resize(900, 650);
    // No events run between the resize and this close, so a timer waiting for a pause can't have
    // stored the size; the close has to do it.
    window->close();
    EXPECT_EQ(KV::getSysDouble(QStringLiteral("window_last_w")), 900.0);
    EXPECT_EQ(KV::getSysDouble(QStringLiteral("window_last_h")), 650.0);
    AppShell again;
    QCoro::waitFor(again.start());
    // 900 x 650 lies above the minimum of 400 x 500 and within the usable 1366 x 728, so it comes
    // back unchanged.
    EXPECT_EQ(again.window()->size(), QSize(900, 650));
}

TEST_F(MainAppTest, DamagedSettingsAreToldOnceAfterStartUp)
{
    // The store is closed before its file is overwritten from outside, and opened again afterwards
    // so that it reads the damaged text.
    KV::close();
    {
        QFile file(settings.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text breaks off inside a string, so it is not valid JSON. The inner scope ends here
        // to close the file and flush it to disk before the store is reopened.
        file.write("{\"values\": {\"u_account_datav2\": \"v2:");
    }
    settings.reopen();
    KV::saveSysString(QStringLiteral("app_language"), QStringLiteral("en")); // chosen again
    const QString copy = settings.settingsFile() + QStringLiteral(".damaged");

    AppShell shell;
    ASSERT_TRUE(QCoro::waitFor(shell.start()));
    Navigator *nav = shell.window()->rootView()->mainApp()->navigator();
    auto *dialog = qobject_cast<NXDialogReact *>(nav->top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Settings Could Not Be Read"));
    ASSERT_NE(dialog->messageLabel(), nullptr);
    EXPECT_TRUE(dialog->messageLabel()->text().contains(copy));
    // The notice leaves nothing to decide, so it has a confirm button and no cancel button.
    EXPECT_EQ(dialog->cancelButton(), nullptr);
    dialog->confirmButton()->click();
    EXPECT_EQ(nav->depth(), 1);
    shell.window()->close();

    // Told once: the next window of the run, and a later start, show nothing.
    AppShell again;
    // The same process starts a second shell without reopening the settings: the first one already
    // took the notice.
    ASSERT_TRUE(QCoro::waitFor(again.start()));
    EXPECT_EQ(again.window()->rootView()->mainApp()->navigator()->depth(), 1);
    again.window()->close();
    settings.reopen();
    // The file has been written anew since the damage, so opening it once more finds nothing to
    // tell.
    EXPECT_EQ(KV::takeOpenNotice(), std::nullopt);
}

namespace {

// Stores "u1" as the signed-in user, then starts over without the key file.
void signInAndLoseTheKeyFile(TempSettings &settings)
{
    User user;
    user.id = QStringLiteral("u1");
    AccountManager::accountManager().onPreLogin(user, QStringLiteral("token-u1"));
    ASSERT_TRUE(AccountManager::accountManager().afterLogin());
    // The sign-in has to be stored while the key file still exists. Only then is the store closed,
    // the key removed and the store opened again, which leaves stored data without its key.
    KV::close();
    ASSERT_TRUE(QFile::remove(settings.keyFile()));
    settings.reopen();
}

} // namespace

// A missing key file loses the stored sign-in as a damaged one does, and says so alike.
TEST_F(MainAppTest, AMissingKeyFileSignsOutWithTheNotice)
{
    KV::saveSysString(QStringLiteral("app_language"), QStringLiteral("en"));
    signInAndLoseTheKeyFile(settings);
    // The sign-in is already gone once the settings are reopened, before any shell exists; the
    // check after the start shows that starting up doesn't bring it back.
    EXPECT_FALSE(AccountManager::accountManager().isLogin());

    AppShell shell;
    ASSERT_TRUE(QCoro::waitFor(shell.start()));
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
    Navigator *nav = shell.window()->rootView()->mainApp()->navigator();
    auto *dialog = qobject_cast<NXDialogReact *>(nav->top());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Settings Could Not Be Read"));
    ASSERT_NE(dialog->messageLabel(), nullptr);
    EXPECT_EQ(dialog->messageLabel()->text(), S::current().settings_key_missing());
    EXPECT_TRUE(dialog->messageLabel()->text().contains(QStringLiteral("settings.key")));
    dialog->confirmButton()->click();
    shell.window()->close();
}

// On the first start of a build the what's-new sheet comes first: the settings notice opens
// once it is closed, not under it, and the toast of a start-up fetch (the service's refusal; its
// network failure would say nothing while signed out) waits until both have closed.
TEST_F(MainAppTest, TheWhatsNewSheetComesBeforeTheSettingsNoticeAndTheBackgroundToast)
{
    FakeApi api;
    const QString refusal = QStringLiteral("Service busy");
    // The handler captures the local text by reference, so the text must outlive the requests; the
    // wait near the end of the test sees to that.
    api.service.on(QStringLiteral("client/init"),
        [&](const FakeService::Request &) { return FakeService::Reply::error(500, refusal); });
    api.service.serveFile(QStringLiteral("nx.json"), R"({"upkitInterval": -1, "windows": {}})");
    // Points the remote configuration at the fake service before the start, so that fetching it
    // stays within the test.
    KV::saveSysString(QString::fromLatin1(ConfigKit::kCurrentUrlKey),
        api.service.url(QStringLiteral("nx.json")).toString());
    KV::saveSysString(QStringLiteral("app_language"), QStringLiteral("en"));
    // The FakeApi brings settings of its own, so the key file to remove is theirs and not that of
    // the fixture's member.
    signInAndLoseTheKeyFile(api.settings);

    HomeStartupTasks::setAutoRunEnabled(true);
    AppShell shell;
    const bool started = QCoro::waitFor(shell.start());
    // Switched off before the assertion, because a failed ASSERT returns at once and would leave
    // the tasks enabled for later tests.
    HomeStartupTasks::setAutoRunEnabled(false);
    ASSERT_TRUE(started);
    MainApp *app = shell.window()->rootView()->mainApp();
    Navigator *nav = app->navigator();
    ToastOverlay *toasts = shell.window()->rootView()->toastOverlay();
    EXPECT_EQ(nav->depth(), 1) << "the notice waits for the sheet that is still to come";

    auto *home = qobject_cast<HomePage *>(app->homeHolder()->homePage());
    ASSERT_NE(home, nullptr);
    home->startupTasks()->run(); // as its timer does a second after the start
    ASSERT_NE(qobject_cast<UpgradeInfoDialog *>(nav->top()), nullptr);
    // The refusal arrives through the event loop, so the test spins until the toast is held back
    // instead of checking at once.
    ASSERT_TRUE(spinUntil([&] { return !toasts->heldToasts().isEmpty(); }));
    EXPECT_EQ(toasts->heldToasts().first().message, refusal);
    EXPECT_FALSE(toasts->isShowingToast()) << "never over the sheet";

    nav->pop();
    ASSERT_TRUE(spinUntil([&] { return qobject_cast<NXDialogReact *>(nav->top()) != nullptr; }));
    auto *notice = qobject_cast<NXDialogReact *>(nav->top());
    EXPECT_EQ(notice->messageLabel()->text(), S::current().settings_key_missing());
    // Home and notice make 2, so the notice replaced the sheet and doesn't lie on top of it.
    EXPECT_EQ(nav->depth(), 2);
    // Something that must not happen can't be waited for, so this gives a toast released too early
    // 50 ms to show itself.
    spinFor(50);
    EXPECT_FALSE(toasts->isShowingToast()) << "nor over the notice that follows it";

    notice->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return toasts->isShowingToast(); }));
    EXPECT_EQ(toasts->currentToast().message, refusal);
    // Requests must be over before the locals they use, the fake service and the window, are
    // destroyed.
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    shell.window()->close();
}

TEST_F(MainAppTest, SettingsNoticeNamesEveryCopyAndWhetherChangesAreSaved)
{
    languageProvider().set(QLocale(QLocale::English));
    const QString kept = QStringLiteral(
        "The settings could not be read and were reset, so you may need to sign in and set the "
        "app lock again. The old file was kept at:");
    const QString notSaved = QStringLiteral(
        "The settings file could not be read and was left as it is. Changes made now will not be "
        "saved until it can be read again.");
    // The first part lists the kept copies, the second tells whether changes are not being saved.
    // With false the text ends after the copies, one to a line in the order given.
    EXPECT_EQ(SettingsNotice::message(
                  { { "/d/settings.json.damaged.2", "/d/settings.key.damaged" }, false }),
        kept + "\n/d/settings.json.damaged.2\n/d/settings.key.damaged");
    EXPECT_EQ(SettingsNotice::message({ {}, true }), notSaved);
    // With both parts present, a blank line separates the list of copies from the warning; without
    // copies, as above, the warning stands alone.
    EXPECT_EQ(SettingsNotice::message({ { "/d/settings.key.damaged" }, true }),
        kept + "\n/d/settings.key.damaged\n\n" + notSaved);
    languageProvider().set(QLocale(QLocale::Chinese));
    EXPECT_TRUE(
        SettingsNotice::message({ {}, true }).startsWith(QStringLiteral("设置文件无法读取")));
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(MainAppTest, ThemeFollowsTheChoiceAndThePlatformBothWaysWithoutRecreatingTheHome)
{
    RootView root;
    root.resize(1200, 800);
    MainApp *app = root.mainApp();
    // A QPointer turns null when its widget is destroyed, so the comparison at the end would fail
    // even if a new home were made at the same address.
    QPointer<QWidget> home = app->homeHolder()->homePage();
    ASSERT_FALSE(home.isNull());
    EXPECT_FALSE(AppTheme::isDark());

    PlatformColorScheme::instance().setOverride(true);
    EXPECT_TRUE(AppTheme::isDark());
    PlatformColorScheme::instance().setOverride(false); // and back: it follows both ways
    EXPECT_FALSE(AppTheme::isDark());

    themeProvider().set(ThemeHelper::kDark);
    EXPECT_TRUE(AppTheme::isDark());
    // The platform says light but dark was chosen: an explicit choice wins. The next block checks
    // the same for light on a dark platform.
    PlatformColorScheme::instance().setOverride(false);
    EXPECT_TRUE(AppTheme::isDark());

    themeProvider().set(ThemeHelper::kLight);
    PlatformColorScheme::instance().setOverride(true);
    EXPECT_FALSE(AppTheme::isDark());

    // The platform is still pinned to dark from the step before, so falling back to it gives dark;
    // keeping the former light choice would fail here.
    themeProvider().set(QStringLiteral("blue")); // unknown: follows the platform
    EXPECT_TRUE(AppTheme::isDark());
    EXPECT_EQ(app->homeHolder()->homePage(), home.data());
}

TEST_F(MainAppTest, LanguageSwitchReTextsThePagesInPlace)
{
    RootView root;
    root.resize(1200, 800);
    root.show();
    auto *layouts = root.mainApp()->homeHolder()->homePage()->findChild<MainLayoutSwitch *>();
    ASSERT_NE(layouts, nullptr);
    // The entry, and the app bar below, are fetched once and kept across both language switches,
    // so new texts on them show that the widgets were updated and not replaced.
    LeftSideItemWidget *homeEntry = layouts->sideMenu()->item(QStringLiteral("bills"));
    ASSERT_NE(homeEntry, nullptr);
    layouts->sideMenu()->item(QStringLiteral("settings"))->click();
    auto *settings = root.mainApp()->homeHolder()->homePage()->findChild<SettingsPage *>();
    ASSERT_NE(settings, nullptr);
    NXAppBar *bar = settings->currentContent()->appBar();
    EXPECT_EQ(bar->title(), QStringLiteral("Settings"));
    EXPECT_EQ(homeEntry->title(), QStringLiteral("Home"));
    languageProvider().set(QLocale(QLocale::Chinese));
    EXPECT_EQ(bar->title(), S::current().title_settings_about());
    // The line above would also pass if the language had not changed at all; this one rules that
    // out.
    EXPECT_NE(bar->title(), QStringLiteral("Settings"));
    EXPECT_EQ(homeEntry->title(), QStringLiteral("首页"));
    languageProvider().set(QLocale(QLocale::English));
    EXPECT_EQ(bar->title(), QStringLiteral("Settings"));
    EXPECT_EQ(homeEntry->title(), QStringLiteral("Home"));
    // Looked up afresh, the page and the menu entry must be the very objects found before the
    // switches.
    EXPECT_EQ(root.mainApp()->homeHolder()->homePage()->findChild<SettingsPage *>(), settings);
    EXPECT_EQ(layouts->sideMenu()->item(QStringLiteral("bills")), homeEntry);
    homeEntry->click();
}

TEST_F(MainAppTest, TheFrameRateOverlayIsShownOnlyWhenTheSettingIsOne)
{
    // The value 2 is there to show that the setting is compared with 1 and that not every nonzero
    // value turns the overlay on.
    for (const auto &[value, shown] :
        { std::pair<qint64, bool> { 0, false }, { 2, false }, { 1, true } }) {
        KV::saveSysInt(QStringLiteral("enable_fps"), value);
        // A new root for each value, because the overlay is checked as it stands right after
        // construction.
        RootView root;
        EXPECT_EQ(root.fpsOverlay() != nullptr, shown) << value;
    }
    // A missing setting must count as off, just like 0.
    KV::remove(QStringLiteral("enable_fps"));
    RootView root;
    EXPECT_EQ(root.fpsOverlay(), nullptr);
    // The toast overlay of the root is the application's toast presenter.
    EXPECT_EQ(ToastPresenter::current(), root.toastOverlay());
}

TEST_F(MainAppTest, WindowSizeIsStoredWhenResizingPausesAndWhenTheWindowCloses)
{
    // Larger than every size used below, so the limit set by the display doesn't affect the stored
    // values.
    FixedScreens screens({ DisplayInfo { QSizeF(1920, 1080), QSizeF(1920, 1040), 1.0 } });
    // Reads the file itself, since KV could answer with a value that has not reached the disk. A
    // file that can't be opened reads as empty.
    const auto fileText = [this] {
        QFile file(settings.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto waitForPause = [] {
        QElapsedTimer timer;
        timer.start();
        // Waits three times the pause, to leave room for a slow machine, and keeps processing
        // events because the listener's timer can't fire without them.
        while (timer.elapsed() < HomeWindowListener::kPauseMs * 3)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };

    MainWindow window;
    window.prepare();
    const QByteArray before = fileText();
    // Eleven sizes, 800, 820 and so on up to 1000, with no events processed in between, as in one
    // continuous drag. Just the last one, 1000 x 640, is expected in the store.
    for (int width = 800; width <= 1000; width += 20)
        window.resize(width, 640);
    EXPECT_EQ(fileText(), before) << "the file is not written while the window is resized";
    waitForPause();
    EXPECT_EQ(KV::getSysDouble(QStringLiteral("window_last_w")), 1000.0);
    EXPECT_EQ(KV::getSysDouble(QStringLiteral("window_last_h")), 640.0);

    window.resize(700, 600);
    // Closed without a pause after the resize; reopening the settings then makes KV read from the
    // file, which shows that closing wrote the size to disk.
    window.close();
    settings.reopen();
    EXPECT_EQ(KV::getSysDouble(QStringLiteral("window_last_w")), 700.0);
    EXPECT_EQ(KV::getSysDouble(QStringLiteral("window_last_h")), 600.0);
}

// The whole window narrowed while pages lie over the home, which are then left with Escape, and
// widened again: the home shows the layout of each width over the whole window, the section
// shown before narrowing back in place.
TEST_F(MainAppTest, PagesLeftAfterNarrowingUncoverTheHomeAtEachWidth)
{
    // A section other than the home entry, so that its return after widening can be told from a
    // fallback to the default.
    leftSideIndexProvider().set(QStringLiteral("assets"));
    RootView root;
    root.resize(1200, 800);
    root.show();
    QCoreApplication::processEvents();
    MainApp *app = root.mainApp();
    Navigator *nav = app->navigator();
    while (nav->hasOverlay()) // the what's-new sheet of a first start
        nav->pop();
    auto *layouts = app->homeHolder()->findChild<MainLayoutSwitch *>();
    ASSERT_NE(layouts, nullptr);
    nav->push(new BasePage);
    nav->push(new BasePage);
    QCoreApplication::processEvents();

    root.resize(420, 800);
    QCoreApplication::processEvents();
    for (int i = 0; i < 2; ++i) {
        // The top is asked for anew each round, since the first Escape removes the page that got
        // it.
        QTest::keyClick(nav->top(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        // processEvents does not carry out deleteLater requests made at this level, so they are
        // sent explicitly and the page is really gone before the next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(nav->depth(), 1);
    EXPECT_TRUE(app->homeHolder()->isVisible());
    // The home was covered while the window shrank, so it must have caught up with the new size
    // once uncovered.
    EXPECT_EQ(app->homeHolder()->size(), nav->size());
    EXPECT_EQ(layouts->layout(), side_menu::HomeLayout::Phone);
    ASSERT_NE(layouts->phoneHome(), nullptr);
    EXPECT_TRUE(layouts->phoneHome()->isVisible());
    EXPECT_EQ(layouts->phoneHome()->width(), nav->width());

    root.resize(1200, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(layouts->layout(), side_menu::HomeLayout::Desktop);
    EXPECT_EQ(layouts->width(), nav->width());
    EXPECT_EQ(leftSideIndexProvider().get(), "assets");
    ASSERT_NE(layouts->rightContent()->page(), nullptr);
    EXPECT_TRUE(layouts->rightContent()->page()->isVisible());
    // The page gets what is left beside 160 pixels: 1040 in a navigator 1200 wide.
    EXPECT_EQ(layouts->rightContent()->page()->width(), nav->width() - 160);
    // The section is shared by the process, and other tests expect to start at "bills".
    leftSideIndexProvider().set(QStringLiteral("bills"));
}
