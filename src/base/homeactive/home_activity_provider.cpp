#include "base/homeactive/home_activity_provider.h"

#include "base/book/user_session.h"
#include "base/crash/crash_kit_handler.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/links/goto_handler.h"
#include "base/network/api/api_result.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/client_api.h"
#include "base/utils/clock.h"
#include "base/utils/json.h"
#include "base/utils/when_done.h"

#include <QDebug>
#include <QVariant>

#include <exception>

namespace {

// Step 2 after an answer: keeps the activity (its JSON text, "null" for an invalid one) under
// the key of `userId`, drops the device-wide text of earlier versions (whoever fetched it last)
// and stamps the fetch, in one write of the settings file.
void storeFetched(const QString &userId, const HomeActivity &activity)
{
    const std::optional<Json> json = activity.toJson();
    const QString text = json ? QString::fromStdString(json->dump()) : QStringLiteral("null");
    KV::Batch batch;
    KV::saveSysString(HomeActivityProvider::storeKeyOf(userId), text);
    KV::remove(HomeActivityProvider::kStoreKey);
    recordExpire(HomeActivityProvider::kRefreshKey);
}

// Step 3: the activity stored for `userId`; none when nothing (or an empty text) is stored.
// Throws for a text that is not JSON or a value of the wrong kind.
std::optional<HomeActivity> readStored(const QString &userId)
{
    const std::optional<QString> text = KV::getSysString(HomeActivityProvider::storeKeyOf(userId));
    if (!text || text->isEmpty())
        return std::nullopt;
    const QByteArray utf8 = text->toUtf8();
    const Json json = Json::parse(utf8.constBegin(), utf8.constEnd());
    return HomeActivity::fromJson(json);
}

void logError(const char *step, const std::exception &error)
{
    qDebug().noquote() << "=====home activity:" << step << "failed:" << error.what();
}

// `compute`, which never throws; should it, the banner shows nothing and nobody but the log is
// told.
QCoro::Task<std::optional<HomeActivity>> computeQuietly(
    UserSession &session, QString userId, bool closedForRun)
{
    std::optional<HomeActivity> activity;
    try {
        activity = co_await HomeActivityProvider::compute(session, std::move(userId), closedForRun);
    } catch (const std::exception &error) {
        logError("computation", error);
    } catch (...) {
        qDebug().noquote() << "=====home activity: computation failed: unknown error";
    }
    co_return activity;
}

} // namespace

HomeActivityProvider::HomeActivityProvider(UserSession &session, QObject *parent)
    : StateHolderBase(parent)
    , session_(session)
{
    // Another user gets his own activity; nobody signed in sees none. What one user closed in
    // this run stays his (`closedForRunBy_`).
    auto [name, callback] = AccountEvents::onChanged([this](bool signedIn) {
        if (signedIn) {
            refresh();
            return;
        }
        loader_.cancel();
        setValue(std::nullopt);
    });
    EventBus::eventBus().addListener(name, EventBus::makeListener(std::move(callback)), this);
}

void HomeActivityProvider::refresh()
{
    if (watchers_ == 0)
        return;
    loader_.load<std::optional<HomeActivity>>({
        .remote = [&session = session_, userId = session_.storedUserId(),
                      closed = closedForRun()] { return computeQuietly(session, userId, closed); },
        .showRemote
        = [this](std::optional<HomeActivity> activity) { setValue(std::move(activity)); },
    });
}

void HomeActivityProvider::release()
{
    if (watchers_ == 0 || --watchers_ > 0)
        return;
    // Disposed: a computation under way publishes nothing, and the next watcher computes again.
    // Nobody is told: the last watcher is being destroyed.
    loader_.cancel();
    value_.reset();
}

void HomeActivityProvider::setValue(std::optional<HomeActivity> value)
{
    if (state_holder_detail::sameContent(value_, value))
        return;
    value_ = std::move(value);
    Q_EMIT changed();
}

bool HomeActivityProvider::closedForRun() const
{
    return closedForRunBy_.contains(session_.storedUserId());
}

