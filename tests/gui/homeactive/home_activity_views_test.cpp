// The activity slot of the phone bill list and its two banners: which banner the slot holds,
// what their buttons and taps do, the paddings on a small phone, and their screenshots in both
// themes and languages (home_activity_common_*, home_activity_score_* with
// NELVOX_SCREENSHOTS_DIR set).

#include "base/book/user_session.h"
#include "base/homeactive/home_activity_provider.h"
#include "base/intl/display_language.h"
#include "base/kv/kv.h"
#include "gui/homeactive/home_active_widget_common.h"
#include "gui/homeactive/home_active_widget_score.h"
#include "gui/homeactive/home_activity_slot.h"
#include "gui/kit/buttons.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/option_item.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/recording_url_opener.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// Serves made-up activities from a fake API and checks what the slot on a page makes of them:
// which banner it holds, whether it is visible, and what a click on the banner opens, stores or
// sends. open() sets the server's answer, builds a new page with a slot and waits for the load to
// end; the tests then work on the slot's banner. The provider and the stored keys last through a
// whole test, so a test that opens more than one slot must first clear what the earlier one left.
constexpr qint64 kBannerNowMs = 1700000000000LL;
constexpr qint64 kBannerNowSec = kBannerNowMs / 1000;

// The activity starts 60 seconds before the fake now and ends an hour after it, at 1699999940 and
// 1700003600, so it is current. These times are in seconds, unlike the clock. Empty strings are
// served as empty fields, which is how the tests leave out a caption, description or title.
Json activity(const char *id, const char *title, const char *desc, const char *gototitle,
    const char *link = "https://www.nelvox.example/spring")
{
    return Json { { "id", id }, { "title", title }, { "goto", link },
        { "start", kBannerNowSec - 60 }, { "end", kBannerNowSec + 3600 }, { "desc", desc },
        { "gototitle", gototitle } };
}

class HomeActivityViewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        languageProvider().set(QLocale(QLocale::English));
        AppTheme::instance().apply(AppTheme::build(false));
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        api.service.onData(QStringLiteral("client/log"), Json::object());
    }
    // The page goes first because its slot was given a pointer to the provider. Deferred deletions
    // and running requests are finished before the fixture's members are destroyed.
    void TearDown() override
    {
        page.reset();
        flushDeletes();
        FakeApi::waitForRequestsToEnd();
    }

    // The server's activity (or a refusal for none) and a page of `width` holding a slot over
    // a holder of its own, in `session`.
    HomeActivitySlot *open(const std::optional<Json> &served, int width = 420,
        UserSession &session = UserSession::app())
    {
        // The handler stays registered after open() returns, when a temporary passed by the caller
        // is gone, so it captures a copy.
        api.service.on(QStringLiteral("active/home"), [served](const FakeService::Request &) {
            return served ? FakeService::Reply::ok(*served) : FakeService::Reply::error(1, {});
        });
        // The assignment deletes the page of an earlier open() together with its slot and banner.
        // Pointers taken from that call are dead afterwards, so the tests fetch slot and banner
        // anew each time.
        page = std::make_unique<QWidget>();
        page->setObjectName(QStringLiteral("activityPage"));
        page->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(page.get());
        layout->setContentsMargins(12, 12, 12, 12);
        layout->setSpacing(12);
        above = new QWidget;
        above->setFixedHeight(20);
        layout->addWidget(above);
        // The slot works on the fixture's provider and not on a new one, so a flag such as
        // closedForRun() carries over from one open() to the next.
        auto *slot = new HomeActivitySlot(session, &provider, page.get());
        layout->addWidget(slot);
        layout->addStretch(1);
        page->resize(width, 300);
        page->show();
        // EXPECT is used since a fatal ASSERT only compiles in a function returning void, and this
        // one returns the slot.
        EXPECT_TRUE(spinUntil([this] { return !provider.isLoading(); }));
        spinFor(10);
        return slot;
    }
    int logs() const { return api.service.requestCount(QStringLiteral("client/log")); }
    // A missing key reads as 0, so any positive stored number means closed. The key is made for
    // u1, the user signed in by SetUp().
    bool closedOnDevice(const char *id) const
    {
        return KV::getSysInt(
                   HomeActivityProvider::removeKeyOf(QStringLiteral("u1"), QString::fromLatin1(id)),
                   0)
            > 0;
    }

    FakeClock clock { kBannerNowMs };
    FakeApi api;
    RecordingUrlOpener opener;
    // It is tied to the app's session even when open() gives the slot another one. That is how an
    // activity can be loaded while the slot's own session is signed out.
    HomeActivityProvider provider { UserSession::app() };
    std::unique_ptr<QWidget> page;
    QWidget *above = nullptr; // the row above the slot
};

