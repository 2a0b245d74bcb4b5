/*
 * Provides the application's session, which holds no state and asks the account and book managers
 * on each call, and builds the checks that tie a request to its user.
 */
#include "base/book/user_session.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"

namespace {

class AppUserSession final : public UserSession
{
public:
    std::optional<User> user() const override { return AccountManager::accountManager().user(); }
    QString userId() const override { return AccountManager::accountManager().signedInUserId(); }
    bool signedIn() const override { return AccountManager::accountManager().isLogin(); }
    bool checkLogin(const QString &hint) const override
    {
        return AccountManager::accountManager().checkLogin(hint);
    }
    void signOut() override { AccountManager::accountManager().onLogout(); }
    Book currentBook() const override { return BookManager::bookManager().currentBook(); }
};

} // namespace

AskedBy UserSession::asker(bool withBook) const
{
    // The function is kept to ask again later, so it reads this session, which must still exist
    // then.
    return AskedBy([this] { return AskedBy::Who { userId(), currentBookId() }; }, withBook);
}

AskedBy UserSession::askerFor(const QString &userId) const
{
    // The given user is fixed as the asker and compared with whoever is signed in when checked.
    return AskedBy(AskedBy::Who { userId, currentBookId() }, [this] {
        return AskedBy::Who { this->userId(), currentBookId() };
    });
}

AccountManager &UserSession::signInStore() const
{
    return AccountManager::accountManager();
}

UserSession &UserSession::app()
{
    // Built on the first call and shared by all callers.
    static AppUserSession session;
    return session;
}
