/*
 * Drives the home page through its two faces, the token refresh screen and the real content, and
 * through its start-up work. The fixture's factory counts how often content is built, so a test
 * can tell a page that held it back from one that built it twice. Account state is set before the
 * page is opened, and the start-up tasks are then run by hand against replies the fake API was
 * given beforehand.
 */
#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/home/startup_tasks.h"
#include "base/kv/kv.h"
#include "base/remote_config/config_kit.h"
#include "gui/home/home_page.h"
#include "gui/home/token_refresh_compat_widget.h"
#include "gui/remote_config/config_kit_dialogs.h"
#include "gui/settings/upgrade_info_dialog.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class HomePageTest : public KitWindowTest
{
protected:
    HomePage *openHome()
    {
        auto *page = new HomePage(
            [this]() -> QWidget * {
                ++contents;
                return new QLabel(QStringLiteral("content"));
            },
            UserSession::app());
        nav->push(page);
        return page;
    }

    // In milliseconds: 1700000000000 is the same instant as the 1700000000 seconds the notice
    // times are built around.
    FakeClock clock { 1700000000000LL };
    FakeApi api;
    int contents = 0;
};

TEST_F(HomePageTest, ATokenLostUserSeesTheRefreshScreenUntilHeSignsOut)
{
    User user;
    user.id = QStringLiteral("u1");
    AccountManager::accountManager().onPreLogin(user, QStringLiteral(""));
    HomePage *home = openHome();
    TokenRefreshCompatWidget *screen = home->tokenRefreshWidget();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    // The factory has not run yet: content is not built behind the refresh screen.
    EXPECT_EQ(contents, 0);
    EXPECT_EQ(screen->titleLabel()->text(), "Account Upgrade Required");
    EXPECT_EQ(screen->logoutButton()->text(), "Log out and log in again");

    QTest::mouseClick(screen->logoutButton(), Qt::LeftButton);
    EXPECT_FALSE(AccountManager::accountManager().user()) << "signed out";
    EXPECT_EQ(home->tokenRefreshWidget(), nullptr);
    ASSERT_NE(home->content(), nullptr);
    EXPECT_TRUE(home->content()->isVisible());
    flushDeletes();

    // Signing in again keeps the one content.
    api.signIn();
    AccountManager::accountManager().notifyLogin();
    // The one build came with the sign-out above; a second login must reuse it, or this would read
    // 2.
    EXPECT_EQ(contents, 1);
    EXPECT_EQ(home->tokenRefreshWidget(), nullptr);
}

TEST_F(HomePageTest, StartUpWorkShowsTheUpgradeLogAndTheNoticeOverTheHome)
{
    api.signIn();
    KV::saveSysString(QString::fromLatin1(ConfigKit::kCurrentUrlKey),
        api.service.url(QStringLiteral("nx.json")).toString());
    // The notice runs from 1699999940 to 1700000060, so the fake clock stands in the middle of its
    // 120 seconds.
    const qint64 seconds = 1700000000;
    api.service.serveFile(QStringLiteral("nx.json"),
        QByteArray::fromStdString(Json {
            { "windows",
                { { "notice",
                    { { "noticeId", "n1" }, { "title", "Maintenance" }, { "content", "Tonight" },
                        { "startTime", seconds - 60 }, { "endTime", seconds + 60 } } } } } }
                                      .dump()));
    api.service.onData(QStringLiteral("client/init"), Json::object());

    HomePage *home = openHome();
    EXPECT_TRUE(home->content()->isVisible());
    EXPECT_FALSE(home->startupTasks()->hasRun()) << "automatic runs are off in tests";
    home->startupTasks()->run();
    // The notice depends on the served file, so the event loop has to turn before its dialog can
    // be found.
    ASSERT_TRUE(spinUntil([this] { return nav->findChild<ConfigKitNoticeDialog *>() != nullptr; }));
    EXPECT_NE(nav->findChild<UpgradeInfoDialog *>(), nullptr) << "both can be open at once";
    // The notice can appear while client/init is still under way, so requests must end before they
    // are counted.
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_EQ(api.service.requestCount(QStringLiteral("client/init")), 1)
        << "not awaited by the rest";
}

} // namespace
