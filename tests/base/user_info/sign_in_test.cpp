// Signing in against the fake service: the requests in order with their fields, what is stored
// and announced, and every failure leaving nobody signed in and nothing stored.

#include "base/user_info/password_sign_in.h"

#include "base/book/user_session.h"
#include "base/user_info/account_form_service.h"
#include "base/utils/when_done.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/config/user_api_configs.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/network/api/api_request_helper.h"
#include "base/network/api/book_api.h"
#include "base/records/built_in_categories.h"
#include "base/utils/functions.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace sign_in_test {
namespace {

using Json = FakeService::Json;
using Reply = FakeService::Reply;

Json bookJson(qint64 id, int visible)
{
    Book book(id, QStringLiteral("u7"), QStringLiteral("b%1").arg(id));
    book.visible = visible;
    return book.toJson();
}

class SignInTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        BookManager::bookManager().setDatabase(dbp());
        BookManager::install(AccountManager::accountManager());
        BookManager::bookManager().init();
        Json user = { { "id", "u7" }, { "name", "Lin" }, { "platform", 6 } };
        loginData_
            = { { "user", user }, { "token", "tok-7" }, { "userconfigs", { { "baoxiaoon", 1 } } },
                  { "books", Json::array({ bookJson(1, 1), bookJson(2, 0) }) }, { "is_new", 0 } };
        api_.service.on(QStringLiteral("account/login"),
            [this](const FakeService::Request &) { return Reply::ok(loginData_); });
        api_.service.on(QStringLiteral("account/loginwx"),
            [this](const FakeService::Request &) { return Reply::ok(loginData_); });
        Json category = { { "id", 31 }, { "name", "Food" }, { "type", 0 }, { "parent", -1 },
            { "bookid", -1 }, { "userid", "u7" } };
        api_.service.onData(
            QStringLiteral("category/listv2"), { { "list", Json::array({ category }) } });
        api_.service.onData(QStringLiteral("client/init"), { { "configs", Json::object() } });
        api_.service.onData(
            QStringLiteral("book/list"), { { "list", Json::array({ bookJson(3, 1) }) } });
        // A book stored earlier on this device, which the answer's books replace.
        BookDao(dbp()).insertOrReplace(Book(9, QStringLiteral("u7"), QStringLiteral("old")));
    }
    void TearDown() override
    {
        AccountManager::accountManager().setCurrentBookReloader({});
        api_.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
    }

    SignInOutcome signIn(const QString &account = QStringLiteral("  lin@nelvox.example "),
        const QString &password = QStringLiteral("  secret7 "),
        AccountAPI::ErrorCallback onError = {})
    {
        return FakeApi::await(
            PasswordSignIn::run(account, password, UserSession::app(), dbp(), std::move(onError)));
    }

    QList<qint64> storedBookIds()
    {
        QList<qint64> ids;
        for (const Book &book : BookDao(dbp()).listBooks(QStringLiteral("u7"), -1))
            ids << book.bookId;
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    void expectNothingStored()
    {
        AccountManager &accounts = AccountManager::accountManager();
        EXPECT_FALSE(accounts.isLogin());
        EXPECT_FALSE(accounts.user().has_value()) << "nobody is half signed in";
        EXPECT_FALSE(accounts.token().has_value());
        EXPECT_FALSE(KV::userScope().has_value());
        EXPECT_FALSE(KV::getSysString(QStringLiteral("u_account_datav2")).has_value());
        EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")).has_value());
        EXPECT_EQ(storedBookIds(), QList<qint64> { 9 });
    }

    FakeClock clock_;
    FakeApi api_;
    Json loginData_;
};

} // namespace

