#pragma once

#include "base/records/user.h"
#include "base/utils/asked_by.h"
#include "base/utils/json.h"

#include <QCoro/QCoroTask>

#include <QtGlobal>

#include <optional>

class UserSession;

// The start-up refresh of the client configuration ("client" / "init"): the device switches,
// the signed-in user's profile and his configuration switches, at most every 4 hours.
//
// Settings: "time_refresh_client_configs" (per-user refresh stamp; stored under the bare key
// while nobody is signed in, so a sign-in starts a fresh interval), "client_config_version"
// (system int, the version of the stored configuration, -1 sent when absent) and
// "app_has_installed" (system bool: the first request of this installation was made).
namespace client_configs {

constexpr qint64 kRefreshSpanMs = 14'400'000; // 4 hours; exactly 4 hours is not yet due
inline constexpr auto kStampKey = "time_refresh_client_configs";
inline constexpr auto kVersionKey = "client_config_version";
inline constexpr auto kInstalledKey = "app_has_installed";

} // namespace client_configs

// What a successful answer holds, read whole before anything of it is stored: "configs" (an
// object; its integer "version"), "userinfo" (the profile) and "userconfigs" (the user's
// switches). Members of another kind than these are left out, as the service's older answers
// have them; a profile that cannot be read (a member of the wrong kind inside it) throws
// JsonTypeError, so that nothing of the answer is stored.
struct ClientConfigsAnswer
{
    std::optional<Json> configs;
    std::optional<qint64> version;
    std::optional<User> user;
    std::optional<Json> userConfigs;

    static ClientConfigsAnswer read(const Json &data);
};

// Asks for the client configuration when the stamp is due, for the user signed in now (or ""),
// with the stored configuration version and, on the first request of the installation only,
// "newinstall" 1. Gives the answer read whole; none when not due, refused (code other than 200),
// unreadable (logged) or failed. The first-installation flag is set after the request whatever
// its code. Nothing else is stored. `session` outlives the call.
QCoro::Task<std::optional<ClientConfigsAnswer>> fetchClientConfigs(const UserSession &session);

// Stores all of an answer in one step (one write of the settings file): "configs" (its version
// as the configuration version, the whole map as device switches), the user's switches, the
// profile (through the account manager of `session`, `AccountManager::updateInfo` with `notify`,
// whose "account.refresh" finds the new switches stored) and the stamp.
void storeClientConfigs(UserSession &session, const ClientConfigsAnswer &answer, bool notify);

// Fetches and, while the user who asked is still the one signed in, stores the client
// configuration (an answer for a user who signed out meanwhile is dropped: nothing of it is
// stored; `session` tells who is signed in). Gives whether a request was sent.
QCoro::Task<bool> refreshClientConfigs(UserSession &session, bool notify);
