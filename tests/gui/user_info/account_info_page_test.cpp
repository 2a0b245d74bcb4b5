// The account page, the login records and the deletion pages in a window against the fake
// account area: which rows show and where a tap leads, the deletion road by platform with its
// password rule and what a confirmed deletion leaves behind, and the screenshots.

#include "gui/user_info/account_info_page.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/configs.h"
#include "base/config/server_host_config.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/user_info/account_info_presenter.h"
#include "base/user_info/login_record_presenter.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/dialog_text_field.h"
#include "gui/kit/loading_dialog.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/nx_dialog_react.h"
#include "gui/kit/option_item.h"
#include "gui/kit/process_button.h"
#include "gui/kit/text_field_alert_dialog.h"
#include "gui/theme/app_theme.h"
#include "gui/user_info/delete_account_pages.h"
#include "gui/user_info/login_record_manage_page.h"
#include "gui/user_info/register_verify_page.h"
#include "support/fake_account_service.h"
#include "support/fake_api.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"
#include "support/window_click.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QLabel>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace account_info_page_test {
namespace {

// Each account built here shares the id "u100" and the name "Lin", so signing in again with
// another platform or contact set stands for the same user whose details changed. A test that
// needs a second user overwrites the id, as the rename case does with "u200".
User userOf(int platform, const QString &phone, const QString &email, const QString &weixin)
{
    User user;
    user.id = QStringLiteral("u100");
    user.name = QStringLiteral("Lin");
    user.platform = platform;
    user.phone = phone;
    user.email = email;
    user.weixinid = weixin;
    user.time = 1700000000;
    return user;
}

class AccountInfoPageTest : public KitWindowTest
{
protected:
    // The host is set after the base fixture is up and before a test signs in, so the pages'
    // requests reach the fake service.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ServerHostConfig::updateSelectHost(api_.service.baseUrl().toString());
    }
    // Requests still running are waited for while `api_` and the window exist. Sign-out comes
    // next, and the base fixture takes the window down last.
    void TearDown() override
    {
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
        KitWindowTest::TearDown();
    }
    // The user goes into the fake account area before the client logs in, so the service knows the
    // account by the time a page asks for it. It may be called with a page already open. The same
    // id replaces the entry, while a new id adds one beside it.
    void signInAs(const User &user)
    {
        area_.users.insert(user.id, user);
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("token-100"));
    }
    // The short spin lets the pushed page start and settle before the test looks at its rows. The
    // pointer is good until the page closes, so tests that wait for the closing hold it in a
    // QPointer.
    AccountInfoPage *open()
    {
        auto *page = new AccountInfoPage(UserSession::app());
        nav->push(page);
        spinFor(20);
        return page;
    }
    // `row` is dereferenced unchecked and must not be null. A row without the named label gives a
    // null string, which fails a comparison with any non-empty text.
    static QString rowValue(QWidget *row)
    {
        const auto *value = row->findChild<QLabel *>(QStringLiteral("rowValue"));
        return value ? value->text() : QString();
    }

    FakeApi api_;
    // `area_` is built on `api_.service`, so it must stay declared after `api_`: members are
    // constructed in declaration order and destroyed in reverse.
    FakeAccountService area_ { api_.service };
};

} // namespace

