/*
 * Drives the account page: a change goes out as a request for a given user, and its answer reaches
 * the session's sign-in store only if an `AskedBy` taken before the request still allows it.
 * Unbinding and WeChat binding share one path: check the asker, mark the way, send, let
 * `storeAnsweredUser` keep the answered user, clear the mark. Nickname and avatar share
 * `updateInfo`, but the nickname is stored after the service accepts it, the avatar before it is
 * sent. Log-out does not depend on a presenter, so it is static.
 */
#include "base/user_info/account_info_presenter.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/database/user_log_dao.h"
#include "base/network/api/account_api.h"
#include "base/network/api/api_request_helper.h"
#include "base/network/api/request_user.h"
#include "base/network/api/user_api.h"
#include "base/records/user.h"
#include "base/records/user_log.h"
#include "base/user_info/account_binding.h"
#include "base/utils/when_done.h"

#include <QCoreApplication>
#include <QDebug>

namespace {

// Awaits a change of the user's sign-in ways and stores the user the server answered with, to
// its end whatever becomes of the page, while the user who asked is still signed in.
QCoro::Task<> storeAnsweredUser(
    UserSession &session, AskedBy asker, QCoro::Task<ApiResult<User>> request, const char *what)
{
    const ApiResult<User> answer = co_await std::move(request);
    // `mayStore` is asked after the wait, so a sign-out during the request drops the answered
    // user.
    if (answer.isSuccess() && answer.data && asker.mayStore(what))
        session.signInStore().updateInfo(answer.data);
}

} // namespace

AccountInfoPresenter::AccountInfoPresenter(UserSession &session, Database *db, QObject *parent)
    : QObject(parent)
    , session_(session)
    , db_(db)
{
    refreshFromUser();
}

void AccountInfoPresenter::refreshFromUser()
{
    if (const std::optional<User> user = session_.user())
        shownName.set(user->name);
}

void AccountInfoPresenter::startBind(int type)
{
    underWay.update([type](QSet<int> &set) { set.insert(type); });
}

void AccountInfoPresenter::stopBind(int type)
{
    underWay.update([type](QSet<int> &set) { set.remove(type); });
}

bool AccountInfoPresenter::unbind(int type, const QString &askedFor)
{
    const AskedBy asker = session_.askerFor(askedFor);
    // Checked before the mark is set: a refusal here returns without any callback that would clear
    // it.
    if (askedFor.isEmpty() || !asker.maySend("sign-in way removal"))
        return false;
    startBind(type);
    QCoro::Task<ApiResult<User>> request
        = sentFor(RequestUser::of(askedFor), [&] { return AccountAPI::unbind(askedFor, type); });
    // Both endings clear the mark; without the failure handler a request that throws would leave
    // the way marked as under way.
    whenDone(
        storeAnsweredUser(session_, asker, std::move(request), "sign-in way removal"), this,
        [this, type] { stopBind(type); }, [this, type](const TaskFailure &) { stopBind(type); });
    return true;
}

bool AccountInfoPresenter::bindWeChat(const QString &askedFor, const QString &code, bool fromWeb,
    std::function<void(const QString &)> onBoundElsewhere)
{
    const AskedBy asker = session_.askerFor(askedFor);
    if (askedFor.isEmpty() || !asker.maySend("WeChat binding"))
        return false;
    startBind(7);
    auto onError = buildOnRequestErrorWithExtraMsg(
        40006, [onBoundElsewhere = std::move(onBoundElsewhere)](const QString &message) {
            // An empty `std::function` throws when called, so a caller may pass none.
            if (onBoundElsewhere)
                onBoundElsewhere(message);
        });
    QCoro::Task<ApiResult<User>> request = sentFor(RequestUser::of(askedFor),
        [&] { return AccountAPI::bindWX(askedFor, code, fromWeb, std::move(onError)); });
    whenDone(
        storeAnsweredUser(session_, asker, std::move(request), "WeChat binding"), this,
        [this] { stopBind(7); }, [this](const TaskFailure &) { stopBind(7); });
    return true;
}

std::optional<QCoro::Task<bool>> AccountInfoPresenter::setName(const QString &text)
{
    const std::optional<User> user = session_.user();
    if (!user)
        return std::nullopt;
    const std::optional<QString> name = editedNickname(*user, text);
    if (!name)
        return std::nullopt;
    shownName.set(*name);
    return updateInfo(session_, user->id, name, std::nullopt);
}

QCoro::Task<bool> AccountInfoPresenter::updateInfo(UserSession &session, QString userId,
    std::optional<QString> name, std::optional<QString> avatar)
{
    Json info = Json::object();
    if (name)
        info["name"] = name->toStdString();
    if (avatar)
        info["avatar"] = avatar->toStdString();
    const AskedBy asker = session.askerFor(userId);
    const ApiResult<void> answer = co_await UserAPI::updateInfo(userId, info);
    if (!answer.isSuccess())
        co_return false;
    // The user may have signed out or changed while the request ran.
    std::optional<User> user = session.user();
    // The user is read again after the wait so that changes stored meanwhile, such as a new
    // avatar, are not overwritten by an older copy. A call with an avatar alone stores nothing
    // here, as `applyPendingAvatar` has done so already.
    if (name && user && asker.mayStore("profile")) {
        user->name = *name;
        session.signInStore().updateInfo(user);
    }
    co_return true;
}

bool AccountInfoPresenter::applyPendingAvatar()
{
    std::optional<User> user = session_.user();
    if (!session_.signedIn() || !user || !pendingAvatar_ || *pendingAvatar_ == user->avatar)
        return false;
    // Both addresses are copied first, since the next lines clear the pending one and overwrite
    // the user's. With "a" stored and "b" pending, the user gets "b", the log takes "a" and "b",
    // and a second call returns false.
    const QString oldAvatar = user->avatar;
    const QString newAvatar = *pendingAvatar_;
    pendingAvatar_.reset();
    user->avatar = newAvatar;
    session_.signInStore().updateInfo(user);
    // Not awaited: the page is closing; the application object outlives the request.
    whenDone(updateInfo(session_, user->id, std::nullopt, newAvatar), QCoreApplication::instance(),
        [](bool) {});
    // A log row that cannot be written must not undo the change: the new avatar is already stored
    // and its request handed over.
    try {
        UserLogDao(db_).insertOrReplace(UserLog::newAvatarLog(oldAvatar, newAvatar, user->id));
    } catch (const std::exception &e) {
        qWarning() << "AccountInfoPresenter: the avatar change was not logged:" << e.what();
    }
    return true;
}

void AccountInfoPresenter::logout(UserSession &session, std::function<void()> ended)
{
    const AskedBy asker = session.asker();
    // The local sign-out follows any answer, also when the page has gone meanwhile; but only of
    // the user who asked for it (another may have signed in since).
    const auto signOut = [&session, asker, ended = std::move(ended)] {
        if (asker.mayStore("sign-out"))
            session.signOut();
        if (ended)
            ended();
    };
    // `signOut` refers to `session`, which therefore has to live until the request ends. Either
    // handler calls it, so a request that throws leads to the sign-out as well.
    whenDone(
        AccountAPI::logout(asker.userId()), QCoreApplication::instance(),
        [signOut](const ApiResult<void> &) { signOut(); },
        [signOut](const TaskFailure &) { signOut(); });
}
