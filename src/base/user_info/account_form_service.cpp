#include "base/user_info/account_form_service.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/kv/kv.h"
#include "base/network/api/account_api.h"
#include "base/network/parser/login_data.h"
#include "base/user_info/login_completion.h"
#include "base/user_info/login_form_rules.h"
#include "base/utils/functions.h"

#include <QDebug>

namespace AccountFormService {

QCoro::Task<bool> registerAccount(UserSession &session, QString nickname, QString password,
    QString account, QString code, std::optional<QString> avatar, Database *db)
{
    // A registration signs in: one sign-in at a time.
    const LoginCompletion::SignInClaim claim;
    if (!claim.claimed())
        co_return false;
    account = account.trimmed();
    Json profile = Json::object();
    profile["name"] = nickname.trimmed().toStdString();
    profile["gender"] = "1";
    profile["pwd"] = md5_encode(password.trimmed()).toStdString();
    profile["code"] = code.trimmed().toStdString();
    profile["account"] = account.toStdString();
    profile["avatar"] = avatar ? Json(avatar->toStdString()) : Json(nullptr);
    const ApiResult<LoginData> answer = co_await AccountAPI::registerAccount(profile);
    if (!answer.isSuccess())
        co_return false;
    // The account exists now: the sign-in page offers it whatever becomes of the sign-in below.
    const int platform = LoginFormRules::platformOfAccount(account);
    KV::saveSysString(QStringLiteral("login_account"), account);
    KV::saveSysInt(QStringLiteral("login_platform"), platform);
    // The new user signs in as every sign-in does: his categories, configuration and books are
    // stored before he is announced, so the bills recorded signed out move onto his categories
    // and go with his first push.
    const SignInOutcome outcome
        = co_await LoginCompletion::complete(session, answer, platform, account, db);
    if (!outcome.signedIn)
        qWarning().noquote() << "=====registration: the account is made, the sign-in failed:"
                             << outcome.message;
    co_return true;
}

QCoro::Task<bool> resetPassword(QString account, QString code, QString password)
{
    const ApiResult<void> answer = co_await AccountAPI::resetPassword(
        account.trimmed(), md5_encode(password.trimmed()), code.trimmed());
    co_return answer.isSuccess();
}

QCoro::Task<bool> bindAccount(UserSession &session, QString account, QString code, QString password)
{
    // The answer's user is stored only while the user who bound is still signed in: after a
    // sign-out it would bring him back without a token.
    const AskedBy asker = session.asker();
    const ApiResult<User> answer = co_await AccountAPI::bindAccount(
        asker.userId(), account.trimmed(), code.trimmed(), password.trimmed());
    if (!answer.isSuccess() || !answer.data || answer.data->id != asker.userId()
        || !asker.mayStore("account binding"))
        co_return false;
    co_return session.signInStore().updateInfo(answer.data);
}

} // namespace AccountFormService