// The steps build on one another. The page opened for the account with phone and e-mail stays open
// through the unbinding, the nickname edits, the theme change and the log-out, so moving a step
// changes what the later ones start from.
TEST_F(AccountInfoPageTest, RowsFollowTheAccountAndTapsLeadWhereTheRulesSay)
{
    const S &s = S::current();
    // Registered through WeChat, no phone: one row (e-mail), rounded on all four corners.
    signInAs(userOf(7, {}, {}, QStringLiteral("wx")));
    AccountInfoPage *page = open();
    // A null result means the page has no such row. Row 7 is absent although the account signed up
    // that way and has a `weixinid`.
    EXPECT_EQ(page->bindRow(2), nullptr);
    EXPECT_EQ(page->bindRow(7), nullptr);
    ASSERT_NE(page->bindRow(6), nullptr);
    EXPECT_EQ(rowValue(page->bindRow(6)), s.bind_not());
    // Without an e-mail the tap opens the verification page that binds one.
    page->onBindClicked(6);
    spinFor(20);
    EXPECT_NE(top<RegisterVerifyPage>(), nullptr);
    nav->pop();
    // The first pop takes the verification page and the second the account page. Flushing the
    // deletes clears both away before the next account opens its own page.
    nav->pop();
    flushDeletes();

    // Registered by phone with no other way: the notice, nothing sent.
    signInAs(userOf(2, QStringLiteral("13800000000"), {}, {}));
    page = open();
    ASSERT_NE(page->bindRow(2), nullptr);
    EXPECT_EQ(rowValue(page->bindRow(2)), QStringLiteral("13800000000"));
    page->onBindClicked(2);
    auto *notice = top<NXDialogReact>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->messageLabel()->text(), s.unbind_phone_not_other_bind());
    // With no cancel button the notice offers nothing to decide, and confirming it must leave the
    // unbind count at zero.
    EXPECT_EQ(notice->cancelButton(), nullptr);
    notice->confirmButton()->click();
    spinFor(20);
    EXPECT_EQ(api_.service.requestCount("account/unbind"), 0);
    nav->pop();
    flushDeletes();

    // With an e-mail too, the phone unbinds after the confirmation and the row goes.
    signInAs(userOf(2, QStringLiteral("13800000000"), QStringLiteral("lin@x.example"), {}));
    page = open();
    page->onBindClicked(2);
    auto *ask = top<NXDialogReact>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->messageLabel()->text(), s.unbind_phone_msg());
    ask->confirmButton()->click();
    // The row disappears once the answer has been handled, so the recorded request is certain to
    // exist when the next line dereferences it.
    ASSERT_TRUE(spinUntil([page] { return page->bindRow(2) == nullptr; }));
    EXPECT_EQ(api_.service.lastRequest("account/unbind")->field("pt"), "2");
    EXPECT_EQ(rowValue(page->bindRow(6)), QStringLiteral("lin@x.example"));

    // A nickname edit shows at once, trimmed, and is stored.
    page->onSetName(QStringLiteral("  Mei "));
    // The end of the request is not yet the end of its handling. The spin after it gives the page
    // time to store the name and close its dialog.
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    spinFor(20);
    EXPECT_EQ(AccountManager::accountManager().user()->name, QStringLiteral("Mei"));
    EXPECT_EQ(nav->top(), page); // the busy dialog has closed

    // A nickname typed for this user and confirmed after another user signed in renames
    // nobody: neither is sent nor stored.
    page->editName();
    ASSERT_TRUE(spinUntil([this] { return top<TextFieldAlertDialog>() != nullptr; }));
    auto *nameDialog = top<TextFieldAlertDialog>();
    nameDialog->field()->setPlainText(QStringLiteral("Typed for Mei"));
    // The rename to "Mei" came earlier in this test, so the count is compared with this snapshot
    // and not with zero.
    const qsizetype renames = api_.service.requestCount("user/update");
    User other = userOf(3, QStringLiteral("13900000000"), {}, {});
    other.id = QStringLiteral("u200");
    other.name = QStringLiteral("Other");
    // The account changes from u100 to u200 while the dialog is still open, so the confirmation
    // below arrives under a different user than the one it was opened for.
    signInAs(other);
    nameDialog->confirmButton()->click();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    spinFor(20);
    EXPECT_EQ(api_.service.requestCount("user/update"), renames);
    EXPECT_EQ(AccountManager::accountManager().user()->name, QStringLiteral("Other"));
    // Closes whatever still lies above the account page. The limit of three keeps the loop from
    // running on if the page is not in the stack, and the assertion after it reports that case.
    for (int i = 0; i < 3 && nav->top() != page; ++i) {
        closeRoute(nav->top());
        spinFor(10);
    }
    ASSERT_EQ(nav->top(), page);
    // Puts u100 back for the theme and log-out steps, with the phone that was unbound above and
    // the name "Lin" again.
    signInAs(userOf(2, QStringLiteral("13800000000"), QStringLiteral("lin@x.example"), {}));

    // The log-out row stays in the error colour across a theme change.
    AppTheme::instance().apply(AppTheme::build(true));
    // The label is looked up anew at each call, so the check holds even if a theme change rebuilds
    // the row. `isVisibleTo(page)` skips labels hidden inside the page without needing the window
    // itself to be on screen.
    const auto logoutTitle = [page, &s]() -> QLabel * {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text() == s.logout() && label->isVisibleTo(page))
                return label;
        }
        return nullptr;
    };
    ASSERT_NE(logoutTitle(), nullptr);
    EXPECT_EQ(logoutTitle()->palette().color(QPalette::WindowText),
        AppTheme::current().colorScheme.error);
    AppTheme::instance().apply(AppTheme::build(false));
    // The expected colour is read after the switch, so this compares with the light scheme's error
    // colour and would catch a label that kept the dark one.
    EXPECT_EQ(logoutTitle()->palette().color(QPalette::WindowText),
        AppTheme::current().colorScheme.error);

    // Log-out: after the confirmation the busy dialog shows until the service answers; then the
    // user is gone and the page closes.
    api_.service.holdAnswers();
    page->logout();
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([this] { return api_.service.requestCount("account/logout") == 1; }));
    spinFor(20);
    EXPECT_NE(top<LoadingDialog>(), nullptr);
    EXPECT_TRUE(AccountManager::accountManager().isLogin());
    api_.service.holdAnswers(false);
    api_.service.releaseHeld();
    // The page may be stopped or already deleted when the wait looks at it. The QPointer turns
    // null on deletion, so either outcome ends the wait without touching freed memory.
    QPointer<AccountInfoPage> guard(page);
    ASSERT_TRUE(spinUntil([&guard] { return !guard || !guard->isStarted(); }));
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(api_.service.requestCount("account/logout"), 1);
}