TEST_F(SignInTest, APasswordSignInRequestsStoresAndAnnouncesInOrder)
{
    EventRecorder events({ kEventAccountChange });
    const SignInOutcome outcome = signIn();
    ASSERT_TRUE(outcome.signedIn) << outcome.message.toStdString();

    QStringList paths;
    for (const FakeService::Request &request : api_.service.requests())
        paths << request.path;
    EXPECT_EQ(
        paths, (QStringList { "account/login", "category/listv2", "client/init", "book/list" }));

    const FakeService::Request login = *api_.service.lastRequest(QStringLiteral("account/login"));
    EXPECT_EQ(login.field("v"), "lin@nelvox.example");
    EXPECT_EQ(login.field("pwd"), md5_encode(QStringLiteral("secret7")));
    EXPECT_FALSE(login.hasHeader("utoken"));
    const FakeService::Request categories
        = *api_.service.lastRequest(QStringLiteral("category/listv2"));
    EXPECT_FALSE(categories.hasField(QStringLiteral("t")));
    EXPECT_EQ(categories.field("uid"), "u7");
    EXPECT_EQ(categories.field("fr"), "u7");
    EXPECT_EQ(categories.header("utoken"), "tok-7");
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("book/list"))->field("t"), "1");

    AccountManager &accounts = AccountManager::accountManager();
    EXPECT_TRUE(accounts.isLogin());
    EXPECT_EQ(events.count(kEventAccountChange), 1);
    // Stored encrypted: neither the token nor the user's name is readable in the store.
    const std::optional<QString> storedUser = KV::getSysString(QStringLiteral("u_account_datav2"));
    ASSERT_TRUE(storedUser.has_value());
    // The name as the user's JSON holds it, quoted: the stored text is base64, which never
    // holds a quote, so random cipher text that happens to spell the name does not fail this.
    EXPECT_FALSE(storedUser->contains(QStringLiteral("\"Lin\"")));
    EXPECT_FALSE(storedUser->contains(QStringLiteral("\"name\"")));
    EXPECT_EQ(KV::getString(QStringLiteral("u_actok2_u7"), true), QStringLiteral("tok-7"));
    EXPECT_NE(KV::getString(QStringLiteral("u_actok2_u7")), QStringLiteral("tok-7"));

    EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")), "lin@nelvox.example");
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 6);
    EXPECT_EQ(CategoryDao(dbp()).listAll().size(), 1u);
    // The answer's books replace every stored book of the user (the old one and book 3 of the
    // shown list included).
    EXPECT_EQ(storedBookIds(), (QList<qint64> { 1, 2 }));
}

// Views read the user's switches when the sign-in is announced ("account.change"): the
// answer's switches are stored by then, so none of them shows a default for a moment.
TEST_F(SignInTest, TheAnswersSwitchesAreStoredWhenTheSignInIsAnnounced)
{
    std::optional<bool> reimbursementOnWhenAnnounced;
    const EventBus::Listener listener = EventBus::makeListener(
        [&](const QVariant &) { reimbursementOnWhenAnnounced = UserApiConfigs::isBaoXiaoOpen(); });
    EventBus::eventBus().addListener(kEventAccountChange, listener);
    const SignInOutcome outcome = signIn();
    EventBus::eventBus().removeListener(kEventAccountChange, listener);
    ASSERT_TRUE(outcome.signedIn) << outcome.message.toStdString();
    EXPECT_EQ(reimbursementOnWhenAnnounced, std::optional<bool>(true));
    EXPECT_TRUE(UserApiConfigs::isBaoXiaoOpen());
}

TEST_F(SignInTest, PlatformFollowsTheAccountAndWeChatRemovesTheStoredAccount)
{
    ASSERT_TRUE(signIn(QStringLiteral("13800000000")).signedIn);
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 2);
    EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")), "13800000000");

    api_.signOut();
    ASSERT_TRUE(
        FakeApi::await(WeChatSignIn::run(QStringLiteral("code-1"), true, UserSession::app(), dbp()))
            .signedIn);
    const FakeService::Request wx = *api_.service.lastRequest(QStringLiteral("account/loginwx"));
    EXPECT_EQ(wx.field("wxcode"), "code-1");
    EXPECT_EQ(wx.field("webauth"), "true");
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 7);
    EXPECT_FALSE(KV::getSysString(QStringLiteral("login_account")).has_value());
}

TEST_F(SignInTest, EveryFailureLeavesNobodySignedInAndNothingStored)
{
    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        int toasts; // the request layer's toasts
    };
    const std::vector<Case> cases {
        { "category request refused",
            [this] {
                api_.service.on(QStringLiteral("category/listv2"),
                    [](const FakeService::Request &) { return Reply::error(500, "down"); });
            },
            1 },
        { "an answer without a token", [this] { loginData_.erase("token"); }, 0 },
        { "a refused sign-in",
            [this] {
                api_.service.on(QStringLiteral("account/login"),
                    [](const FakeService::Request &) { return Reply::error(1001, "wrong"); });
            },
            1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype toastsBefore = api_.toasts.messages().size();
        c.arrange();
        EventRecorder events({ kEventAccountChange });
        EXPECT_FALSE(signIn().signedIn);
        EXPECT_EQ(events.count(kEventAccountChange), 0);
        EXPECT_EQ(api_.toasts.messages().size() - toastsBefore, c.toasts);
        expectNothingStored();
        // Later requests carry no user or token.
        api_.service.clearRequests();
        FakeApi::await(BookAPI::list(QString(), 1));
        EXPECT_TRUE(api_.service.lastRequest()->field("fr").isEmpty());
        EXPECT_FALSE(api_.service.lastRequest()->hasHeader("utoken"));
    }
}

