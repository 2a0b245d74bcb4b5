#pragma once

#include "base/records/book.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class Database;

// Signing in with an account and a password, the way the sign-in page does once its form is
// valid (the page itself is not part of the application yet; the run's sign-in at start uses
// this, see ServiceRun):
//
//  1. "account" / "login" with the trimmed account and the trimmed password (sent as its MD5
//     digest);
//  2. the user and token of the answer into memory (`AccountManager::onPreLogin`), so that the
//     requests that follow carry them;
//  3. the user's first data: the categories of the current book (stored for both types in place
//     of what was stored), the client configuration (at most every 4 hours), the books shown in
//     the book list (stored in place of the user's shown books, with their members);
//  4. the user and token stored and the current book chosen again, "account.change" sent
//     (`AccountManager::afterLogin`);
//  5. the system settings "login_account" (the account) and "login_platform" (6 for an e-mail
//     address, 2 otherwise), the user's switches of the answer ("userconfigs") and the books of
//     the answer ("books"), which replace every stored book of the user.
//
// A refused sign-in, an answer without user or token, or a failed category request stores
// nothing and sends no event (the user and token that step 2 put into memory stay there until
// the next sign-in or sign-out, as on the page). The request layer has shown its toast.
class PasswordSignIn
{
public:
    struct Outcome
    {
        bool signedIn = false;
        // Why not, in the service's words where it gave any.
        QString message;
    };

    // `db` null: the application's database.
    static QCoro::Task<Outcome> run(QString account, QString password, Database *db = nullptr);

    // Stores `books` of `userId` with their members in place of his stored books: all of them,
    // or with `shownOnly` those shown (visible 1). One transaction.
    static void storeBooks(
        Database *db, const QString &userId, const QList<Book> &books, bool shownOnly);
};
