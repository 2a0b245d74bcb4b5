#pragma once

#include <QString>

#include <optional>
#include <utility>

// The sign-in a request is sent in: the user and the login token of `AccountManager` (nobody:
// no user and no token). A request the user started is sent for the sign-in of that moment,
// taken when he asked (`now()` or `of(userId)`), and carries it: its "fr" and "utoken" are that
// user's, and when he is no longer the one signed in with that token by the time the request
// is posted (he signed out, another user signed in, after a wait for a token or a push), the
// request is not sent at all and fails (ec -1, nothing shown). So a request for user A never
// goes out under user B's token, nor for A after he left.
//
// A request takes it with `sentFor` of `CommonRequest`, or from a `SentFor` scope alive while
// it is posted (the API calls post before they first wait, so the scope only spans the call
// that starts the request):
//
//     const RequestUser asker = RequestUser::of(userId); // when the user asks
//     ...
//     QCoro::Task<ApiResult<void>> merge
//         = sentFor(asker, [&] { return BookAPI::migrateBook(userId, sourceId, targetId); });
//     const ApiResult<void> result = co_await std::move(merge);
struct RequestUser
{
    QString userId; // "" for nobody
    std::optional<QString> token;

    // The sign-in of now.
    static RequestUser now();
    // The sign-in of now when `userId` is the one signed in; otherwise a sign-in that is never
    // the current one, so nothing is sent for it ("" while nobody is signed in: nobody).
    static RequestUser of(const QString &userId);
    // Whether this is the sign-in of now.
    bool isCurrent() const { return *this == now(); }
    // Signs out when the sign-in of now is the one `token` was sent in (the server ended that
    // session); false, leaving whoever is signed in now alone, for none or another token.
    static bool endSession(const std::optional<QString> &token);

    bool operator==(const RequestUser &) const = default;
};

// Marks the requests posted while it lives as sent for `user`. Scopes nest: the innermost wins.
class SentFor
{
public:
    explicit SentFor(RequestUser user)
        : previous_(std::exchange(current(), std::move(user)))
    { }
    ~SentFor() { current() = std::move(previous_); }
    SentFor(const SentFor &) = delete;
    SentFor &operator=(const SentFor &) = delete;

    // The sign-in a request posted now is sent for; none outside every scope (the sign-in of
    // the moment it is posted).
    static const std::optional<RequestUser> &active() { return current(); }

private:
    static std::optional<RequestUser> &current()
    {
        static std::optional<RequestUser> user;
        return user;
    }

    std::optional<RequestUser> previous_;
};

// Runs `start` (which posts the requests and gives their task) with its requests sent for
// `user`.
template<class F> auto sentFor(const RequestUser &user, F &&start)
{
    const SentFor scope(user);
    return std::forward<F>(start)();
}
