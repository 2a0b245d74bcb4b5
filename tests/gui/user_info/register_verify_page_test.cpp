// The verification-code page in a window against the fake service: which code each mode asks
// for and which accounts it refuses, the 10 s limit per account, the check of a typed code
// against the account it was sent to, and the binding of an account (at once, or through the
// password page).

#include "gui/user_info/register_verify_page.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/utils/functions.h"
#include "gui/kit/activity_indicator.h"
#include "gui/kit/decorated_line_edit.h"
#include "gui/kit/process_button.h"
#include "gui/user_info/account_form_field.h"
#include "gui/user_info/set_pwd_page.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/window_click.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace register_verify_page_test {
namespace {

using Json = FakeService::Json;
using Reply = FakeService::Reply;

// Takes the verification page through asking for a code, checking it and binding an account, with
// a fake service and a clock the tests move by hand. The service answers a code request with a
// digest of the account and this code, and the page later compares what is typed with that digest,
// without a further request. So a test first calls requestCode(), then typeCode(), then
// startRegister() or a click on the button. Where the page goes next depends on its mode and on
// the signed-in user: to the password page, or straight to the binding request.
const QString kCode = QStringLiteral("123456");

// The fixture's clock, service and list of refused accounts exist before SetUp() runs and until
// after TearDown(), so the pages and the request handler can use them throughout a test.
class RegisterVerifyPageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        answerCodes();
    }
    // Each code request is answered with the check value of kCode for its account, unless
    // the account is in `refused_`.
    void answerCodes()
    {
        // Setting the handler again replaces the one before it, which is how a test returns to
        // these answers after a special one.
        api_.service.on(
            QStringLiteral("account/getverifycode"), [this](const FakeService::Request &request) {
                const QString account = request.field("v");
                // The list is read when a request arrives, so a test can change refused_ between
                // two requests without a new handler. It holds accounts as they are sent, without
                // outer blanks.
                if (refused_.contains(account))
                    return Reply::error(1, QStringLiteral("No code for you"));
                return Reply::ok(
                    { { "v", VerifyCodeState::checkDigest(account, kCode).toStdString() } });
            });
    }
    void TearDown() override
    {
        // The request handler uses this fixture through its captured pointer, so no request may
        // still be open when the fixture goes.
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
        KitWindowTest::TearDown();
    }

    RegisterVerifyPage *open(int mode, const QString &account = QString())
    {
        auto *page = new RegisterVerifyPage(mode, UserSession::app(), account);
        nav->push(page);
        spinFor(20);
        return page;
    }
    // Types `account` and asks for a code; waits until the request (if one went) has ended.
    static void requestCode(RegisterVerifyPage *page, const QString &account)
    {
        // If the page refuses the account itself, requesting() is already false and the wait below
        // ends at once. A failed ASSERT leaves this helper but not the test that called it.
        page->accountField()->field()->setText(account);
        page->getVerifyCode();
        ASSERT_TRUE(spinUntil([page] { return !page->state().requesting(); }));
        spinFor(5);
    }
    static void typeCode(RegisterVerifyPage *page, const QString &code)
    {
        page->codeField()->field()->setText(code);
    }
    int codeRequests() const
    {
        // Counts from the start of the test or from the last clearRequests(), refused requests
        // included.
        return api_.service.requestCount(QStringLiteral("account/getverifycode"));
    }
    // isHidden() tells whether the button itself was hidden, whatever the state of the window
    // around it.
    static bool nextShown(RegisterVerifyPage *page) { return !page->nextButton()->isHidden(); }
    // Signs in locally, with no request to the service. The user has no e-mail address, so an
    // empty phone gives a user with neither, the case in which binding has to ask for a password
    // first.
    void signInAs(const QString &phone)
    {
        User user;
        user.id = QStringLiteral("u7");
        user.name = QStringLiteral("Lin");
        user.phone = phone;
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("t7"));
    }

    FakeClock clock_;
    FakeApi api_;
    QStringList refused_;
};

} // namespace

