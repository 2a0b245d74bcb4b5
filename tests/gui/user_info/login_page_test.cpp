// The sign-in page: its input checks, a sign-in that closes it, the WeChat call-back it listens
// for, the way to the verification page, and its screenshots (login_page_* with
// NELVOX_SCREENSHOTS_DIR set).

#include "gui/user_info/login_page.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/utils/url_opener.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/process_button.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/register_verify_page.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/recording_url_opener.h"
#include "support/widget_screenshot.h"
#include "support/window_click.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace login_page_test {
namespace {

using Json = FakeService::Json;

// Drives the sign-in page in the kit's window against a fake service and checks what it sends,
// shows and leaves behind. SetUp() puts the recording URL opener, the region and the service's
// answers in place before open() pushes a page onto nav. A test then fills the fields or sends a
// WeChat event, and reads the result from the page, from nav->top() and from the recorded
// requests. The account manager, the URL opener and the host settings are shared by the whole
// process, so TearDown() waits for open requests, signs out and takes the opener away again.
class LoginPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // An address the page opens lands in opener_ instead of a browser. The installed pointer
        // is to a member, so TearDown() has to take it back before the fixture dies.
        UrlOpener::install(&opener_);
        // The page moves a region of a system locale outside China to overseas on opening:
        // overseas already, with the fake service as that region's host.
        ImageHostConfig::updateLocation(true);
        ServerHostConfig::updateSelectHost(api_.service.baseUrl().toString());
        // Both ways of signing in get the same user and token; a test that needs a refusal sets
        // another answer for the same path.
        const Json data = { { "user", { { "id", "u7" }, { "name", "Lin" } } }, { "token", "t7" } };
        api_.service.onData(QStringLiteral("account/login"), data);
        api_.service.onData(QStringLiteral("account/loginwx"), data);
        api_.service.onData(QStringLiteral("category/listv2"), { { "list", Json::array() } });
        api_.service.onData(QStringLiteral("client/init"), Json::object());
        api_.service.onData(QStringLiteral("book/list"), { { "list", Json::array() } });
    }
    void TearDown() override
    {
        // Answers still on their way would otherwise arrive during or after the sign-out below and
        // could change the account again.
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
        UrlOpener::install(nullptr);
        KitWindowTest::TearDown();
    }

    // Hands a new page to the window and gives it time to settle. The returned pointer is good
    // until the page is popped, which a successful sign-in does too.
    LoginPage *open()
    {
        auto *page = new LoginPage(UserSession::app());
        nav->push(page);
        settle();
        return page;
    }
    // A fixed wait, for places with no condition to wait on, such as a call-back that must have no
    // effect.
    static void settle() { spinFor(50); }
    // Sets the whole text at once, without key events; the length limit below is therefore tested
    // with real key clicks.
    static void type(DecoratedLineEdit *field, const QString &text) { field->setText(text); }

    FakeApi api_;
    RecordingUrlOpener opener_;
};

} // namespace

// The checks run inside gotoLogin(), so the messages can be read right after it. An empty expected
// text means that the field shows no error.
TEST_F(LoginPageTest, ChecksItsInputBeforeAnythingIsSent)
{
    LoginPage *page = open();
    struct Case
    {
        QString account;
        QString password;
        QString accountError;
        QString passwordError;
    };
    const S &s = S::current();
    // The password is measured without its outer blanks: "  12345  " has nine characters but
    // counts as five and is too short, while "secret7" with seven passes. The last case shows that
    // a blank account does not stop the password check.
    for (const Case &c : { Case { "   ", "secret7", s.login_account_empty(), "" },
             Case { "lin@x.example", "  12345  ", "", s.input_password_too_short() },
             Case { " ", " ", s.login_account_empty(), s.input_password_too_short() } }) {
        SCOPED_TRACE(c.account.toStdString() + "/" + c.password.toStdString());
        type(page->accountField()->field(), c.account);
        type(page->passwordField()->field(), c.password);
        page->gotoLogin();
        EXPECT_EQ(page->accountField()->errorText(), c.accountError);
        EXPECT_EQ(page->passwordField()->errorText(), c.passwordError);
        EXPECT_FALSE(page->loginButton()->isLoading());
    }
    EXPECT_TRUE(api_.service.requests().isEmpty());
    // The 21st typed character is not taken.
    type(page->passwordField()->field(), QString());
    // The field was emptied first, so 21 key presses start from nothing and exactly 20 characters
    // remain.
    QTest::keyClicks(page->passwordField()->field(), QString(21, QLatin1Char('x')));
    EXPECT_EQ(page->passwordField()->text().size(), 20);
}

TEST_F(LoginPageTest, ASignInClosesThePageAndTheAccountComesBackNextTime)
{
    LoginPage *page = open();
    type(page->accountField()->field(), QStringLiteral(" lin@x.example "));
    type(page->passwordField()->field(), QStringLiteral("secret7"));
    page->gotoLogin();
    EXPECT_TRUE(page->loginButton()->isLoading());
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }, 15000));
    EXPECT_TRUE(AccountManager::accountManager().isLogin());

    // The remembered account outlives the sign-out, and it comes back without the blanks it was
    // typed with.
    api_.signOut();
    EXPECT_EQ(open()->accountField()->text(), QStringLiteral("lin@x.example"));
}

