#pragma once

#include <QCoro/QCoroTask>

#include <QtGlobal>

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

// Refreshes the client configuration when the stamp is due: sends the signed-in user's id (or
// ""), the stored configuration version and, on the first request of the installation only,
// "newinstall" 1. A success (code 200) stores "configs" (its "version" as the configuration
// version, the whole map as device switches), "userinfo" (the profile, through
// `AccountManager::updateInfo` with `notify`), "userconfigs" (the user's switches) and the stamp;
// any other code stores none of them, so the next start asks again. The first-installation flag
// is set after the request whatever its code. An exception is logged and swallowed (nothing is
// stored then). Gives whether a request was sent.
QCoro::Task<bool> refreshClientConfigs(bool notify);