TEST_F(RegisterVerifyPageTest, EachModeAsksForItsCodeTypeAndRefusesAccountsOfTheWrongKind)
{
    struct Case
    {
        const char *what;
        // Mode 0 is registration, 1 recovery, 2 binding a phone number and 3 binding an e-mail
        // address. They send the types 1, 2, 3 and 3: both bindings share one.
        int mode;
        QString account;
        // A case fills either the refusal or the type; an empty type selects the branch for
        // refused accounts below.
        QString refusal; // the toast instead of a request
        QString type; // the "t" sent
    };
    const S &s = S::current();
    for (const Case &c :
        {
            Case { "e-mail binding, an e-mail address", 3, " lin@x.example ", "", "3" },
            Case { "e-mail binding, '@' in front", 3, "@lin.example", s.email_is_wrong(), "" },
            Case { "e-mail binding, a phone number", 3, "138", s.email_is_wrong(), "" },
            Case { "phone binding, an e-mail address", 2, "lin@x.example", s.phone_is_wrong(), "" },
            Case { "phone binding, '@' in front passes", 2, "@138", "", "3" },
            Case { "registration checks no format", 0, "138", "", "1" },
            Case { "recovery checks no format", 1, "lin@x.example", "", "2" },
            Case { "a blank account", 1, "   ", s.login_input_account(), "" },
        }) {
        SCOPED_TRACE(c.what);
        // Requests and toasts are cleared for each case, so the counts of 0 and 1 below belong to
        // this case alone.
        api_.service.clearRequests();
        api_.toasts.clear();
        RegisterVerifyPage *page = open(c.mode);
        requestCode(page, c.account);
        if (c.type.isEmpty()) {
            EXPECT_EQ(api_.toasts.messages(), QStringList { c.refusal });
            EXPECT_EQ(codeRequests(), 0);
            EXPECT_FALSE(nextShown(page));
        } else {
            EXPECT_EQ(api_.toasts.messages(), QStringList());
            ASSERT_EQ(codeRequests(), 1);
            const FakeService::Request request
                = *api_.service.lastRequest(QStringLiteral("account/getverifycode"));
            EXPECT_EQ(request.field("v"), c.account.trimmed());
            EXPECT_EQ(request.field("t"), c.type);
            EXPECT_TRUE(nextShown(page)) << "\"Next step\" stands once a code was sent";
        }
        EXPECT_FALSE(page->state().requesting()) << "a refusal leaves the button usable";
        nav->pop();
        flushDeletes();
    }
}

