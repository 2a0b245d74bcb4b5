/*
 * Takes snapshots of the signed-in user and token, and ends a session only while its token is
 * still the current one.
 */
#include "base/network/api/request_user.h"

#include "base/account/account_manager.h"

RequestUser RequestUser::now()
{
    const AccountManager &account = AccountManager::accountManager();
    if (!account.isLogin())
        return {};
    return { account.getLoginUserId(), account.token() };
}

RequestUser RequestUser::of(const QString &userId)
{
    RequestUser current = now();
    if (current.userId == userId)
        return current;
    // Never the current sign-in: a user without a token is nobody's sign-in.
    return { userId, std::nullopt };
}

bool RequestUser::endSession(const std::optional<QString> &token)
{
    AccountManager &account = AccountManager::accountManager();
    // Checked before the logout, so a late answer to an old token does not sign out a user who
    // came since.
    if (!token || !account.isLogin() || account.token() != token)
        return false;
    account.onLogout();
    return true;
}