TEST_F(SignInTest, ABannedAccountShowsTheNoticeInsteadOfAToast)
{
    api_.service.on(QStringLiteral("account/login"), [](const FakeService::Request &) {
        return Reply::envelope(8888, QStringLiteral(R"({"code":40008,"msg":"banned"})"));
    });
    QStringList notices;
    const SignInOutcome outcome
        = signIn(QStringLiteral("lin@nelvox.example"), QStringLiteral("secret7"),
            buildOnRequestErrorMultiple(
                { { 40008, [&notices](const QString &msg) { notices << msg; } } }));
    EXPECT_FALSE(outcome.signedIn);
    EXPECT_EQ(notices, QStringList { "banned" });
    EXPECT_TRUE(api_.toasts.messages().isEmpty());
    expectNothingStored();
}

// A store that fails after every answer came (the book table refuses the books) leaves nothing
// of the sign-in stored: not the user the client configuration named, not its configuration,
// not the categories; the next start finds nobody signed in.
TEST_F(SignInTest, AFailedStoreLeavesNothingOfTheSignInStored)
{
    api_.service.onData(QStringLiteral("client/init"),
        Json { { "configs", { { "version", 4 } } },
            { "userinfo", { { "id", "u7" }, { "name", "Lin" }, { "platform", 6 } } },
            { "userconfigs", { { "baoxiaoon", 1 } } } });
    failInsertsWhen("user_book2", "1");
    EXPECT_FALSE(signIn().signedIn);
    expectNothingStored();
    EXPECT_FALSE(KV::getSysInt(QStringLiteral("client_config_version")).has_value());
    for (const QString &key : KV::keys())
        EXPECT_FALSE(key.startsWith(QStringLiteral("u7"))) << key.toStdString();
    EXPECT_TRUE(CategoryDao(dbp()).listAll().empty());
    AccountManager::accountManager().init();
    EXPECT_FALSE(AccountManager::accountManager().user().has_value()) << "a new start finds nobody";
}

// A registration signs the new user in as a password sign-in does: his first data is fetched and
// stored before he is announced, so a bill recorded signed out under a built-in category moves
// onto his own category at once and waits for his push, instead of staying out of every list
// until he happens to open that kind's categories.
TEST_F(SignInTest, ARegistrationSignsInWithTheFirstDataOfASignIn)
{
    api_.service.on(QStringLiteral("account/register"),
        [this](const FakeService::Request &) { return Reply::ok(loginData_); });
    ASSERT_TRUE(CategoryDao(dbp()).addBuiltInsIfEmpty(QStringLiteral("n91178"), 0));
    Bill offline;
    offline.id = 4100;
    offline.userid = QStringLiteral(""); // recorded signed out
    offline.money = 12.34;
    offline.cateid = BuiltInCategories::idsOfType(0).first();
    offline.time = 1700000000;
    BillDao(dbp()).saveAll({ offline });
    EventRecorder events({ kEventAccountChange });

    EXPECT_TRUE(FakeApi::await(AccountFormService::registerAccount(UserSession::app(),
        QStringLiteral("Lin"), QStringLiteral("secret7"), QStringLiteral(" lin@nelvox.example "),
        QStringLiteral("1234"), std::nullopt, dbp())));

    QStringList paths;
    for (const FakeService::Request &request : api_.service.requests())
        paths << request.path;
    EXPECT_EQ(
        paths, (QStringList { "account/register", "category/listv2", "client/init", "book/list" }));
    EXPECT_TRUE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(events.count(kEventAccountChange), 1);
    EXPECT_EQ(KV::getSysString(QStringLiteral("login_account")), "lin@nelvox.example");
    EXPECT_EQ(KV::getSysInt(QStringLiteral("login_platform")), 6);
    EXPECT_EQ(storedBookIds(), (QList<qint64> { 1, 2 }));
    const std::optional<Bill> moved = BillDao(dbp()).findById(4100);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->cateid, std::optional<qint64>(31)) << "on the user's own category";
    EXPECT_EQ(moved->status, Bill::kStatusChanged);
}

