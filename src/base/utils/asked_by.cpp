/*
 * Captures a user and book at one moment and later compares them with a fresh reading from the
 * same callback, so late work can tell whether its asker is still current. Both checks call the
 * callback anew and log only on refusal.
 */
#include "base/utils/asked_by.h"

#include <QDebug>

#include <utility>

AskedBy::AskedBy(Now now, bool withBook)
    : now_(std::move(now))
    , withBook_(withBook)
{
    // With an empty callback who_ keeps its defaults, no user and book -1.
    if (now_)
        who_ = now_();
}

AskedBy::AskedBy(Who who, Now now, bool withBook)
    : who_(std::move(who))
    , now_(std::move(now))
    , withBook_(withBook)
{ }

bool AskedBy::mayStore(const char *what) const
{
    // An empty callback reads as nobody signed in, so an answer asked for by nobody still passes.
    const Who now = now_ ? now_() : Who {};
    const bool sameUser = now.userId == who_.userId;
    const bool sameBook = !withBook_ || now.bookId == who_.bookId;
    if (sameUser && sameBook)
        return true;
    qInfo().noquote() << "=====answer dropped:" << what << "was asked by user"
                      << (who_.userId.isEmpty() ? QStringLiteral("(nobody)") : who_.userId)
                      << (sameUser ? QStringLiteral("in book %1, now book %2 is open")
                                         .arg(who_.bookId)
                                         .arg(now.bookId)
                                   : QStringLiteral("who is no longer signed in"));
    return false;
}

bool AskedBy::maySend(const char *what) const
{
    const Who now = now_ ? now_() : Who {};
    if (now.userId == who_.userId)
        return true;
    qInfo().noquote() << "=====request not sent:" << what << "was asked for user"
                      << (who_.userId.isEmpty() ? QStringLiteral("(nobody)") : who_.userId)
                      << "who is no longer signed in";
    return false;
}
