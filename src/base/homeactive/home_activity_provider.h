#pragma once

#include "base/book/user_session.h"
#include "base/presenter/page_loader.h"
#include "base/records/home_activity.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

// The activity that the banner slot of the phone bill list shows (`homeActivityProvider`): an
// asynchronous holder that disposes of itself. The first watcher starts a computation (a load of
// its `PageLoader`); once the last watcher's context is gone the value is dropped and the load
// cancelled, so a computation still under way then changes nothing when it ends. `refresh` computes
// again while the holder is watched. Signing in computes again for the new user; signing out clears
// the value.
//
// What a user closed is his alone: the run-wide flag (`closedForRun`) is kept per user, so after a
// change of user the next one starts with the banner open and the one who closed finds it still
// closed when he comes back in the same run; the removal keys are per user too (`removeKeyOf`).
//
// The value, computed by `compute`, is the signed-in user's own (nobody signed in: none):
//  1. none once this user closed or followed an activity in this run (`closedForRun`);
//  2. when the per-user stamp "home_activity_refresh" is missing or more than 6 hours old, or
//     nothing is stored for the user, the server's activity ("active" / "home"): a refusal or
//     failure gives none and stores nothing; an answer stores the activity's JSON text under the
//     user's "home_activity" (`storeKeyOf`, "null" for an invalid activity), removes the
//     device-wide "home_activity" of earlier versions and stamps the fetch;
//  3. otherwise the activity stored under the user's "home_activity" (empty: none); the
//     device-wide one is never shown, since it may be another user's;
//  4. an error in steps 2 or 3 (a stored text that is not JSON, a value of the wrong kind) is
//     logged and gives none;
//  5. an activity shows only while valid, current (start to end, both included) and not closed
//     by this user on this device (his removal key, `removeKeyOf`, holds no time above 0). The
//     device-wide "home_activity_rm_<id>" of earlier versions is never read: nothing tells which
//     user closed it, and another user must not lose his banner to it (its owner sees that one
//     activity again once and closes it for himself).
//
// Views watch it while they show the slot:
//
//     provider.watch(this, [this](const std::optional<HomeActivity> &a) { show(a); });
class HomeActivityProvider : public StateHolderBase
{
public:
    static constexpr qint64 kRefreshSpanMs = 6LL * 60 * 60 * 1000;
    static inline const QString kRefreshKey = QStringLiteral("home_activity_refresh");
    // The device-wide key of earlier versions; each user's activity is under `storeKeyOf`.
    static inline const QString kStoreKey = QStringLiteral("home_activity");
    // The settings key of the activity kept for `userId` (his id, "_", "home_activity"); never
    // asked for nobody, whose bare key would be the device-wide one.
    static QString storeKeyOf(const QString &userId);
    // The settings key marking that `userId` closed the activity `activityId` (his id, "_",
    // "home_activity_rm_", the id): the time of closing in milliseconds. Never asked for nobody.
    static QString removeKeyOf(const QString &userId, const QString &activityId);
    // The activity shown as the rating prompt.
    static inline const QString kScoreId = QStringLiteral("appstore_score");
    // The usage log sent when the rating prompt is closed.
    static inline const QString kScoreLogKind = QStringLiteral("open_appstore_score");

    // `session`: who is signed in when a fetched activity comes back.
    explicit HomeActivityProvider(UserSession &session, QObject *parent = nullptr);

    // The activity to show, or none (also before the first computation has ended).
    const std::optional<HomeActivity> &get() const { return value_; }
    // A computation is under way.
    bool isLoading() const { return loader_.isLoading(); }
    // Some context watches the holder.
    bool isAlive() const { return watchers_ > 0; }
    int watcherCount() const { return watchers_; }

    // Runs `show(get())` now and after every change, for as long as `context` lives; the first
    // watcher of a holder that has none starts a computation.
    template<typename Fn> QMetaObject::Connection watch(const QObject *context, Fn show)
    {
        ++watchers_;
        QObject::connect(context, &QObject::destroyed, this, [this] { release(); });
        show(value_);
        QMetaObject::Connection connection = QObject::connect(this, &StateHolderBase::changed,
            context, [this, show = std::move(show)]() mutable { show(value_); });
        if (watchers_ == 1)
            refresh();
        return connection;
    }

    // Computes the value again while the holder is watched; without a watcher nothing happens
    // (the next watcher computes).
    void refresh();

    // The run-wide flag of the user signed in now: set once he closed or followed an activity;
    // it lasts until the application ends, across changes of user.
    bool closedForRun() const;
    void setClosedForRun(bool closed);

    // The banner's actions on `activity`.
    // Remembers on this device that the user signed in now closed it (the current time under his
    // removal key of it), then sets his run-wide flag and computes again, so the banner goes.
    // Nobody signed in: only the computation.
    void onClose(const HomeActivity &activity);
    // Opens its link (GotoHandler) and then closes it as `onClose` does.
    void startGoto(const HomeActivity &activity);
    // The rating prompt's close button: `onClose`, then the usage log "open_appstore_score"
    // with {"platform": null, "yesorno": "no"}.
    void closeEntry(const HomeActivity &activity);

    // Steps 1 to 5 for the signed-in user `userId` (a fetched activity is stored while `session`
    // still has him signed in); never throws.
    static QCoro::Task<std::optional<HomeActivity>> compute(
        UserSession &session, QString userId, bool closedForRun);
    // Step 5: whether a read or fetched activity may be shown to `userId` now.
    static bool showable(const HomeActivity &activity, const QString &userId);

private:
    void release();
    void setValue(std::optional<HomeActivity> value);

    UserSession &session_;
    std::optional<HomeActivity> value_;
    int watchers_ = 0;
    // The users who closed or followed an activity in this run.
    QSet<QString> closedForRunBy_;
    // Every computation supersedes the one under way; disposal and signing out cancel it.
    PageLoader loader_ { QStringLiteral("HomeActivityProvider") };
};

// The one holder of the run, created at first use over the session given to
// `setHomeActivityProviderSession` (the program's main gives the application's session before any
// banner is shown). Asking for it without one is a programming error (the process ends).
HomeActivityProvider &homeActivityProvider();
void setHomeActivityProviderSession(UserSession &session);