TEST_F(AccountInfoPageTest, LoginRecordsShowCurrentWithoutDelete)
{
    signInAs(userOf(6, {}, QStringLiteral("lin@x.example"), {}));
    // Using this device's own id is what makes the first record the current one. It is expected in
    // row 0 although its last argument, 1, is lower than the other record's 2.
    area_.recordLogin(QStringLiteral("u100"), Configs::getDeviceID(), QStringLiteral("This"), 1);
    area_.recordLogin(QStringLiteral("u100"), QStringLiteral("other"), QStringLiteral("Other"), 2);
    auto *page = new LoginRecordManagePage(UserSession::app());
    nav->push(page);
    ASSERT_TRUE(spinUntil([page] { return page->rows().size() == 2; }));
    const S &s = S::current();
    const auto buttonText = [](QWidget *row) {
        const auto buttons = row->findChildren<QAbstractButton *>();
        return buttons.isEmpty() ? QString() : buttons.first()->text();
    };
    EXPECT_EQ(buttonText(page->rows().at(0)), s.login_record_current());
    EXPECT_EQ(buttonText(page->rows().at(1)), s.common_delete());
    // The argument is an index into `rows()`, here the other device. The deletion is checked on
    // both sides: the row goes from the page, and one login is left in the fake area.
    page->confirmDelete(1);
    top<NXDialogReact>()->confirmButton()->click();
    ASSERT_TRUE(spinUntil([page] { return page->rows().size() == 1; }));
    EXPECT_EQ(area_.loginsOf(QStringLiteral("u100")).size(), 1);
}