// A refused password, the button pressed with the mouse: the refusal's toast, and the password
// field has the keys again with the refused text selected, so the next try is typed over it.
TEST_F(LoginPageTest, ARefusedPasswordGivesThePasswordFieldTheKeysBack)
{
    api_.service.on(QStringLiteral("account/login"), [](const FakeService::Request &) {
        return FakeService::Reply::error(1, QStringLiteral("Wrong password"));
    });
    LoginPage *page = open();
    type(page->accountField()->field(), QStringLiteral("lin@x.example"));
    type(page->passwordField()->field(), QStringLiteral("secret8"));
    // A widget has the keyboard focus only in an active window, so the focus check at the end
    // depends on this.
    nav->window()->activateWindow();
    // A press through the window can move the focus to the button as a user's click does; calling
    // gotoLogin() directly would not show that the page gives it back.
    clickThroughWindow(page->loginButton(), page->loginButton()->rect().center());
    ASSERT_TRUE(spinUntil([page] { return !page->loginButton()->isLoading(); }, 15000));
    EXPECT_EQ(api_.toasts.messages(), QStringList { QStringLiteral("Wrong password") });
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(nav->top(), page);
    EXPECT_TRUE(page->passwordField()->field()->hasFocus());
    EXPECT_EQ(page->passwordField()->field()->selectedText(), QStringLiteral("secret8"));
}

// A call-back counts when it carries both a code and the state of the authorisation this page
// started. The first one sent has a foreign state, the second no code, and neither uses up the
// pending state, since the third still signs in.
TEST_F(LoginPageTest, TheWeChatCallBackOfItsOwnAuthorisationSignsIn)
{
    LoginPage *page = open();
    page->startWeChat();
    ASSERT_EQ(opener_.opened().size(), 1);
    const QString state = page->weChat().pendingState();

    WechatEvents::sendAuthCallback({ QStringLiteral("code-1"), QStringLiteral("other") });
    WechatEvents::sendAuthCallback({ QString(), state });
    settle();
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("account/loginwx")), 0);

    WechatEvents::sendAuthCallback({ QStringLiteral("code-1"), state });
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }, 15000));
    const FakeService::Request request
        = *api_.service.lastRequest(QStringLiteral("account/loginwx"));
    EXPECT_EQ(request.field("wxcode"), "code-1");
    EXPECT_EQ(request.field("webauth"), "true");
}

TEST_F(LoginPageTest, TheLinksOpenRecoveryWithTheAccountAndRegistration)
{
    LoginPage *page = open();
    type(page->accountField()->field(), QStringLiteral(" lin@x.example "));
    // Relies on the recovery link being the first push button among the page's children; a push
    // button added before it would be clicked instead.
    page->findChildren<QPushButton *>().first()->click();
    settle();
    auto *verify = top<RegisterVerifyPage>();
    ASSERT_NE(verify, nullptr);
    EXPECT_EQ(verify->state().mode(), 1);
    EXPECT_EQ(verify->accountField()->text(), QStringLiteral("lin@x.example"));
}

TEST_F(LoginPageTest, TheOtherWaysStandUnderTheFormOnAWideWindow)
{
    // A desktop window narrows the form; the badges of the other ways stay within its width
    // instead of spreading over the whole window.
    nav->resize(1580, 980);
    LoginPage *page = open();
    const AccountFormField *field = page->accountField();
    // The field and the badges may have different parents, so both are mapped to the page before
    // their edges are compared.
    const QRect form(field->mapTo(page, QPoint(0, 0)), field->size());
    ASSERT_LT(form.width(), page->width() * 3 / 4);
    QList<QAbstractButton *> ways;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        // The badges are recognised by their size alone; another button of 42 x 42 on the page
        // would break the count of three.
        if (button->size() == QSize(42, 42))
            ways << button;
    }
    ASSERT_EQ(ways.size(), 3);
    for (const QAbstractButton *way : ways) {
        const QRect badge(way->mapTo(page, QPoint(0, 0)), way->size());
        EXPECT_GE(badge.left(), form.left()) << way->accessibleName().toStdString();
        EXPECT_LE(badge.right(), form.right()) << way->accessibleName().toStdString();
    }
}

TEST_F(LoginPageTest, ScreenshotsInBothThemesAndLanguages)
{
    ApplicationFontScope fonts;
    QTemporaryDir fallback;
    const QString dir = screenshotDir(fallback.path());
    nav->resize(420, 760);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        LoginPage *page = open();
        const QImage image = renderWidget(nav);
        // The picture has twice the window's 420 x 760, so it is rendered at a pixel ratio of 2.
        EXPECT_EQ(image.size(), QSize(840, 1520));
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_EQ(page->loginButton()->text(), S::current().login_start());
        EXPECT_TRUE(saveWidgetScreenshot(nav, dir + "/login_page_" + look.suffix() + ".png"));
        // Each look gets a page of its own; the old one is popped and deleted before the next
        // theme and language are set.
        nav->pop();
        flushDeletes();
    });
}

} // namespace login_page_test
