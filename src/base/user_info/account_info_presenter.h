#pragma once

#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class Database;
class UserSession;

// The logic of the account page over the signed-in user of its `UserSession`: the sign-in ways
// under way, the shown nickname, the avatar chosen on the page, unbinding, binding WeChat, the
// nickname and avatar updates ("user/update") and the log-out. A refused request leaves the user
// as he was (the request layer has shown why); a way's under-way mark always goes when its
// request ends. Work the page does not wait for keeps running after the page has gone, and so
// does the storing of what the server answered to a change of the sign-in ways.
class AccountInfoPresenter : public QObject
{
public:
    // `session` tells whether the user who asked is still signed in when an answer comes; `db`:
    // where the avatar change is logged (null: the application's database).
    explicit AccountInfoPresenter(
        UserSession &session, Database *db = nullptr, QObject *parent = nullptr);

    // The ways (platform codes) whose request is under way.
    StateHolder<QSet<int>> underWay;
    // The nickname as shown: the user's name, then the edited one (kept on a failed update).
    StateHolder<QString> shownName;

    // Re-reads the shown nickname from the signed-in user (before any edit).
    void refreshFromUser();

    // "account/unbind" for the way `type`, sent for `askedFor` (the user the page asked to confirm
    // for); the answer's user replaces the signed-in user. Nothing is sent, and false given, once
    // `askedFor` is no longer the one signed in.
    bool unbind(int type, const QString &askedFor);
    // "account/bindwx" with the authorisation code, sent for `askedFor` (the user who started the
    // authorisation) under the same rule. A refusal with inner code 40006 (that WeChat is bound
    // to another account) goes to `onBoundElsewhere` with the service's inner message in place of
    // the standard toast.
    bool bindWeChat(const QString &askedFor, const QString &code, bool fromWeb,
        std::function<void(const QString &message)> onBoundElsewhere);
    // The typed nickname: none when nothing is to be sent (unchanged or blank); otherwise the
    // shown nickname becomes the trimmed text and the task sends it (true when stored).
    std::optional<QCoro::Task<bool>> setName(const QString &text);

    // What the avatar view reported; only the latest counts.
    void setPendingAvatar(const QString &address) { pendingAvatar_ = address; }
    const std::optional<QString> &pendingAvatar() const { return pendingAvatar_; }
    // When the page closes: a new avatar that differs from the user's replaces it, is sent
    // (not awaited) and logged as "ChangeAvatar" with the old and the new address. True when it
    // did so.
    bool applyPendingAvatar();

    // "account/logout", then, whatever the answer, the local sign-out ("account.change"); `ended`
    // runs once the request has ended, whether or not the sign-out was still the asker's to make.
    static void logout(UserSession &session, std::function<void()> ended = {});

    // "user/update" with the members given; on success with a name the stored user takes it.
    static QCoro::Task<bool> updateInfo(UserSession &session, QString userId,
        std::optional<QString> name, std::optional<QString> avatar);

private:
    void startBind(int type);
    void stopBind(int type);

    UserSession &session_;
    Database *db_;
    std::optional<QString> pendingAvatar_;
};