TEST_F(HomeActivityViewsTest, TheSlotHoldsTheBannerOfItsActivity)
{
    struct Case
    {
        const char *name;
        std::optional<Json> served;
        const char *banner; // object name of the banner; null: none
    };
    Json noTitle = activity("a2", "", "", "");
    const Case cases[] = {
        { "ordinary activity", activity("a1", "Spring sale", "", "Go"), "homeActiveWidgetCommon" },
        { "rating prompt", activity("appstore_score", "Like us?", "Tell us", ""),
            "homeActiveWidgetScore" },
        { "no activity", std::nullopt, nullptr },
        { "invalid activity", noTitle, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // What the last round stored under the refresh key is dropped, so that the next slot does
        // not depend on it.
        KV::removeUser(HomeActivityProvider::kRefreshKey);
        HomeActivitySlot *slot = open(c.served);
        if (!c.banner) {
            EXPECT_FALSE(slot->hasActivity());
            EXPECT_FALSE(slot->isVisible());
            continue;
        }
        ASSERT_TRUE(slot->hasActivity());
        EXPECT_TRUE(slot->isVisible());
        EXPECT_EQ(slot->banner()->objectName(), QString::fromLatin1(c.banner));
        // 12 below the row above it.
        EXPECT_EQ(slot->geometry().top() - above->geometry().bottom() - 1, 12);
    }
}

// The slot asks its session whether anyone is signed in, not the account manager (signed in
// here): signed out of the session, an activity takes no room.
TEST_F(HomeActivityViewsTest, TheSlotStaysHiddenWhileItsSessionIsSignedOut)
{
    FixedUserSession session;
    HomeActivitySlot *slot = open(activity("a1", "Spring sale", "", "Go"), 420, session);
    EXPECT_TRUE(slot->hasActivity());
    EXPECT_FALSE(slot->isVisible());
}

TEST_F(HomeActivityViewsTest, TheBannerShowsTitleAndCaption)
{
    HomeActivitySlot *slot = open(activity("a1", "Spring sale", "", "Go"));
    auto *common = qobject_cast<HomeActiveWidgetCommon *>(slot->banner());
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->titleLabel()->text(), QStringLiteral("Spring sale"));
    EXPECT_EQ(common->gotoButton()->text(), QStringLiteral("Go"));

    // Without a caption: "View", in the display language.
    KV::removeUser(HomeActivityProvider::kRefreshKey);
    KV::remove(HomeActivityProvider::removeKeyOf(QStringLiteral("u1"), QStringLiteral("a1")));
    HomeActivityProvider other(UserSession::app());
    // This banner is built straight from the JSON, without a slot. It is declared after the
    // provider it points to, so it is destroyed before it.
    HomeActiveWidgetCommon plain(HomeActivity::fromJson(activity("a1", "Spring", "", "")), &other);
    EXPECT_EQ(plain.gotoButton()->text(), QStringLiteral("View"));
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&plain, &change);
    EXPECT_EQ(plain.gotoButton()->text(), QStringLiteral("查看"));
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(HomeActivityViewsTest, TheOrdinaryBannerFollowsOrClosesItsActivity)
{
    enum class Action { Button, Row, Close };
    struct Case
    {
        const char *name;
        Action action;
        bool opened;
    };
    const Case cases[] = {
        { "link button", Action::Button, true },
        { "tap on the row", Action::Row, true },
        { "close icon", Action::Close, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KV::removeUser(HomeActivityProvider::kRefreshKey);
        KV::remove(HomeActivityProvider::removeKeyOf(QStringLiteral("u1"), QStringLiteral("a1")));
        // Each action leaves the activity closed both on the device and for the run, as checked
        // below. Both marks and the refresh key are cleared, so that every round starts alike.
        provider.setClosedForRun(false);
        const qsizetype openedBefore = opener.opened().size();
        HomeActivitySlot *slot = open(activity("a1", "Spring sale", "", "Go"));
        auto *common = qobject_cast<HomeActiveWidgetCommon *>(slot->banner());
        ASSERT_NE(common, nullptr);

        switch (c.action) {
        case Action::Button:
            QTest::mouseClick(common->gotoButton(), Qt::LeftButton);
            break;
        case Action::Row:
            QTest::mouseClick(common->titleLabel(), Qt::LeftButton);
            break;
        case Action::Close:
            QTest::mouseClick(common->closeButton(), Qt::LeftButton);
            break;
        }
        // The slot may hide with a delay, so up to 3 seconds are allowed. The result of the wait
        // is not used; the check after it reports a slot that stays.
        spinUntil([slot] { return !slot->isVisible(); }, 3000);
        EXPECT_FALSE(slot->isVisible());
        EXPECT_FALSE(slot->hasActivity());
        EXPECT_TRUE(closedOnDevice("a1"));
        EXPECT_TRUE(provider.closedForRun());
        EXPECT_EQ(opener.opened().size() - openedBefore, c.opened ? 1 : 0);
        flushDeletes();
    }
    // Neither following nor closing an ordinary activity sends a log. Closing the rating prompt
    // does, as the next test shows.
    EXPECT_EQ(logs(), 0);
}

TEST_F(HomeActivityViewsTest, TheRatingPromptFollowsItsLinkOrSaysNo)
{
    HomeActivitySlot *slot = open(activity("appstore_score", "Like us?", "Tell us", "Rate"));
    auto *score = qobject_cast<HomeActiveWidgetScore *>(slot->banner());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->titleLabel()->text(), QStringLiteral("🌟 Like us? 🌟"));
    ASSERT_NE(score->descriptionLabel(), nullptr);
    EXPECT_EQ(score->gotoButton()->text(), QStringLiteral("Rate"));
    // The button spans the column.
    EXPECT_EQ(score->gotoButton()->width(), score->width() - 2 * 16);

    QTest::mouseClick(score->gotoButton(), Qt::LeftButton);
    spinUntil([slot] { return !slot->isVisible(); }, 3000);
    EXPECT_FALSE(slot->hasActivity());
    EXPECT_EQ(opener.opened().size(), 1);
    EXPECT_EQ(logs(), 0);
    flushDeletes();

    // Next run: closing the prompt sends the refusal.
    KV::remove(
        HomeActivityProvider::removeKeyOf(QStringLiteral("u1"), QStringLiteral("appstore_score")));
    KV::removeUser(HomeActivityProvider::kRefreshKey);
    // The provider object is the same as before, so a new run is imitated by clearing this flag
    // along with the two stored keys.
    provider.setClosedForRun(false);
    slot = open(activity("appstore_score", "Like us?", "", ""));
    score = qobject_cast<HomeActiveWidgetScore *>(slot->banner());
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->descriptionLabel(), nullptr);
    EXPECT_EQ(score->gotoButton()->text(), QStringLiteral("View"));
    QTest::mouseClick(score->closeButton(), Qt::LeftButton);
    // The log arrives only after some turns of the event loop. ASSERT ends the test if none comes,
    // as the next line dereferences the last request.
    ASSERT_TRUE(spinUntil([this] { return logs() == 1; }, 5000));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("client/log"))->field(QStringLiteral("did")),
        QStringLiteral("open_appstore_score"));
    EXPECT_FALSE(slot->isVisible());
    EXPECT_TRUE(closedOnDevice("appstore_score"));
    // Still the one link from the first half: closing the prompt opens nothing.
    EXPECT_EQ(opener.opened().size(), 1);
}

