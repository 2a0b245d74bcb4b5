#include "base/account/login_token_refresher.h"

#include "base/account/account_manager.h"

namespace LoginTokenRefresher {

bool hasToken()
{
    const std::optional<QString> &token = AccountManager::accountManager().token();
    return token && !token->isEmpty();
}

bool needRefresh()
{
    return AccountManager::accountManager().user() && !hasToken();
}

} // namespace LoginTokenRefresher