TEST_F(AccountInfoPageTest, DeletionTakesThePasswordRoadAndForgetsTheAccount)
{
    signInAs(userOf(6, {}, QStringLiteral("lin@x.example"), {}));
    // The fake area keeps the password as the hexadecimal MD5 digest of "secret7", filed under the
    // user id. The value typed later must hash to the same text to be accepted.
    area_.passwordDigests.insert(QStringLiteral("u100"),
        QStringLiteral("%1").arg(QString::fromLatin1(
            QCryptographicHash::hash("secret7", QCryptographicHash::Md5).toHex())));
    // Stored beforehand so that its absence at the end shows that the deletion removed it.
    KV::saveSysString(QStringLiteral("login_account"), QStringLiteral("lin@x.example"));
    AccountInfoPage *info = open();
    info->deleteAccount();
    top<NXDialogReact>()->confirmButton()->click();
    spinFor(20);
    auto *risks = top<DeleteAccountStep1>();
    ASSERT_NE(risks, nullptr);
    risks->next();
    spinFor(20);
    auto *byPwd = top<DeleteAccountByPwd>();
    ASSERT_NE(byPwd, nullptr);
    // The rule counts what is left after trimming: " abc " has five characters but three that
    // count, so the button stays off; "abcd" has four and turns it on; three blanks leave nothing.
    // Spelling out the pair type in the first entry lets the bare braces after it convert.
    for (const auto &[text, enabled] :
        { std::pair { " abc ", false }, { "abcd", true }, { "   ", false } }) {
        byPwd->passwordField()->setText(QString::fromLatin1(text));
        EXPECT_EQ(byPwd->confirmEnabled(), enabled) << text;
    }
    // The field still holds the blanks from the last case. Calling the method directly goes round
    // the disabled button, so the method itself has to refuse before sending anything.
    byPwd->gotoDelete();
    EXPECT_EQ(api_.service.requestCount("account/cancelaccount"), 0);

    // A wrong password, pressed with the mouse: the field has the keys back, its text selected.
    byPwd->passwordField()->setText(QStringLiteral("wrong"));
    // A widget reports focus only in the active window, so the window is activated before the
    // click that the focus check depends on.
    nav->window()->activateWindow();
    clickThroughWindow(byPwd->confirmButton(), byPwd->confirmButton()->rect().center());
    ASSERT_TRUE(spinUntil([byPwd] { return !byPwd->confirmButton()->isLoading(); }));
    EXPECT_TRUE(AccountManager::accountManager().isLogin());
    EXPECT_TRUE(byPwd->passwordField()->hasFocus());
    EXPECT_EQ(byPwd->passwordField()->selectedText(), QStringLiteral("wrong"));

    QPointer<AccountInfoPage> guard(info);
    // The blanks around the right password must be dropped before hashing, or the digest would not
    // match the stored one.
    byPwd->passwordField()->setText(QStringLiteral(" secret7 "));
    byPwd->gotoDelete();
    ASSERT_TRUE(spinUntil([] { return !AccountManager::accountManager().isLogin(); }));
    // The login state ends first; the extra time lets the pages close and the stored login name go
    // before they are checked.
    spinFor(50);
    EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")).has_value());
    EXPECT_TRUE(!guard || !guard->isStarted());
    EXPECT_FALSE(area_.users.contains(QStringLiteral("u100")));
}

// Neither account here has an e-mail or phone. The first takes the road from the risks page and is
// stopped by a message, while the second opens the authorisation page directly and carries the
// deletion through.
TEST_F(AccountInfoPageTest, ProviderAccountsTakeTheAuthorisationRoad)
{
    const S &s = S::current();
    signInAs(userOf(10, {}, {}, {}));
    auto *risks = new DeleteAccountStep1(UserSession::app());
    nav->push(risks);
    spinFor(20);
    AppTheme::instance().apply(AppTheme::build(true));
    QLabel *heading = risks->findChild<QLabel *>(QStringLiteral("heading"));
    ASSERT_NE(heading, nullptr);
    // Read after the switch to the dark theme, so size and weight must survive the new style
    // sheet.
    EXPECT_EQ(heading->font().pixelSize(), 22);
    EXPECT_TRUE(heading->font().bold());
    AppTheme::instance().apply(AppTheme::build(false));
    risks->next();
    spinFor(20);
    auto *byAuth = top<DeleteAccountByAuth>();
    ASSERT_NE(byAuth, nullptr);
    // A new theme's style sheet polishes the labels of each page anew: they keep their styles.
    AppTheme::instance().apply(AppTheme::build(true));
    // Matches by the start of the text, so a label that continues after the given words is found
    // too.
    const auto labelOf = [](QWidget *page, const QString &start) -> QLabel * {
        for (QLabel *label : page->findChildren<QLabel *>()) {
            if (label->text().startsWith(start))
                return label;
        }
        return nullptr;
    };
    QLabel *tips = labelOf(byAuth, s.cancel_account_auth_tips_1());
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->font().pixelSize(), AppTheme::current().bodySmall.pixelSize);
    EXPECT_EQ(tips->palette().color(QPalette::WindowText), AppTheme::current().bodySmall.color);
    AppTheme::instance().apply(AppTheme::build(false));
    byAuth->gotoDelete();
    // Comparing the whole list shows that this was the single message raised so far.
    EXPECT_EQ(api_.toasts.messages(),
        QStringList { s.only_ios_support_auth_prefix() + " AppleID " + s.login() });
    nav->pop();
    flushDeletes();

    // WeChat: the code that comes back deletes the account, "webauth" as it came.
    signInAs(userOf(7, {}, {}, QStringLiteral("wx")));
    byAuth = new DeleteAccountByAuth(UserSession::app());
    nav->push(byAuth);
    spinFor(20);
    byAuth->doDeleteAccount(7, QString(), area_.wechatCode, true);
    ASSERT_TRUE(spinUntil([] { return !AccountManager::accountManager().isLogin(); }));
    const auto request = api_.service.lastRequest("account/cancelthirdaccount");
    EXPECT_EQ(request->field("webauth"), "true");
    EXPECT_EQ(request->field("ptuid"), "");
}

