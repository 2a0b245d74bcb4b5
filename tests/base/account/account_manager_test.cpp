/*
 * Checks that AccountManager keeps its memory, the settings store and the account events in step
 * through sign-in, update, sign-out and restart. A test reaches its state either through
 * onPreLogin and afterLogin or by writing the stored keys itself, and then reopens the settings or
 * calls init to have the account restored from them. The fixture notes the events and the raw
 * stored user at the time of each, so that a test can tell whether the store was written before
 * the announcement. The account manager and the event bus are reached through static accessors, so
 * what a test registers on the bus has to be taken off again.
 */
#include "base/account/account_manager.h"
#include "base/config/user_api_configs.h"
#include "base/encrypt/encrypt.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "support/qt_printers.h"
#include "support/recording_toasts.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// The fields besides id and name are fixed, so two users made with the same arguments compare
// equal.
User makeUser(const QString &id, const QString &name = QStringLiteral("Lin"))
{
    User user;
    user.id = id;
    user.name = name;
    user.time = 1600000000;
    user.platform = 2;
    return user;
}

// Records the account events in order, with what the store held when each arrived.
class AccountTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString &name :
            { QString(kEventAccountChange), QString(kEventAccountRefresh) }) {
            // The name is captured by value because the loop variable is gone when an event
            // arrives.
            auto listener = EventBus::makeListener([this, name](const QVariant &payload) {
                events_ << name + QLatin1Char('=') + (payload.toBool() ? "true" : "false");
                // Read without decryption, so a test that wants the user's fields has to decrypt
                // the value first.
                storedUserAtEvent_ = KV::getSysString(QStringLiteral("u_account_datav2"));
            });
            EventBus::eventBus().addListener(name, listener);
            // The listener is kept because removeListener needs the same one that was added.
            listeners_.emplace_back(name, listener);
        }
    }
    void TearDown() override
    {
        // The listeners hold `this`; one left on the bus would write into a destroyed fixture at
        // the next account event.
        for (const auto &[name, listener] : listeners_)
            EventBus::eventBus().removeListener(name, listener);
    }

    AccountManager &account() { return AccountManager::accountManager(); }

    TempSettings settings_;
    QStringList events_;
    std::optional<QString> storedUserAtEvent_;
    std::vector<std::pair<QString, EventBus::Listener>> listeners_;
};

} // namespace

TEST_F(AccountTest, OlderPlainValuesAreMovedToEncryptedKeys)
{
    KV::saveSysString(QStringLiteral("u_account_data"),
        QString::fromStdString(makeUser(QStringLiteral("u7")).toJson().dump()));
    KV::saveSysString(QStringLiteral("u_actok_u7"), QStringLiteral("tok-7"));
    // Reopening plays a new start of the application: the account is restored from what the store
    // holds.
    settings_.reopen();

    EXPECT_TRUE(account().isLogin());
    EXPECT_EQ(account().user(), makeUser(QStringLiteral("u7")));
    EXPECT_EQ(account().token(), QStringLiteral("tok-7"));
    // The whole list is compared, which shows both that the new keys were written and that the
    // plain ones are gone.
    EXPECT_EQ(KV::keys(),
        (QStringList { QStringLiteral("u_account_datav2"), QStringLiteral("u_actok2_u7") }));
    // A read without decryption must not give the plain token.
    EXPECT_NE(KV::getSysString(QStringLiteral("u_actok2_u7")), QStringLiteral("tok-7"));
    // Only the new keys are left by now, so this second start can restore the user from nowhere
    // else.
    settings_.reopen();
    EXPECT_TRUE(account().isLogin()) << "the encrypted values are read back";
    EXPECT_TRUE(events_.isEmpty()) << "restoring at start sends nothing";
}

TEST_F(AccountTest, StoredUserWithoutTokenStartsSignedOut)
{
    // The last argument stores the value encrypted, as the key expects; the token is left out on
    // purpose.
    KV::saveSysString(QStringLiteral("u_account_datav2"),
        QString::fromStdString(makeUser(QStringLiteral("u1")).toJson().dump()), true);
    settings_.reopen();
    EXPECT_FALSE(account().isLogin());
    // The user is still known by his id, but without a token he does not count as signed in.
    EXPECT_EQ(account().getLoginUserId(), QStringLiteral("u1"));
    EXPECT_EQ(KV::userKey(QStringLiteral("k")), QStringLiteral("k")) << "per-user keys are bare";
}

