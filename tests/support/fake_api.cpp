#include "support/fake_api.h"

#include "base/account/account_manager.h"
#include "base/records/user.h"
#include "base/config/server_host_config.h"
#include "base/intl/s.h"

#include <QLocale>

FakeApi::FakeApi()
{
    S::load(QLocale(QLocale::English));
    ServerHostConfig::updateSelectHost(service.baseUrl().toString());
}

FakeApi::~FakeApi()
{
    signOut();
}

void FakeApi::signIn(const QString &userId, const QString &token)
{
    User user;
    user.id = userId;
    user.name = QStringLiteral("Tester");
    AccountManager::accountManager().onPreLogin(user, token);
}

void FakeApi::signOut()
{
    AccountManager::accountManager().onPreLogin(std::nullopt, std::nullopt);
}
