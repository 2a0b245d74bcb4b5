#include "base/user_info/password_sign_in.h"

#include "base/network/parser/login_data.h"
#include "base/user_info/login_form_rules.h"

QCoro::Task<PasswordSignIn::Outcome> PasswordSignIn::run(
    QString account, QString password, Database *db, AccountAPI::ErrorCallback onError)
{
    account = account.trimmed();
    password = password.trimmed();
    const ApiResult<LoginData> answer = co_await AccountAPI::login(account, password, onError);
    const int platform = LoginFormRules::platformOfAccount(account);
    const std::optional<QString> recordAccount = account;
    const SignInOutcome outcome
        = co_await LoginCompletion::complete(answer, platform, recordAccount, db);
    co_return outcome;
}

QCoro::Task<SignInOutcome> WeChatSignIn::run(
    QString code, bool webAuth, Database *db, AccountAPI::ErrorCallback onError)
{
    const ApiResult<LoginData> answer = co_await AccountAPI::loginByWX(code, webAuth, onError);
    const SignInOutcome outcome = co_await LoginCompletion::complete(
        answer, LoginFormRules::kPlatformWeChat, std::nullopt, db);
    co_return outcome;
}