TEST_F(AccountTest, SettingsScopeAndSignedInIdFollowEveryChange)
{
    // Shows the scope as a prefix: "k" when signed out, "u1_k" for the signed-in user u1.
    const auto scope = [] { return KV::userKey(QStringLiteral("k")); };
    EXPECT_EQ(scope(), QStringLiteral("k"));
    account().onPreLogin(makeUser(QStringLiteral("u1")), std::nullopt);
    EXPECT_EQ(scope(), QStringLiteral("k")) << "a user without a token is signed out";
    EXPECT_EQ(account().signedInUserId(), QString());
    account().onPreLogin(makeUser(QStringLiteral("u1")), QStringLiteral("tok"));
    EXPECT_EQ(scope(), QStringLiteral("u1_k"));
    EXPECT_EQ(account().signedInUserId(), QStringLiteral("u1"));
    // The id changes while the token in memory stays, so the scope moves to u2 without a new
    // sign-in.
    account().updateInfo(makeUser(QStringLiteral("u2")), /*notify=*/false);
    EXPECT_EQ(scope(), QStringLiteral("u2_k"));
    // onPreLogin keeps the sign-in in memory only, so it has to be stored before the settings are
    // reopened.
    account().afterLogin();

    settings_.reopen();
    EXPECT_EQ(scope(), QStringLiteral("u2_k")) << "restored at start";
    QStringList seen;
    account().setSyncInterrupter([&] { seen << scope(); });
    account().setCurrentBookReloader([&] { seen << scope(); });
    account().onLogout();
    // One entry comes from the sync interrupter and one from the book reloader; both already see
    // the bare scope.
    EXPECT_EQ(seen, (QStringList { "k", "k" })) << "the sign-out's steps run signed out";
    EXPECT_EQ(scope(), QStringLiteral("k"));
    EXPECT_EQ(account().signedInUserId(), QString());
}

