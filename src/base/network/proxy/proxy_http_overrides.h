#pragma once

#include <QNetworkProxy>
#include <QString>

#include <optional>

// The proxy of every HTTP client the process builds (API calls, the remote configuration, crash
// reports): `HttpClient::create` asks here for each new client.
//
// 1. A proxy under test (set by the proxy settings page right before it builds the client of its
//    test request) is used for that one new client and then cleared.
// 2. Otherwise the proxy of the settings (`ServerHostConfig::getServerProxy`, "host:port").
// 3. Otherwise the client connects directly (never through a proxy of the environment).
//
// Proxies are HTTP proxies ("PROXY host:port"); https traffic is tunnelled through them with
// CONNECT, so certificates are still checked against the real host.
class ProxyHttpOverrides
{
public:
    // The proxy under test ("host:port"); an empty text clears it.
    static void setTestProxy(const QString &hostPort);
    static QString testProxy();

    // The proxy for a client built now. Takes the pending proxy under test, if any.
    static QNetworkProxy proxyForNewClient();

    // "host:port" (an IPv6 host in brackets: "[::1]:8080") as an HTTP proxy; none for an empty
    // text or one without a host or a port from 1 to 65535.
    static std::optional<QNetworkProxy> parse(const QString &hostPort);
};
