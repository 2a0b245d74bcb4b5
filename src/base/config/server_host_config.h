#pragma once

#include <QList>
#include <QString>

#include <functional>

class LocationHostConfig;

// One route choice of the route page: a label and a URL ("" stands for the configured host).
struct Host
{
    QString label;
    QString url;

    bool operator==(const Host &) const = default;
};

// Where the service is reached: the API host of the device's region (a route the user selected,
// else the host the remote configuration pushed, else the built-in default), the resource host
// of static pictures and icons, and the HTTP proxy of the settings.
//
// Changing the route, the region or the proxy asks the request layer to build a new HTTP client
// (the hook it installs); a pushed host takes effect with the next client.
//
// Hosts read from the settings ("api_host", the routes and pushed hosts of LocationHostConfig,
// "configkit_res_host") are used only when they pass SecureUrl (https); any other is logged and
// the built-in host applies.
class ServerHostConfig
{
public:
    static constexpr auto kMainApiHost = "https://api.nelvox.example/";
    static constexpr auto kBackupApiHost = "https://backup.nelvoxapi.example/";
    static constexpr auto kOverseasApiHost = "https://global.nelvox.example/";
    static constexpr auto kResHost = "https://res.nelvox.example/";

    // The base URL of the API now in use: the run's host when one is set, else the current set's.
    static QString getCurrentHost();
    // The API host given for this run on the command line (ServiceRun): it comes before the
    // hosts of both sets, is never stored and asks for a new HTTP client. It must pass
    // SecureUrl (https, or the run's loopback origin): false, changing nothing, otherwise. An
    // empty URL goes back to the sets.
    static bool setRunHost(const QString &url);
    static QString runHost();
    // The host set of the device's region.
    static LocationHostConfig &currentConfig();
    static LocationHostConfig &mainlandConfig();
    static LocationHostConfig &overseasConfig();

    static QString getSelectHost();
    // Each host of the current set as "Route(client-<first name label>)", then "Default" ("").
    static QList<Host> getSelectHostList();
    static void updateSelectHost(const QString &url);
    static void updateConfigHost(const QString &url);
    static void updateOverSeasConfigHost(const QString &url);

    static void updateResHost(const QString &url);
    // The resource host followed directly by `path` ("ic_fee.svg").
    static QString getResUrl(const QString &path);

    // host:port, "" for none.
    static QString getServerProxy();
    static void setServerProxy(const QString &proxy);

    // The request layer's "drop the cached HTTP client" hook.
    static void setHttpClientResetHook(std::function<void()> hook);
    static void dropHttpClient();

    // Forgets every cached host (a newly opened settings store).
    static void resetCaches();
};
