/*
 * Runs the sign-ins by password and by WeChat code along one path: claim the sign-in, ask the
 * server, hand its answer to LoginCompletion and return that outcome. The claim comes first and
 * lives in the coroutine's frame, so it spans both waits. Answers are not inspected here; a
 * refused one goes to the completion as well.
 */
#include "base/user_info/password_sign_in.h"

#include "base/network/parser/login_data.h"
#include "base/user_info/login_form_rules.h"

#include <QDebug>

namespace {

SignInOutcome refusedWhileAnotherRuns()
{
    qInfo() << "=====sign-in refused: another sign-in is under way";
    return SignInOutcome { false, QStringLiteral("another sign-in is under way") };
}

} // namespace

QCoro::Task<PasswordSignIn::Outcome> PasswordSignIn::run(QString account, QString password,
    UserSession &session, Database *db, AccountAPI::ErrorCallback onError)
{
    const LoginCompletion::SignInClaim claim;
    if (!claim.claimed())
        co_return refusedWhileAnotherRuns();
    // Trimmed once here, so that the request, the platform choice and the kept account use the
    // same text.
    account = account.trimmed();
    password = password.trimmed();
    const ApiResult<LoginData> answer = co_await AccountAPI::login(account, password, onError);
    const int platform = LoginFormRules::platformOfAccount(account);
    const std::optional<QString> recordAccount = account;
    const SignInOutcome outcome
        = co_await LoginCompletion::complete(session, answer, platform, recordAccount, db);
    co_return outcome;
}

QCoro::Task<SignInOutcome> WeChatSignIn::run(QString code, bool webAuth, UserSession &session,
    Database *db, AccountAPI::ErrorCallback onError)
{
    const LoginCompletion::SignInClaim claim;
    if (!claim.claimed())
        co_return refusedWhileAnotherRuns();
    const ApiResult<LoginData> answer = co_await AccountAPI::loginByWX(code, webAuth, onError);
    // No account was typed, so the platform is fixed and none is passed on.
    const SignInOutcome outcome = co_await LoginCompletion::complete(
        session, answer, LoginFormRules::kPlatformWeChat, std::nullopt, db);
    co_return outcome;
}
