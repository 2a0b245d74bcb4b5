#pragma once

#include <QString>

#include <functional>

// Who sent a request whose answer will be stored here: the user signed in when it was sent and,
// where it matters, the book open then. One device keeps several users' data side by side, and a
// user can sign out, or another sign in, while a request is on its way; an answer is stored only
// while the one who asked is still the one signed in (and, when the book was taken, the same book
// is still open). Otherwise it is dropped and logged, and nothing of it is written: not a row,
// not a per-user setting, not a stamp.
//
// `whenDone` keeps a continuation from touching a page that is gone; `AskedBy` keeps it from
// writing for a user who is gone. A request that writes local data takes one when it is sent
// (`UserSession::asker()`, by value into its coroutine or continuation) and asks `mayStore` in
// the same event-loop turn as the write, after every `co_await`:
//
//     const AskedBy asker = session.asker();
//     const ApiResult<QList<Tag>> answer = co_await TagAPI::listAll(asker.userId(), 0, true);
//     if (!answer.isSuccess() || !asker.mayStore("tag list"))
//         co_return std::nullopt;
//     TagDao(db).saveAllTags(asker.userId(), *answer.data);
//
// A presenter's `PageLoader` load takes it as `LoadSteps::askedBy`.
class AskedBy
{
public:
    // Who is signed in and which book is open, at one moment.
    struct Who
    {
        QString userId; // "" while nobody is signed in
        qint64 bookId = -1;
    };
    // Tells who is signed in now (a session of the application, or a test's).
    using Now = std::function<Who()>;

    // The one signed in now (and the book open now when `withBook`).
    explicit AskedBy(Now now, bool withBook = false);
    // `who` asked, whoever is signed in now (a request sent for a user the caller names).
    AskedBy(Who who, Now now, bool withBook = false);

    // The user the request was sent for ("" for nobody), the book open then.
    const QString &userId() const { return who_.userId; }
    qint64 bookId() const { return who_.bookId; }

    // Whether the answer may be stored now: the same user is signed in (and the same book open,
    // when the book was taken). Otherwise logs that the answer of `what` was dropped and gives
    // false. Ask it right before the write, with no `co_await` between.
    bool mayStore(const char *what) const;
    // Whether a request of `what` may still be sent for the user who asked: he is the one signed
    // in now (the book is not asked). Otherwise logs that `what` was not sent and gives false.
    // Asked by work that waits before it sends (a confirmation, a page left open, a push): it
    // sends for its user only, with his sign-in (`sentFor(RequestUser::of(userId()), ...)`).
    bool maySend(const char *what) const;

private:
    Who who_;
    Now now_;
    bool withBook_ = false;
};
