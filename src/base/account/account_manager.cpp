#include "base/account/account_manager.h"

#include "base/config/user_api_configs.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/kv/kv.h"
#include "base/lock/local_auth_kit.h"
#include "base/utils/toast.h"

#include <QDebug>

#include <exception>

namespace {

const QString kUserKey = QStringLiteral("u_account_datav2");
const QString kOldUserKey = QStringLiteral("u_account_data");
const QString kTokenPrefix = QStringLiteral("u_actok2_");
const QString kOldTokenPrefix = QStringLiteral("u_actok_");

// Reads a protected value; when it is absent or empty, moves the older plain value (if any) to
// the protected key, in one file write. Gives the text, or none.
std::optional<QString> readProtected(const QString &key, const QString &oldKey)
{
    std::optional<QString> text = KV::getString(key, /*decrypt=*/true);
    if (text && !text->isEmpty())
        return text;
    const std::optional<QString> plain = KV::getString(oldKey);
    if (!plain || plain->isEmpty())
        return std::nullopt;
    KV::Batch batch;
    if (KV::setString(key, plain, /*encrypt=*/true))
        KV::remove(oldKey);
    return plain;
}

} // namespace

AccountManager &AccountManager::accountManager()
{
    static AccountManager instance;
    return instance;
}

std::optional<User> AccountManager::init()
{
    user_.reset();
    token_.reset();
    try {
        user_ = readUser();
        token_ = readToken();
    } catch (const std::exception &e) {
        qWarning() << "=====stored account unreadable, starting signed out:" << e.what();
    }
    publishUserScope();
    return user_;
}

std::optional<User> AccountManager::readUser()
{
    const std::optional<QString> text = readProtected(kUserKey, kOldUserKey);
    if (!text)
        return std::nullopt;
    const Json json = Json::parse(text->toStdString());
    return User::fromJson(json);
}

std::optional<QString> AccountManager::readToken()
{
    if (!user_)
        return std::nullopt;
    return readProtected(kTokenPrefix + user_->id, kOldTokenPrefix + user_->id);
}

bool AccountManager::onPreLogin(std::optional<User> user, std::optional<QString> token)
{
    const std::optional<QString> before = KV::userScope();
    user_ = std::move(user);
    token_ = token && !token->isEmpty() ? std::move(token) : std::nullopt;
    publishUserScope();
    // Another scope of per-user settings: the switches cached from the old one are stale.
    if (KV::isOpen() && KV::userScope() != before)
        UserApiConfigs::resetCaches();
    return isLogin();
}

bool AccountManager::afterLogin()
{
    // Neither half stays, in memory or in the file, when the write fails: a later write of the
    // store must not bring back a sign-in that failed, nor leave a user without his token.
    KV::Batch batch(KV::Batch::Mode::Undoable);
    if (!storeLogin() || !batch.commit()) {
        qWarning() << "=====the sign-in could not be stored; nothing of it is kept";
        batch.undo();
        return false;
    }
    announceLogin();
    return true;
}

bool AccountManager::storeLogin()
{
    if (!isLogin()) {
        qWarning() << "=====afterLogin without a user and a token";
        return false;
    }
    KV::Batch batch;
    const bool userStored = saveUserInfo(user_);
    const bool tokenStored = saveToken(token_);
    return batch.commit() && userStored && tokenStored;
}

void AccountManager::announceLogin()
{
    if (reloadCurrentBook_)
        reloadCurrentBook_();
    notifyLogin();
}

bool AccountManager::onLogout()
{
    // The leaving user's lock goes with him; the signed-out application keeps its own.
    if (isLogin())
        LocalAuthKit::saveSecurityType(LocalAuthKit::kSecurityProtectNone);
    token_.reset();
    publishUserScope();
    saveToken(std::nullopt);

    if (interruptSync_)
        interruptSync_();
    user_.reset();
    // Dropped once the user is gone, so that nothing refills them from his settings.
    UserApiConfigs::resetCaches();
    if (reloadCurrentBook_)
        reloadCurrentBook_();
    saveUserInfo(std::nullopt);
    notifyLogin();
    return true;
}

bool AccountManager::updateInfo(std::optional<User> user, bool notify)
{
    if (!user)
        return false;
    user_ = std::move(user);
    publishUserScope();
    saveUserInfo(user_);
    if (notify)
        notifyRefresh();
    return true;
}

bool AccountManager::checkLogin(const QString &toastMsg) const
{
    if (isLogin())
        return true;
    toast(toastMsg.isEmpty() ? S::current().login_check_not() : toastMsg);
    return false;
}

void AccountManager::notifyLogin() const
{
    AccountEvents::sendChanged(isLogin());
}

void AccountManager::publishUserScope() const
{
    KV::setUserScope(isLogin() ? std::optional<QString>(user_->id) : std::nullopt);
}

void AccountManager::notifyRefresh() const
{
    AccountEvents::sendRefreshed(isLogin());
}

bool AccountManager::saveUserInfo(const std::optional<User> &user)
{
    if (!user)
        return KV::remove(kUserKey);
    return KV::setString(kUserKey, QString::fromStdString(user->toJson().dump()), /*encrypt=*/true);
}

bool AccountManager::saveToken(const std::optional<QString> &token)
{
    if (!user_)
        return false;
    return KV::setString(kTokenPrefix + user_->id, token, /*encrypt=*/true);
}

void AccountManager::setCurrentBookReloader(std::function<void()> reload)
{
    reloadCurrentBook_ = std::move(reload);
}

void AccountManager::setSyncInterrupter(std::function<void()> interrupt)
{
    interruptSync_ = std::move(interrupt);
}