// In the fake clock's time, lin asks at 0 and is refused, is too early at 9,999 ms, and may ask
// again at exactly 10,000 ms. ann, asked for at 9,999 ms, has a wait of her own.
TEST_F(RegisterVerifyPageTest, TheSameAccountWaitsTenSecondsFromItsLastRequestEvenAFailedOne)
{
    const S &s = S::current();
    RegisterVerifyPage *page = open(0);
    auto *indicator = page->findChild<ActivityIndicator *>();
    ASSERT_NE(indicator, nullptr);

    // One request at a time: a second press while the first is open sends nothing.
    api_.service.on(QStringLiteral("account/getverifycode"), [](const FakeService::Request &) {
        // The delayed answer keeps the first request open long enough for the second press to fall
        // into it.
        return Reply::error(1, QStringLiteral("No code for you")).after(200);
    });
    page->accountField()->field()->setText(QStringLiteral("lin@x.example"));
    page->getVerifyCode();
    EXPECT_TRUE(indicator->isVisibleTo(page));
    // This press is dropped silently: below there is one request, and the one toast is the refusal
    // of the first.
    page->getVerifyCode();
    ASSERT_TRUE(spinUntil([page] { return !page->state().requesting(); }));
    EXPECT_FALSE(indicator->isVisibleTo(page));
    EXPECT_EQ(codeRequests(), 1);
    EXPECT_EQ(api_.toasts.messages(), QStringList { "No code for you" });
    EXPECT_FALSE(nextShown(page)) << "a refused request gives no check value";

    answerCodes();
    api_.toasts.clear();
    clock_.advance(9'999);
    // The blanks around the account do not make it another account; the wait is kept for the
    // trimmed text.
    requestCode(page, QStringLiteral(" lin@x.example "));
    EXPECT_EQ(api_.toasts.messages(), QStringList { s.login_get_verify_code_too_fast() });
    EXPECT_EQ(codeRequests(), 1) << "counted from the start of the refused request";

    requestCode(page, QStringLiteral("ann@x.example"));
    EXPECT_EQ(codeRequests(), 2) << "another account asks at once";
    EXPECT_TRUE(nextShown(page));

    // 9,999 + 1 = 10,000 ms: the wait is over at the full ten seconds, not after them. The request
    // is refused this time so that the check value received for ann can be seen to go.
    clock_.advance(1);
    refused_ << QStringLiteral("lin@x.example");
    requestCode(page, QStringLiteral("lin@x.example"));
    EXPECT_EQ(codeRequests(), 3);
    EXPECT_FALSE(nextShown(page)) << "a new request drops the check value of the last one";

    // Reopening the page starts without the times of the last one.
    nav->pop();
    flushDeletes();
    // The old page is deleted by now, so the pointer has to be replaced before it is used again.
    // The clock has not moved since the last request for lin, which on the old page would mean a
    // wait of ten seconds.
    page = open(0);
    refused_.clear();
    requestCode(page, QStringLiteral("lin@x.example"));
    EXPECT_EQ(codeRequests(), 4);
}

// The countdown needs both fakes: clock_ says how much of the wait is left, and timers lets the
// page's timer fire so that the link is written anew. The clock is moved first, so that the tick
// already finds the new time.
TEST_F(RegisterVerifyPageTest, TheLinkCountsDownTheWaitOfTheTypedAccount)
{
    // Stands before open(), so that the page's timer is under the test's control from the start.
    FakeTimers timers;
    const S &s = S::current();
    RegisterVerifyPage *page = open(0);
    QPushButton *link = page->getCodeButton();
    EXPECT_EQ(link->text(), s.login_get_verify_code());
    EXPECT_TRUE(link->isEnabled());

    requestCode(page, QStringLiteral("lin@x.example"));
    ASSERT_EQ(codeRequests(), 1);
    EXPECT_EQ(link->text(), "Resend (10s)");
    EXPECT_FALSE(link->isEnabled());
    clock_.advance(1000);
    timers.advance(1000);
    EXPECT_EQ(link->text(), "Resend (9s)");

    // Another account may be asked for at once; the first one still waits its turn.
    page->accountField()->field()->setText(QStringLiteral("ann@x.example"));
    EXPECT_EQ(link->text(), s.login_get_verify_code());
    EXPECT_TRUE(link->isEnabled());
    page->accountField()->field()->setText(QStringLiteral("lin@x.example"));
    EXPECT_EQ(link->text(), "Resend (9s)");
    EXPECT_FALSE(link->isEnabled());

    // One second has passed before the loop; its eight rounds bring the total to nine and the text
    // from 8 to 1. The tenth second, after the loop, gives the plain link back.
    for (int second = 8; second >= 1; --second) {
        clock_.advance(1000);
        timers.advance(1000);
        EXPECT_EQ(link->text(), QStringLiteral("Resend (%1s)").arg(second));
    }
    clock_.advance(1000);
    timers.advance(1000);
    EXPECT_EQ(link->text(), s.login_get_verify_code());
    EXPECT_TRUE(link->isEnabled());

    // click() does nothing on a disabled button, so the second request also proves that the link
    // is usable again.
    link->click();
    ASSERT_TRUE(spinUntil([page] { return !page->state().requesting(); }));
    EXPECT_EQ(codeRequests(), 2);
    EXPECT_EQ(api_.toasts.messages(), QStringList());
}

// The digest covers account and code together, so the right code fails with ann's account and a
// code wrong in its last digit fails with lin's.
TEST_F(RegisterVerifyPageTest, ACodeOnlyPassesWithTheAccountItWasSentTo)
{
    RegisterVerifyPage *page = open(1, QStringLiteral("lin@x.example"));
    requestCode(page, QStringLiteral("lin@x.example"));
    ASSERT_TRUE(nextShown(page));
    api_.toasts.clear();

    struct Case
    {
        QString account;
        QString code;
    };
    for (const Case &c : { Case { "ann@x.example", kCode }, Case { "lin@x.example", "123457" } }) {
        SCOPED_TRACE(c.account.toStdString() + " " + c.code.toStdString());
        page->accountField()->field()->setText(c.account);
        typeCode(page, c.code);
        // Pressed with the mouse, the button takes the focus; the refused code gets it back,
        // selected, so the next try is typed over it.
        nav->window()->activateWindow();
        clickThroughWindow(page->nextButton(), page->nextButton()->rect().center());
        EXPECT_EQ(api_.toasts.messages(), QStringList { S::current().login_verify_code_wrong() });
        EXPECT_EQ(nav->top(), page);
        EXPECT_TRUE(page->codeField()->field()->hasFocus());
        EXPECT_EQ(page->codeField()->field()->selectedText(), c.code);
        api_.toasts.clear();
    }

    // A blank code is the field's message, not a check.
    typeCode(page, QStringLiteral("  "));
    // Called directly, since the focus does not matter here; a blank code ends before the
    // comparison and so brings no toast.
    page->startRegister();
    EXPECT_EQ(page->codeField()->errorText(), S::current().login_verify_code_empty());
    EXPECT_TRUE(api_.toasts.messages().isEmpty());

    // Spaces around either do not matter; recovery goes on to the new password, this page kept.
    page->accountField()->field()->setText(QStringLiteral(" lin@x.example "));
    typeCode(page, " " + kCode + " ");
    page->startRegister();
    spinFor(20);
    EXPECT_NE(top<SetPwdPage>(), nullptr);
    // Home, the verification page and the password page: in recovery the new page is put on top
    // and replaces nothing.
    EXPECT_EQ(nav->depth(), 3);
    EXPECT_EQ(api_.service.requests().size(), 1) << "the check itself sends nothing";
}

// Plays the same three answers twice: refused, without a user, with a user. First the verification
// page binds by itself, then the password page does. The page in charge stays until the third
// answer.
TEST_F(RegisterVerifyPageTest, BindingGoesAtOnceWithTheDigestOfNothingOrThroughTheNewPassword)
{
    // Records the account refresh alone, which is expected once for each completed binding and not
    // for the two failed tries before it.
    EventRecorder events({ kEventAccountRefresh });
    const Json bound
        = { { "user", { { "id", "u7" }, { "name", "Lin" }, { "email", "lin@x.example" } } } };
    // Both picks the next answer and counts the binding requests that have reached the service;
    // setting it to 0 later starts the sequence again.
    int bindAnswers = 0;
    // The first binding is refused, the next one answered without a user, then with one.
    api_.service.on(
        QStringLiteral("account/bindaccount"), [&bindAnswers, bound](const FakeService::Request &) {
            switch (bindAnswers++) {
            case 0:
                return Reply::error(1, QStringLiteral("Code expired"));
            case 1:
                return Reply::ok(Json::object());
            default:
                return Reply::ok(bound);
            }
        });
    // Returns a copy of the latest binding request, so it may be called only after one was sent.
    const auto bindRequest
        = [this] { return *api_.service.lastRequest(QStringLiteral("account/bindaccount")); };

    // A user with a phone number binds at once, with the digest of the empty password.
    signInAs(QStringLiteral("138"));
    RegisterVerifyPage *page = open(3);
    requestCode(page, QStringLiteral("lin@x.example"));
    typeCode(page, kCode);
    page->startRegister();
    ASSERT_TRUE(spinUntil([&] { return bindAnswers == 1; }));
    // bindAnswers rises when the service handles the request, before the page has seen the reply;
    // this wait lets the reply arrive, so that the check of the page that stays means something.
    spinFor(50);
    EXPECT_EQ(nav->top(), page) << "a refused binding keeps the page";
    EXPECT_EQ(api_.toasts.messages(), QStringList { "Code expired" });
    // The typed code is still in its field and still matches, so a failed binding can be tried
    // again without asking for a new code.
    page->startRegister();
    ASSERT_TRUE(spinUntil([&] { return bindAnswers == 2; }));
    spinFor(50);
    EXPECT_EQ(nav->top(), page) << "an answer without a user keeps the page";
    page->startRegister();
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    EXPECT_EQ(bindRequest().field("uid"), "u7");
    EXPECT_EQ(bindRequest().field("account"), "lin@x.example");
    EXPECT_EQ(bindRequest().field("code"), kCode);
    EXPECT_EQ(bindRequest().field("pwd"), md5_encode(QString()));
    EXPECT_EQ(AccountManager::accountManager().user()->email, QStringLiteral("lin@x.example"));
    EXPECT_EQ(events.events().size(), 1u);

    // A user with neither gives way to the password page, which binds with the new password.
    signInAs(QString());
    // The handler is still installed, so starting at 0 makes the password page meet the refusal
    // and the answer without a user as well.
    bindAnswers = 0;
    page = open(3);
    requestCode(page, QStringLiteral("ann@x.example"));
    typeCode(page, kCode);
    page->startRegister();
    spinFor(20);
    auto *setPwd = top<SetPwdPage>();
    ASSERT_NE(setPwd, nullptr);
    // Home and the password page. Unlike recovery, which leaves a depth of 3, binding replaces the
    // verification page.
    EXPECT_EQ(nav->depth(), 2) << "the verification page is gone";
    // Still the three requests of the first half: startRegister() has sent nothing for ann yet.
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("account/bindaccount")), 3);
    setPwd->passwordField()->field()->setText(QStringLiteral(" secret7 "));
    // Round 1 gets the refusal and round 2 the answer without a user. Each waits for the request
    // first and then for the button to stop loading, so the checks see the page after the reply.
    // The typed text stays as it is, blanks included.
    for (int answer = 1; answer <= 2; ++answer) {
        SCOPED_TRACE(answer);
        setPwd->onNext();
        ASSERT_TRUE(spinUntil([&] { return bindAnswers == answer; }));
        ASSERT_TRUE(spinUntil([&] { return !setPwd->nextButton()->isLoading(); }));
        EXPECT_EQ(nav->top(), setPwd);
        EXPECT_EQ(setPwd->passwordField()->text(), QStringLiteral(" secret7 "));
    }
    setPwd->onNext();
    ASSERT_TRUE(spinUntil([this] { return nav->top() == home; }));
    // The service answers with the same user whatever account is asked for, so the request is what
    // shows that ann's address was bound.
    EXPECT_EQ(bindRequest().field("account"), "ann@x.example");
    // The blanks around the password are taken off before the digest is made, though the field
    // keeps them.
    EXPECT_EQ(bindRequest().field("pwd"), md5_encode(QStringLiteral("secret7")));
    EXPECT_EQ(events.events().size(), 2u);
}

} // namespace register_verify_page_test
