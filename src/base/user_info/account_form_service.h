#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The requests of the registration and password pages, each with what follows its answer. The
// request layer has shown the service's message when one fails. Passwords leave only as the MD5
// of the trimmed text; nothing here logs a password, a digest or a code.
namespace AccountFormService {

// "account" / "register" with the profile {"name", "gender" "1", "pwd", "code", "account",
// "avatar"} (texts trimmed, `avatar` null when none). On success "login_account" and
// "login_platform" are stored, and the answer completes a sign-in as a password sign-in's does
// (LoginCompletion::complete: the first data, then the user and token stored and announced with
// "account.change"). When that fails (an answer without user or token, a refused request, settings
// that cannot be written, told with "login_not_saved") nobody is signed in and memory holds what it
// held before. True when the account was made. `session` outlives the call; `db` null: the
// application's database. Refused (false, nothing sent) while a sign-in runs.
QCoro::Task<bool> registerAccount(UserSession &session, QString nickname, QString password,
    QString account, QString code, std::optional<QString> avatar, Database *db = nullptr);

// "account" / "setpwd": the new password for `account`, proven by `code`. True on success; the
// caller then sends "account.setpwd.success".
QCoro::Task<bool> resetPassword(QString account, QString code, QString password);

// "account" / "bindaccount" for the signed-in user: binds `account` proven by `code`, with a new
// password (`password` empty: the digest of the empty text, for a user who has one already). The
// answer's user replaces the stored one ("account.refresh"). True when it did; an answer for a
// user who signed out, or for another user than the one signed in, is dropped (false).
// `session` is the signed-in user's (it outlives the call).
QCoro::Task<bool> bindAccount(
    UserSession &session, QString account, QString code, QString password);

} // namespace AccountFormService