TEST_F(AccountTest, DamagedStoredValuesStartSignedOut)
{
    const QString userJson = QString::fromStdString(makeUser(QStringLiteral("u1")).toJson().dump());
    QString alteredToken
        = Encrypt::aesEncrypt(QStringLiteral("tok"), QStringLiteral("u_actok2_u1"));
    // Swaps one character for another that base64 allows, so the value still decodes and fails
    // only at decryption. The choice between A and B makes sure that it really changes.
    alteredToken[10] = alteredToken[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // Each case stores a user value, encrypted or as it is, and a token value unless that is
    // empty. userKnown is true where the user can still be read and only the token is bad: he is
    // then remembered but signed out.
    const struct
    {
        const char *what;
        QString userValue;
        bool encryptUser;
        QString tokenValue;
        bool userKnown;
    } cases[] = {
        { "token cannot be decrypted", userJson, true, QStringLiteral("!!not base64"), true },
        { "token altered", userJson, true, alteredToken, true },
        { "token of another user copied in", userJson, true,
            Encrypt::aesEncrypt(QStringLiteral("tok"), QStringLiteral("u_actok2_u2")), true },
        { "user cannot be decrypted", QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), false, QString(),
            false },
        { "user is not JSON", QStringLiteral("{broken"), true, QString(), false },
        { "user has a numeric id", QStringLiteral(R"({"id": 5})"), true, QString(), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the keys of the case before, as a case without a token would otherwise find the
        // old one.
        for (const QString &key : KV::keys())
            KV::remove(key);
        KV::saveSysString(QStringLiteral("u_account_datav2"), c.userValue, c.encryptUser);
        if (!c.tokenValue.isEmpty())
            KV::saveSysString(QStringLiteral("u_actok2_u1"), c.tokenValue);
        // init reads the store again within the same test, and damaged values must not make it
        // throw.
        EXPECT_NO_THROW(account().init());
        EXPECT_FALSE(account().isLogin());
        EXPECT_EQ(account().user().has_value(), c.userKnown);
        EXPECT_TRUE(KV::containsKey(QStringLiteral("u_account_datav2"))) << "nothing is deleted";
    }
}

TEST_F(AccountTest, CheckLoginToastsWhenSignedOut)
{
    // The default message is compared as text below, so the language has to be fixed.
    S::load(QLocale(QLocale::English));
    RecordingToasts toasts;
    account().onPreLogin(makeUser(QStringLiteral("u1")), std::nullopt);
    EXPECT_FALSE(account().checkLogin());
    EXPECT_FALSE(account().checkLogin(QStringLiteral("Sign in to see statistics")));
    account().onPreLogin(makeUser(QStringLiteral("u1")), QStringLiteral("tok"));
    // A successful check adds no message, which is why the list below holds just the two from
    // before.
    EXPECT_TRUE(account().checkLogin());
    EXPECT_EQ(
        toasts.messages(), (QStringList { "Please log in first", "Sign in to see statistics" }));
}

TEST_F(AccountTest, PreLoginThenAfterLoginStoresAndAnnounces)
{
    EXPECT_FALSE(account().onPreLogin(makeUser(QStringLiteral("u1")), std::nullopt));
    EXPECT_FALSE(account().isLogin());
    EXPECT_FALSE(account().afterLogin()) << "nothing to store without a token";
    // An empty token counts as none.
    EXPECT_FALSE(account().onPreLogin(makeUser(QStringLiteral("u1")), QString()));
    EXPECT_TRUE(KV::keys().isEmpty());

    QStringList order;
    account().setCurrentBookReloader([&] {
        // Records the state the reloader sees: "book:in" means the account was already signed in
        // when the book was reloaded.
        order << (account().isLogin() ? QStringLiteral("book:in") : QStringLiteral("book:out"));
    });
    EXPECT_TRUE(account().onPreLogin(makeUser(QStringLiteral("u1")), QStringLiteral("tok")));
    EXPECT_EQ(KV::userKey(QStringLiteral("k")), QStringLiteral("u1_k")) << "in memory already";
    EXPECT_TRUE(KV::keys().isEmpty()) << "stored only after the first data loaded";
    EXPECT_TRUE(account().afterLogin());
    order << events_;
    EXPECT_EQ(order, (QStringList { "book:in", "account.change=true" }));
    // The listener read the store while the event was being delivered, so a value here means the
    // user had been written by then.
    EXPECT_TRUE(storedUserAtEvent_.has_value()) << "stored before the event";

    settings_.reopen();
    EXPECT_TRUE(account().isLogin());
    EXPECT_EQ(account().token(), QStringLiteral("tok"));
}

// A settings file that cannot be written fails the sign-in: nothing is announced, neither the user
// nor his token stays (not even in memory, where a later write would put them in the file), and
// what the store held before is put back.
TEST_F(AccountTest, ASignInThatCannotBeStoredKeepsNothingAndAnnouncesNothing)
{
    const QString tokenKey = QStringLiteral("u_actok2_u1");
    // An older token under the same key gives the failed sign-in something to overwrite and put
    // back.
    ASSERT_TRUE(KV::setString(tokenKey, QStringLiteral("older"), /*encrypt=*/true));
    // Kept in its encrypted form, so that the comparison below shows the very same stored value
    // and not just an equal token.
    const std::optional<QString> olderStored = KV::getString(tokenKey);
    bool reloaded = false;
    account().setCurrentBookReloader([&] { reloaded = true; });
    settings_.refuseWrites();

    // Succeeds although writes are refused, as this step touches memory only; the failure shows in
    // afterLogin.
    ASSERT_TRUE(account().onPreLogin(makeUser(QStringLiteral("u1")), QStringLiteral("tok")));
    EXPECT_FALSE(account().afterLogin());

    EXPECT_TRUE(events_.isEmpty());
    EXPECT_FALSE(reloaded);
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u_account_datav2")));
    EXPECT_EQ(KV::getString(tokenKey), olderStored);
    settings_.refuseWrites(false);
    // A later write that succeeds would carry along anything the failed sign-in had left in
    // memory; the reopen then shows what really reached the file.
    ASSERT_TRUE(KV::saveSysString(QStringLiteral("theme_id"), QStringLiteral("dark")));
    settings_.reopen();
    EXPECT_FALSE(account().user().has_value());
    EXPECT_EQ(KV::getString(tokenKey, /*decrypt=*/true), QStringLiteral("older"));
}

TEST_F(AccountTest, LogoutForgetsEverythingOfTheUser)
{
    account().onPreLogin(makeUser(QStringLiteral("u1")), QStringLiteral("tok"));
    account().afterLogin();
    // The lock, the cached switch and the book id are set while u1 is signed in, so that each can
    // be checked after the sign-out.
    LocalAuthKit::saveSecurityType(2, QStringLiteral("1234"));
    UserApiConfigs::saveConfigs(Json::parse(R"({"moneycolor": 0})"));
    KV::saveUserInt(QStringLiteral("key_current_bookid"), 9);
    // Drops the event of the sign-in, so that only those of the sign-out are compared.
    events_.clear();

    QStringList order;
    account().setSyncInterrupter([&] { order << QStringLiteral("sync stopped"); });
    account().setCurrentBookReloader([&] {
        order << (account().isLogin() ? QStringLiteral("book:in") : QStringLiteral("book:out"));
    });
    EXPECT_TRUE(account().onLogout());
    order << events_;
    // "book:out" shows that the reloader ran when the account no longer counted as signed in.
    EXPECT_EQ(order, (QStringList { "sync stopped", "book:out", "account.change=false" }));
    EXPECT_FALSE(account().isLogin());
    EXPECT_FALSE(account().user().has_value());
    EXPECT_TRUE(LocalAuthKit::isNotSet());
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u_account_datav2")));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u_actok2_u1")));
    EXPECT_FALSE(KV::containsKey(QStringLiteral("u1_securityPinCode")));
    // The switch was saved as 0 above, so true can only be the default.
    EXPECT_TRUE(UserApiConfigs::getMoneyColorFlag()) << "the cached switch was dropped";
    // The user's other settings stay for his next sign-in.
    EXPECT_EQ(KV::getInt(QStringLiteral("u1_key_current_bookid")), 9);

    // A new start must find nothing to restore, so the removal has to be in the store and not only
    // in memory.
    settings_.reopen();
    EXPECT_FALSE(account().isLogin());
}

