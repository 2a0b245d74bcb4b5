#pragma once

#include "base/network/api/api_result.h"
#include "base/records/user.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class Database;
class LoginData;

// What a sign-in gave: signed in, or why not (the service's words where it gave any).
struct SignInOutcome
{
    bool signedIn = false;
    QString message;
};

// The completion of every sign-in (account and password, WeChat), in two parts.
//
// Part one (`onPreLogin`): the user and token of the answer go into memory, so that the requests
// that follow carry them; the user's first data is fetched: the categories of the current book
// ("category" / "listv2", stored in place of what was stored), the client configuration (at most
// every 4 hours) and the shown books (the book list presenter, type 1); then user and token are
// stored, the current book chosen again and "account.change" sent (the sign-in pages close on
// it). An answer without user or token, a refused category request or any error while loading
// puts back what memory held before (normally nobody), so the process is never half signed in:
// no request carries the new token, no per-user setting uses the new user.
//
// Part two (`onLoginSuccess`): "login_account" (the account, or removed for WeChat),
// "login_platform", the user's switches of the answer ("userconfigs") and its books ("books":
// every stored book of the user replaced, unless the answer's list is empty). It runs after the
// pages have closed and keeps nothing of them.
//
// Coroutines take their arguments by value and never throw.
namespace LoginCompletion {

QCoro::Task<bool> onPreLogin(std::optional<User> user, QString token, Database *db);
QCoro::Task<> onLoginSuccess(
    int platform, Json data, std::optional<QString> recordAccount, Database *db);

// Both parts over a sign-in answer: part two only when part one signed the user in.
QCoro::Task<SignInOutcome> complete(
    ApiResult<LoginData> answer, int platform, std::optional<QString> recordAccount, Database *db);

} // namespace LoginCompletion
