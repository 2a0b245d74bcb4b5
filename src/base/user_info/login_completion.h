#pragma once

#include "base/network/api/api_result.h"
#include "base/records/user.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class Database;
class UserSession;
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
// that follow carry them; the user's first data is fetched whole: the categories of the current
// book ("category" / "listv2"), the client configuration (at most every 4 hours) and the shown
// books ("book" / "list", type 1); then all of it is stored in one step (the categories, in place
// of what was stored, and the books in one transaction, committed once the settings are written;
// the client configuration, the profile, the user's switches of the sign-in answer
// (`userConfigs`, its "userconfigs"), the stamps and, last, the user and token in one write of
// the settings), the current book chosen again and
// "account.change" sent (the sign-in pages close on it): every view that reads a switch on it
// reads the user's own, never a default that his switches replace a moment later. An answer without
// user or token, a refused request, an answer that cannot be read or a store that fails puts back
// what memory held before (normally nobody) and leaves nothing stored, so the process is never half
// signed in: no request carries the new token, no per-user setting uses the new user, and the
// next start does not find a user who never signed in. A settings file that cannot be written
// fails the sign-in so, with the error toast "login_not_saved" (the service let the user in, but
// this device cannot keep him signed in).
//
// Part two (`onLoginSuccess`): "login_account" (the account, or removed for WeChat),
// "login_platform" and the answer's books ("books": every stored book of the user replaced,
// unless the answer's list is empty). It runs after the
// pages have closed and keeps nothing of them.
//
// One sign-in at a time: the password sign-in, the WeChat sign-in and the registration hold a
// `SignInClaim` from their request to the end of the completion; a second one is refused while
// the first runs, so that two answers never write one user's data under the other's keys.
//
// Coroutines take their arguments by value and never throw.
namespace LoginCompletion {

// Whether a sign-in holds the claim now.
bool isRunning();

// The claim of the one sign-in under way, held while it lives. `claimed()` is false when another
// sign-in holds it already: the caller then gives up without sending anything.
class SignInClaim
{
public:
    SignInClaim();
    ~SignInClaim();
    SignInClaim(const SignInClaim &) = delete;
    SignInClaim &operator=(const SignInClaim &) = delete;
    bool claimed() const { return claimed_; }

private:
    bool claimed_;
};

// `session` is the session the user signs in to (it outlives the sign-in): the first data is
// stored only while he is still signed in there.
QCoro::Task<bool> onPreLogin(UserSession &session, std::optional<User> user, QString token,
    Database *db, Json userConfigs = Json());
QCoro::Task<> onLoginSuccess(UserSession &session, int platform, Json data,
    std::optional<QString> recordAccount, Database *db);

// Both parts over a sign-in answer: part two only when part one signed the user in.
QCoro::Task<SignInOutcome> complete(UserSession &session, ApiResult<LoginData> answer, int platform,
    std::optional<QString> recordAccount, Database *db);

} // namespace LoginCompletion
