#include "network/api/client_api.h"

#include "account/account_manager.h"
#include "network/api/common_request.h"

QCoro::Task<APIResult> ClientAPI::uploadLog(QString kind, QString log, Json params)
{
    CommonRequest request(QStringLiteral("client"), QStringLiteral("log"));
    request.dataId(kind).background();
    if (!log.isEmpty())
        request.value(log);
    if (!params.is_null() && !params.empty())
        request.param(QStringLiteral("json"), QString::fromStdString(params.dump()));
    const AccountManager &account = AccountManager::accountManager();
    if (account.isLogin())
        request.userId(account.getLoginUserId());
    return request.post();
}
