#pragma once

#include "base/network/api/account_api.h"
#include "base/user_info/login_completion.h"

#include <QCoro/QCoroTask>
#include <QString>

class Database;
class UserSession;

// Signing in with an account (phone number or e-mail) and a password, as the sign-in page does
// once its form is valid and the run's sign-in at start does (ServiceRun): "account" / "login"
// with the trimmed account and the MD5 of the trimmed password, then both parts of the
// completion (LoginCompletion) with platform 6 for an account holding "@", else 2, and the
// account kept as "login_account". A refusal has been shown by the request layer, unless
// `onError` handled it (the banned-account notice).
class PasswordSignIn
{
public:
    using Outcome = SignInOutcome;

    // `session`: the session signed in to (see LoginCompletion); `db` null: the application's
    // database.
    static QCoro::Task<Outcome> run(QString account, QString password, UserSession &session,
        Database *db = nullptr, AccountAPI::ErrorCallback onError = {});
};

// Signing in with the code of a WeChat authorisation: "account" / "loginwx" with "wxcode" and
// "webauth", then the completion with platform 7, "login_account" removed.
class WeChatSignIn
{
public:
    static QCoro::Task<SignInOutcome> run(QString code, bool webAuth, UserSession &session,
        Database *db = nullptr, AccountAPI::ErrorCallback onError = {});
};