void HomeActivityProvider::setClosedForRun(bool closed)
{
    const QString userId = session_.storedUserId();
    if (userId.isEmpty())
        return;
    if (closed)
        closedForRunBy_.insert(userId);
    else
        closedForRunBy_.remove(userId);
}

void HomeActivityProvider::onClose(const HomeActivity &activity)
{
    // The banner shows only to a signed-in user: the bare key of nobody would be device-wide.
    const QString userId = session_.storedUserId();
    if (!userId.isEmpty()) {
        KV::saveSysInt(removeKeyOf(userId, activity.id), Clock::nowMs());
        closedForRunBy_.insert(userId);
    }
    refresh();
}

void HomeActivityProvider::startGoto(const HomeActivity &activity)
{
    GotoHandler::openGoto(activity.gotoLink);
    onClose(activity);
}

void HomeActivityProvider::closeEntry(const HomeActivity &activity)
{
    onClose(activity);
    Json params = Json::object();
    params["platform"] = nullptr;
    params["yesorno"] = "no";
    // Nobody waits for the log: it ends by itself and logs its own failure.
    whenDone(CrashKitHandler::uploadLog(kScoreLogKind, QString(), std::move(params)), this, [] {});
}

QCoro::Task<std::optional<HomeActivity>> HomeActivityProvider::compute(
    UserSession &session, QString userId, bool closedForRun)
{
    if (closedForRun || userId.isEmpty())
        co_return std::nullopt;

    bool fetch = false;
    try {
        // A user with no activity of his own stored (none fetched yet, or only the device-wide
        // one of earlier versions, which may be another user's) is asked for his.
        fetch = isExpired(kRefreshKey, kRefreshSpanMs) || !KV::containsKey(storeKeyOf(userId));
    } catch (const std::exception &error) {
        logError("reading the fetch time", error);
        co_return std::nullopt;
    }

    std::optional<HomeActivity> activity;
    if (fetch) {
        const AskedBy asker = session.askerFor(userId);
        QCoro::Task<ApiResult<HomeActivity>> request
            = asBackgroundRefresh([&] { return ClientAPI::homeActivity(userId); });
        const ApiResult<HomeActivity> result = co_await std::move(request);
        if (result.ec != 200 || !asker.mayStore("home activity"))
            co_return std::nullopt;
        activity = result.data.value_or(HomeActivity());
        try {
            storeFetched(userId, *activity);
        } catch (const std::exception &error) {
            logError("storing the activity", error);
            co_return std::nullopt;
        }
    } else {
        try {
            activity = readStored(userId);
        } catch (const std::exception &error) {
            logError("reading the stored activity", error);
            co_return std::nullopt;
        }
    }
    if (!activity || !showable(*activity, userId))
        co_return std::nullopt;
    co_return activity;
}

QString HomeActivityProvider::storeKeyOf(const QString &userId)
{
    return KV::userKey(kStoreKey, userId);
}

QString HomeActivityProvider::removeKeyOf(const QString &userId, const QString &activityId)
{
    return KV::userKey(HomeActivity::getRemoveKey(activityId), userId);
}

bool HomeActivityProvider::showable(const HomeActivity &activity, const QString &userId)
{
    if (!activity.validate() || !activity.notExpired() || userId.isEmpty())
        return false;
    try {
        return KV::getSysInt(removeKeyOf(userId, activity.id), 0) <= 0;
    } catch (const std::exception &error) {
        // A removal key of another kind was not written by us: the activity stays hidden.
        logError("reading the removal key", error);
        return false;
    }
}

namespace {

UserSession *appActivitySession = nullptr;

} // namespace

void setHomeActivityProviderSession(UserSession &session)
{
    appActivitySession = &session;
}

HomeActivityProvider &homeActivityProvider()
{
    // Lives for the whole run (the list's slot watches it until the end).
    static HomeActivityProvider *const provider = [] {
        if (!appActivitySession)
            qFatal("homeActivityProvider: no session was given (setHomeActivityProviderSession)");
        return new HomeActivityProvider(*appActivitySession);
    }();
    return *provider;
}