TEST_F(AccountInfoPageTest, ScreenshotsInBothThemesAndLanguages)
{
    ApplicationFontScope fonts;
    // The directory is deleted with this object, so it is declared at the top to outlast the last
    // saved image.
    QTemporaryDir fallback;
    const QString dir = screenshotDir(fallback.path());
    // The avatar comes from the fake service: nothing leaves the machine.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(QColor(0x4a, 0x90, 0xd9));
    QByteArray png;
    // Encodes the picture in memory: `save` writes through the buffer into `png`, which needs the
    // buffer open for writing first.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    api_.service.serveFile(QStringLiteral("avatar.png"), png, "image/png");
    // The fake service answers over http on 127.0.0.1.
    const ImageFetchPolicy previousPolicy = NetworkImageFetcher::policy();
    ImageFetchPolicy policy;
    policy.schemes = { QStringLiteral("https"), QStringLiteral("http") };
    NetworkImageFetcher::setPolicy(policy);
    // Empties the cache so that pictures loaded earlier cannot stand in for a fetch under the new
    // policy.
    NetworkImageCache::instance().clear();
    // A failed assertion returns early from the test, and the guard still runs then. It holds its
    // own copy of the old policy and clears the cache, so later tests see neither the http
    // permission nor this avatar.
    const auto restorePolicy = qScopeGuard([previousPolicy] {
        NetworkImageFetcher::setPolicy(previousPolicy);
        NetworkImageCache::instance().clear();
    });
    User user = userOf(2, QStringLiteral("13800000000"), QStringLiteral("lin@x.example"), {});
    user.avatar = api_.service.url(QStringLiteral("avatar.png")).toString();
    signInAs(user);
    area_.recordLogin(
        QStringLiteral("u100"), Configs::getDeviceID(), QStringLiteral("Laptop"), 1700000000);
    area_.recordLogin(
        QStringLiteral("u100"), QStringLiteral("phone"), QStringLiteral("Phone"), 1690000000);
    nav->resize(420, 760);
    // An assertion that fails in here leaves the lambda, not the test. Each look opens fresh pages
    // and removes them at the end, so none is carried over from the previous theme or language.
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        open();
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        // The requests ending does not mean the avatar is decoded. Waiting until the cache returns
        // it at 256 by 256 keeps the picture from being taken without it.
        ASSERT_TRUE(spinUntil([&] {
            return !NetworkImageCache::instance().image(user.avatar, QSize(256, 256)).isNull();
        }));
        settleAnimations(nav);
        spinFor(50);
        QImage image = renderWidget(nav);
        // Twice the 420 by 760 window size in each direction, so the rendering is expected at two
        // pixels per logical unit.
        EXPECT_EQ(image.size(), QSize(840, 1520));
        // A mean lightness below one half must go together with the dark look, which catches a
        // page painted in the wrong theme.
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(
            saveWidgetScreenshot(nav, dir + "/account_info_page_" + look.suffix() + ".png"));
        nav->pop();
        flushDeletes();

        auto *records = new LoginRecordManagePage(UserSession::app());
        nav->push(records);
        // The records come from the service, so the picture waits for both rows.
        ASSERT_TRUE(spinUntil([records] { return records->rows().size() == 2; }));
        settleAnimations(nav);
        image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(
            saveWidgetScreenshot(nav, dir + "/login_record_page_" + look.suffix() + ".png"));
        nav->pop();
        flushDeletes();
    });
}

} // namespace account_info_page_test
