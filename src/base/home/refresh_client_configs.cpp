/*
 * Asks the service for the client configuration once the refresh stamp has run out, reads the
 * whole answer into one value and only then stores it. refreshClientConfigs drives the rest: it
 * notes who asks, awaits fetchClientConfigs and hands the answer to storeClientConfigs if that
 * asker may still store. The stamp is recorded only with a stored answer, so a refused, failed or
 * dropped request leaves the refresh due for the next call.
 */
#include "base/home/refresh_client_configs.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/api_configs.h"
#include "base/config/user_api_configs.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/network/api/background_refresh.h"
#include "base/network/api/client_api.h"
#include "base/records/user.h"

#include <QDebug>

#include <exception>

namespace {

QString clientConfigsKey(const char *name)
{
    return QString::fromLatin1(name);
}

// The stored flag read leniently: a value of another kind counts as not installed yet.
bool installedBefore()
{
    try {
        return KV::getSysBool(clientConfigsKey(client_configs::kInstalledKey));
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

ClientConfigsAnswer ClientConfigsAnswer::read(const Json &data)
{
    ClientConfigsAnswer answer;
    if (const auto configs = data.find("configs"); configs != data.end() && configs->is_object()) {
        answer.configs = *configs;
        // A version that is missing or not an integer, such as the string "12", leaves only the
        // version empty: the map is still kept, and the stored version number stays as it was.
        if (const auto version = configs->find("version");
            version != configs->end() && version->is_number_integer())
            answer.version = version->get<qint64>();
    }
    if (const auto info = data.find("userinfo"); info != data.end() && info->is_object())
        answer.user = User::fromJson(*info);
    if (const auto configs = data.find("userconfigs"); configs != data.end())
        answer.userConfigs = *configs;
    return answer;
}

void storeClientConfigs(UserSession &session, const ClientConfigsAnswer &answer, bool notify)
{
    // Must stay a named local: it spans the stores below, up to the end of the function.
    KV::Batch batch;
    if (answer.version)
        KV::saveSysInt(clientConfigsKey(client_configs::kVersionKey), *answer.version);
    if (answer.configs)
        ApiConfigs::saveConfigs(*answer.configs);
    // The switches first: the profile's "account.refresh" makes views read them again.
    if (answer.userConfigs)
        UserApiConfigs::saveConfigs(*answer.userConfigs);
    if (answer.user)
        session.signInStore().updateInfo(answer.user, notify);
    // Comes last, so an exception from a step above leaves the stamp unrecorded.
    recordExpire(clientConfigsKey(client_configs::kStampKey));
}

QCoro::Task<std::optional<ClientConfigsAnswer>> fetchClientConfigs(const UserSession &session)
{
    if (!isExpired(clientConfigsKey(client_configs::kStampKey), client_configs::kRefreshSpanMs)) {
        qDebug() << "client configs: not due";
        co_return std::nullopt;
    }
    try {
        const bool newInstall = !installedBefore();
        // -1 is sent both when no version is stored and when the stored value cannot be read as an
        // integer.
        qint64 version = -1;
        try {
            version = KV::getSysInt(clientConfigsKey(client_configs::kVersionKey), -1);
        } catch (const std::exception &) {
            version = -1;
        }
        // A start-up fetch: a background refresh.
        QCoro::Task<ApiResult<void>> request = asBackgroundRefresh(
            [&] { return ClientAPI::init(session.userId(), version, newInstall); });
        const ApiResult<void> result = co_await std::move(request);
        // Comes before the result is checked, so a refused first request also uses up the
        // new-install mark. An exception from the await skips it, and the next request is again
        // sent as a new install.
        if (newInstall)
            KV::saveSysBool(clientConfigsKey(client_configs::kInstalledKey), true);
        // A success without a body reads as an empty object: an answer with no members, which when
        // stored still records the stamp.
        if (result.isSuccess())
            co_return ClientConfigsAnswer::read(result.json.value_or(Json::object()));
    } catch (const std::exception &error) {
        qWarning() << "client configs: refresh failed:" << error.what();
    }
    co_return std::nullopt;
}

QCoro::Task<bool> refreshClientConfigs(UserSession &session, bool notify)
{
    // Tested here as well as in fetchClientConfigs, whose empty result can also mean a refused or
    // failed request.
    if (!isExpired(clientConfigsKey(client_configs::kStampKey), client_configs::kRefreshSpanMs)) {
        qDebug() << "client configs: not due";
        co_return false;
    }
    // Taken before the await, because another user may be signed in by the time the answer
    // arrives.
    const AskedBy asker = session.asker();
    const std::optional<ClientConfigsAnswer> answer = co_await fetchClientConfigs(session);
    if (answer && asker.mayStore("client configuration"))
        storeClientConfigs(session, *answer, notify);
    co_return true;
}
