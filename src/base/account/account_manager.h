#pragma once

#include "base/records/user.h"

#include <QString>

#include <functional>
#include <optional>

// The identity of the person using the application: the signed-in User and the login token the
// server issued. Signed in means: a user AND a token (a user without a token is signed out).
// Everything that asks "who is signed in" asks here: requests, crash reports, the synchroniser,
// the current book. The settings store does not ask: this manager sets its per-user scope
// (`KV::setUserScope`) whenever the user or the token changes.
//
// Both are kept encrypted in the system settings ("u_account_datav2": the user as JSON,
// "u_actok2_" + user id: the token); older plain values ("u_account_data", "u_actok_" + id) are
// moved to the encrypted keys when read. Sign-in and sign-out are announced on the event bus
// ("account.change", payload the signed-in state); a changed profile as "account.refresh".
//
// Collaborators that live in later layers are injected: the current-book manager's reload
// (run after sign-in and sign-out) and the synchroniser's interruption (run at sign-out). Until
// they are installed those steps are skipped.
class AccountManager
{
public:
    static AccountManager &accountManager();

    // Reads the stored user and token (migrating older plain values). A damaged value (not
    // JSON, not decryptable) is logged and skipped: the run starts with what was read before
    // it, which is signed out when the token could not be read.
    std::optional<User> init();

    // Takes the user and token of a sign-in answer into memory only, so the requests that load
    // the user's first data already carry them. True when both are present. The switches cached
    // from another user's settings are dropped.
    bool onPreLogin(std::optional<User> user, std::optional<QString> token);
    // Stores the user and token (one write of the settings), reloads the current book, then
    // sends "account.change". False, with nothing stored and nothing sent, when not signed in or
    // when the settings cannot be written: both keys are then put back as they were, in memory
    // and in the file, and memory still holds the user and token of `onPreLogin` (the caller
    // puts back what it held before).
    bool afterLogin();
    // The two halves of `afterLogin`, for a sign-in that stores more with the user and token:
    // `storeLogin` writes both (inside the caller's batch, into its write; false when not signed
    // in or not written), `announceLogin` reloads the current book and sends "account.change"
    // once all of it is stored.
    bool storeLogin();
    void announceLogin();
    // Signs out: clears the app lock of the leaving user, forgets the token (memory and store),
    // interrupts the synchroniser, forgets the user and the switches cached from his settings,
    // reloads the current book, removes the stored user and sends "account.change" with false.
    // All of it has happened when it returns.
    bool onLogout();
    // Replaces and stores the user, then (with `notify`) sends "account.refresh". False for none.
    bool updateInfo(std::optional<User> user, bool notify = true);

    bool isLogin() const { return user_.has_value() && token_.has_value(); }
    // The user's id, "" when there is no user (also known without a token).
    QString getLoginUserId() const { return user_ ? user_->id : QStringLiteral(""); }
    // The id of the user signed in now, "" when nobody is (a user without a token is not). This
    // is also the owner of what a run stores and reads in the user's local default book: a bill
    // saved while nobody is signed in belongs to "" (never NULL), and the readers look for "".
    QString signedInUserId() const { return isLogin() ? user_->id : QStringLiteral(""); }
    const std::optional<User> &user() const { return user_; }
    const std::optional<QString> &token() const { return token_; }

    // True when signed in; otherwise shows `toastMsg` (by default "Please log in first") and
    // gives false.
    bool checkLogin(const QString &toastMsg = QString()) const;

    // Sends "account.change" with the signed-in state.
    void notifyLogin() const;

    void setCurrentBookReloader(std::function<void()> reload);
    void setSyncInterrupter(std::function<void()> interrupt);

private:
    AccountManager() = default;

    void notifyRefresh() const;
    // Tells the settings store whose per-user keys to use (none while signed out); called after
    // every change of the user or the token.
    void publishUserScope() const;
    std::optional<User> readUser();
    std::optional<QString> readToken();
    bool saveUserInfo(const std::optional<User> &user);
    bool saveToken(const std::optional<QString> &token);

    std::optional<User> user_;
    std::optional<QString> token_;
    std::function<void()> reloadCurrentBook_;
    std::function<void()> interruptSync_;
};