// A settings file that cannot be written fails the sign-in and the registration's sign-in with a
// message: the service let the user in, but this device cannot keep him signed in, so nothing is
// announced and nobody is signed in, now or at the next start.
TEST_F(SignInTest, ASignInTheSettingsCannotKeepFailsWithAMessage)
{
    api_.service.on(QStringLiteral("account/register"),
        [this](const FakeService::Request &) { return Reply::ok(loginData_); });
    const struct
    {
        const char *what;
        std::function<bool()> run;
    } cases[] = {
        { "password sign-in", [this] { return signIn().signedIn; } },
        { "registration",
            [] {
                return FakeApi::await(AccountFormService::registerAccount(UserSession::app(),
                    QStringLiteral("Lin"), QStringLiteral("secret7"),
                    QStringLiteral("lin@nelvox.example"), QStringLiteral("1234"), std::nullopt));
            } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const bool registration = std::string_view(c.what) == "registration";
        api_.settings.refuseWrites();
        const qsizetype toastsBefore = api_.toasts.messages().size();
        EventRecorder events({ kEventAccountChange });

        EXPECT_EQ(c.run(), registration) << "the account is made all the same";

        EXPECT_EQ(events.count(kEventAccountChange), 0);
        EXPECT_EQ(api_.toasts.messages().mid(toastsBefore),
            QStringList { S::current().login_not_saved() });
        AccountManager &accounts = AccountManager::accountManager();
        EXPECT_FALSE(accounts.user().has_value());
        EXPECT_FALSE(KV::userScope().has_value());
        EXPECT_FALSE(KV::containsKey(QStringLiteral("u_account_datav2")));
        EXPECT_FALSE(KV::containsKey(QStringLiteral("u_actok2_u7")));
        if (!registration)
            expectNothingStored();
        api_.settings.refuseWrites(false);
        ASSERT_TRUE(KV::saveSysString(QStringLiteral("theme_id"), QStringLiteral("dark")));
        api_.settings.reopen();
        EXPECT_FALSE(accounts.user().has_value()) << "a new start finds nobody";
    }
}

// The first data and the sign-in are stored in one step: a settings file that takes writes but
// refuses the one that would store the user's token keeps nothing of the sign-in, neither the
// books, the categories, the answer's switches nor the client configuration, in the database,
// in memory or at the next start.
TEST_F(SignInTest, ASettingsFileRefusingTheTokenKeepsNoneOfTheFirstData)
{
    api_.service.onData(QStringLiteral("client/init"),
        Json { { "configs", { { "version", 4 } } }, { "userconfigs", { { "baoxiaoon", 1 } } } });
    api_.settings.refuseWritesHolding(QStringLiteral("u_actok2_u7"));
    EventRecorder events({ kEventAccountChange });

    EXPECT_FALSE(signIn().signedIn);

    EXPECT_EQ(events.count(kEventAccountChange), 0);
    EXPECT_EQ(api_.toasts.messages(), QStringList { S::current().login_not_saved() });
    EXPECT_TRUE(CategoryDao(dbp()).listAll().empty());
    const auto expectNoSettingsOfTheSignIn = [] {
        EXPECT_FALSE(KV::getSysInt(QStringLiteral("client_config_version")).has_value());
        for (const QString &key : KV::keys())
            EXPECT_FALSE(key.startsWith(QStringLiteral("u7"))) << key.toStdString();
    };
    expectNothingStored();
    expectNoSettingsOfTheSignIn();

    api_.settings.refuseWritesHolding(QString());
    ASSERT_TRUE(KV::saveSysString(QStringLiteral("theme_id"), QStringLiteral("dark")));
    api_.settings.reopen();
    expectNothingStored();
    expectNoSettingsOfTheSignIn();
}

// One sign-in at a time: while the password sign-in waits for its answers, a WeChat sign-in (or
// a registration) is refused before it sends anything, so the first one's data is never
// written under the second one's keys.
TEST_F(SignInTest, ASecondSignInIsRefusedWhileTheFirstRuns)
{
    api_.service.holdAnswers();
    std::optional<SignInOutcome> first;
    whenDone(PasswordSignIn::run(QStringLiteral("lin@nelvox.example"), QStringLiteral("secret7"),
                 UserSession::app(), dbp()),
        QCoreApplication::instance(), [&first](const SignInOutcome &outcome) { first = outcome; });
    ASSERT_TRUE(api_.service.waitForHeld(1));
    EXPECT_TRUE(LoginCompletion::isRunning());

    EXPECT_FALSE(
        FakeApi::await(WeChatSignIn::run(QStringLiteral("code-1"), true, UserSession::app(), dbp()))
            .signedIn);
    EXPECT_FALSE(FakeApi::await(AccountFormService::registerAccount(UserSession::app(),
        QStringLiteral("Ann"), QStringLiteral("secret7"), QStringLiteral("ann@nelvox.example"),
        QStringLiteral("1234"), std::nullopt)));
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("account/loginwx")), 0);
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("account/register")), 0);

    api_.service.holdAnswers(false);
    api_.service.releaseHeld();
    ASSERT_TRUE(QTest::qWaitFor([&first] { return first.has_value(); }));
    EXPECT_TRUE(first->signedIn);
    EXPECT_FALSE(LoginCompletion::isRunning());
    EXPECT_EQ(AccountManager::accountManager().signedInUserId(), QStringLiteral("u7"));
}

} // namespace sign_in_test
