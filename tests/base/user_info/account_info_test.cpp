// The account page's rules without a window: the rows of sign-in ways and what a tap on each
// leads to, unbinding and binding WeChat, the nickname and avatar updates, the login records and
// the deletion of the account against the fake service, with what the device forgets after it.

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/configs.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/records/bill.h"
#include "base/user_info/account_binding.h"
#include "base/user_info/account_deletion.h"
#include "base/user_info/account_info_presenter.h"
#include "base/user_info/login_record_presenter.h"
#include "base/utils/functions.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_account_service.h"
#include "support/fake_api.h"

#include <gtest/gtest.h>

namespace account_info_test {
namespace {

using Json = FakeService::Json;

// Builds user u100 with the given sign-in platform and linked ways; an empty text means that way
// isn't linked. The name and avatar are fixed, and the tests below use them as the old values that
// an update replaces or leaves alone.
User userOf(int platform, const QString &phone, const QString &email, const QString &weixin,
    const QString &apple = {})
{
    User user;
    user.id = QStringLiteral("u100");
    user.name = QStringLiteral("Lin");
    user.avatar = QStringLiteral("https://res.example/a.png");
    user.platform = platform;
    user.phone = phone;
    user.email = email;
    user.weixinid = weixin;
    user.appleid = apple;
    return user;
}

// Runs each test against a fresh fake service with u100 signed in by phone and linked to WeChat,
// so one of the two ways can be unbound while the other remains.
class AccountInfoTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        signInAs(userOf(2, QStringLiteral("13800000000"), QString(), QStringLiteral("wx1")));
    }
    void TearDown() override
    {
        // Answers still on their way are let in first. Otherwise one could arrive after the
        // sign-out or after the base class has taken its fixture down.
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
        DaoTest::TearDown();
    }
    // The user is entered in the fake service as well as in the account manager. The service needs
    // its own copy to answer updates, and the manager holds the one the presenters change.
    void signInAs(const User &user)
    {
        area_.users.insert(user.id, user);
        AccountManager::accountManager().onPreLogin(user, QStringLiteral("token-100"));
    }
    // Dereferences the manager's user, so it may only be called while somebody is signed in. The
    // tests call it afresh after each update to see the user held at that moment.
    static const User &signedIn() { return *AccountManager::accountManager().user(); }
    // Waits for the requests to end, then runs the event loop until the condition holds, in at
    // most 50 rounds of up to 10 ms each. The extra rounds are for work that is queued only after
    // an answer has arrived. A failed assertion here leaves this helper, not the calling test.
    static void settle(const std::function<bool()> &until)
    {
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        for (int i = 0; i < 50 && !until(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(until());
    }

    FakeApi api_;
    // Refers to the service inside api_, so it must be declared after it: members are built in
    // this order and destroyed in reverse.
    FakeAccountService area_ { api_.service };
};

} // namespace

TEST(AccountBinding, RowsAndTapsFollowThePlatformAndTheLinkedWays)
{
    // The expected labels come from the loaded texts, so the table holds in any display language.
    const S &s = S::current();
    const QString phone = QStringLiteral("13800000000");
    const QString mail = QStringLiteral("lin@x.example");
    struct Case
    {
        const char *what;
        User user;
        // The expected rows in display order: way number, label, and the linked value, where
        // nullopt marks a way that isn't linked yet.
        QList<AccountBind> rows;
        BindAction phoneTap, weChatTap, mailTap;
    };
    // The first two cases differ only by the Apple link. It gets no row, yet it counts as another
    // way to sign in, so a tap on the phone changes from PhoneIsOnlyWay to ConfirmUnbindPhone. A
    // linked WeChat shows a general text, whereas phone and mail show their values.
    const Case cases[] = {
        { "phone only", userOf(2, phone, {}, {}),
            { { 2, s.bind_phone(), phone }, { 7, s.bind_weixin(), std::nullopt },
                { 6, s.bind_email(), std::nullopt } },
            BindAction::PhoneIsOnlyWay, BindAction::StartWeChatAuth, BindAction::OpenEmailBinding },
        { "phone with an Apple link", userOf(2, phone, {}, {}, QStringLiteral("ap")),
            { { 2, s.bind_phone(), phone }, { 7, s.bind_weixin(), std::nullopt },
                { 6, s.bind_email(), std::nullopt } },
            BindAction::ConfirmUnbindPhone, BindAction::StartWeChatAuth,
            BindAction::OpenEmailBinding },
        { "phone, WeChat and mail", userOf(2, phone, mail, QStringLiteral("wx")),
            { { 2, s.bind_phone(), phone }, { 7, s.bind_weixin(), s.bind_has() },
                { 6, s.bind_email(), mail } },
            BindAction::ConfirmUnbindPhone, BindAction::ConfirmUnbindWeChat,
            BindAction::ConfirmUnbindEmail },
        // Registered through WeChat: no WeChat row, and its link is never unbound here.
        { "WeChat account", userOf(7, {}, {}, QStringLiteral("wx")),
            { { 6, s.bind_email(), std::nullopt } }, BindAction::Nothing, BindAction::Nothing,
            BindAction::OpenEmailBinding },
        // Registered by e-mail: no e-mail row; its address is never unbound here.
        { "mail account", userOf(6, {}, mail, {}), { { 7, s.bind_weixin(), std::nullopt } },
            BindAction::Nothing, BindAction::StartWeChatAuth, BindAction::Nothing },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(accountBindRows(c.user), c.rows);
        EXPECT_EQ(bindActionFor(c.user, 2), c.phoneTap);
        EXPECT_EQ(bindActionFor(c.user, 7), c.weChatTap);
        EXPECT_EQ(bindActionFor(c.user, 6), c.mailTap);
        // Way 10 can't be handled here whatever the user has linked, even in the case with an
        // Apple link.
        EXPECT_EQ(bindActionFor(c.user, 10), BindAction::NotSupported);
    }
    EXPECT_EQ(userAccountText(userOf(6, {}, {}, {})), QStringLiteral("--"));
    EXPECT_EQ(userAccountText(userOf(6, {}, mail, {})), mail);
    EXPECT_EQ(userAccountText(userOf(10, {}, {}, {})), QStringLiteral("AppleID"));
    EXPECT_EQ(userAccountText(userOf(7, {}, {}, {})), s.platform_wechat());
}

TEST_F(AccountInfoTest, UnbindingReplacesTheUserAndTheUnderWayMarkAlwaysGoes)
{
    AccountInfoPresenter presenter(UserSession::app(), dbp());
    presenter.unbind(7, UserSession::app().userId());
    // The mark is set by the time unbind returns, before the answer is in, so a page can show the
    // way as busy at once.
    EXPECT_TRUE(presenter.underWay.get().contains(7));
    settle([&] { return presenter.underWay.get().isEmpty(); });
    EXPECT_EQ(api_.service.lastRequest("account/unbind")->field("pt"), "7");
    EXPECT_TRUE(signedIn().weixinid.isEmpty());

    area_.failWith(QStringLiteral("account/unbind"), 1009, QStringLiteral("Busy"));
    // The request goes out although the phone is now the only way left: that rule belongs to
    // bindActionFor, not to the presenter. The refusal must still clear the mark, keep the number
    // and show the service's message.
    presenter.unbind(2, UserSession::app().userId());
    settle([&] { return presenter.underWay.get().isEmpty(); });
    EXPECT_EQ(signedIn().phone, QStringLiteral("13800000000"));
    EXPECT_EQ(api_.toasts.messages(), QStringList { QStringLiteral("Busy") });
}

TEST_F(AccountInfoTest, WeChatBoundElsewhereGoesToItsNoticeInsteadOfAToast)
{
    AccountInfoPresenter presenter(UserSession::app(), dbp());
    QStringList notices;
    // The third argument says whether the code came from the web sign-in and is sent on as
    // webauth. The last one receives the service's message when the WeChat account belongs to
    // somebody else; that message then must not appear as a toast too.
    presenter.bindWeChat(UserSession::app().userId(), area_.boundElsewhereCode, true,
        [&notices](const QString &message) { notices.append(message); });
    settle([&] { return presenter.underWay.get().isEmpty(); });
    EXPECT_EQ(notices,
        QStringList { QStringLiteral("This WeChat account is bound to another account.") });
    EXPECT_TRUE(api_.toasts.messages().isEmpty());
    EXPECT_EQ(api_.service.lastRequest("account/bindwx")->field("webauth"), "true");

    // An empty notice function is fine for a binding that succeeds. The new link replaces wx1 from
    // the set-up, and the fake service derives its id from the code, so "good" becomes "wx-good".
    presenter.bindWeChat(UserSession::app().userId(), QStringLiteral("good"), false, {});
    settle([&] { return presenter.underWay.get().isEmpty(); });
    EXPECT_EQ(signedIn().weixinid, QStringLiteral("wx-good"));
    EXPECT_EQ(api_.service.lastRequest("account/bindwx")->field("webauth"), "false");
}

TEST_F(AccountInfoTest, NicknameIsSentTrimmedAndOnlyWhenChanged)
{
    AccountInfoPresenter presenter(UserSession::app(), dbp());
    // An unchanged name and one of spaces only give no task at all, so the caller has nothing to
    // await and no request is made.
    EXPECT_FALSE(presenter.setName(QStringLiteral("Lin")).has_value());
    EXPECT_FALSE(presenter.setName(QStringLiteral("   ")).has_value());
    EXPECT_EQ(api_.service.requestCount("user/update"), 0);

    auto task = presenter.setName(QStringLiteral("  Mei Lin \t"));
    ASSERT_TRUE(task.has_value());
    // The shown name changes as soon as the task is made, before the service has answered. Outer
    // spaces and the tab are cut; the space inside the name stays.
    EXPECT_EQ(presenter.shownName.get(), QStringLiteral("Mei Lin"));
    EXPECT_TRUE(FakeApi::await(std::move(*task)));
    EXPECT_EQ(api_.service.lastRequest("user/update")->field("v"), R"({"name":"Mei Lin"})");
    EXPECT_EQ(signedIn().name, QStringLiteral("Mei Lin"));

    // A refused update keeps the edited name on screen, the stored user his old one.
    area_.failWith(QStringLiteral("user/update"), 1009, QStringLiteral("Busy"));
    auto refused = presenter.setName(QStringLiteral("Mei"));
    EXPECT_FALSE(FakeApi::await(std::move(*refused)));
    EXPECT_EQ(presenter.shownName.get(), QStringLiteral("Mei"));
    EXPECT_EQ(signedIn().name, QStringLiteral("Mei Lin"));
}

TEST_F(AccountInfoTest, TwoAvatarChangesSendTheLastOnceAndLogOneLine)
{
    // Copied before the change, because the log line is expected to name the old address after the
    // user already has the new one.
    const QString before = signedIn().avatar;
    {
        // The presenter is gone at the end of this block, before the test waits for the answer.
        // The update of the user and the log line must therefore not need it to be alive.
        AccountInfoPresenter presenter(UserSession::app(), dbp());
        presenter.setPendingAvatar(QStringLiteral("https://res.example/avatar/randv1_5.png"));
        presenter.setPendingAvatar(QStringLiteral("https://res.example/avatar/randv1_9.png"));
        // Applying sends the last pending address and uses it up, so the second call finds nothing
        // to do and returns false. The address ending in 5 never reaches the service.
        EXPECT_TRUE(presenter.applyPendingAvatar());
        EXPECT_FALSE(presenter.applyPendingAvatar());
    }
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    ASSERT_EQ(api_.service.requestCount("user/update"), 1);
    EXPECT_EQ(api_.service.lastRequest("user/update")->field("v"),
        R"({"avatar":"https://res.example/avatar/randv1_9.png"})");
    EXPECT_EQ(signedIn().avatar, QStringLiteral("https://res.example/avatar/randv1_9.png"));
    const auto logs = UserLogDao(dbp()).listAll();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs.front().tag, QStringLiteral("ChangeAvatar"));
    // The message holds the old address after "old=", then a CR LF pair and the new address.
    EXPECT_EQ(logs.front().message,
        QStringLiteral("old=") + before
            + QStringLiteral("\r\nhttps://res.example/avatar/randv1_9.png"));

    // The same address as the user's changes nothing.
    AccountInfoPresenter again(UserSession::app(), dbp());
    again.setPendingAvatar(signedIn().avatar);
    EXPECT_FALSE(again.applyPendingAvatar());
}

TEST_F(AccountInfoTest, LoginRecordsMarkThisDeviceAndRemoveOthersOnlyOnSuccess)
{
    // The fake service gets this device's real id for the second of four logins, so index 1 is the
    // one to be marked as current.
    const QString here = Configs::getDeviceID();
    area_.recordLogin(
        QStringLiteral("u100"), QStringLiteral("tablet"), QStringLiteral("Tablet"), 1);
    area_.recordLogin(QStringLiteral("u100"), here, QStringLiteral("This"), 2);
    area_.recordLogin(QStringLiteral("u100"), QStringLiteral("phone"), QStringLiteral("Phone"), 3);
    area_.recordLogin(QStringLiteral("u100"), QStringLiteral("old"), QStringLiteral("Old"), 4);
    LoginRecordPresenter presenter(UserSession::app());
    presenter.load();
    // No value means the list isn't known yet, which a page must be able to tell from a list that
    // is known and empty.
    EXPECT_FALSE(presenter.records.get().has_value());
    settle([&] { return presenter.records.get().has_value(); });
    ASSERT_EQ(presenter.records.get()->size(), 4);
    EXPECT_EQ(QList<bool>({ presenter.isCurrent(0), presenter.isCurrent(1), presenter.isCurrent(2),
                  presenter.isCurrent(3) }),
        QList<bool>({ false, true, false, false }));

    presenter.remove(1); // the current login is never removed
    // Indexes are positions in the shown list. The refused removal before this one changes
    // nothing, so 3 still means "Old", and the single request counted below belongs to it.
    presenter.remove(3);
    settle([&] { return presenter.records.get()->size() == 3; });
    QStringList names;
    for (const LoginRecord &record : *presenter.records.get())
        names.append(record.name);
    EXPECT_EQ(names, QStringList({ "Tablet", "This", "Phone" }));
    EXPECT_EQ(api_.service.requestCount("account/removelogin"), 1);

    area_.failWith(QStringLiteral("account/removelogin"), 1009, QStringLiteral("Busy"));
    // Entry 0 belongs to another device and may be removed, so the request is sent. The entry
    // leaves the list only once the service agrees, and here all three stay.
    presenter.remove(0);
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_EQ(presenter.records.get()->size(), 3);

    // A failed load leaves the list unknown (the page keeps its indicator).
    area_.failWith(QStringLiteral("account/loginrecords2"), 1009, QStringLiteral("Busy"));
    presenter.load();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_FALSE(presenter.records.get().has_value());
}

TEST(AccountDeletionRules, ProofAndPasswordRule)
{
    // The length counts after trimming and must be at least four: " abc " has five characters but
    // only three that count.
    for (const auto &[text, accepted] : { std::pair { "abc", false }, { " abc ", false },
             { "abcd", true }, { "  abcd\t", true }, { "", false } })
        EXPECT_EQ(AccountDeletion::passwordAccepted(QString::fromLatin1(text)), accepted) << text;
    using R = AccountDeletion::AuthRoad;
    // Phone and mail accounts prove themselves with a password and need no further sign-in road.
    // The other platforms have no password here, and each gets the road or the reason that fits
    // it.
    for (const auto &[platform, byPassword, road] : { std::tuple { 2, true, R::Nothing },
             { 6, true, R::Nothing }, { 7, false, R::WeChat }, { 10, false, R::AppleOnlyOnIos },
             { 3, false, R::NoKitHere }, { 5, false, R::NoKitHere } }) {
        const User user = userOf(platform, {}, {}, {});
        EXPECT_EQ(AccountDeletion::byPassword(user), byPassword) << platform;
        EXPECT_EQ(AccountDeletion::authRoad(user), road) << platform;
    }
}

TEST_F(AccountInfoTest, ADeletedAccountLeavesNoLocalDataAndSignsOut)
{
    // The service keeps only the digest of the password, so a deletion succeeds when the digest
    // sent equals this one.
    area_.passwordDigests.insert(QStringLiteral("u100"), md5_encode(QStringLiteral("secret7")));
    // login_account belongs to the device, book_list_cols to the signed-in user. Deleting the
    // account has to clear both kinds of setting.
    KV::saveSysString(QStringLiteral("login_account"), QStringLiteral("13800000000"));
    KV::saveUserString(QStringLiteral("book_list_cols"), QStringLiteral("3"));
    BookDao(dbp()).insertOrReplace(Book(5, QStringLiteral("u100"), QStringLiteral("Mine")));
    BookDao(dbp()).insertOrReplace(Book(6, QStringLiteral("u200"), QStringLiteral("Other's")));
    Bill mine;
    mine.id = 1;
    mine.userid = QStringLiteral("u100");
    mine.bookId = 5;
    // The other user's bill keeps book id 5, the deleted user's book. Removing bills by book would
    // take it along; removing them by user id leaves it.
    Bill others = mine;
    others.id = 2;
    others.userid = QStringLiteral("u200");
    BillDao(dbp()).insertOrReplace(mine);
    BillDao(dbp()).insertOrReplace(others);
    // Counts one user's rows in a table. The table name is pasted into the statement because SQL
    // can't bind it, so pass fixed names only; the user id is bound.
    const auto count = [this](const char *table, const char *userId) {
        return countRows(std::string("SELECT COUNT(*) FROM ") + table + " WHERE userid=?",
            { QString::fromLatin1(userId) });
    };

    // A wrong password deletes nothing.
    EXPECT_FALSE(FakeApi::await(AccountDeletion::deleteByPassword(
        UserSession::app(), QStringLiteral("u100"), QStringLiteral("wrong!"), dbp())));
    EXPECT_TRUE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(count("user_bill", "u100"), 1);
    EXPECT_TRUE(KV::getSysString(QStringLiteral("login_account")).has_value());

    // Made after the sign-in and the failed attempt, so the one event counted at the end comes
    // from the deletion itself.
    EventRecorder events({ kEventAccountChange });
    EXPECT_TRUE(FakeApi::await(AccountDeletion::deleteByPassword(
        UserSession::app(), QStringLiteral("u100"), QStringLiteral("  secret7 "), dbp())));
    // The password is trimmed before it is hashed, which is why the spaces typed around it do no
    // harm.
    EXPECT_EQ(api_.service.lastRequest("account/cancelaccount")->field("pwd"),
        md5_encode(QStringLiteral("secret7")));
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
    EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")).has_value());
    // The key is built for u100 by name, as nobody is signed in any more who could supply the user
    // part.
    EXPECT_FALSE(
        KV::containsKey(KV::userKey(QStringLiteral("book_list_cols"), QStringLiteral("u100"))));
    EXPECT_EQ(count("user_bill", "u100"), 0);
    EXPECT_EQ(count("user_book2", "u100"), 0);
    EXPECT_EQ(count("user_bill", "u200"), 1);
    EXPECT_EQ(count("user_book2", "u200"), 1);
    EXPECT_EQ(events.count(kEventAccountChange), 1);
}

} // namespace account_info_test