TEST_F(AccountTest, LogoutWhileSignedOutKeepsTheApplicationsOwnLock)
{
    // Nobody is signed in, so the lock goes under the bare key "securityProtect", without a user's
    // prefix.
    LocalAuthKit::saveSecurityType(2, QStringLiteral("1234"));
    account().onLogout();
    EXPECT_EQ(KV::getInt(QStringLiteral("securityProtect")), 2);
    EXPECT_TRUE(LocalAuthKit::matchSecurityCode(QStringLiteral("1234")));
    // The event is sent even though there was no user to sign out.
    EXPECT_EQ(events_, QStringList { QStringLiteral("account.change=false") });
}

TEST_F(AccountTest, UpdateInfoStoresBeforeItAnnounces)
{
    account().onPreLogin(makeUser(QStringLiteral("u1")), QStringLiteral("tok"));
    account().afterLogin();
    events_.clear();

    // Without a user there is nothing to update, and the call reports false.
    EXPECT_FALSE(account().updateInfo(std::nullopt));
    // Passing false for the notification changes the user without an event.
    EXPECT_TRUE(
        account().updateInfo(makeUser(QStringLiteral("u1"), QStringLiteral("Quiet")), false));
    EXPECT_TRUE(events_.isEmpty());
    EXPECT_TRUE(account().updateInfo(makeUser(QStringLiteral("u1"), QStringLiteral("Wen"))));
    EXPECT_EQ(events_, QStringList { QStringLiteral("account.refresh=true") });
    ASSERT_TRUE(storedUserAtEvent_.has_value());
    // The recorded value is encrypted, with its key's name as the second argument. Finding "Wen"
    // in it and not "Quiet" shows that the new user was stored before the event came.
    const auto stored = User::fromJson(
        Json::parse(Encrypt::aesDecrypt(*storedUserAtEvent_, QStringLiteral("u_account_datav2"))
                        .toStdString()));
    EXPECT_EQ(stored->name, QStringLiteral("Wen"));
}
