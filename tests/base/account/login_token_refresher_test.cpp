/*
 * Puts the shared AccountManager into different sign-in states and checks what the static
 * LoginTokenRefresher queries answer in each. A table of user and token pairs goes in through
 * onPreLogin first, then the same question is asked of records read back from storage. All steps
 * work on one account object, so each starts from what the previous one left, and the test ends
 * signed out.
 */
#include "base/account/account_manager.h"
#include "base/account/login_token_refresher.h"
#include "base/kv/kv.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginTokenRefresher, NeedsRefreshOnlyForAHeldUserWithoutAUsableToken)
{
    TempSettings settings;
    AccountManager &account = AccountManager::accountManager();
    User user;
    user.id = QStringLiteral("u1");
    struct Case
    {
        const char *name;
        std::optional<User> user;
        std::optional<QString> token;
        bool hasToken;
        bool needRefresh;
    };
    const Case cases[] = {
        { "nobody", std::nullopt, std::nullopt, false, false },
        { "a token without user", std::nullopt, QStringLiteral("t"), true, false },
        { "user with an empty token", user, QStringLiteral(""), false, true },
        { "user without token", user, std::nullopt, false, true },
        { "user with a token", user, QStringLiteral("t"), true, false },
    };
    for (const Case &c : cases) {
        // Each row replaces the state of the row before it, and an empty token counts as no token.
        account.onPreLogin(c.user, c.token);
        EXPECT_EQ(LoginTokenRefresher::hasToken(), c.hasToken) << c.name;
        EXPECT_EQ(LoginTokenRefresher::needRefresh(), c.needRefresh) << c.name;
    }

    // A stored user whose token record is empty, as an older installation may leave it.
    KV::saveSysString(
        QStringLiteral("u_account_data"), QString::fromStdString(user.toJson().dump()));
    KV::saveSysString(QStringLiteral("u_actok_u1"), QStringLiteral(""));
    // Must follow both writes. The last table row held a token and needed no refresh, so the true
    // expected below can only come from the stored records.
    settings.reopen();
    EXPECT_TRUE(LoginTokenRefresher::needRefresh());
    account.onLogout();
    EXPECT_FALSE(LoginTokenRefresher::needRefresh()) << "signing out leaves the screen";
    // Signing in again with a token ends the check; an empty token in a new sign-in does not.
    account.onPreLogin(user, QStringLiteral("fresh"));
    EXPECT_FALSE(LoginTokenRefresher::needRefresh());
    EXPECT_TRUE(LoginTokenRefresher::hasToken());
    account.onPreLogin(user, QStringLiteral(""));
    EXPECT_TRUE(LoginTokenRefresher::needRefresh());
    account.onLogout();
}

} // namespace
