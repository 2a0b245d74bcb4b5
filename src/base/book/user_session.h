#pragma once

#include "base/records/book.h"
#include "base/records/user.h"
#include "base/utils/asked_by.h"

#include <QString>

#include <optional>

class AccountManager;

// Who is signed in and which book is open, as a page and its presenter read them: when they
// ask, so a page follows a sign-in, a sign-out or a book switch made while it is open. The
// shell builds pages over `UserSession::app()` (the account and book managers); a test builds
// any page over a `FixedUserSession` of its own, without global set-up.
class UserSession
{
public:
    virtual ~UserSession() = default;

    // The session of this run: the signed-in user of `AccountManager` and the current book of
    // `BookManager`.
    static UserSession &app();

    // The stored user: none while signed out, but kept (with `signedIn()` false) when only the
    // token was lost, so a page can still name whom to sign in again.
    virtual std::optional<User> user() const = 0;
    // The id of the user signed in now, "" while nobody is.
    virtual QString userId() const = 0;
    // The id of the stored user, also while only his token is lost ("" for none).
    QString storedUserId() const
    {
        const std::optional<User> stored = user();
        return stored ? stored->id : QString();
    }
    virtual bool signedIn() const = 0;
    // True when signed in; otherwise shows `hint` (by default "Please log in first") and asks
    // the user to sign in.
    virtual bool checkLogin(const QString &hint = QString()) const = 0;
    // Signs out (see `AccountManager::onLogout`).
    virtual void signOut() = 0;
    // The account manager behind every session of this run: for the flows that sign a user in or
    // store his profile. What only reads the user, or signs him out, asks the session itself.
    AccountManager &signInStore() const;

    // The current book (the local default book while signed out).
    virtual Book currentBook() const = 0;
    qint64 currentBookId() const { return currentBook().bookId; }

    // Who sends a request now: the user signed in now (and the book open now, `withBook`), asked
    // again through this session before the answer is stored (base/utils/asked_by.h). The
    // session must outlive the request (the application's does).
    AskedBy asker(bool withBook = false) const;
    // A request sent for `userId`, whoever is signed in now.
    AskedBy askerFor(const QString &userId) const;
};

// The user a view was built for, to tell a change of user from another "account.change" of the
// same sign-in (the user signed in again, as at a start that signs in the stored user, or his
// data reloaded): what a view opened for the user before closes or is rebuilt on a change only.
class SeenUser
{
public:
    // Sees the user signed in now ("" for nobody).
    explicit SeenUser(const UserSession &session)
        : session_(session)
        , userId_(session.userId())
    { }

    // True when the user signed in now is another than the one seen last (a sign-in, a sign-out,
    // a switch of users); from then on the one signed in now is the one seen.
    bool changed()
    {
        QString now = session_.userId();
        if (now == userId_)
            return false;
        userId_ = std::move(now);
        return true;
    }

private:
    const UserSession &session_;
    QString userId_;
};

// A session that is what it is told: for tests and previews. Signed out with the default book
// until told otherwise; `checkLogin` answers `signedIn()` and counts the prompts it would show.
class FixedUserSession : public UserSession
{
public:
    FixedUserSession() = default;
    FixedUserSession(std::optional<User> user, Book book)
        : user_(std::move(user))
        , book_(std::move(book))
    { }

    void setUser(std::optional<User> user) { user_ = std::move(user); }
    void setBook(Book book) { book_ = std::move(book); }
    int loginPrompts() const { return loginPrompts_; }
    int signOuts() const { return signOuts_; }

    std::optional<User> user() const override { return user_; }
    QString userId() const override { return user_ ? user_->id : QString(); }
    bool signedIn() const override { return user_.has_value(); }
    bool checkLogin(const QString &) const override
    {
        if (!user_)
            ++loginPrompts_;
        return user_.has_value();
    }
    void signOut() override
    {
        ++signOuts_;
        user_.reset();
    }
    Book currentBook() const override { return book_; }

private:
    std::optional<User> user_;
    Book book_;
    mutable int loginPrompts_ = 0;
    int signOuts_ = 0;
};