TEST_F(HomeActivityViewsTest, TheRatingPromptIsTighterOnASmallPhone)
{
    for (const int width : { 420, 360 }) {
        SCOPED_TRACE(width);
        KV::removeUser(HomeActivityProvider::kRefreshKey);
        HomeActivitySlot *slot = open(activity("appstore_score", "Like us?", "Tell us", ""), width);
        auto *score = qobject_cast<HomeActiveWidgetScore *>(slot->banner());
        ASSERT_NE(score, nullptr);
        // 375 is the widest page that counts as small. The page of 420 gets a padding of 16 and
        // the page of 360 gets 12, which makes the button 32 or 24 narrower than the banner.
        const int padding = width <= 375 ? 12 : 16;
        EXPECT_EQ(score->isCompact(), width <= 375);
        EXPECT_EQ(score->layout()->contentsMargins(), QMargins(padding, padding, padding, padding));
        EXPECT_EQ(score->gotoButton()->width(), score->width() - 2 * padding);
    }
}

TEST_F(HomeActivityViewsTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    struct Shot
    {
        const char *name;
        Json served;
    };
    const Shot all[] = {
        { "home_activity_common",
            activity("a1", "Spring sale: 50% off Premium this week", "", "Get it") },
        { "home_activity_score",
            activity("appstore_score", "Enjoying Nelvox?",
                "A rating helps others find us and keeps us going.", "Rate now") },
    };
    for (const Shot &shot : all) {
        KV::removeUser(HomeActivityProvider::kRefreshKey);
        HomeActivitySlot *slot = open(shot.served);
        ASSERT_TRUE(slot->isVisible());
        forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
            // As the main window does on a language switch.
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(page.get(), &change);
            QCoreApplication::processEvents();
            page->adjustSize();
            // The width is fixed at 420 and the height follows the content, so the picture leaves
            // out the empty space of the 300 high page that open() made. It is worked out for each
            // look because the texts may change with the language.
            page->resize(420, page->sizeHint().height());
            QCoreApplication::processEvents();
            const QImage image = renderWidget(page.get());
            EXPECT_GT(image.height(), 2 * 60);
            EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
            EXPECT_TRUE(saveWidgetScreenshot(page.get(),
                shots + QStringLiteral("/%1_%2.png").arg(QLatin1String(shot.name), look.suffix())));
        });
    }
}

} // namespace
